/*
 * Checks the picture mode toggle, the version label and the developer number keys, each test on
 * its own ProgressScene. Key presses go through the Input queue and are acted on in the next
 * Frame, so the key tests run one Frame to set the scene up before they press. Results are then
 * read from the interface, the hook, the stored preferences and the recorded service calls.
 */
#include <gtest/gtest.h>

#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {
namespace {

// Queues every down and up before the single Frame, so the whole list lands in one frame; a second
// call puts its keys in a later frame.
void PressKeys(ProgressScene& s, std::initializer_list<KeyCode> keys) {
  for (const KeyCode k : keys) {
    Input::QueueKeyDown(k);
    Input::QueueKeyUp(k);
  }
  s.Frame();
}

TEST(ScreenModes, VersionLabelShowsTheBuildVersion) {
  ProgressScene s;
  EXPECT_EQ(s.versionText->text, "version : " + Application::version());
}

TEST(ScreenModes, PictureModeTogglesTheMaskAndTheObjects) {
  ProgressScene s;
  SceneObject* shown = s.r.h.Create("Shown");
  SceneObject* hidden = s.r.h.Create("HiddenBefore");
  hidden->SetActive(false);
  s.ui->pictureModeObjects = {shown, hidden};
  s.Frame();

  s.ui->PictureMode();
  EXPECT_TRUE(s.ui->pictureMode);
  EXPECT_EQ(s.uiCamera->cullingMask, 0b1000);
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_FALSE(hidden->activeSelf());
  s.ui->PictureMode();
  EXPECT_FALSE(s.ui->pictureMode);
  EXPECT_EQ(s.uiCamera->cullingMask, 0b0110);
  EXPECT_TRUE(shown->activeSelf());
  // Switching back activates the whole list and remembers no earlier state: this object was
  // inactive before picture mode and comes out active.
  EXPECT_TRUE(hidden->activeSelf());

  // With the list empty, key 0 still flips the mode and the mask, while the object no longer
  // listed stays active.
  s.ui->pictureModeObjects.clear();
  PressKeys(s, {KeyCode::Alpha0});
  EXPECT_TRUE(s.ui->pictureMode);
  EXPECT_EQ(s.uiCamera->cullingMask, 0b1000);
  EXPECT_TRUE(shown->activeSelf());
}

// The keys are queued from 6 down to 0 but act from 0 up to 6, so queue order does not matter. Key
// 5 raises the capacity from 2 to 3, then key 6 puts the level back to 0 and leaves the capacity.
TEST(ScreenModes, AllDeveloperKeysInOneFrameActInTableOrder) {
  ProgressScene s;
  s.prefs().SetInt("ChallengeNum", 2);
  s.Frame();
  s.r.services.calls.clear();
  LogCapture log;

  PressKeys(s, {KeyCode::Alpha6, KeyCode::Alpha5, KeyCode::Alpha4, KeyCode::Alpha3, KeyCode::Alpha2, KeyCode::Alpha1,
                KeyCode::Alpha0});

  EXPECT_TRUE(s.ui->pictureMode);                                                 // 0
  EXPECT_EQ(s.r.services.calls, std::vector<std::string>{"ClearStage 2 Stage"});  // 1 before 3
  EXPECT_TRUE(s.challenges->challengeSuccessPanelOn);
  EXPECT_EQ(s.r.hook->money, 0);                          // 2 before 3
  EXPECT_EQ(s.prefs().GetInt("ChallengeNum"), 1);         // 3
  EXPECT_EQ(s.r.hook->hookCapacity(), 3);                 // 5
  EXPECT_EQ(s.upgrades->hookMaxUpgrade.currentLevel, 0);  // 5 before 6
  EXPECT_EQ(s.SaveText(), R"({"money":0,"needleUpgrade":0,"lineUpgrade":0,"reelUpgrade":0,"sound":1.0,"haptic":1.0})");
  const auto lines = log.Lines();
  const auto stage = std::find(lines.begin(), lines.end(), "Current Stage : 1");
  const auto reset = std::find(lines.begin(), lines.end(), "세이브 리셋됨");
  EXPECT_LT(stage, reset) << "3 before 6";
}

TEST(ScreenModes, KeyOneClearsATargetAtOnceAndClosingPaysIt) {
  ProgressScene s;
  s.Frame();
  PressKeys(s, {KeyCode::Alpha1});
  EXPECT_TRUE(s.challenges->challengeSuccessPanelOn);
  EXPECT_EQ(s.rewardText->text, "+100");
  EXPECT_EQ(s.prefs().GetInt("currentCatchCount"), 0);
  s.challenges->CloseChallengeSuccessPanel();
  EXPECT_EQ(s.r.hook->money, 100);
  EXPECT_EQ(s.prefs().GetInt("ChallengeNum"), 2);
}

TEST(ScreenModes, KeyTwoThreeTimesAddsThreeThousand) {
  ProgressScene s;
  s.Frame();
  // Zeroed after the set-up frame so that only the presses count: three frames, each with 1000
  // money and one event.
  s.moneyEvents = 0;
  for (int i = 0; i < 3; ++i) PressKeys(s, {KeyCode::Alpha2});
  EXPECT_EQ(s.r.hook->money, 3000);
  EXPECT_EQ(s.moneyEvents, 3);
}

TEST(ScreenModes, KeyFiveAtTheMaximumChangesNothing) {
  ProgressScene s;
  s.Frame();
  s.upgrades->hookMaxUpgrade.ChangeCurrentLevel(10);
  // Read after the jump to level 10, because setting a level also recalculates the price.
  const int capacity = s.r.hook->hookCapacity();
  const int price = s.upgrades->hookMaxUpgrade.upgradeNeedyCost;
  PressKeys(s, {KeyCode::Alpha5});
  EXPECT_EQ(s.upgrades->hookMaxUpgrade.currentLevel, 10);
  EXPECT_EQ(s.r.hook->hookCapacity(), capacity);
  EXPECT_EQ(s.upgrades->hookMaxUpgrade.upgradeNeedyCost, price);
  PressKeys(s, {KeyCode::Alpha5});
  EXPECT_EQ(s.upgrades->hookMaxUpgrade.currentLevel, 10);
}

}  // namespace
}  // namespace deepcast::test
