// The headless autoplay: the bot plays through input only, and the summary is what the game did.
#include <gtest/gtest.h>

#include "app/Autoplay.h"
#include "tests/app/GameRun.h"

namespace deepcast::test {
namespace {

using Autoplay = GameRun;

nlohmann::ordered_json WithoutWallTime(nlohmann::ordered_json summary) {
  summary.erase("wallSeconds");
  return summary;
}

// Two minutes of play already clear the first stages; the full ten-minute run is `make play`'s.
TEST_F(Autoplay, CatchesFishBuysUpgradesAndClearsAStage) {
  AutoplayOutcome run = RunAutoplay(Settings(), 120.0);
  ASSERT_TRUE(run.ok) << run.error;
  const auto& s = run.summary;
  EXPECT_DOUBLE_EQ(s["simulatedSeconds"].get<double>(), 120.0);
  EXPECT_GT(s["fishCaught"].get<int>(), 5);
  EXPECT_GT(s["rounds"].get<int>(), 5);
  EXPECT_GE(s["stagesCleared"].get<int>(), 1);
  const auto& up = s["upgradesBought"];
  EXPECT_GE(up["line"].get<int>() + up["count"].get<int>() + up["speed"].get<int>(), 1);
  EXPECT_GT(s["moneySpent"].get<int>(), 0);
  EXPECT_GE(s["moneyEarned"].get<int>(), s["moneySpent"].get<int>());
  int bySpecies = 0;
  for (const auto& [species, n] : s["fishBySpecies"].items()) bySpecies += n.get<int>();
  EXPECT_EQ(bySpecies, s["fishCaught"].get<int>());
  int byTier = 0;
  for (const auto& [tier, n] : s["fishByTier"].items()) byTier += n.get<int>();
  EXPECT_EQ(byTier, s["fishCaught"].get<int>());
  // Nothing but the wallet's own changes: what was earned and not spent is still there.
  EXPECT_EQ(s["finalMoney"].get<long long>(), s["moneyEarned"].get<long long>() - s["moneySpent"].get<long long>());

  std::vector<std::string> keys;
  for (const auto& [key, value] : s.items()) keys.push_back(key);
  const std::vector<std::string> documented = {"simulatedSeconds",   "wallSeconds",   "fishCaught",     "fishBySpecies",
                                               "moneyEarned",        "moneySpent",    "upgradesBought", "stagesCleared",
                                               "interstitialsShown", "rewardedShown", "rounds",         "finalMoney",
                                               "fishByTier"};
  EXPECT_EQ(keys, documented);
}

TEST_F(Autoplay, TheSameSeedGivesTheSameSummary) {
  AutoplayOutcome first = RunAutoplay(Settings(7), 30.0);
  ASSERT_TRUE(first.ok) << first.error;
  std::filesystem::remove_all(dir());
  std::filesystem::create_directories(dir());
  AutoplayOutcome second = RunAutoplay(Settings(7), 30.0);
  ASSERT_TRUE(second.ok) << second.error;
  EXPECT_EQ(WithoutWallTime(first.summary).dump(), WithoutWallTime(second.summary).dump());
  EXPECT_GT(first.summary["rounds"].get<int>(), 0);
}

// With a screen the placeholder ad stays up until its close button is pressed; the bot finds it
// and plays on: about as many rounds as headless, where the ads close by themselves.
TEST_F(Autoplay, ClosesTheAdsItIsShown) {
  SessionSettings onScreen = Settings();
  onScreen.headless = false;
  AutoplayOutcome run = RunAutoplay(onScreen, 75.0);
  ASSERT_TRUE(run.ok) << run.error;
  EXPECT_GE(run.summary["interstitialsShown"].get<int>(), 1);
  std::filesystem::remove_all(dir());
  std::filesystem::create_directories(dir());
  AutoplayOutcome headless = RunAutoplay(Settings(), 75.0);
  ASSERT_TRUE(headless.ok) << headless.error;
  EXPECT_GE(run.summary["rounds"].get<int>(), headless.summary["rounds"].get<int>() - 2)
      << "the bot waited behind an ad: " << run.summary.dump() << " against " << headless.summary.dump();
}

TEST(AutoplaySummary, ReadsAsOneLine) {
  auto s = nlohmann::ordered_json::parse(
      R"({"simulatedSeconds":600.0,"wallSeconds":2.0,"fishCaught":140,"fishBySpecies":{"1":40},"moneyEarned":5230,)"
      R"("moneySpent":4810,"upgradesBought":{"line":6,"count":2,"speed":3},"stagesCleared":3,)"
      R"("interstitialsShown":4,"rewardedShown":0,"rounds":61})");
  const std::string line = HumanSummary(s);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find("140 fish in 61 rounds"), std::string::npos) << line;
  EXPECT_NE(line.find("300x real time"), std::string::npos) << line;
  EXPECT_NE(line.find("11 upgrades"), std::string::npos) << line;
}

}  // namespace
}  // namespace deepcast::test
