#include "app/GameSession.h"

#include <system_error>

#include "content/GameContent.h"
#include "engine/clients/AdMediationClient.h"
#include "engine/clients/SandboxAdMediationClient.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/StartupRegistry.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UISystem.h"
#include "game/progress/DataManager.h"

namespace deepcast {
namespace {
constexpr int kGameSceneIndex = 1;
}  // namespace

GameSession::GameSession() = default;

GameSession::~GameSession() {
  StopWatchingAds();
  // The scene goes first, while the clients its components talk to are still installed.
  engine_.reset();
  // Everything the game handed to the file writer is on disk before the run ends.
  if (writerStarted_) FileWriter::SetBackground(false);
  if (contentInstalled_) UninstallGameContent();
  PreferenceStore::SetCurrent(nullptr);
  prefs_.reset();
  Input::Reset();
  // The publisher start-up silences the log for the rest of a run; the next run starts loud.
  Log::SetEnabled(true);
}

bool GameSession::Start(const SessionSettings& settings, std::string* error) {
  auto fail = [error](std::string message) {
    if (error) *error = std::move(message);
    return false;
  };
  if (engine_) return fail("the game is already running");
  settings_ = settings;
  Log::SetEnabled(true);
  Input::Reset();

  Application::SetDataDirectory(settings.dataDirectory);
  const std::filesystem::path dir = Application::dataDirectory();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir)) {
    return fail("cannot use the data directory " + dir.string() + (ec ? ": " + ec.message() : ""));
  }
  Application::SetHeadless(settings.headless);
  Application::SetDrawsNothing(settings.headless && !settings.drawn);
  // Headless, the screen is the one asked for; a drawing target set later reports its own size.
  Screen::SetSize(settings.screenWidth, settings.screenHeight);

  // The engine resets the clocks and the generator, so the seed goes in after it.
  engine_ = std::make_unique<Engine>();
  Time::SetFixedDeltaTime(kFixedSeconds);
  Random::InitState(settings.seed);
  // The game's files are written off the frame thread; a sale must not wait for the disk.
  FileWriter::SetBackground(true);
  writerStarted_ = true;
  prefs_ = std::make_unique<PreferenceStore>(Application::preferencesFile());
  PreferenceStore::SetCurrent(prefs_.get());
  engine_->System<InputSystem>();
  engine_->System<UISystem>();

  // A second run in one process (the tests) must get its start-up functions run again.
  if (StartupRegistry::hasRun()) StartupRegistry::ResetForTesting();
  ContentOptions content;
  content.dataDirectory = dir;
  content.adFill = settings.adFill;
  content.adLatency = settings.adLatency;
  content.headless = settings.headless;
  content.contentDirectory = settings.contentDirectory;
  std::string contentError;
  if (!InstallGameContent(*engine_, content, &contentError)) return fail(contentError);
  contentInstalled_ = true;
  WatchAds();

  if (!engine_->sceneManager().LoadScene(0)) return fail("the content has no first scene to load");
  StartupRegistry::RunAfterFirstSceneLoad();
  return true;
}

bool GameSession::RunUntilGameScene(std::string* error) {
  if (!engine_) {
    if (error) *error = "the game has not been started";
    return false;
  }
  const long long limit = static_cast<long long>(kGameSceneDeadline * kFramesPerSecond);
  for (long long i = 0; !inGameScene_ && i < limit; ++i) Frame();
  if (!inGameScene_ && error) {
    *error = "the game scene did not open within " + std::to_string(static_cast<int>(kGameSceneDeadline)) + " s";
  }
  return inGameScene_;
}

void GameSession::End() {
  if (inGameScene_ && DataManager::instance) DataManager::instance->SaveProgress();
}

void GameSession::Frame() { Frame(kFrameSeconds); }

void GameSession::Frame(float dt) {
  engine_->Tick(dt);
  // The frame that swaps the game scene in ends with it active; the next one is its frame 0.
  if (inGameScene_) {
    ++gameFrames_;
  } else if (gameSceneActive()) {
    inGameScene_ = true;
  }
}

bool GameSession::gameSceneActive() const { return engine_ && engine_->activeScene().buildIndex() == kGameSceneIndex; }

double GameSession::lastFrameTime() const {
  return gameFrames_ > 0 ? static_cast<double>(gameFrames_ - 1) / kFramesPerSecond : 0.0;
}

AdCounts GameSession::ads() const {
  AdCounts counts = ads_;
  if (auto* sandbox = dynamic_cast<SandboxAdMediationClient*>(AdMediationClient::current())) {
    counts.bannerShown = sandbox->isBannerVisible();
  }
  return counts;
}

void GameSession::WatchAds() {
  AdMediationClient* client = AdMediationClient::current();
  if (!client) return;
  // Every impression the network shows is paid for, so the revenue callbacks count the shows.
  const int interstitial = client->interstitial.onAdRevenuePaid.AddListener(
      [this](const std::string&, const AdInfo&) { ++ads_.interstitialsShown; });
  const int rewarded =
      client->rewarded.onAdRevenuePaid.AddListener([this](const std::string&, const AdInfo&) { ++ads_.rewardedShown; });
  const int banner = client->banner.onAdRevenuePaid.AddListener(
      [this](const std::string&, const AdInfo&) { ads_.bannerShown = true; });
  auto a = client->interstitial.onAdRevenuePaid.Unsubscriber(interstitial);
  auto b = client->rewarded.onAdRevenuePaid.Unsubscriber(rewarded);
  auto c = client->banner.onAdRevenuePaid.Unsubscriber(banner);
  unsubscribeAds_ = [a, b, c] {
    a();
    b();
    c();
  };
}

void GameSession::StopWatchingAds() {
  if (unsubscribeAds_) unsubscribeAds_();
  unsubscribeAds_ = nullptr;
}

}  // namespace deepcast
