// Scripts replayed against the real game scene, checked through the state dump.
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "tests/app/GameRun.h"

namespace deepcast::test {
namespace {

using Replay = GameRun;

TEST_F(Replay, ATapCastsTheHookIntoTheSea) {
  auto s = Play(
      "at 0.5 tap StartButton\n"
      "at 4 quit\n");
  EXPECT_DOUBLE_EQ(s["time"].get<double>(), 4.0);
  EXPECT_TRUE(s["rod"]["isStart"].get<bool>());
  EXPECT_TRUE(s["hook"]["inTheOcean"].get<bool>());
  EXPECT_LT(s["hook"]["position"][1].get<double>(), 0.0);
  EXPECT_TRUE(s["logic"]["enablePulling"].get<bool>());
  EXPECT_FALSE(s["logic"]["pulling"].get<bool>());
  EXPECT_EQ(s["cameras"]["cvc_Hook"], 3);
  EXPECT_EQ(s["cameras"]["live"], "cvc_Hook");
  // The start control hides under both its names; the round's prompts show.
  EXPECT_FALSE(s["active"]["StartButton"].get<bool>());
  EXPECT_FALSE(s["active"]["TouchToStartPanel"].get<bool>());
  EXPECT_TRUE(s["active"]["TouchToPullButton"].get<bool>());
  EXPECT_FALSE(s["active"]["UpgradeButton"].get<bool>());
  EXPECT_TRUE(s["labels"]["DepthText"]["active"].get<bool>());
  EXPECT_NE(s["labels"]["DepthText"]["text"].get<std::string>(), "0 M");
  EXPECT_TRUE(s["saveFile"].is_null() || s["saveFile"].is_string());
}

// Cast, let the hook sink, hold and sweep the joystick while the rod reels home, let go.
const std::string kHold =
    "at 0.5 tap StartButton\n"
    "at 6 down TouchField\n"
    "at 6.5 move 440 960\n"
    "at 7.5 move 640 960\n"
    "at 8.5 move 440 960\n"
    "at 9.5 move 540 960\n";
const std::string kRound = kHold + "at 13 up\n";

TEST_F(Replay, AFullRoundSellsItsCatchAtTheRodTip) {
  auto s = Play(kRound + "at 14 quit\n");
  EXPECT_FALSE(s["rod"]["isStart"].get<bool>());
  EXPECT_FALSE(s["logic"]["pulling"].get<bool>());
  EXPECT_EQ(s["rod"]["currentpullCount"], 1);
  // Sold: the hook is empty, the wallet and its label show the takings.
  EXPECT_GT(s["money"].get<int>(), 0);
  EXPECT_EQ(s["labels"]["MoneyText"]["text"], std::to_string(s["money"].get<int>()));
  EXPECT_TRUE(s["hook"]["hookedFish"].empty());
  EXPECT_EQ(s["hook"]["currentHookedCount"], 0);
  EXPECT_FALSE(s["touch"]["Pressed"].get<bool>());
  // Back on the pier: the player camera, the start control and the upgrade button.
  EXPECT_EQ(s["cameras"]["live"], "cvc_Player");
  EXPECT_TRUE(s["active"]["StartButton"].get<bool>());
  EXPECT_TRUE(s["active"]["UpgradeButton"].get<bool>());
  EXPECT_FALSE(s["labels"]["DepthText"]["active"].get<bool>());
}

TEST_F(Replay, AHoldInTheWaterReels) {
  auto s = Play("at 0.5 tap StartButton\nat 6 down TouchField\nat 7 quit\n");
  EXPECT_TRUE(s["logic"]["pulling"].get<bool>());
  EXPECT_TRUE(s["touch"]["Pressed"].get<bool>());
  EXPECT_GT(s["rod"]["currentPullingForece"].get<double>(), 2.5);
  EXPECT_FALSE(s["active"]["TouchToPullButton"].get<bool>());
}

TEST_F(Replay, DraggingTheFingerSteersTheHook) {
  const std::string hold = "at 0.5 tap StartButton\nat 6 down TouchField\n";
  auto straight = Play(hold + "at 7 quit\n");
  auto left = Play(hold + "at 6.2 move 340 960\nat 7 quit\n");
  auto up = Play(hold + "at 6.2 move 540 760\nat 7 quit\n");
  EXPECT_LT(left["hook"]["position"][0].get<double>(), straight["hook"]["position"][0].get<double>() - 1.0);
  EXPECT_GT(up["hook"]["position"][1].get<double>(), straight["hook"]["position"][1].get<double>() + 0.5);
}

constexpr const char* kBuyAll =
    "at 0.5 key 2\n"
    "at 1 click UpgradeButton\n"
    "at 1.5 click LineUpgradeButton\n"
    "at 2 click CountUpgradeButton\n"
    "at 2.5 click SpeedUpgradeButton\n"
    "at 3 click CloseUpgradeButton\n"
    "at 3.5 pause\n"
    "at 3.6 resume\n";

TEST_F(Replay, UpgradesBoughtAreSavedAndRestoredAfterARestart) {
  auto bought = Play(kBuyAll);
  EXPECT_EQ(bought["money"], 1000 - 20 - 50 - 30);
  EXPECT_EQ(bought["upgrades"]["lineLengthUpgrade"]["currentLevel"], 1);
  EXPECT_EQ(bought["upgrades"]["hookMaxUpgrade"]["currentLevel"], 1);
  EXPECT_EQ(bought["upgrades"]["hookMoveSpeedUpgrade"]["currentLevel"], 1);
  EXPECT_EQ(bought["upgrades"]["lineLengthUpgrade"]["upgradeNeedyCost"], 60);
  EXPECT_FALSE(bought["active"]["UpgradePanel"].get<bool>());
  EXPECT_EQ(bought["labels"]["LineLevelText"]["text"], "LV. 1");
  ASSERT_TRUE(bought["saveFile"].is_string());
  auto save = nlohmann::json::parse(bought["saveFile"].get<std::string>());
  EXPECT_EQ(save["money"], 900);
  EXPECT_EQ(save["lineUpgrade"], 1);
  EXPECT_EQ(save["needleUpgrade"], 1);
  EXPECT_EQ(save["reelUpgrade"], 1);

  auto restarted = Play("at 0.5 quit\n");
  EXPECT_EQ(restarted["money"], 900);
  EXPECT_EQ(restarted["labels"]["MoneyText"]["text"], "900");
  EXPECT_EQ(restarted["upgrades"], bought["upgrades"]);
  EXPECT_NEAR(restarted["rod"]["maxLine"].get<double>(), 24.7, 1e-5);
  EXPECT_EQ(restarted["hook"]["maxHookableCount"], 3);
  EXPECT_DOUBLE_EQ(restarted["touch"]["hookMoveSpeed"].get<double>(), 0.067);
  EXPECT_EQ(restarted["labels"]["CountLevelText"]["text"], "LV. 1");
}

TEST_F(Replay, WithoutAPauseNothingIsSaved) {
  auto bought = Play("at 0.5 key 2\nat 0.7 focus-lost\nat 0.8 focus-gained\nat 1 quit\n");
  EXPECT_EQ(bought["money"], 1000);
  auto restarted = Play("at 0.5 quit\n");
  EXPECT_EQ(restarted["money"], 0);
}

TEST_F(Replay, DeveloperKeysDriveTheProgression) {
  auto s = Play(
      "at 0.5 key 2\n"   // +1000
      "at 1 key 2\n"     // +1000
      "at 1.5 key 5\n"   // a free capacity level
      "at 2 key 0\n"     // picture mode on
      "at 2.5 quit\n");
  EXPECT_EQ(s["money"], 2000);
  EXPECT_EQ(s["upgrades"]["hookMaxUpgrade"]["currentLevel"], 1);
  EXPECT_EQ(s["hook"]["maxHookableCount"], 3);
  EXPECT_FALSE(s["active"]["CPButton"].get<bool>());
  EXPECT_FALSE(s["labels"]["VersionText"]["active"].get<bool>());

  auto reset = Play(
      "at 0.5 key 2\n"
      "at 1 pause\n"
      "at 1.1 resume\n"
      "at 2 key 3\n"     // stage 1, money 0
      "at 2.5 key 2\n"
      "at 3 key 6\n"     // the save back to nothing, written at once
      "at 3.5 quit\n");
  EXPECT_EQ(reset["money"], 0);
  EXPECT_EQ(reset["challenge"]["stage"], 1);
  ASSERT_TRUE(reset["saveFile"].is_string());
  EXPECT_EQ(nlohmann::json::parse(reset["saveFile"].get<std::string>())["money"], 0);
}

TEST_F(Replay, TheChallengePanelClosesAndPaysItsReward) {
  auto shown = Play("at 0.5 key 1\nat 1 quit\n");
  EXPECT_TRUE(shown["challenge"]["successPanelOn"].get<bool>());
  EXPECT_TRUE(shown["active"]["ChallengeSuccessPanel"].get<bool>());
  EXPECT_TRUE(shown["active"]["SuccessCloseButton"].get<bool>());
  const int reward = shown["challenge"]["reward"].get<int>();
  EXPECT_GT(reward, 0);
  EXPECT_EQ(shown["labels"]["RewardText"]["text"], "+" + std::to_string(reward));
  EXPECT_EQ(shown["money"], 0);

  auto paid = Play(
      "at 0.5 key 1\n"
      "at 1 click SuccessCloseButton\n"
      "at 1.5 quit\n");
  EXPECT_FALSE(paid["challenge"]["successPanelOn"].get<bool>());
  EXPECT_FALSE(paid["active"]["ChallengeSuccessPanel"].get<bool>());
  EXPECT_EQ(paid["money"], reward);
  EXPECT_EQ(paid["challenge"]["stage"], 2);
  EXPECT_EQ(paid["prefs"]["ChallengeNum"], 2);
  EXPECT_TRUE(paid["active"]["StartButton"].get<bool>());
}

TEST_F(Replay, EveryScriptNameIsInTheGameScene) {
  auto s = Play("at 0.5 tap TouchToStartPanel\nat 1 tap SettingButton\nat 2 quit\n");
  EXPECT_TRUE(notes().empty()) << notes().front();
  for (const auto& [name, shown] : s["active"].items()) EXPECT_FALSE(shown.is_null()) << name;
  for (const auto& [name, label] : s["labels"].items()) EXPECT_FALSE(label.is_null()) << name;
  EXPECT_TRUE(s["rod"]["isStart"].get<bool>());
  EXPECT_TRUE(s["active"]["SettingPanel"].get<bool>());
  EXPECT_TRUE(s["labels"]["SoundHandleText"]["active"].get<bool>());
}

TEST_F(Replay, DumpsAtTheirTimesAndTheEndComesOneFrameAfterTheLastCommand) {
  const auto early = dir() / "early.json";
  GameSession session;
  std::string problem;
  ASSERT_TRUE(session.Start(Settings(), &problem)) << problem;
  ASSERT_TRUE(session.RunUntilGameScene(&problem)) << problem;
  auto script = ParseScript("at 0.5 dump " + early.string() + "\nat 1 tap StartButton\n", nullptr);
  ASSERT_TRUE(script);
  ScriptRunner runner(session, *script, [](const std::string&) {});
  ASSERT_TRUE(runner.Run());
  EXPECT_EQ(session.gameFrames(), 62);  // frames 0..61: the last command falls in frame 60
  auto first = nlohmann::json::parse(*Files::ReadAllText(early));
  EXPECT_DOUBLE_EQ(first["time"].get<double>(), 0.5);
  EXPECT_TRUE(first["active"]["StartButton"].get<bool>());
  EXPECT_FALSE(CaptureState(session)["active"]["StartButton"].get<bool>());
}

}  // namespace
}  // namespace deepcast::test
