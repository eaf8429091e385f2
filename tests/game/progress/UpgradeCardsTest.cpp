// The upgrade cards say what their next level gives, as the player feels it, and answer a tap
// with what it did.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {
namespace {

// Rounds down, so 12.9 reads "12 M"; the depth must already be relative to the rod tip when it
// gets here.
std::string Metres(float depth) { return std::to_string(static_cast<long long>(std::floor(depth))) + " M"; }

TEST(UpgradeCards, EachCardSaysWhatItsNextLevelGivesAtTheStartMidWayAndTheEnd) {
  enum Kind { kLine, kCount, kSpeed };
  for (Kind kind : {kLine, kCount, kSpeed}) {
    for (int stage = 0; stage < 3; ++stage) {
      ProgressScene s;
      s.Frame();
      Upgrades& u = *s.upgrades;
      // The three arrays are indexed by Kind, so their order must stay line, count, speed.
      Upgrades::UpgradeRecord* records[] = {&u.lineLengthUpgrade, &u.hookMaxUpgrade, &u.hookMoveSpeedUpgrade};
      Text* labels[] = {s.lineEffect, s.countEffect, s.speedEffect};
      SceneObject* coins[] = {s.lineCoin, s.countCoin, s.speedCoin};
      Upgrades::UpgradeRecord& record = *records[kind];
      // Integer division picks the middle level: a maximum of 20 gives 10. Each stage starts from
      // a new scene, so levels never carry over.
      const int level = stage == 0 ? 0 : stage == 1 ? record.maxLevel / 2 : record.maxLevel;
      SCOPED_TRACE(testing::Message() << "card " << kind << " at level " << level);

      // The effect as the objects hold it before any level, grown level by level as a purchase grows it.
      const float tip = s.r.pivot->position().y;
      float line = s.r.rod->maxLine;
      int capacity = s.r.hook->hookCapacity();
      float speed = s.r.touch->hookMoveSpeed;
      // Enough for every purchase up to the maximum. A refused one would leave the level behind
      // the running totals, which the assertion after the loop catches.
      s.r.hook->ChangeMoney(10000000);
      for (int i = 0; i < level; ++i) {
        if (kind == kLine) {
          u.UpgradeLineLength();
          line += record.upgradeValue;
        } else if (kind == kCount) {
          u.UpgradeHookMaxCount();
          capacity += static_cast<int>(record.upgradeValue);
        } else {
          u.UpgradeHookMoveSpeed();
          speed += record.upgradeValue;
        }
      }
      ASSERT_EQ(record.currentLevel, level);

      std::string expected;
      if (level == record.maxLevel) {
        expected = "MAX";
      } else if (kind == kLine) {
        // The tip height is subtracted before rounding down. With a line of 28.6 and a tip at 0.7
        // the depth is 27.9, shown as 27 M; rounding each part first would give 28.
        expected = Metres(line - tip) + " \u2192 " + Metres(line + record.upgradeValue - tip);
      } else if (kind == kCount) {
        expected = std::to_string(capacity) + " \u2192 " +
                   std::to_string(capacity + static_cast<int>(record.upgradeValue)) + " fish";
      } else {
        // The gain is relative to the speed already reached, so the same step shrinks as levels
        // grow: 0.5 on a speed of 2 is +25 %, on 2.5 it is +20 %.
        expected = "+" + std::to_string(std::lround(record.upgradeValue / speed * 100.0f)) + " %";
      }
      EXPECT_EQ(labels[kind]->text, expected);
      EXPECT_EQ(coins[kind]->activeSelf(), level != record.maxLevel) << "no coin once nothing is left to buy";
      if (kind == kLine) {
        EXPECT_FLOAT_EQ(u.LineDepth(), line - tip);
      }
    }
  }
}

TEST(UpgradeCards, ATapTellsAPurchaseFromARefusal) {
  ProgressScene s;
  s.Frame();
  std::vector<std::pair<char, int>> heard;
  s.upgrades->OnPurchased.AddListener([&](int card) { heard.emplace_back('+', card); });
  s.upgrades->OnRefused.AddListener([&](int card) { heard.emplace_back('-', card); });

  // Exactly the price of one capacity level, so the purchase succeeds and leaves nothing for the
  // speed card.
  s.r.hook->ChangeMoney(s.upgrades->hookMaxUpgrade.upgradeNeedyCost);
  s.upgrades->UpgradeHookMaxCount();   // paid
  s.upgrades->UpgradeHookMoveSpeed();  // the wallet is empty now
  // Setting the level directly fires neither event, so the refusal that follows comes from the
  // maximum alone, with plenty of money in the wallet.
  s.upgrades->hookMaxUpgrade.ChangeCurrentLevel(s.upgrades->hookMaxUpgrade.maxLevel);
  s.r.hook->ChangeMoney(10000000);
  s.upgrades->UpgradeHookMaxCount();  // nothing left to buy
  s.upgrades->UpgradeLineLength();
  EXPECT_EQ(heard, (std::vector<std::pair<char, int>>{{'+', 1}, {'-', 2}, {'-', 1}, {'+', 0}}));
}

}  // namespace
}  // namespace deepcast::test
