/*
 * Checks the forces the rod puts on the hook: the line's limit, the idle pull home, reeling under
 * a press and the reload at the tip. Distances are measured from the pivot at (-1.5, 4, 0), so a
 * hook placed sideways stays above the water. Most cases set isStart and pulling directly and read
 * the hook's velocity after one step, while the press tests go through a real cast and the input
 * queue. A reload ends the round, so reeling cases must keep the hook at least 1.5 from the pivot.
 */
#include <gtest/gtest.h>

#include "tests/game/round/RoundScene.h"

namespace deepcast::test {
namespace {

// Expected velocities multiply acceleration and drag by this, so it has to equal the engine's
// physics step.
constexpr float kStep = 0.02f;

// The hook floats free of gravity and drag, so a step shows only what the rod did.
void Weightless(RoundScene& r) {
  r.hookBody->SetUseGravity(false);
  r.hookBody->SetDrag(0);
}

TEST(RodLine, PastTheLineTheHookIsDrawnBackAtLineForce) {
  struct Case {
    float distance;
    bool drawnBack;
  };
  // The limit is exclusive: at exactly 20 the starting velocity survives, while at 21 it is
  // replaced whole, sideways part included, by lineForce = 2 towards the pivot.
  for (const Case c : {Case{21.0f, true}, Case{20.0f, false}}) {
    SCOPED_TRACE(c.distance);
    RoundScene r;
    r.Frame();
    Weightless(r);
    r.rod->isStart = true;
    r.rod->lineForce = 2;
    // Out along +x, above the water.
    r.PlaceHook(r.pivot->position() + Vector3(c.distance, 0, 0), {0.5f, 0.5f, 0});
    r.Step();
    ExpectNear(r.hookBody->velocity(), c.drawnBack ? Vector3(-2, 0, 0) : Vector3(0.5f, 0.5f, 0));
  }
}

TEST(RodLine, TheIdleHookIsPulledHomeOnlyFartherThanOnePointFive) {
  struct Case {
    float distance;
    bool isStart;
    bool pulled;
  };
  for (const Case c :
       {Case{2.0f, false, true}, Case{1.5f, false, false}, Case{25.0f, false, true}, Case{2.0f, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.distance << (c.isStart ? " thrown" : " idle"));
    RoundScene r;
    r.Frame();
    Weightless(r);
    r.rod->isStart = c.isStart;
    r.PlaceHook(r.pivot->position() + Vector3(c.distance, 0, 0));
    // One step from rest gives 15 × 0.02 = 0.3 units/s. The idle hook at 25 gains just that, so
    // the limit at 20 does not act before the throw.
    r.Step();
    // 15 × lineForce units/s², towards the tip, whatever the mass.
    ExpectNear(r.hookBody->velocity(), c.pulled ? Vector3(-15 * kStep, 0, 0) : Vector3());
  }
}

TEST(RodReel, ThePressStartsTheSpeedAtTheMinimumAndEasesItUp) {
  RoundScene r;
  ASSERT_TRUE(r.CastIntoWater());
  r.Press(RoundScene::kScreenCentre);
  // The values fit a speed that closes 2% of its gap to 6 each step: 2.5 + 0.02 × 3.5 = 2.57, then
  // 2.57 + 0.02 × 3.43 = 2.6386.
  for (const float expected : {2.5f, 2.57f, 2.6386f}) {
    r.Step();
    EXPECT_TRUE(r.logic->pulling);
    EXPECT_NEAR(r.rod->currentPullingForece, expected, 1e-4f);
    // Driven at that speed towards the rod tip, gravity off; only the hook's drag took its share.
    const Vector3 toTip = Vector3(r.pivot->position().x, r.pivot->position().y, 0) - r.hook->transform().position();
    const Vector3 v = r.hookBody->velocity();
    EXPECT_FALSE(r.hookBody->useGravity());
    EXPECT_NEAR(v.magnitude(), expected * (1 - r.hookBody->drag() * kStep), 1e-3f);
    EXPECT_GT(Vector3::Dot(v.normalized(), toTip.normalized()), 0.999f);
  }
  EXPECT_TRUE(r.arrow->activeSelf());
  EXPECT_FLOAT_EQ(r.rodSkin->GetBlendShapeWeight(1), 100.0f) << "the rod bends";
  EXPECT_FALSE(r.bubbles->isPlaying());
}

TEST(RodReel, AFullHookOrOneOutOfTheWaterComesUpThreeAndAHalfTimesAsFast) {
  struct Case {
    bool full;
    bool inWater;
    float speed;
  };
  for (const Case c : {Case{false, true, 2.5f}, Case{true, true, 8.75f}, Case{false, false, 8.75f}}) {
    SCOPED_TRACE(testing::Message() << (c.full ? "full " : "") << (c.inWater ? "in water" : "in the air"));
    RoundScene r;
    r.Frame();
    // This panel is drawn over the touch field and would take the press.
    r.tapToStart->SetActive(false);
    r.rod->isStart = true;
    r.logic->pulling = true;
    r.Press(RoundScene::kScreenCentre);
    // Ten units straight below or beside the tip.
    const Vector3 offset = c.inWater ? Vector3(0, -10, 0) : Vector3(10, 0, 0);
    r.PlaceHook(r.pivot->position() + offset);
    r.Step(2);  // the sea finds the hook resting, or not
    ASSERT_EQ(r.hook->inTheOcean, c.inWater);
    r.hook->fullHooked = c.full;
    // The two steps above may have changed the hook's drag, gravity and position, so all are set
    // again before the measured step.
    Weightless(r);
    r.PlaceHook(r.pivot->position() + offset);
    // From 0 the next step starts at the minimum, 2.5, and the factor shows only in the velocity:
    // 2.5 × 3.5 = 8.75.
    r.rod->currentPullingForece = 0;
    r.Step();
    EXPECT_FLOAT_EQ(r.rod->currentPullingForece, 2.5f) << "the stored speed is not multiplied";
    ExpectNear(r.hookBody->velocity(), -offset.normalized() * c.speed);
  }
}

TEST(RodReel, WithTheFingerUpTheHookCoastsAndTheNextPressRestartsTheSpeed) {
  RoundScene r;
  ASSERT_TRUE(r.CastIntoWater());
  r.Press(RoundScene::kScreenCentre);
  r.Step(3);
  r.Release();
  r.Frame();
  const Vector3 coasting = r.hookBody->velocity();
  r.Step();
  // Three reeling steps reached this speed; letting go keeps it stored but no longer drives the
  // hook, which loses only drag.
  EXPECT_NEAR(r.rod->currentPullingForece, 2.6386f, 1e-4f);
  ExpectNear(r.hookBody->velocity(), coasting * (1 - r.hookBody->drag() * kStep), 1e-3f);

  r.Press(RoundScene::kScreenCentre);
  r.Step();
  EXPECT_FLOAT_EQ(r.rod->currentPullingForece, 2.5f);
}

TEST(RodReel, APressBeforeTheHookRestsInTheWaterDoesNothingEvenWhenHeld) {
  RoundScene r;
  r.Frame();
  r.TapToStart();
  r.Press(RoundScene::kScreenCentre);
  r.Frame();
  EXPECT_TRUE(r.touch->Pressed);
  // Pressed stays true throughout the fall, so this shows that reeling starts from the press going
  // down and not from a held finger.
  ASSERT_TRUE(r.RunUntil([&] { return r.logic->enablePulling; }));
  r.Step(5);
  EXPECT_FALSE(r.logic->pulling) << "the finger that was already down does not start reeling";
  EXPECT_FLOAT_EQ(r.rod->currentPullingForece, 0);
  EXPECT_FALSE(r.joystickHandle->activeSelf());

  // Both events are queued and routed in order by the one frame below.
  r.Release();
  r.Press(RoundScene::kScreenCentre);
  r.Frame();
  EXPECT_TRUE(r.logic->pulling) << "a new press in the water does";
}

TEST(RodReload, OnlyWhileReelingAndStrictlyInsideOnePointFive) {
  struct Case {
    bool pulling;
    float distance;
    bool reloads;
  };
  // At exactly 1.5 the reeling hook stays out, and at 1.0 without reeling nothing happens, so both
  // conditions are needed.
  for (const Case c : {Case{false, 1.0f, false}, Case{true, 1.5f, false}, Case{true, 1.4f, true}}) {
    SCOPED_TRACE(testing::Message() << (c.pulling ? "reeling " : "idle ") << c.distance);
    RoundScene r;
    r.Frame();
    Weightless(r);
    r.rod->isStart = true;
    r.logic->pulling = c.pulling;
    // Hidden first, so that its return can only come from the reload.
    r.tapToStart->SetActive(false);
    r.PlaceHook(r.pivot->position() + Vector3(c.distance, 0, 0));
    r.Step();
    const bool reloaded = !r.rodAnimator->firedTriggers().empty();
    EXPECT_EQ(reloaded, c.reloads);
    EXPECT_EQ(r.rod->isStart, !c.reloads);
    EXPECT_EQ(r.logic->pulling, c.pulling && !c.reloads);
    EXPECT_EQ(r.tapToStart->activeSelf(), c.reloads);
    if (c.reloads) {
      EXPECT_EQ(r.rodAnimator->firedTriggers(), std::vector<std::string>{"Reload"});
    }
  }
}

}  // namespace
}  // namespace deepcast::test
