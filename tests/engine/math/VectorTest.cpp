/*
 * Checks the vector operations where a formula alone would go wrong: lengths near zero, opposite
 * or nearly parallel directions, and steps or blend factors beyond their range. Most tests walk a
 * table of inputs with expected values, using a tolerance where rounding enters and exact equality
 * where a fixed value must be returned.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathExpect.h"

namespace deepcast {
namespace {

TEST(Vector3, NormaliseCutsOffAtEpsilon) {
  // The next float above the cutoff, which shows that the limit is exclusive: a length of exactly
  // kEpsilon still gives zero, while this one gives a full unit vector.
  const float justAbove = std::nextafter(Mathf::kEpsilon, 1.0f);
  struct Row {
    Vector3 input, expected;
  };
  const Row rows[] = {
      {{Mathf::kEpsilon, 0, 0}, Vector3::zero()},
      {{0, 0, -Mathf::kEpsilon}, Vector3::zero()},
      {{0, 5e-6f, 0}, Vector3::zero()},
      {Vector3::zero(), Vector3::zero()},
      {{justAbove, 0, 0}, Vector3::right()},
      {{0, -1.1e-5f, 0}, Vector3::down()},
      {{3, 0, -4}, {0.6f, 0, -0.8f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "input" << row.input);
    ExpectVectorNear(row.input.normalized(), row.expected, 1e-6f);
    Vector3 inPlace = row.input;
    inPlace.Normalize();
    // The in-place form must give the very same bits of result as the copying one, zero case
    // included.
    EXPECT_EQ(inPlace, row.input.normalized());
  }
  EXPECT_EQ(Vector2(Mathf::kEpsilon, 0).normalized(), Vector2::zero());
  EXPECT_EQ(Vector2(0, justAbove).normalized(), Vector2::up());
  EXPECT_EQ(Vector2(-3, 4).normalized(), Vector2(-0.6f, 0.8f));
}

TEST(Vector3, SlerpTurnsDirectionAndLerpsLength) {
  // A quarter of the way through a right angle is 22.5°, where the length has gone from 2 to 2 +
  // 0.25 · 2 = 2.5.
  const float c = std::cos(22.5f * Mathf::kDeg2Rad);
  const float s = std::sin(22.5f * Mathf::kDeg2Rad);
  struct Row {
    Vector3 a, b;
    float t;
    Vector3 expected;
  };
  const Row rows[] = {
      {{2, 0, 0}, {0, 0, 4}, 0.5f, Vector3(1, 0, 1).normalized() * 3},
      {{2, 0, 0}, {0, 0, 4}, 0.25f, Vector3(c, 0, s) * 2.5f},
      {{2, 0, 0}, {0, 0, 4}, 1.5f, {0, 0, 4}},
      {{2, 0, 0}, {0, 0, 4}, -1, {2, 0, 0}},
      {{0, 3, 0}, {0, 1, 0}, 0.5f, {0, 2, 0}},
      // No direction at one end: plain lerp.
      {Vector3::zero(), {0, 2, 0}, 0.5f, {0, 1, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.a << " → " << row.b << " t " << row.t);
    ExpectVectorNear(Vector3::Slerp(row.a, row.b, row.t), row.expected);
  }
  // Opposite ends still turn (through some perpendicular) rather than shrinking through zero.
  const Vector3 across = Vector3::Slerp({1, 0, 0}, {-3, 0, 0}, 0.5f);
  // Lengths 1 and 3 average to 2, and halfway through the half turn the direction is perpendicular
  // to both ends.
  EXPECT_NEAR(across.magnitude(), 2, 1e-4f);
  EXPECT_NEAR(Vector3::Dot(across, Vector3::right()), 0, 1e-4f);
  // Unclamped, t = 2 doubles the 90° turn to 180°.
  ExpectVectorNear(Vector3::SlerpUnclamped({1, 0, 0}, {0, 1, 0}, 2), {-1, 0, 0});
}

TEST(Vector3, AngleInDegrees) {
  struct Row {
    Vector3 a, b;
    float degrees;
  };
  // A zero vector has no direction and reads as 0. The last row is atan(1e-4) in degrees; the
  // cosine of such an angle rounds to 1 in float.
  const Row rows[] = {
      {{1, 0, 0}, {0, 5, 0}, 90},
      {{1, 0, 0}, {-2, 0, 0}, 180},
      {{1, 2, 3}, {2, 4, 6}, 0},
      {Vector3::zero(), {1, 0, 0}, 0},
      {{1, 0, 0}, {1, 1, 0}, 45},
      // Nearly parallel: acos of the dot would round this to zero.
      {{1, 0, 0}, {1, 1e-4f, 0}, 0.0057295779f},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(Vector3::Angle(row.a, row.b), row.degrees, 1e-5f) << row.a << " vs " << row.b;
  }
  EXPECT_NEAR(Vector2::Angle({1, 0}, {-1, 1}), 135, 1e-4f);
  // The angle carries no sign: a turn towards −y also reads as +45.
  EXPECT_NEAR(Vector2::Angle({1, 0}, {1, -1}), 45, 1e-4f);
}

TEST(Vector3, ConvertsToAndFromVector2) {
  // Written as copy initialisation, so it compiles only while the conversion is implicit; the same
  // goes for the way back, which drops z.
  const Vector3 lifted = Vector2(1, 2);
  EXPECT_EQ(lifted, Vector3(1, 2, 0));
  const Vector2 flattened = Vector3(1, 2, 3);
  EXPECT_EQ(flattened, Vector2(1, 2));
}

TEST(Vector3, ProjectionsAndSteps) {
  // The axis need not be a unit vector: the dot product 8 over the squared length 4 scales (0, 2,
  // 0) to (0, 4, 0).
  ExpectVectorNear(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
  // An axis this short counts as having no direction, so the projection is zero.
  EXPECT_EQ(Vector3::Project({3, 4, 5}, {0, Mathf::kEpsilon, 0}), Vector3::zero());
  ExpectVectorNear(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5});
  ExpectVectorNear(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0});
  ExpectVectorNear(Vector3::MoveTowards({0, 0, 0}, {0, 10, 0}, 3), {0, 3, 0});
  // A step longer than the distance ends on the target exactly.
  EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {0, 10, 0}, 30), Vector3(0, 10, 0));
  ExpectVectorNear(Vector3::ClampMagnitude({0, 0, 10}, 2), {0, 0, 2});
  EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {2, 4, 6}, 3), Vector3(2, 4, 6));
  EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {2, 4, 6}, 2), Vector3(4, 8, 12));
}

}  // namespace
}  // namespace deepcast
