// The whole game played by the autoplay bot for a long stretch, with the game's invariants
// checked after every frame: the sea keeps its population, the hook's count matches its
// catch, the money never goes below zero, nothing piles up, and every pause leaves a save file
// and a preference file that read back as the state of the game.
//
// Ten simulated minutes by default; DEEPCAST_SOAK_SECONDS sets another length (`make soak`
// plays two hours).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "app/Bot.h"
#include "app/GameSession.h"
#include "app/PlayRecord.h"
#include "engine/anim/TweenSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "game/progress/DataManager.h"
#include "game/progress/GameData.h"
#include "game/progress/Upgrades.h"
#include "tests/reliability/SeaCensus.h"

namespace deepcast::test {
namespace {

double SoakSeconds() {
  constexpr double kDefault = 600.0;
  const char* text = std::getenv("DEEPCAST_SOAK_SECONDS");
  const double seconds = text ? std::atof(text) : 0.0;
  return seconds > 0 ? seconds : kDefault;
}

// Objects, components and tweens come and go with every sale; far more than the game scene
// starts with means something is never cleaned up.
constexpr size_t kGrowthAllowance = 400;

class Soak {
 public:
  explicit Soak(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // The first broken invariant, or nothing.
  std::string CheckFrame(GameSession& session) {
    FishingHook* hook = FishingHook::instance;
    if (!hook || !Upgrades::instance || !DataManager::instance) return "a game manager is gone";
    if (hook->currentHookedCount != static_cast<int>(hook->hookedFish.size())) {
      return fmt::format("currentHookedCount is {} with {} fish on the hook", hook->currentHookedCount,
                         hook->hookedFish.size());
    }
    if (hook->currentHookedCount > hook->hookCapacity()) {
      return fmt::format("{} fish on a hook for {}", hook->currentHookedCount, hook->hookCapacity());
    }
    if (hook->money < 0) return fmt::format("the money is {}", hook->money);

    const SeaCensus census = SeaCensus::Take();
    if (!census.problem.empty()) return census.problem;
    const Counts counts = Count(session);
    if (!started_) {
      started_ = true;
      population_ = census;
      turtles_ = census.movers;
      start_ = counts;
      peak_ = counts;
    }
    const std::string hookedBefore = hooked_;
    hooked_.clear();
    for (const Ref<Fish>& f : hook->hookedFish) hooked_ += (f ? f->sceneObject().name : "?") + " ";
    // Fish and chests are only ever recycled. A turtle pool with none waiting makes a new turtle
    // when a chest is sold before its own turtle in one catch; that can add at most as many
    // turtles as the hook holds, and never takes one away.
    const bool turtlesFit =
        census.movers >= population_.movers && census.movers <= population_.movers + hook->hookCapacity();
    if (census.fish != population_.fish || census.chests != population_.chests || !turtlesFit) {
      return "the sea holds " + census.Counts() + ", it began with " + population_.Counts() +
             "; a frame before, the hook held: " + hookedBefore;
    }
    if (census.movers > turtles_) newTurtles_ += census.movers - turtles_;
    turtles_ = census.movers;
    last_ = census;
    peak_.objects = std::max(peak_.objects, counts.objects);
    peak_.components = std::max(peak_.components, counts.components);
    peak_.tweens = std::max(peak_.tweens, counts.tweens);
    if (counts.objects > start_.objects + kGrowthAllowance) return fmt::format("{} scene objects", counts.objects);
    if (counts.components > start_.components + 2 * kGrowthAllowance) {
      return fmt::format("{} live components", counts.components);
    }
    if (counts.tweens > kGrowthAllowance) return fmt::format("{} running tweens", counts.tweens);
    return {};
  }

  // The phone pauses the game: the save file must hold exactly what the game holds.
  std::string PauseAndReadBack(GameSession& session) {
    session.engine().SetApplicationPaused(true);
    ++pauses_;
    std::string why;
    const auto text = Files::ReadAllText(DataManager::instance->SavePath(), &why);
    const auto saved = text ? ParseGameData(*text, &why) : std::nullopt;
    session.engine().SetApplicationPaused(false);
    if (!saved) return "the save file does not read back: " + why;
    const Upgrades& up = *Upgrades::instance;
    GameData live = *saved;
    live.money = FishingHook::instance->money;
    live.needleUpgrade = up.hookMaxUpgrade.currentLevel;
    live.lineUpgrade = up.lineLengthUpgrade.currentLevel;
    live.reelUpgrade = up.hookMoveSpeedUpgrade.currentLevel;
    if (const auto& slider = DataManager::instance->soundSlider) live.sound = slider->value();
    if (const auto& slider = DataManager::instance->hapticSlider) live.haptic = slider->value();
    if (GameDataToJson(live) != *text) return "the save file holds " + *text + ", the game " + GameDataToJson(live);

    const auto prefsText = Files::ReadAllText(Application::preferencesFile(), &why);
    if (!prefsText) return "the preference file does not read: " + why;
    const auto prefs = nlohmann::json::parse(*prefsText, nullptr, false);
    if (!prefs.is_object()) return "the preference file is no JSON object: " + *prefsText;
    const int stage = PreferenceStore::Current().GetInt("ChallengeNum", -1);
    if (prefs.value("ChallengeNum", -1) != stage) {
      return fmt::format("the preference file holds stage {}, the game {}", prefs.value("ChallengeNum", -1), stage);
    }
    for (const auto& e : std::filesystem::directory_iterator(dir_)) {
      const std::string name = e.path().filename().string();
      if (name.find(".damaged") != std::string::npos || name.find(".tmp-") != std::string::npos) {
        return "left in the data folder: " + name;
      }
    }
    return {};
  }

  int pauses() const { return pauses_; }
  std::string Peaks() const {
    return fmt::format("scene objects {} -> at most {}, components {} -> {}, tweens at most {}", start_.objects,
                       peak_.objects, start_.components, peak_.components, peak_.tweens);
  }
  const SeaCensus& population() const { return population_; }
  int newTurtles() const { return newTurtles_; }
  const SeaCensus& last() const { return last_; }

 private:
  struct Counts {
    size_t objects = 0, components = 0, tweens = 0;
  };
  static Counts Count(GameSession& session) {
    Engine& e = session.engine();
    const TweenSystem* tweens = e.FindSystem<TweenSystem>();
    return {e.activeScene().objects().size() + e.persistentScene().objects().size(), e.components().size(),
            tweens ? static_cast<size_t>(tweens->ActiveCount()) : 0u};
  }

  std::filesystem::path dir_;
  bool started_ = false;
  SeaCensus population_;
  Counts start_, peak_;
  int pauses_ = 0;
  std::string hooked_;  // what hung from the hook after the last frame
  int turtles_ = 0;
  int newTurtles_ = 0;
  SeaCensus last_;
};

TEST(Soak, TheBotPlaysWithEveryInvariantHeldEveryFrame) {
  std::string pattern = (std::filesystem::temp_directory_path() / "deepcast-soak-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const double seconds = SoakSeconds();
  const auto began = std::chrono::steady_clock::now();
  {
    SessionSettings settings;
    settings.dataDirectory = dir;
    settings.seed = 7;
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.Start(settings, &error)) << error;
    ASSERT_TRUE(session.RunUntilGameScene(&error)) << error;

    Bot bot;
    PlayRecord record;
    Soak soak(dir);
    // A phone pauses the game now and then: every 15 to 45 s here.
    std::mt19937 random(7);
    std::uniform_int_distribution<long long> pauseGap(15 * 60, 45 * 60);
    const long long frames = static_cast<long long>(seconds / GameSession::kFrameSeconds);
    long long nextPause = pauseGap(random);
    for (long long frame = 0; frame < frames; ++frame) {
      bot.BeforeFrame(session);
      session.Frame();
      record.Observe(session);
      std::string fault = soak.CheckFrame(session);
      if (fault.empty() && frame == nextPause) {
        fault = soak.PauseAndReadBack(session);
        nextPause += pauseGap(random);
      }
      ASSERT_TRUE(fault.empty()) << "at " << session.lastFrameTime() << " s of play: " << fault;
    }
    const std::string after = soak.PauseAndReadBack(session);
    EXPECT_TRUE(after.empty()) << after;

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    EXPECT_GT(record.rounds(), 0) << "the bot never played a round";
    EXPECT_GT(record.fishCaught(), 0) << "nothing was ever sold, so the sea was never tested";
    RecordProperty("simulated_seconds", static_cast<int>(seconds));
    RecordProperty("pauses", soak.pauses());
    std::printf(
        "soak: %.0f simulated s in %.0f s: %d rounds, %d fish caught, %d upgrades, %d stages, %d pauses saved "
        "and read back; the sea began with %s and ended with %s (new turtles from the pool: %d); %s\n",
        seconds, wall, record.rounds(), record.fishCaught(), record.upgradesBought(), record.stagesCleared(),
        soak.pauses(), soak.population().Counts().c_str(), soak.last().Counts().c_str(), soak.newTurtles(),
        soak.Peaks().c_str());
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace deepcast::test
