/*
 * Exercises the three upgrades, line length, hook capacity and hook speed, through purchases,
 * directly set levels, a free level and a reset. A purchase takes the current price from the
 * hook's money, raises the record's level and price, and applies the effect to the rod, the hook
 * or the touch control. The tests follow that path from the wallet to the labels and covers, and
 * pin the cases where level, price and effect move separately.
 */
#include <gtest/gtest.h>

#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {
namespace {

using Buy = void (Upgrades::*)();

// Lets one test body run for any upgrade. Both members take the Upgrades object at the call, so
// the same constants work with every newly built scene; the lambdas capture nothing and so convert
// to plain function pointers.
struct Kind {
  const char* name;
  Buy buy;
  Upgrades::UpgradeRecord& (*record)(Upgrades&);
};
const Kind kLine{"line", &Upgrades::UpgradeLineLength,
                 [](Upgrades& u) -> Upgrades::UpgradeRecord& { return u.lineLengthUpgrade; }};
const Kind kCount{"count", &Upgrades::UpgradeHookMaxCount,
                  [](Upgrades& u) -> Upgrades::UpgradeRecord& { return u.hookMaxUpgrade; }};
const Kind kSpeed{"speed", &Upgrades::UpgradeHookMoveSpeed,
                  [](Upgrades& u) -> Upgrades::UpgradeRecord& { return u.hookMoveSpeedUpgrade; }};

TEST(Upgrades, PricesRiseByTheirIncreaseAndEffectsApplyPerLevel) {
  struct Case {
    Kind kind;
    std::vector<int> prices;  // before each purchase
  };
  // With the default multiplier each price is the last plus a fixed increase: 40 for line, 80 for
  // count, 60 for speed.
  for (const Case& c : {Case{kLine, {20, 60, 100, 140, 180}}, Case{kCount, {50, 130, 210, 290, 370}},
                        Case{kSpeed, {30, 90, 150, 210, 270}}}) {
    SCOPED_TRACE(c.kind.name);
    ProgressScene s;
    s.Frame();
    EXPECT_EQ(Application::targetFrameRate(), 60);
    s.r.hook->ChangeMoney(100000);
    Upgrades::UpgradeRecord& record = c.kind.record(*s.upgrades);
    for (const int price : c.prices) {
      EXPECT_EQ(record.upgradeNeedyCost, price);
      const int before = s.r.hook->money;
      (s.upgrades->*c.kind.buy)();
      EXPECT_EQ(s.r.hook->money, before - price);
    }
    EXPECT_EQ(record.currentLevel, 5);
    EXPECT_EQ(record.needyCostText->text, std::to_string(record.upgradeNeedyCost));
    EXPECT_EQ(record.levelText->text, "LV. 5");
  }
  ProgressScene s;
  s.Frame();
  s.r.hook->ChangeMoney(100000);
  for (int i = 0; i < 2; ++i) {
    s.upgrades->UpgradeLineLength();
    s.upgrades->UpgradeHookMaxCount();
    s.upgrades->UpgradeHookMoveSpeed();
  }
  EXPECT_FLOAT_EQ(s.r.rod->maxLine, 28.6f);
  EXPECT_EQ(s.r.hook->hookCapacity(), 4);
  EXPECT_FLOAT_EQ(s.r.touch->hookMoveSpeed, 1.014f);
}

TEST(Upgrades, AMultiplierGivesDifferentPricesBoughtAndLoaded) {
  ProgressScene s;
  s.upgrades->lineLengthUpgrade.upgradeCostIncreaseValueMultifly = 1.5f;
  s.Frame();
  s.r.hook->ChangeMoney(100000);
  std::vector<int> bought;
  for (int i = 0; i < 4; ++i) {
    s.upgrades->UpgradeLineLength();
    bought.push_back(s.upgrades->lineLengthUpgrade.upgradeNeedyCost);
  }
  // Each purchase multiplies the whole sum of price and increase, then cuts to tens: (20 + 40) x
  // 1.5 = 90, (90 + 40) x 1.5 = 195 -> 190, (190 + 40) x 1.5 = 345 -> 340, (340 + 40) x 1.5 = 570.
  EXPECT_EQ(bought, (std::vector<int>{90, 190, 340, 570}));

  // A level set directly scales only the increase and does not compound: 20 + 1 x 40 x 1.5 = 80,
  // 20 + 2 x 40 x 1.5 = 140, and level 0 returns to the base price.
  for (const auto& [level, price] : {std::pair{1, 80}, std::pair{2, 140}, std::pair{0, 20}}) {
    Upgrades::RangeUpgrade loaded;
    loaded.upgradeCostIncreaseValueMultifly = 1.5f;
    loaded.ChangeCurrentLevel(level);
    EXPECT_EQ(loaded.upgradeNeedyCost, price) << "level " << level;
  }
}

TEST(Upgrades, PurchasePriceRoundsHalvesToEvenThenTruncatesToTens) {
  struct Case {
    int price, increase;
    float multiplier;
    int expected;
  };
  // The sum is multiplied, not just the increase: (25 + 4) x 2.5 = 72.5 and (100 + 39) x 0.5 =
  // 69.5. The second case shows that rounding comes before the cut to tens, since cutting 69.5
  // directly would give 60.
  for (const Case c : {Case{25, 4, 2.5f, 70},    // 72.5 -> 72 -> 70
                       Case{100, 39, 0.5f, 70},  // 69.5 -> 70
                       Case{20, 40, 1.0f, 60}}) {
    Upgrades::CountUpgrade record;
    record.upgradeNeedyCost = c.price;
    record.upgradeCostIncreaseValue = c.increase;
    record.upgradeCostIncreaseValueMultifly = c.multiplier;
    record.ChangeUpgradeCost();
    EXPECT_EQ(record.upgradeNeedyCost, c.expected) << c.price << " + " << c.increase << " x " << c.multiplier;
  }
}

TEST(Upgrades, TheLastLevelShowsMaxAndBuysNothingMore) {
  ProgressScene s;
  s.Frame();
  s.r.hook->ChangeMoney(100000);
  // Twenty levels cost 8000 in total, so the next purchase is stopped by the maximum and not by
  // the wallet.
  for (int i = 0; i < 20; ++i) s.upgrades->UpgradeLineLength();
  const int money = s.r.hook->money;
  const float line = s.r.rod->maxLine;
  s.upgrades->UpgradeLineLength();

  EXPECT_EQ(s.upgrades->lineLengthUpgrade.currentLevel, 20);
  EXPECT_EQ(s.r.hook->money, money);
  EXPECT_EQ(s.r.rod->maxLine, line);
  EXPECT_EQ(s.lineLevel->text, "LV.MAX");
  EXPECT_FALSE(s.linePrice->sceneObject().activeSelf());
  s.r.hook->ChangeMoney(0);
  EXPECT_FALSE(s.lineCover->activeSelf()) << "nothing left to afford";
}

TEST(Upgrades, AStoredLevelAboveTheMaximumKeepsBuying) {
  ProgressScene s;
  s.Frame();
  // The maximum is 10, but 12 is treated as an ordinary level: the label shows the number, the
  // price stays visible and a purchase moves on to 13. The cover is already off here, before any
  // money is given.
  s.upgrades->hookMaxUpgrade.ChangeCurrentLevel(12);
  EXPECT_EQ(s.countLevel->text, "LV. 12");
  EXPECT_TRUE(s.countPrice->sceneObject().activeSelf());
  EXPECT_FALSE(s.countCover->activeSelf());
  s.r.hook->ChangeMoney(100000);
  s.upgrades->UpgradeHookMaxCount();
  EXPECT_EQ(s.upgrades->hookMaxUpgrade.currentLevel, 13);
}

TEST(Upgrades, ResetKeepsPricesAndEffects) {
  ProgressScene s;
  s.Frame();
  s.r.hook->ChangeMoney(100000);
  for (int i = 0; i < 2; ++i) s.upgrades->UpgradeLineLength();
  for (int i = 0; i < 10; ++i) s.upgrades->UpgradeHookMaxCount();
  const int linePrice = s.upgrades->lineLengthUpgrade.upgradeNeedyCost;
  const int countPrice = s.upgrades->hookMaxUpgrade.upgradeNeedyCost;

  // Only the levels and their labels go back to 0. The line keeps its two levels of length and the
  // hook its capacity of 2 + 10, and the count price stays hidden because the tenth purchase
  // reached the maximum.
  s.upgrades->ResetUpgrades();
  EXPECT_EQ(s.lineLevel->text, "LV. 0");
  EXPECT_EQ(s.countLevel->text, "LV. 0");
  EXPECT_EQ(s.upgrades->lineLengthUpgrade.upgradeNeedyCost, linePrice);
  EXPECT_EQ(s.upgrades->hookMaxUpgrade.upgradeNeedyCost, countPrice);
  EXPECT_FLOAT_EQ(s.r.rod->maxLine, 28.6f);
  EXPECT_EQ(s.r.hook->hookCapacity(), 12);
  EXPECT_FALSE(s.countPrice->sceneObject().activeSelf()) << "nothing shows a hidden price again";
}

TEST(Upgrades, CoversFollowTheWallet) {
  ProgressScene s;
  s.Frame();
  EXPECT_TRUE(s.lineCover->activeSelf());
  s.r.hook->ChangeMoney(20);  // exactly the line's price
  EXPECT_FALSE(s.lineCover->activeSelf());
  EXPECT_TRUE(s.countCover->activeSelf());
  EXPECT_TRUE(s.speedCover->activeSelf());
  // ChangeMoney sets the wallet and does not add to it: after 20 and then 30 it holds 30, exactly
  // the speed price, so the purchase below ends at 0.
  s.r.hook->ChangeMoney(30);
  EXPECT_FALSE(s.speedCover->activeSelf());

  s.upgrades->UpgradeHookMoveSpeed();
  EXPECT_EQ(s.r.hook->money, 0);
  EXPECT_TRUE(s.lineCover->activeSelf());
  EXPECT_TRUE(s.speedCover->activeSelf());
  s.upgrades->UpgradeLineLength();
  EXPECT_EQ(s.upgrades->lineLengthUpgrade.currentLevel, 0) << "an unaffordable purchase does nothing";
}

TEST(Upgrades, FreeCapacityLevelCostsNothing) {
  ProgressScene s;
  s.Frame();
  // The level, capacity and price move as in a paid purchase, the price from 50 to 130, while the
  // empty wallet neither blocks it nor changes.
  s.upgrades->UpgradeHookMaxCountFree();
  EXPECT_EQ(s.upgrades->hookMaxUpgrade.currentLevel, 1);
  EXPECT_EQ(s.r.hook->hookCapacity(), 3);
  EXPECT_EQ(s.upgrades->hookMaxUpgrade.upgradeNeedyCost, 130);
  EXPECT_EQ(s.r.hook->money, 0);
}

TEST(Upgrades, PanelButtonOpensAndCloses) {
  ProgressScene s;
  s.Frame();
  s.upgrades->OnClickUpgradeButton();
  EXPECT_TRUE(s.r.upgradePanel->activeSelf());
  EXPECT_FALSE(s.r.upgradeButton->activeSelf());
  EXPECT_TRUE(s.closeTap->activeSelf());
  EXPECT_FALSE(s.r.tapToStart->activeSelf());
  // The same handler closes the panel, swapping back all four objects it switched on opening.
  s.upgrades->OnClickUpgradeButton();
  EXPECT_FALSE(s.r.upgradePanel->activeSelf());
  EXPECT_TRUE(s.r.upgradeButton->activeSelf());
  EXPECT_FALSE(s.closeTap->activeSelf());
  EXPECT_TRUE(s.r.tapToStart->activeSelf());
}

}  // namespace
}  // namespace deepcast::test
