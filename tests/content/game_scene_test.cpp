// The two scenes as the program runs them: the splash hands over to the game scene, which is
// complete (every interface name, the whole sea) and plays without a logged error.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "content/GameContent.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UISystem.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"
#include "game/sea/ChestMover.h"
#include "game/sea/FishPool.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/EventsManager.h"
#include "services/pacing/TimeInterstitialShower.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// Runs the installed game content in a harness, with a data directory of its own for each test.
// Tests start from StartGame, then drive the scene by queuing pointer events and stepping frames.
class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() {
    // Application and Screen hold static state that outlives a test, so it is cleared before
    // anything here is built on it.
    Application::ResetForTesting();
    Screen::ResetForTesting();
    std::string pattern = (std::filesystem::temp_directory_path() / "deepcast-content-XXXXXX").string();
    // mkdtemp replaces the X's in place and returns that same buffer, so it needs a writable
    // string and not a literal.
    dataDir_ = mkdtemp(pattern.data());
    Application::SetDataDirectory(dataDir_);
    prefs_ = std::make_unique<PreferenceStore>(dataDir_ / "prefs.json");
    PreferenceStore::SetCurrent(prefs_.get());
    h_ = std::make_unique<test::Harness>();
    // A fixed seed, set before the content is installed, keeps the random draws the same from run
    // to run.
    Random::InitState(7);
    std::string error;
    // An ASSERT cannot be used in a constructor, so the result is kept and each test asserts it
    // first. Without that a failed install would go on into a scene that is not there.
    installed_ = InstallGameContent(h_->engine(), ContentOptions{}, &error);
    EXPECT_TRUE(installed_) << error;
  }
  ~GameSceneTest() override {
    h_.reset();  // the scene goes before the clients it talks to
    UninstallGameContent();
    // The store is still alive here, as members are destroyed after this body; clearing the global
    // pointer first means it never points at a destroyed store.
    PreferenceStore::SetCurrent(nullptr);
    Application::ResetForTesting();
    // The overload taking an error code does not throw on a failed removal, which in a destructor
    // would end the whole test program.
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  Engine& engine() { return h_->engine(); }
  // Loads the splash and plays until the game scene is the active one.
  bool StartGame() {
    // Build index 0 is the splash and 1 the game scene. The hand-over is given 600 frames, ten
    // seconds at 60 frames a second. Calling this with the splash already up loads it again from
    // the start.
    engine().sceneManager().LoadScene(0);
    for (int frame = 0; frame < 60 * 10; ++frame) {
      if (engine().activeScene().buildIndex() == 1) return true;
      h_->Frames(1);
    }
    return false;
  }
  // Presses and releases at the object's centre, turned from canvas to screen coordinates. Each
  // event gets its own frame, so the interface sees a press and then a release. A failed ASSERT
  // leaves only this helper, not the calling test.
  void Tap(std::string_view name) {
    SceneObject* target = FindNamedInterfaceObject(name);
    ASSERT_NE(target, nullptr) << name;
    const Vector2 at = UISystem::CanvasToScreenPoint(UISystem::CanvasCentreOf(*target));
    Input::QueuePointer({PointerEvent::Type::Down, at, 0});
    h_->Frames(1);
    Input::QueuePointer({PointerEvent::Type::Up, at, 0});
    h_->Frames(1);
  }
  // Tests the condition before each frame and once more after the last, so a change made by the
  // final frame still counts. A limit of 8 seconds means at most 480 frames.
  bool PlayUntil(const std::function<bool()>& done, float seconds) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
      if (done()) return true;
      h_->Frames(1);
    }
    return done();
  }

  std::filesystem::path dataDir_;
  std::unique_ptr<PreferenceStore> prefs_;
  std::unique_ptr<test::Harness> h_;
  bool installed_ = false;
};

TEST_F(GameSceneTest, SplashHandsOverToTheGameWithTheServiceManagers) {
  ASSERT_TRUE(installed_);
  engine().sceneManager().LoadScene(0);
  h_->Frames(2);
  EXPECT_EQ(engine().activeScene().buildIndex(), 0);
  EXPECT_NE(engine().FindObject("SplashCanvas"), nullptr);
  ASSERT_TRUE(StartGame());
  EXPECT_NE(AdsManager::instance, nullptr);
  EXPECT_NE(TimeInterstitialShower::instance, nullptr);
  EXPECT_NE(EventsManager::instance, nullptr);
  EXPECT_NE(FishingLogic::instance, nullptr);
  // The canvas fades out over the game, then goes.
  h_->Seconds(1.0f);
  EXPECT_EQ(engine().FindObject("SplashCanvas"), nullptr);
  // The start-up ran: the ad network was started and answered.
  EXPECT_TRUE(AdsManager::isReady);
}

TEST_F(GameSceneTest, GameSceneIsCompleteAndPlaysTenSecondsWithoutErrors) {
  ASSERT_TRUE(installed_);
  // Capture starts before the scenes load, so errors logged by the splash and the hand-over count
  // as well as those of the ten seconds.
  LogCapture log(true);
  ASSERT_TRUE(StartGame());
  h_->Seconds(10.0f);
  for (const LogEntry& e : log.entries()) {
    EXPECT_TRUE(e.level == LogLevel::Info || e.level == LogLevel::Warning) << e.text;
  }

  for (const char* name :
       {"StartButton",           "TouchToStartPanel",  "TouchField",        "TouchToPullButton",  "UpgradeButton",
        "CloseUpgradeButton",    "UpgradePanel",       "LineUpgradeButton", "CountUpgradeButton", "SpeedUpgradeButton",
        "ChallengeSuccessPanel", "SuccessCloseButton", "SettingButton",     "SettingPanel",       "SoundSlider",
        "HapticSlider",          "CPButton",           "MoneyText",         "HookedCountText",    "DepthText",
        "ChallengeText",         "RewardText",         "VersionText",       "LineLevelText",      "LinePriceText",
        "CountLevelText",        "CountPriceText",     "SpeedLevelText",    "SpeedPriceText",     "SoundHandleText",
        "HapticHandleText"}) {
    EXPECT_NE(FindNamedInterfaceObject(name), nullptr) << name;
  }
  // Two names for one object: code that looks up either must reach the same control.
  EXPECT_EQ(FindNamedInterfaceObject("TouchToStartPanel"), FindNamedInterfaceObject("StartButton"));
  // The round's templates and bars the wiring hands the logic.
  ASSERT_NE(FishingLogic::instance, nullptr);
  ASSERT_TRUE(FishingLogic::instance->joint);
  EXPECT_EQ(FishingLogic::instance->joint->swing1Limit.limit, 45);
  ASSERT_TRUE(FishingLogic::instance->catchSlider);
  // Nothing has been tapped in this test, so the bar must still be hidden.
  EXPECT_FALSE(FishingLogic::instance->catchSlider->sceneObject().activeSelf());

  ASSERT_NE(FishPool::instance, nullptr);
  std::set<int> species;
  // A multiset, unlike the species set, keeps duplicates: a second mover on row 3 would give {2,
  // 3, 3, 13} and fail the comparison below.
  std::multiset<int> moverRows;
  for (const Ref<Fish>& f : FishPool::instance->generatedFishList) {
    if (!f) continue;
    // Entries with a tier outside 1 to 5 are left out, so they cannot help reach the count of 15
    // species.
    if (f->fishType.tier >= 1 && f->fishType.tier <= 5) species.insert(f->fishType.fishNumber);
    if (f->GetComponent<ChestMover>()) moverRows.insert(f->usingMapDataNumber);
  }
  EXPECT_GE(species.size(), 15u);
  EXPECT_EQ(moverRows, (std::multiset<int>{2, 3, 13}));
}

TEST_F(GameSceneTest, ATapCastsIntoTheSeaAndHoldingReelsItHome) {
  ASSERT_TRUE(installed_);
  ASSERT_TRUE(StartGame());
  h_->Seconds(0.5f);
  Tap("StartButton");
  FishingLogic* logic = FishingLogic::instance;
  // Pulling is enabled only some time after the tap, so the test waits for the flag instead of a
  // fixed time.
  ASSERT_TRUE(PlayUntil([&] { return logic->enablePulling; }, 8.0f));
  // It sinks on towards the end of the line.
  h_->Seconds(3.0f);
  EXPECT_LT(FishingHook::instance->transform().position().y, -8.0f);
  // Down there the hook's lamp is lit and both depth overlays have faded in, each on a material
  // of its own.
  SceneObject* lamp = engine().FindObject("HookLight");
  ASSERT_NE(lamp, nullptr);
  EXPECT_GT(lamp->GetComponent<Light>()->intensity, 0.0f);
  // Collects addresses, so two overlays sharing one material would leave a single entry, and
  // fading one would fade the other.
  std::set<const Material*> overlays;
  for (const char* name : {"DepthMask", "DepthSprite"}) {
    SceneObject* o = engine().FindObject(name);
    ASSERT_NE(o, nullptr) << name;
    const auto& material = o->GetComponent<Renderer>()->materials.front();
    EXPECT_GT(material->color().a, 0.0f) << name;
    overlays.insert(material.get());
  }
  EXPECT_EQ(overlays.size(), 2u);
  // The lookup has to find inactive objects too, since its result is used directly while the
  // button is hidden.
  EXPECT_FALSE(FindNamedInterfaceObject("StartButton")->activeSelf());

  const Vector2 field = UISystem::CanvasToScreenPoint({540, 1500});
  // No release is queued yet, so the pointer stays down through the frames that follow. The wait
  // for pulling to begin must come before the wait for it to end: the flag is still false at the
  // press, and the second wait would pass at once.
  Input::QueuePointer({PointerEvent::Type::Down, field, 0});
  ASSERT_TRUE(PlayUntil([&] { return logic->pulling; }, 1.0f));
  // Held down, the reel brings the hook home and the rod reloads.
  ASSERT_TRUE(PlayUntil([&] { return !logic->pulling; }, 20.0f));
  Input::QueuePointer({PointerEvent::Type::Up, field, 0});
  // The start button coming back marks the end of the round; only then is the rod expected to be
  // at rest.
  ASSERT_TRUE(PlayUntil([] { return FindNamedInterfaceObject("StartButton")->activeSelf(); }, 4.0f));
  EXPECT_FALSE(logic->fishingRod->isStart);
}

}  // namespace
}  // namespace deepcast
