/*
 * Checks the hook's own bookkeeping: paying, earning and setting money, capacity upgrades, the
 * depth label, the camera zoom and the drag near the end of the line. The money tests use Wallet,
 * a RoundScene that counts notifications and live sale effects. The others place the hook in a
 * plain RoundScene, mostly with gravity off, and run physics steps, because label, zoom and drag
 * are brought up to date there.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathExpect.h"
#include "tests/game/round/RoundScene.h"

namespace deepcast::test {
namespace {

struct Wallet : RoundScene {
  int notifications = 0;
  Wallet() {
    hook->OnMoneyChangeEvent.AddListener([this] { ++notifications; });
  }
  int SaleEffects() {
    int n = 0;
    for (const auto& o : h.engine().activeScene().objects()) {
      // Effects already marked for destruction don't count, even if the scene still lists them.
      if (o->name == "SellParticle" && o->activeInHierarchy() && !o->destroyRequested()) ++n;
    }
    return n;
  }
};

TEST(HookWallet, UseMoneyPaysOnlyWhatTheWalletHolds) {
  struct Case {
    int price;
    bool paid;
    int left;
    int notifications;
  };
  // A price equal to the balance is accepted: 49 from 49 leaves 0, while 50 is refused. A price of
  // 0 still counts as a payment and notifies.
  for (const Case& k : {Case{50, false, 49, 0}, Case{49, true, 0, 1}, Case{0, true, 49, 1}}) {
    Wallet w;
    w.hook->money = 49;
    // A marker text, which shows that a refused payment doesn't rewrite the label.
    w.moneyText->text = "before";
    EXPECT_EQ(w.hook->UseMoney(k.price), k.paid) << k.price;
    EXPECT_EQ(w.hook->money, k.left);
    EXPECT_EQ(w.notifications, k.notifications);
    EXPECT_EQ(w.moneyText->text, k.paid ? std::to_string(k.left) : "before");
  }
  Wallet w;
  w.hook->money = 50;
  EXPECT_TRUE(w.hook->UseMoney(50));
  EXPECT_EQ(w.hook->money, 0);
}

TEST(HookWallet, GetMoneyAddsAnySignWithTheSaleEffect) {
  Wallet w;
  w.hook->GetMoney(120);
  EXPECT_EQ(w.moneyText->text, "120");
  // A negative amount takes money away, here -120, and still notifies and spawns an effect.
  w.hook->GetMoney(-w.hook->money);
  EXPECT_EQ(w.hook->money, 0);
  EXPECT_EQ(w.moneyText->text, "0");
  EXPECT_EQ(w.notifications, 2);
  EXPECT_EQ(w.SaleEffects(), 2);
  w.h.Seconds(5.1f);
  EXPECT_EQ(w.SaleEffects(), 0);  // each lives 5 s
}

TEST(HookWallet, ChangeMoneySetsTheBalance) {
  Wallet w;
  w.hook->money = 7;
  w.hook->ChangeMoney(300);
  // The amount replaces the balance: 300, not 7 + 300.
  EXPECT_EQ(w.hook->money, 300);
  EXPECT_EQ(w.moneyText->text, "300");
  EXPECT_EQ(w.notifications, 1);
  EXPECT_EQ(w.SaleEffects(), 0);
}

TEST(HookWallet, CapacityUpgradeTakesTheWholePartAndGrowsTheHookOnce) {
  RoundScene r;
  const Vector3 scale = r.hook->transform().localScale();
  // The fraction is dropped: 2 + 1 = 3, and later 0.5 adds 0. The hook still grows by 0.007 per
  // axis on each call, even when no place is gained.
  r.hook->UpgradeHookMaxCount(1.9f);
  EXPECT_EQ(r.hook->hookCapacity(), 3);
  ExpectVectorNear(r.hook->transform().localScale(), scale + Vector3(0.007f, 0.007f, 0.007f), 1e-6f);
  r.hook->UpgradeHookMaxCount(0.5f);
  EXPECT_EQ(r.hook->hookCapacity(), 3);
  ExpectVectorNear(r.hook->transform().localScale(), scale + Vector3(0.014f, 0.014f, 0.014f), 1e-6f);
}

TEST(HookDepth, LabelCountsWholeUnitsBelowTheSurface) {
  struct Case {
    float y;
    const char* label;
  };
  // Depth is cut to whole units, so 12.7 reads as 12. Above the surface it stays at 0 and doesn't
  // turn negative.
  for (const Case& k :
       {Case{-12.7f, "12 M"}, Case{-0.4f, "0 M"}, Case{0.0f, "0 M"}, Case{3.0f, "0 M"}, Case{-1.0f, "1 M"}}) {
    RoundScene r;
    r.hookBody->SetUseGravity(false);
    r.PlaceHook({0, k.y, 0});
    r.Step();
    EXPECT_EQ(r.depthText->text, k.label) << k.y;
  }
}

TEST(HookDepth, HookIsHeldInTheSeaPlane) {
  RoundScene r;
  r.hookBody->SetUseGravity(false);
  r.PlaceHook({1, -5, 2});
  r.Step(2);
  // Put back before every physics step; the step itself may drift it a hair.
  EXPECT_NEAR(r.hook->transform().position().z, 0.0f, 0.01f);
}

TEST(HookZoom, EasesTowardsTheTargetAtHalfPerSecond) {
  RoundScene r;
  r.hookBody->SetUseGravity(false);
  r.hook->targetHookZoomOffset = 7;
  r.Step();
  // A step closes 0.5 × 0.02 = 1% of the gap, so the first one gives 0.07. The zoom is taken off
  // the camera's resting z of -10.
  EXPECT_NEAR(r.hook->hookZoom(), 7 * 0.01f, 1e-5f);
  EXPECT_NEAR(r.hookCam->followOffset.z, -10.07f, 1e-5f);
  r.Step(99);
  // After 100 steps 0.99^100 ≈ 0.366 of the gap is left, so the zoom is about 4.44.
  EXPECT_NEAR(r.hook->hookZoom(), 7 * (1 - std::pow(0.99f, 100.0f)), 1e-3f);
  r.hook->targetHookZoomOffset = 0;
  r.Step(2000);
  EXPECT_NEAR(r.hookCam->followOffset.z, -10.0f, 1e-3f);
}

TEST(HookDrag, RisesNearTheEndOfTheLineOnly) {
  struct Case {
    bool enablePulling;
    float distance;  // below the rod tip
    float drag;      // after one step, from 1
  };
  // At 16.5 one step raises the drag from 1 to 1.11. At 15.5, or with pulling disabled, it stays
  // at 1.
  for (const Case& k : {Case{true, 16.5f, 1 + 5.5f * 0.02f}, Case{true, 15.5f, 1}, Case{false, 16.5f, 1}}) {
    RoundScene r;
    r.hookBody->SetUseGravity(false);
    r.hookBody->SetDrag(1);
    r.logic->enablePulling = k.enablePulling;
    r.PlaceHook(r.pivot->position() - Vector3(0, k.distance, 0));
    r.Step();
    EXPECT_NEAR(r.hookBody->drag(), k.drag, 1e-5f) << k.distance;
  }
}

}  // namespace
}  // namespace deepcast::test
