/*
 * Checks what the sea's trigger does to the hook, the round's flags and the fish when a body
 * crosses the surface at y = 0. The tests set the round's state by hand or by a real cast, put a
 * body on the other side, then run physics steps. The crossing is noticed during a step, so state
 * and placement come before Step and the assertions after it. Looped cases build a new RoundScene
 * each time, so no splash or flag carries over.
 */
#include <gtest/gtest.h>

#include "tests/game/round/RoundScene.h"

namespace deepcast::test {
namespace {

// The sea's box ends at y = 0 and the hook's sphere has radius 0.2, so at 1 and -1 the hook is
// wholly out or wholly in.
const Vector3 kAbove{0, 1, 0};
const Vector3 kBelow{0, -1, 0};

// Moves the hook across the surface and lets the sea see it.
void Cross(RoundScene& r, const Vector3& to) {
  r.PlaceHook(to);
  r.Step();
}

TEST(OceanTrigger, TheThrownHookGoingInSplashesAndStartsTheBubbles) {
  for (const bool isStart : {true, false}) {
    SCOPED_TRACE(isStart ? "during a round" : "before the round");
    RoundScene r;
    r.Frame();
    r.hookBody->SetUseGravity(false);
    r.rod->isStart = isStart;
    Cross(r, kAbove);
    Cross(r, kBelow);
    EXPECT_EQ(r.SplashCount(), isStart ? 1 : 0);
    EXPECT_EQ(r.bubbles->isPlaying(), isStart);
    // Going in makes the splash, but the water flags come from the steps the hook then spends
    // inside, so a few more run first.
    r.Step(3);
    EXPECT_EQ(r.logic->enablePulling, isStart) << "a hook in the water before the round is ignored";
    EXPECT_EQ(r.hook->inTheOcean, isStart);
    if (!isStart) continue;

    const SceneObject* splash = nullptr;
    for (const auto& o : r.h.scene().objects()) {
      // A splash copy carries the template's name, so only the pointer tells them apart.
      if (o->name == RoundScene::kSplashName && o.get() != r.splashTemplate) splash = o.get();
    }
    ASSERT_NE(splash, nullptr);
    ExpectNear(splash->transform().position(), kBelow, 0.05f);
    ExpectNear(splash->transform().eulerAngles(), {270, 0, 0}, 1e-2f);
    r.h.Seconds(5.1f);
    EXPECT_EQ(r.SplashCount(), 0) << "each splash goes after 5 s";
  }
}

TEST(OceanTrigger, LeavingAlwaysSplashesStopsTheBubblesAndClearsTheWaterFlags) {
  for (const bool isStart : {true, false}) {
    SCOPED_TRACE(isStart ? "during a round" : "before the round");
    RoundScene r;
    r.Frame();
    r.hookBody->SetUseGravity(false);
    r.rod->isStart = isStart;
    Cross(r, kBelow);
    // These are set by hand to the opposite of what leaving must produce, because going in before
    // the round does not set them.
    r.logic->enablePulling = true;
    r.hook->inTheOcean = true;
    r.touchToPull->SetActive(true);
    r.arrow->SetActive(true);
    r.bubbles->Play();
    r.hookBody->SetDrag(0.05f);
    // Going in has already splashed if the round is on, so leaving is measured as one more: 1 to 2
    // during a round, 0 to 1 before it.
    const int splashes = r.SplashCount();

    Cross(r, kAbove);
    EXPECT_FLOAT_EQ(r.hookBody->drag(), 1.0f);
    EXPECT_FALSE(r.logic->enablePulling);
    EXPECT_FALSE(r.hook->inTheOcean);
    EXPECT_FALSE(r.touchToPull->activeSelf());
    EXPECT_FALSE(r.arrow->activeSelf());
    EXPECT_FALSE(r.bubbles->isPlaying());
    EXPECT_EQ(r.SplashCount(), splashes + 1);
  }
}

TEST(OceanTrigger, ThePromptShowsOnlyOnTheFirstRestingStep) {
  RoundScene r;
  ASSERT_TRUE(r.CastIntoWater());
  EXPECT_TRUE(r.touchToPull->activeSelf());
  EXPECT_TRUE(r.hook->inTheOcean);
  EXPECT_FLOAT_EQ(r.hook->targetHookZoomOffset, 7.0f);

  r.Press(RoundScene::kScreenCentre);
  r.Frame();
  EXPECT_TRUE(r.logic->pulling);
  EXPECT_FALSE(r.touchToPull->activeSelf()) << "the first press takes the prompt away";
  r.Step();
  EXPECT_TRUE(r.logic->enablePulling) << "the next step in the water allows a press again";
  EXPECT_FALSE(r.touchToPull->activeSelf()) << "without the prompt";
}

TEST(OceanTrigger, TheHookFloatsUnderWaterAndFallsAboveItWhileReeling) {
  struct Case {
    bool pulling;
    bool gravityBelow;  // after going in with gravity on
    bool gravityAbove;  // after coming out with gravity off
  };
  // Gravity is set on before going in and off before coming out, so the reeling row must flip it
  // both times and the other row must leave it alone.
  for (const Case c : {Case{true, false, true}, Case{false, true, false}}) {
    SCOPED_TRACE(c.pulling ? "reeling" : "not reeling");
    RoundScene r;
    r.Frame();
    r.rod->isStart = true;
    r.logic->pulling = c.pulling;
    Cross(r, kAbove);
    r.hookBody->SetUseGravity(true);
    Cross(r, kBelow);
    EXPECT_EQ(r.hookBody->useGravity(), c.gravityBelow);
    r.hookBody->SetUseGravity(false);
    Cross(r, kAbove);
    EXPECT_EQ(r.hookBody->useGravity(), c.gravityAbove);
  }
}

TEST(OceanTrigger, FishStopAtTheSurfaceAndFallAboveIt) {
  RoundScene r;
  r.Frame();
  Fish* fish = r.AddFish({5, 2, 0});
  fish->hooked = true;  // so its own swimming leaves its velocity alone
  Rigidbody* body = fish->GetComponent<Rigidbody>();
  r.logic->pulling = true;
  r.PlaceHook({-1.5f, 1.5f, 0});  // clear of the rod tip, so reeling does not reload at once
  r.hookBody->SetUseGravity(true);
  r.Step();

  body->SetPosition({5, -1, 0});
  // The fish enters moving, so a zero velocity afterwards can only come from the crossing.
  body->SetVelocity({0, -3, 0});
  body->SetUseGravity(true);
  r.Step();
  EXPECT_FALSE(body->useGravity());
  EXPECT_EQ(body->velocity(), Vector3::zero());
  EXPECT_FALSE(r.hookBody->useGravity()) << "anything coming in while reeling floats the hook";

  body->SetPosition({5, 2, 0});
  r.Step();
  EXPECT_TRUE(body->useGravity());
}

}  // namespace
}  // namespace deepcast::test
