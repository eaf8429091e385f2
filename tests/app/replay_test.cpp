// Scripts replayed against the real game scene, checked through the state dump.
#include <gtest/gtest.h>

#include "content/ContentTables.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/Files.h"
#include "tests/app/GameRun.h"

namespace deepcast::test {
namespace {

using Replay = GameRun;

// Play runs a script in a session of its own and returns the state at its end, so all these checks
// describe one moment: 4 s in, with the hook sinking and no finger down.
TEST_F(Replay, ATapCastsTheHookIntoTheSea) {
  auto s = Play(
      "at 0.5 tap StartButton\n"
      "at 4 quit\n");
  EXPECT_DOUBLE_EQ(s["time"].get<double>(), 4.0);
  EXPECT_TRUE(s["rod"]["isStart"].get<bool>());
  EXPECT_TRUE(s["hook"]["inTheOcean"].get<bool>());
  EXPECT_LT(s["hook"]["position"][1].get<double>(), 0.0);
  // Enabled but not pulling: a hold would reel now, yet the script has not touched the field since
  // the cast.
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
  // The exact depth is left open; anything but the resting text shows that the label follows the
  // hook.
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
// Built from kHold at static initialisation, which follows definition order within a file, so
// kHold has to stay above it. The release comes at 13 s, and the tests that use the round look at
// 14 s, after the sale.
const std::string kRound = kHold + "at 13 up\n";

TEST_F(Replay, AFullRoundSellsItsCatchAtTheRodTip) {
  auto s = Play(kRound + "at 14 quit\n");
  EXPECT_FALSE(s["rod"]["isStart"].get<bool>());
  EXPECT_FALSE(s["logic"]["pulling"].get<bool>());
  EXPECT_EQ(s["rod"]["currentpullCount"], 1);
  // Sold: the hook is empty, the wallet and its label show the takings.
  EXPECT_GT(s["money"].get<int>(), 0);
  // The takings depend on what was caught, so the expected text is built from the money in the
  // same state. The label is the bare number, with no unit or separator.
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
  // There is no "up" before the quit, so the state is taken mid-hold, one second after the press.
  auto s = Play("at 0.5 tap StartButton\nat 6 down TouchField\nat 7 quit\n");
  EXPECT_TRUE(s["logic"]["pulling"].get<bool>());
  EXPECT_TRUE(s["touch"]["Pressed"].get<bool>());
  EXPECT_GT(s["rod"]["currentPullingForece"].get<double>(), 2.5);
  EXPECT_FALSE(s["active"]["TouchToPullButton"].get<bool>());
}

// Three runs share the same cast and press and differ only in the move at 6.2 s, so the run
// without a move is the baseline. Script y grows downwards while the hook's y grows upwards:
// moving to y 760 instead of 960 must raise the hook.
TEST_F(Replay, DraggingTheFingerSteersTheHook) {
  const std::string hold = "at 0.5 tap StartButton\nat 6 down TouchField\n";
  auto straight = Play(hold + "at 7 quit\n");
  auto left = Play(hold + "at 6.2 move 340 960\nat 7 quit\n");
  auto up = Play(hold + "at 6.2 move 540 760\nat 7 quit\n");
  EXPECT_LT(left["hook"]["position"][0].get<double>(), straight["hook"]["position"][0].get<double>() - 1.0);
  EXPECT_GT(up["hook"]["position"][1].get<double>(), straight["hook"]["position"][1].get<double>() + 0.5);
}

// The order matters: the money comes first, and the panel has to open before its buttons can be
// clicked. The pause writes the save. No quit is needed, since a script ends one frame after its
// last command.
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
  // This is the price of the next level, not the one just paid: the three purchases cost 20, 50
  // and 30, which leaves 900 of the 1000.
  EXPECT_EQ(bought["upgrades"]["lineLengthUpgrade"]["upgradeNeedyCost"], 60);
  EXPECT_FALSE(bought["active"]["UpgradePanel"].get<bool>());
  EXPECT_EQ(bought["labels"]["LineLevelText"]["text"], "LV. 1");
  ASSERT_TRUE(bought["saveFile"].is_string());
  // The state carries the save file as raw text in a string, so it takes a second parse to look
  // inside. The assertion above keeps a missing file from throwing here.
  auto save = nlohmann::json::parse(bought["saveFile"].get<std::string>());
  EXPECT_EQ(save["money"], 900);
  EXPECT_EQ(save["lineUpgrade"], 1);
  EXPECT_EQ(save["needleUpgrade"], 1);
  EXPECT_EQ(save["reelUpgrade"], 1);

  // A second Play in the same data directory is a restart. This script presses no money key, so
  // the 900 can come only from disk.
  auto restarted = Play("at 0.5 quit\n");
  EXPECT_EQ(restarted["money"], 900);
  EXPECT_EQ(restarted["labels"]["MoneyText"]["text"], "900");
  EXPECT_EQ(restarted["upgrades"], bought["upgrades"]);
  // The restored levels must also reach what they act on, the line, the hook and the steering
  // speed, and not just the upgrade records compared above.
  EXPECT_NEAR(restarted["rod"]["maxLine"].get<double>(), 24.7, 1e-5);
  EXPECT_EQ(restarted["hook"]["maxHookableCount"], 3);
  EXPECT_DOUBLE_EQ(restarted["touch"]["hookMoveSpeed"].get<double>(), 0.067);
  EXPECT_EQ(restarted["labels"]["CountLevelText"]["text"], "LV. 1");
}

// Money from the developer key is no sale: nothing is written for it (focus changes write
// nothing either) until the run ends, and then it is kept.
TEST_F(Replay, WithoutAPauseTheEndOfTheRunSaves) {
  // The dump goes beside the data directory rather than into it, under a name taken from it, and
  // is deleted below once read.
  const auto during = dir().parent_path() / (dir().filename().string() + "-during.json");
  auto bought =
      Play("at 0.5 key 2\nat 0.7 focus-lost\nat 0.8 focus-gained\nat 0.9 dump " + during.string() + "\nat 1 quit\n");
  EXPECT_EQ(bought["money"], 1000);
  EXPECT_TRUE(nlohmann::json::parse(Files::ReadAllText(during).value_or("{}"))["saveFile"].is_null());
  std::filesystem::remove(during);
  auto restarted = Play("at 0.5 quit\n");
  EXPECT_EQ(restarted["money"], 1000);
}

TEST_F(Replay, DeveloperKeysDriveTheProgression) {
  auto s = Play(
      "at 0.5 key 2\n"  // +1000
      "at 1 key 2\n"    // +1000
      "at 1.5 key 5\n"  // a free capacity level
      "at 2 key 0\n"    // picture mode on
      "at 2.5 quit\n");
  // Two presses at 1000 each. The sum is still 2000 after the capacity level, so key 5 charged
  // nothing.
  EXPECT_EQ(s["money"], 2000);
  EXPECT_EQ(s["upgrades"]["hookMaxUpgrade"]["currentLevel"], 1);
  EXPECT_EQ(s["hook"]["maxHookableCount"], 3);
  EXPECT_FALSE(s["active"]["CPButton"].get<bool>());
  EXPECT_FALSE(s["labels"]["VersionText"]["active"].get<bool>());

  // This run starts from the 2000 the first one left. Key 3 clears it and key 2 brings 1000 back,
  // so that the zero at the end can only be the work of key 6.
  auto reset = Play(
      "at 0.5 key 2\n"
      "at 1 pause\n"
      "at 1.1 resume\n"
      "at 2 key 3\n"  // stage 1, money 0
      "at 2.5 key 2\n"
      "at 3 key 6\n"  // the save back to nothing, written at once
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

  // The first run quit with its reward unpaid, so this one starts with that clear still pending.
  // Pressing key 1 again must not stack a second one: closing pays the reward once and moves one
  // stage, from 1 to 2.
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

// The game ends with the success panel up, before the reward is paid: the next start shows the
// panel again with that reward, and closing it pays and moves on, for both kinds of challenge.
TEST_F(Replay, ARestartWithTheSuccessPanelUpKeepsTheClear) {
  for (const bool catchAny : {false, true}) {
    SCOPED_TRACE(catchAny ? "catch any" : "catch a target");
    // Each kind starts as a new game; otherwise the money and prefs of the first pass would carry
    // over into the second.
    std::filesystem::remove_all(dir());
    std::filesystem::create_directories(dir());
    // Far past the stage targets, every challenge is catch-any.
    if (catchAny) {
      // Written before Play, because the session takes its challenge number from the prefs when it
      // starts.
      ASSERT_TRUE(Files::WriteAllTextAtomic(dir() / "prefs.json", R"({"ChallengeNum": 900})"));
    }
    auto cleared = Play("at 0.5 key 1\nat 1 quit\n");
    ASSERT_TRUE(cleared["challenge"]["successPanelOn"].get<bool>());
    EXPECT_EQ(cleared["challenge"]["type"], catchAny ? "catchAnyTarget" : "catchTarget");
    const int reward = cleared["challenge"]["reward"].get<int>();
    const int stage = cleared["challenge"]["stage"].get<int>();

    auto restarted = Play("at 0.5 quit\n");
    EXPECT_TRUE(restarted["challenge"]["successPanelOn"].get<bool>());
    EXPECT_TRUE(restarted["active"]["ChallengeSuccessPanel"].get<bool>());
    EXPECT_EQ(restarted["labels"]["RewardText"]["text"], "+" + std::to_string(reward));
    EXPECT_FALSE(restarted["active"]["StartButton"].get<bool>());
    EXPECT_FALSE(restarted["active"]["UpgradeButton"].get<bool>());
    EXPECT_EQ(restarted["challenge"]["stage"], stage);

    auto paid = Play("at 0.5 click SuccessCloseButton\nat 1 quit\n");
    EXPECT_FALSE(paid["challenge"]["successPanelOn"].get<bool>());
    // The difference between the two runs isolates the reward, whatever money the game held
    // before.
    EXPECT_EQ(paid["money"].get<int>() - restarted["money"].get<int>(), reward);
    // Only a target challenge moves on, for example from stage 1 to 2; past the targets the stage
    // stays where it is.
    EXPECT_EQ(paid["challenge"]["stage"], catchAny ? stage : stage + 1);
    EXPECT_TRUE(paid["active"]["StartButton"].get<bool>());
    // Once paid, the stored reward must be gone, or a later start would find a clear still waiting
    // to be paid.
    EXPECT_FALSE(paid["prefs"].contains("challengeSuccessReward"));
  }
}

TEST_F(Replay, TheCatchLogHoldsWhatWasSoldAndStillHoldsItAfterARestart) {
  auto sold = Play(kRound + "at 14 quit\n");
  // A const reference, and operator[] on const JSON requires the key to exist, hence the check
  // that this is an object before anything is looked up in it.
  const auto& log = sold["collection"];
  ASSERT_TRUE(log.is_object());
  ASSERT_FALSE(log["species"].empty()) << "the round sold something";
  int caught = 0;
  for (const auto& [number, entry] : log["species"].items()) {
    caught += entry["caught"].get<int>();
    EXPECT_GT(entry["deepest"].get<double>(), 1.0) << number;
    // The log's own depth is the record over all species, so no entry may exceed it; the species
    // that set the record equals it.
    EXPECT_LE(entry["deepest"].get<double>(), log["deepest"].get<double>()) << number;
  }
  EXPECT_GT(caught, 0);
  EXPECT_TRUE(std::filesystem::exists(dir() / "collection.json"));

  auto restarted = Play("at 0.5 quit\n");
  EXPECT_EQ(restarted["collection"], sold["collection"]);
}

TEST_F(Replay, TheCatchLogPanelCountsTheSpeciesAndTheDeepestDive) {
  auto s = Play(kRound + "at 14 click CollectionButton\nat 14.5 quit\n");
  ASSERT_TRUE(s["active"]["CollectionPanel"].get<bool>());
  EXPECT_FALSE(s["active"]["StartButton"].get<bool>()) << "a tap on the panel cannot cast";
  std::string problem;
  // The total is taken from the real content tables, so adding a species there does not break this
  // test.
  auto tables = LoadContentTables(DEEPCAST_CONTENT_DIR, &problem);
  ASSERT_TRUE(tables) << problem;
  int species = 0;
  for (const auto& [number, entry] : s["collection"]["species"].items()) {
    // The chests have their own row; the sea turtle counts as a species.
    if (std::stoi(number) <= kMoverNumber && entry["caught"].get<int>() > 0) ++species;
  }
  // The table's species list leaves out the sea turtle, which the count above includes, so one is
  // added to the total.
  const int all = static_cast<int>(tables->species.size()) + 1;
  EXPECT_EQ(s["labels"]["CollectionCountText"]["text"],
            std::to_string(species) + " / " + std::to_string(all) + " species");
  // The cast drops the fraction, so a dive of 12.9 reads "Deepest: 12 M".
  EXPECT_EQ(s["labels"]["DeepestText"]["text"],
            "Deepest: " + std::to_string(static_cast<int>(s["collection"]["deepest"].get<double>())) + " M");

  auto closed = Play("at 0.5 click CollectionButton\nat 1 click CloseCollectionButton\nat 1.5 quit\n");
  EXPECT_FALSE(closed["active"]["CollectionPanel"].get<bool>());
  EXPECT_TRUE(closed["active"]["StartButton"].get<bool>());
  EXPECT_TRUE(closed["active"]["CollectionButton"].get<bool>());
}

TEST_F(Replay, TheGuideShowsOnANewGameUntilTheFirstSaleAlsoAcrossRestarts) {
  // The pause forces a save without a sale, so the next run shows that an existing save file alone
  // does not end the guide.
  auto fresh = Play("at 0.5 pause\nat 0.6 resume\nat 1 quit\n");
  EXPECT_TRUE(fresh["active"]["GuideHand"].get<bool>());
  ASSERT_TRUE(fresh["saveFile"].is_string()) << "the pause wrote a save";
  auto again = Play("at 1 quit\n");
  EXPECT_TRUE(again["active"]["GuideHand"].get<bool>()) << "still the first round: nothing sold yet";
  auto sold = Play(kRound + "at 14 quit\n");
  EXPECT_FALSE(sold["active"]["GuideHand"].get<bool>());
  auto later = Play("at 1 quit\n");
  EXPECT_FALSE(later["active"]["GuideHand"].get<bool>());
}

TEST_F(Replay, ADamagedCatchLogIsSetAsideAndTheGameStarts) {
  // The text breaks off before its closing brace, so it cannot be parsed at all. It has to be in
  // place before the session starts.
  ASSERT_TRUE(Files::WriteAllTextAtomic(dir() / "collection.json", "{\"species\": 7"));
  auto s = Play("at 1 quit\n");
  ASSERT_TRUE(s["collection"].is_object());
  EXPECT_TRUE(s["collection"]["species"].empty());
  // The damaged text must survive unchanged under the new name; a missing file reads as empty and
  // fails the comparison.
  EXPECT_EQ(Files::ReadAllText(dir() / "collection.json.damaged").value_or(""), "{\"species\": 7");
  EXPECT_TRUE(s["active"]["StartButton"].get<bool>());
}

TEST_F(Replay, EveryScriptNameIsInTheGameScene) {
  auto s = Play("at 0.5 tap TouchToStartPanel\nat 1 tap SettingButton\nat 2 quit\n");
  // The message after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(notes().empty()) << notes().front();
  // Null stands for a name the scene does not have, while false is an object that exists but is
  // hidden.
  for (const auto& [name, shown] : s["active"].items()) EXPECT_FALSE(shown.is_null()) << name;
  for (const auto& [name, label] : s["labels"].items()) EXPECT_FALSE(label.is_null()) << name;
  EXPECT_TRUE(s["rod"]["isStart"].get<bool>());
  EXPECT_TRUE(s["active"]["SettingPanel"].get<bool>());
  EXPECT_TRUE(s["labels"]["SoundHandleText"]["active"].get<bool>());
}

TEST_F(Replay, DumpsAtTheirTimesAndTheEndComesOneFrameAfterTheLastCommand) {
  const auto early = dir() / "early.json";
  // The session is driven directly here instead of through Play, because the frame count and the
  // live state are read after the runner has finished.
  GameSession session;
  std::string problem;
  ASSERT_TRUE(session.Start(Settings(), &problem)) << problem;
  ASSERT_TRUE(session.RunUntilGameScene(&problem)) << problem;
  auto script = ParseScript("at 0.5 dump " + early.string() + "\nat 1 tap StartButton\n", nullptr);
  ASSERT_TRUE(script);
  ScriptRunner runner(session, *script, [](const std::string&) {});
  ASSERT_TRUE(runner.Run());
  // At 60 frames a second the command at 1 s falls in frame 60; one more frame runs, and counting
  // from 0 gives 62.
  EXPECT_EQ(session.gameFrames(), 62);  // frames 0..61: the last command falls in frame 60
  auto first = nlohmann::json::parse(*Files::ReadAllText(early));
  EXPECT_DOUBLE_EQ(first["time"].get<double>(), 0.5);
  EXPECT_TRUE(first["active"]["StartButton"].get<bool>());
  EXPECT_FALSE(CaptureState(session)["active"]["StartButton"].get<bool>());
}

}  // namespace
}  // namespace deepcast::test

namespace deepcast::test {
namespace {

// The first sale of a species raises a "NEW!" badge with its trophy; a species sold before does not.
TEST_F(Replay, AFirstCatchRaisesANewBadgeWithItsTrophy) {
  // Both calls use the same data directory, so the second session starts with the catch log of the
  // first. That makes the order of the two expectations below essential.
  auto badgesDuringTheSale = [this] {
    GameSession session;
    std::string problem;
    EXPECT_TRUE(session.Start(Settings(), &problem) && session.RunUntilGameScene(&problem)) << problem;
    ScriptError error;
    // Cast and reel; the finger stays down and the sale comes in the frames watched below.
    auto script = ParseScript("at 0.5 tap StartButton\nat 6 down TouchField\nat 6.5 move 440 960\n", &error);
    EXPECT_TRUE(script) << error.Text();
    // The script ends without an "up" or a quit, and the session stays open with the finger down,
    // so the loop below can step it frame by frame.
    ScriptRunner(session, *script, [](const std::string&) {}).Run();
    int seen = 0;
    // Five seconds of game time, 300 frames, counted from just after the last move at 6.5 s.
    for (int frame = 0; frame < 5 * GameSession::kFramesPerSecond; ++frame) {
      session.Frame();
      for (const auto& o : session.engine().activeScene().objects()) {
        // This counts frames with a visible badge, not badges: one shown for 30 frames adds 30.
        // Only zero or more than zero means anything to the caller. A badge under a hidden parent
        // does not count.
        if (o->name == "NewBadge" && o->activeInHierarchy()) ++seen;
      }
    }
    session.End();
    return seen;
  };
  EXPECT_GT(badgesDuringTheSale(), 0) << "the first sale of the game showed no badge";
  // The same round again: every species it sells is in the log already.
  EXPECT_EQ(badgesDuringTheSale(), 0) << "a species sold before was badged as new";
}

}  // namespace
}  // namespace deepcast::test
