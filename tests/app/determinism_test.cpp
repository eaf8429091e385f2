// A scripted round replays to the same state, fingerprinted against a committed value. When a
// deliberate change of the game moves it, refresh the golden file with
//   DEEPCAST_UPDATE_GOLDEN=1 test_app --gtest_filter='Determinism.*'
// and commit tests/app/golden/scripted_round.hash.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/platform/Files.h"
#include "tests/app/GameRun.h"

namespace deepcast::test {
namespace {

using Determinism = GameRun;

// Two rounds with a purchase between them, so the hash covers the cast, the catch, the sale,
// the wallet, the upgrades, the sea's recycling and the save.
constexpr const char* kScriptedRound =
    "seed 42\n"
    "at 0.5 tap StartButton\n"
    "at 6 down TouchField\n"
    "at 6.5 move 440 960\n"
    "at 7.5 move 640 960\n"
    "at 8.5 move 440 960\n"
    "at 9.5 move 540 960\n"
    "at 13 up\n"
    "at 13.5 key 2\n"
    "at 14 click UpgradeButton\n"
    "at 14.5 click LineUpgradeButton\n"
    "at 15 click CloseUpgradeButton\n"
    "at 15.5 tap StartButton\n"
    "at 21 down TouchField\n"
    "at 21.5 move 640 900\n"
    "at 23 move 440 900\n"
    "at 28 up\n"
    "at 28.5 pause\n";

std::filesystem::path GoldenFile() {
  // From the build, not __FILE__: a compiler cache may compile the test under a relative path.
  return std::filesystem::path(DEEPCAST_GOLDEN_DIR) / "scripted_round.hash";
}

TEST_F(Determinism, AScriptedRoundMatchesTheCommittedFingerprint) {
  auto first = Play(kScriptedRound);
  const std::string hash = StateHashText(first);
  if (std::getenv("DEEPCAST_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(GoldenFile().parent_path());
    std::ofstream(GoldenFile()) << hash << "\n";
    GTEST_SKIP() << "wrote " << hash << " to " << GoldenFile();
  }
  // The round really happened: something was sold and bought.
  EXPECT_GT(first["upgrades"]["lineLengthUpgrade"]["currentLevel"].get<int>(), 0);
  EXPECT_EQ(first["rod"]["currentpullCount"], 2);
  ASSERT_TRUE(first["saveFile"].is_string());

  std::optional<std::string> golden = Files::ReadAllText(GoldenFile());
  ASSERT_TRUE(golden) << "no golden file at " << GoldenFile();
  EXPECT_EQ(hash, golden->substr(0, 16)) << "the scripted round now ends in another state:\n" << first.dump(2);
}

TEST_F(Determinism, TheSameScriptAndSeedGiveTheSameState) {
  auto first = Play(kScriptedRound);
  std::filesystem::remove_all(dir());
  std::filesystem::create_directories(dir());
  auto second = Play(kScriptedRound);
  EXPECT_EQ(StateHash(first), StateHash(second));
}

// A run that never draws leaves the schools and the chest ropes undone; the state it ends in is
// the same to the last digit, drawing members included, and so is the committed fingerprint.
TEST_F(Determinism, ARunThatDrawsNothingEndsInTheSameState) {
  auto drawn = Play(kScriptedRound);
  std::filesystem::remove_all(dir());
  std::filesystem::create_directories(dir());
  auto undrawn = Play(kScriptedRound, 1, false);
  std::optional<std::string> golden = Files::ReadAllText(GoldenFile());
  ASSERT_TRUE(golden);
  EXPECT_EQ(StateHashText(undrawn), golden->substr(0, 16));
  // Each start makes a new user id; everything else must match.
  for (auto* state : {&drawn, &undrawn}) (*state)["prefs"].erase("PREF_IDCU");
  EXPECT_EQ(drawn.dump(), undrawn.dump());
}

TEST(StateHash, IgnoresTheUserIdAndRoundingNoise) {
  nlohmann::ordered_json a = {{"time", 1.0},
                              {"hook", {{"position", {1.00001, -2.0, 0.0}}}},
                              {"prefs", {{"ChallengeNum", 1}, {"PREF_IDCU", "aaaa"}}}};
  nlohmann::ordered_json b = a;
  b["prefs"]["PREF_IDCU"] = "bbbb";
  b["hook"]["position"][0] = 1.00002;
  EXPECT_EQ(StateHash(a), StateHash(b));
  b["prefs"]["ChallengeNum"] = 2;
  EXPECT_NE(StateHash(a), StateHash(b));
  b = a;
  b["hook"]["position"][0] = 1.01;
  EXPECT_NE(StateHash(a), StateHash(b));
  EXPECT_EQ(StateHashText(a).size(), 16u);
}

}  // namespace
}  // namespace deepcast::test
