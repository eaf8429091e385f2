#include <gtest/gtest.h>

#include "tests/game/round/RoundScene.h"

namespace deepcast::test {
namespace {

constexpr Vector2 kCentre = RoundScene::kScreenCentre;
const Vector3 kInWater{0, -5, 0};

Vector3 Local(const SceneObject* o) { return o->transform().localPosition(); }

// The hook rests in the water and a press at `at` starts reeling. The rod is switched off so
// that only the touch field moves the hook.
void PressInWater(RoundScene& r, Vector2 at = kCentre) {
  r.Frame();
  r.tapToStart->SetActive(false);
  r.rod->SetEnabled(false);
  r.rod->isStart = true;
  r.hookBody->SetUseGravity(false);
  r.PlaceHook(kInWater);
  r.Step(2);  // in, then resting
  ASSERT_TRUE(r.logic->enablePulling);
  ASSERT_TRUE(r.hook->inTheOcean);
  r.Press(at);
  r.Step();
  ASSERT_TRUE(r.logic->pulling);
}

TEST(TouchField, TheJoystickShowsOnlyWhenThePressFindsReeling) {
  {
    RoundScene r;
    r.Frame();
    r.tapToStart->SetActive(false);
    r.Press(kCentre);
    r.Frame();
    EXPECT_TRUE(r.touch->Pressed);
    EXPECT_FALSE(r.joystickBackground->activeSelf());
    EXPECT_FALSE(r.joystickHandle->activeSelf());
  }
  RoundScene r;
  ASSERT_NO_FATAL_FAILURE(PressInWater(r, kCentre + Vector2(100, -50)));  // screen y runs down
  EXPECT_TRUE(r.joystickBackground->activeSelf());
  EXPECT_TRUE(r.joystickHandle->activeSelf());
  ExpectNear(Local(r.joystickBackground), {100, 50, 0});
  ExpectNear(Local(r.joystickHandle), {100, 50, 0});

  r.Release();
  r.Frame();
  EXPECT_FALSE(r.touch->Pressed);
  EXPECT_FALSE(r.joystickBackground->activeSelf());
  EXPECT_FALSE(r.joystickHandle->activeSelf());
}

TEST(TouchField, TheHandleFollowsTheFingerWithinClampDist) {
  struct Case {
    Vector2 drag;  // screen pixels from the press
    Vector3 handle;
  };
  for (const Case c : {Case{{300, 0}, {130, 0, 0}}, Case{{0, 300}, {0, -130, 0}}, Case{{60, 80}, {60, -80, 0}},
                       Case{{-390, -520}, {-78, 104, 0}}}) {
    SCOPED_TRACE(testing::Message() << c.drag.x << ", " << c.drag.y);
    RoundScene r;
    ASSERT_NO_FATAL_FAILURE(PressInWater(r));
    r.Move(kCentre + c.drag);
    r.Step();
    ExpectNear(Local(r.joystickHandle), c.handle, 1e-3f);
  }
}

TEST(TouchField, SteersByDirectionOnlyWithTheVerticalAtHalfSpeed) {
  struct Case {
    Vector2 drag;  // screen pixels from the press
    float upgrade;
    Vector3 move;  // per 0.02 s step
  };
  const Case cases[] = {
      {{300, 0}, 0, {1, 0, 0}},       {{3, 0}, 0, {1, 0, 0}},      {{-40, 0}, 0, {-1, 0, 0}},
      {{0, -200}, 0, {0, 0.5f, 0}},   {{0, 10}, 0, {0, -0.5f, 0}}, {{30, -30}, 0, {0.70711f, 0.35355f, 0}},
      {{300, 0}, 1.5f, {2.5f, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.drag.x << ", " << c.drag.y << " +" << c.upgrade);
    RoundScene r;
    ASSERT_NO_FATAL_FAILURE(PressInWater(r));
    r.touch->UpgradeHookMoveSpeed(c.upgrade);
    r.Move(kCentre + c.drag);
    r.Frame();  // the move arrives before the step
    const Vector3 start = r.hook->transform().position();
    r.Step();
    ExpectNear(r.hook->transform().position() - start, c.move, 1e-3f);
  }
}

TEST(TouchField, NoSteeringOutOfTheWaterOrWhenNotReeling) {
  for (const bool outOfWater : {true, false}) {
    SCOPED_TRACE(outOfWater ? "out of the water" : "not reeling");
    RoundScene r;
    ASSERT_NO_FATAL_FAILURE(PressInWater(r));
    if (outOfWater) {
      r.PlaceHook({0, 3, 0});
      r.Step();
      ASSERT_FALSE(r.hook->inTheOcean);
    } else {
      r.logic->pulling = false;
    }
    r.Move(kCentre + Vector2(300, 0));
    r.Frame();
    const float x = r.hook->transform().position().x;
    r.Step();
    EXPECT_FLOAT_EQ(r.hook->transform().position().x, x);
    // The handle still follows the finger.
    ExpectNear(Local(r.joystickHandle), {130, 0, 0}, 1e-3f);
  }
}

TEST(TouchField, APressThatDoesNotConvertCentresTheJoystickOnTheOrigin) {
  RoundScene r;
  r.Frame();
  r.tapToStart->SetActive(false);
  r.rod->SetEnabled(false);
  r.rod->isStart = true;
  r.hookBody->SetUseGravity(false);
  r.PlaceHook(kInWater);
  r.Step(2);
  r.joystickBackground->transform().SetLocalPosition({77, 77, 0});
  // A rect scaled to nothing cannot take a screen point.
  r.joystickArea->transform().SetLocalScale({0, 0, 1});
  r.Press(kCentre + Vector2(50, 0));
  r.Frame();
  ASSERT_TRUE(r.logic->pulling);
  EXPECT_TRUE(r.joystickBackground->activeSelf());
  ExpectNear(Local(r.joystickBackground), {77, 77, 0});
  ExpectNear(Local(r.joystickHandle), {0, 0, 0});

  // Measured from the origin, not from where the finger went down (which would put it at 180).
  r.joystickArea->transform().SetLocalScale({1, 1, 1});
  r.Move(kCentre + Vector2(300, 0));
  r.Step();
  ExpectNear(Local(r.joystickHandle), {130, 0, 0}, 1e-3f);
}

}  // namespace
}  // namespace deepcast::test
