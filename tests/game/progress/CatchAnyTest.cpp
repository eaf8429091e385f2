/*
 * Checks the challenge that counts fish of any species: its goal, its reward of 45 per fish of the
 * goal, and what is kept in the preferences. A sale adds to the count and, once the goal is met,
 * opens the success panel; closing the panel pays the reward and sets up the next challenge. Goal
 * and count have preference keys of their own, and a restart picks them up from there.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {
namespace {

using CatchTarget = ChallengeManager::CatchTarget;
using CatchAnyTarget = ChallengeManager::CatchAnyTarget;

TEST(CatchAnyChallenges, AGoalMetByTheFifthOfSevenCarriesTwoOver) {
  ProgressScene s;
  s.SetUpCatchAny(5, 0);
  std::vector<Fish*> fish;
  // Species 1, 2 and 3 in turn, since a mixed catch must count in full.
  for (int i = 0; i < 7; ++i) fish.push_back(s.AddSeaFish(1 + i % 3));
  s.Frame();
  ASSERT_TRUE(s.Current<CatchAnyTarget>());
  EXPECT_EQ(s.challengeText->text, "(0 / 5)");
  s.r.services.calls.clear();

  s.Sell(fish);
  EXPECT_TRUE(s.challenges->challengeSuccessPanelOn);
  EXPECT_EQ(s.rewardText->text, "+225");
  EXPECT_EQ(s.prefs().GetInt("currentCatchCount_Any"), 2);
  // The old goal has to go, or the next challenge would take it up again instead of drawing a new
  // one. The count stays, with 7 - 5 = 2 fish carried over.
  EXPECT_FALSE(s.prefs().HasKey("catchGoalAmount_Any"));
  EXPECT_TRUE(s.r.services.calls.empty()) << "a catch-any success sends no event";

  // Read after the sale, so the difference below is the reward alone: 5 * 45 = 225.
  const int money = s.r.hook->money;
  s.challenges->CloseChallengeSuccessPanel();
  EXPECT_EQ(s.r.hook->money, money + 225);
  auto* next = s.Current<CatchAnyTarget>();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->currentCatchAmount, 2);
  EXPECT_GE(next->catchGoalAmount, 5);
  EXPECT_LE(next->catchGoalAmount, 10);
  EXPECT_EQ(s.prefs().GetInt("catchGoalAmount_Any"), next->catchGoalAmount);
  EXPECT_EQ(s.prefs().GetInt("ChallengeNum"), ProgressScene::kCatchAnyStage);
}

TEST(CatchAnyChallenges, GoalsGrowWithTheLine) {
  ProgressScene s;
  s.prefs().SetInt("ChallengeNum", ProgressScene::kCatchAnyStage);
  s.Frame();
  struct Case {
    int level, low, high;
  };
  // Both ends of each band of line levels are tried. The top band ends at 24, and levels outside 0
  // to 20 give a goal of 0.
  for (const Case c : {Case{0, 5, 10}, Case{5, 5, 10}, Case{6, 10, 15}, Case{10, 10, 15}, Case{11, 15, 20},
                       Case{15, 15, 20}, Case{16, 20, 24}, Case{20, 20, 24}, Case{21, 0, 0}, Case{-1, 0, 0}}) {
    s.upgrades->lineLengthUpgrade.currentLevel = c.level;
    int low = 1000, high = -1;
    // Enough draws to meet both ends of a range: with six equally likely goals, the chance that
    // 200 draws miss a given one is about 1 in 10^16.
    for (int i = 0; i < 200; ++i) {
      // A stored goal is kept, so without this every round would return the first one.
      s.prefs().DeleteKey("catchGoalAmount_Any");
      s.challenges->GenerateNewChallenge();
      const int goal = s.Current<CatchAnyTarget>()->catchGoalAmount;
      EXPECT_EQ(s.prefs().GetInt("catchGoalAmount_Any", -1), goal);
      EXPECT_EQ(s.Current<CatchAnyTarget>()->reward, 45 * goal);
      low = std::min(low, goal);
      high = std::max(high, goal);
    }
    EXPECT_EQ(low, c.low) << "line level " << c.level;
    EXPECT_EQ(high, c.high) << "line level " << c.level;
  }
}

TEST(CatchAnyChallenges, AZeroGoalClearsAtTheNextSale) {
  ProgressScene s;
  s.prefs().SetInt("ChallengeNum", ProgressScene::kCatchAnyStage);
  // Set before the first frame, in which the goal is drawn. Level 21 lies past the last band, so
  // goal and reward are both 0 and one sold fish is enough.
  s.upgrades->lineLengthUpgrade.currentLevel = 21;
  Fish* fish = s.AddSeaFish(3);
  s.Frame();
  EXPECT_EQ(s.challengeText->text, "(0 / 0)");
  EXPECT_EQ(s.Current<CatchAnyTarget>()->reward, 0);
  s.Sell({fish});
  EXPECT_TRUE(s.challenges->challengeSuccessPanelOn);
  EXPECT_EQ(s.rewardText->text, "+0");
}

TEST(CatchAnyChallenges, ARestartKeepsTheGoalAndTheCount) {
  ProgressScene s;
  s.SetUpCatchAny(8, 3);
  s.Frame();
  s.Sell({s.AddSeaFish(2)});
  s.RestartChallenges();
  s.Frame();
  auto* any = s.Current<CatchAnyTarget>();
  ASSERT_TRUE(any);
  EXPECT_EQ(any->catchGoalAmount, 8);
  EXPECT_EQ(any->currentCatchAmount, 4);
  EXPECT_EQ(s.challengeText->text, "(4 / 8)");

  s.prefs().SetInt("ChallengeNum", 2);
  // The single-species challenge counts under this key, without the "_Any" ending, so the 4 stored
  // above does not leak into it.
  s.prefs().SetInt("currentCatchCount", 3);
  s.RestartChallenges();
  s.Frame();
  auto* target = s.Current<CatchTarget>();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->targetFishNumber, 2);
  EXPECT_EQ(target->currentCatchCount, 3);
  EXPECT_EQ(s.challengeText->text, "(3 / 5)");
}

}  // namespace
}  // namespace deepcast::test
