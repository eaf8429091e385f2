#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "game/sea/ObjectMovement.h"
#include "tests/support/Harness.h"

namespace deepcast::test {
namespace {

// A prop under a parent away from the origin, so its crossings are along its local x.
struct PropScene {
  Harness h;
  ObjectMovement* prop = nullptr;

  PropScene() {
    h.Build([&](Scene& s) {
      SceneObject* reef = s.CreateObject("Reef");
      reef->transform().SetPosition({10, -5, 0});
      SceneObject* o = s.CreateObject("Prop", &reef->transform());
      prop = o->AddComponent<ObjectMovement>();
      prop->moveX = 5;
      prop->moveSec = 3;
    });
  }

  float x() const { return prop->transform().localPosition().x; }
  float yaw() const { return prop->transform().localEulerAngles().y; }

  // Steps frames until the prop turns about; returns the game time of the turn.
  double RunToTurn() {
    const int before = prop->moveX;
    for (int i = 0; i < 600 && prop->moveX == before; ++i) h.Frames(1);
    return Time::timeAsDouble();
  }
};

TEST(ObjectMovement, CrossesTurnsAndCrossesBackForever) {
  PropScene p;
  struct Leg {
    double turnAt;
    float endX, yawAfter;
    int moveXAfter;
  };
  const Leg legs[] = {{3, 5, 180, -5}, {6, -5, 0, 5}, {9, 5, 180, -5}, {12, -5, 0, 5}};
  for (const Leg& leg : legs) {
    SCOPED_TRACE(leg.turnAt);
    const double at = p.RunToTurn();
    // Each crossing lasts moveSec; a turn starts the next one from the following frame.
    EXPECT_NEAR(at, leg.turnAt, 3.5 * Harness::kFrame);
    EXPECT_FLOAT_EQ(p.x(), leg.endX);
    EXPECT_NEAR(std::fmod(p.yaw() + 1.0f, 360.0f), leg.yawAfter + 1.0f, 1e-2f);
    EXPECT_EQ(p.prop->moveX, leg.moveXAfter);
    EXPECT_EQ(p.prop->transform().localPosition().y, 0.0f) << "only x moves";
  }
}

TEST(ObjectMovement, EachCrossingUsesTheTweensDefaultEase) {
  PropScene p;
  p.h.Until(1.5f);
  // Half-way through the first crossing the default ease (out-quad) has covered three quarters.
  EXPECT_NEAR(p.x(), 5 * 0.75f, 0.05f);
  p.RunToTurn();
  p.h.Until(4.5f);
  EXPECT_NEAR(p.x(), 5 - 10 * 0.75f, 0.1f);
}

}  // namespace
}  // namespace deepcast::test
