#include <gtest/gtest.h>

#include "tests/game/round/RoundScene.h"

namespace deepcast::test {
namespace {

constexpr float kStep = 0.02f;
const Vector3 kGravityStep{0, -9.81f * kStep, 0};

TEST(RoundCast, TheTapStartsTheRodHidesTheControlsAndReportsTheStage) {
  struct Case {
    bool storedStage;
    int stage;
    const char* reported;
  };
  for (const Case c : {Case{true, 4, "TryStage 4 Stage"}, Case{false, 0, "TryStage 0 Stage"}}) {
    RoundScene r;
    r.Frame();
    // The challenges have set up their stage by now; what counts is the key at the cast.
    if (c.storedStage) {
      r.prefs.SetInt("ChallengeNum", c.stage);
    } else {
      r.prefs.DeleteKey("ChallengeNum");
    }
    r.services.calls.clear();
    r.upgradePanel->SetActive(true);
    r.hookBody->SetUseGravity(false);

    r.TapToStart();

    EXPECT_EQ(r.rodAnimator->firedTriggers(), std::vector<std::string>{"StartFishing"});
    EXPECT_FALSE(r.tapToStart->activeSelf());
    EXPECT_EQ(r.hookCam->Priority, 3);
    EXPECT_FALSE(r.upgradePanel->activeSelf());
    EXPECT_FALSE(r.upgradeButton->activeSelf());
    EXPECT_TRUE(r.depthText->sceneObject().activeSelf());
    EXPECT_TRUE(r.hookBody->useGravity());
    EXPECT_EQ(r.services.calls, std::vector<std::string>{c.reported});
    EXPECT_FALSE(r.rod->isStart) << "nothing is thrown before 0.2 s";
  }
}

// The two pushes, with the aim points on the sea plane and lifted off it: a push stays in the
// x-y plane and an aim point off the plane gives a shorter push.
TEST(RoundCast, TwoTimedPushesTowardsTheThrowTargets) {
  for (const float targetZ : {0.0f, 6.0f}) {
    SCOPED_TRACE(targetZ);
    RoundScene r;
    r.throwTarget1->SetPosition({2, 8, targetZ});
    r.throwTarget2->SetPosition({8, 2, targetZ});
    r.Frame();
    r.TapToStart();
    const double t0 = Time::timeAsDouble();

    ASSERT_TRUE(r.RunUntil([&] { return Time::timeAsDouble() >= t0 + 0.19; }));
    EXPECT_FALSE(r.rod->isStart);
    // Something to reset: the hook swinging and held still by the scene.
    r.hookBody->SetIsKinematic(true);
    r.hookBody->SetVelocity({3, -2, 0});

    ASSERT_TRUE(r.RunUntil([&] { return r.rod->isStart; }));
    EXPECT_NEAR(Time::timeAsDouble() - t0, 0.2, 0.006);
    EXPECT_EQ(r.hookBody->velocity(), Vector3::zero());
    EXPECT_FLOAT_EQ(r.hookBody->drag(), 0.05f);
    EXPECT_FALSE(r.hookBody->isKinematic());
    EXPECT_FLOAT_EQ(r.hook->targetHookZoomOffset, 15.0f);

    const Vector3 u1 = (r.throwTarget1->position() - r.hook->transform().position()).normalized();
    r.Step();
    ExpectNear(r.hookBody->velocity(), Vector3(400 * u1.x, 400 * u1.y, 0) * kStep + kGravityStep);

    ASSERT_TRUE(r.RunUntil([&] { return Time::timeAsDouble() >= t0 + 0.64; }));
    EXPECT_FLOAT_EQ(r.hookBody->drag(), 0.05f) << "the second push waits until 0.65 s";

    ASSERT_TRUE(r.RunUntil([&] { return r.hookBody->drag() == 0.5f; }));
    EXPECT_NEAR(Time::timeAsDouble() - t0, 0.65, 0.006);
    const Vector3 before = r.hookBody->velocity();
    EXPECT_NE(before, Vector3::zero()) << "the second push keeps the hook's speed";
    const Vector3 u2 = (r.throwTarget2->position() - r.hook->transform().position()).normalized();
    r.Step();
    ExpectNear(r.hookBody->velocity(),
               before * (1 - 0.5f * kStep) + Vector3(900 * u2.x, 900 * u2.y, 0) * kStep + kGravityStep, 1e-3f);
  }
}

// The catch prompt and the catch bar the scene wires into the logic: the prompt at once, the bar
// a second later; the bar's direction flips only while a catch is running.
TEST(RoundCatch, ThePromptShowsAtOnceAndTheCatchBarASecondLater) {
  RoundScene r;
  r.Frame();
  const double t0 = Time::timeAsDouble();
  r.logic->Catch();
  EXPECT_TRUE(r.touchToPull->activeSelf());
  EXPECT_FALSE(r.logic->catching);
  ASSERT_TRUE(r.RunUntil([&] { return Time::timeAsDouble() >= t0 + 0.98; }));
  EXPECT_FALSE(r.catchSlider->sceneObject().activeSelf());
  ASSERT_TRUE(r.RunUntil([&] { return r.catchSlider->sceneObject().activeSelf(); }, 0.1f));

  r.catchSlider->SetValueWithoutNotify(1.0f);
  r.Frame();
  EXPECT_EQ(r.logic->catchBarMoveSpeed, 1.0f) << "no catch is running";
  r.logic->catching = true;
  r.Frame();
  EXPECT_EQ(r.logic->catchBarMoveSpeed, -1.0f);
  r.catchSlider->SetValueWithoutNotify(0.0f);
  r.Frame();
  EXPECT_EQ(r.logic->catchBarMoveSpeed, 1.0f);
}

}  // namespace
}  // namespace deepcast::test
