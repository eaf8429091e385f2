/*
 * Pins down the rotation conventions and checks the operations that depend on them: building from
 * Euler angles and reading them back, aiming, measuring and blending. Results are mostly judged by
 * what they do to a vector or by the angle between rotations, because a quaternion and its
 * negation are the same turn and comparing components would tell them apart. Exact comparison is
 * kept for cases where a particular value must come back.
 */
#include <gtest/gtest.h>

#include "tests/engine/math/MathExpect.h"

namespace deepcast {
namespace {

// Sine and cosine of 45°, the components of a unit vector halfway between two axes.
constexpr float kHalfRoot2 = 0.70710678f;

TEST(Quaternion, EulerTurnsFollowTheAxisConventions) {
  struct Row {
    Vector3 euler, input, expected;
  };
  // −315 about z is the same as +45, which takes +x to (0.707, 0.707, 0); a further half turn
  // about y flips the sign of x.
  const Row rows[] = {
      {{0, 90, 0}, Vector3::forward(), Vector3::right()},
      {{90, 0, 0}, Vector3::forward(), Vector3::down()},
      {{0, 0, 90}, Vector3::right(), Vector3::up()},
      {{0, 0, -315}, Vector3::right(), {kHalfRoot2, kHalfRoot2, 0}},
      {{0, -180, -315}, Vector3::right(), {-kHalfRoot2, kHalfRoot2, 0}},
      // Order: x before y (+z → −y, which y leaves alone), z before x (+x → +y → +z).
      {{90, 90, 0}, Vector3::forward(), Vector3::down()},
      {{90, 0, 90}, Vector3::right(), Vector3::forward()},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "Euler" << row.euler);
    ExpectVectorNear(Quaternion::Euler(row.euler) * row.input, row.expected);
    // The same turn built from single-axis rotations, innermost first: z, then x, then y. This
    // fixes the order without relying on Euler itself.
    ExpectVectorNear(Quaternion::AngleAxis(row.euler.y, Vector3::up()) *
                         (Quaternion::AngleAxis(row.euler.x, Vector3::right()) *
                          (Quaternion::AngleAxis(row.euler.z, Vector3::forward()) * row.input)),
                     row.expected);
  }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  struct Row {
    Vector3 input, expected;
  };
  // Angles read back lie in [0, 360), so 400 becomes 40 and −30 becomes 330. A pitch of 120 folds
  // to 180 − 120 = 60, and yaw and roll each gain 180 to make up for it: 10 to 190, 20 to 200. At
  // pitch 90, yaw 30 and roll 20 leave 30 − 20 = 10.
  const Row rows[] = {
      {{30, 45, 60}, {30, 45, 60}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{0, 0, -315}, {0, 0, 45}},
      {{400, -720, 725}, {40, 0, 5}},
      // Past the pole the same rotation reads back with pitch folded into −90..90.
      {{120, 10, 20}, {60, 190, 200}},
      {{89.9f, 30, 20}, {89.9f, 30, 20}},
      {{-89.9f, 200, -10}, {270.1f, 200, 350}},
      {{89.99f, 10, 5}, {89.99f, 10, 5}},
      // At the pole only yaw − roll (pitch +90) or yaw + roll (pitch −90) survives; roll reads 0.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 20}, {90, 10, 0}},
      {{-90, 30, 20}, {270, 50, 0}},
      {{270, -40, 0}, {270, 320, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "Euler" << row.input);
    const Quaternion q = Quaternion::Euler(row.input);
    const Vector3 angles = q.eulerAngles();
    // Looser than the default tolerance, since close to the poles a tiny rounding error in the
    // quaternion moves the angles far more.
    ExpectEulerNear(angles, row.expected, 0.02f);
    // Whatever angles were read back, they must rebuild the same rotation, also at the pole where
    // they differ from the input.
    EXPECT_LT(Quaternion::Angle(Quaternion::Euler(angles), q), 0.01f);
  }
}

TEST(Quaternion, LookRotation) {
  struct Row {
    Vector3 forward, euler;
  };
  // Positive pitch turns forward downwards, so looking up by 45° reads as −45, that is 315.
  const Row rows[] = {
      {{1, 1, 0}, {315, 90, 0}},
      {{-1, 1, 0}, {315, 270, 0}},
      {{0, 0, 5}, {0, 0, 0}},
      {{1, 0, 0}, {0, 90, 0}},
      {{0, 0, -1}, {0, 180, 0}},
      // Straight down with the default up: the shortest turn from +z.
      {{0, -1, 0}, {90, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "forward" << row.forward);
    const Quaternion q = Quaternion::LookRotation(row.forward);
    ExpectEulerNear(q.eulerAngles(), row.euler);
    // The length of the requested direction must not matter, as the row with length 5 shows.
    ExpectVectorNear(q * Vector3::forward(), row.forward.normalized());
  }
  // A zero vector gives no direction to look in, so the result is exactly the identity.
  EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
  // A tilted up: the rotated up lies in the plane of forward and the requested up.
  const Quaternion rolled = Quaternion::LookRotation(Vector3::forward(), {1, 1, 0});
  ExpectVectorNear(rolled * Vector3::up(), Vector3(1, 1, 0).normalized());
}

TEST(Quaternion, FromToRotationTakesFromOntoTo) {
  // The second and third pairs are opposite: their cross product is zero and gives no axis, so
  // some perpendicular one has to be used. Lengths differ on purpose, as direction alone counts.
  const Vector3 pairs[][2] = {
      {{1, 0, 0}, {0, 2, 0}}, {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-3, 0, 0}}, {{1, 2, 3}, {-2, 0.5f, 1}}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(testing::Message() << pair[0] << " → " << pair[1]);
    ExpectVectorNear(Quaternion::FromToRotation(pair[0], pair[1]) * pair[0].normalized(), pair[1].normalized());
  }
}

TEST(Quaternion, AngleBetweenRotations) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  struct Row {
    Quaternion a, b;
    float degrees;
  };
  // The 0.01° row needs care with precision: the cosine of its half angle rounds to 1 in float, so
  // an acos of the dot product would give 0. The negated row is the same rotation and must measure
  // 0.
  const Row rows[] = {
      {Quaternion::identity(), Quaternion::AngleAxis(90, Vector3::right()), 90},
      // 170° and −170° about one axis are 20° apart, not 340°.
      {Quaternion::AngleAxis(170, Vector3::up()), Quaternion::AngleAxis(-170, Vector3::up()), 20},
      {Quaternion::identity(), Quaternion::AngleAxis(0.01f, Vector3::up()), 0.01f},
      {q, Quaternion(-q.x, -q.y, -q.z, -q.w), 0},
      {q, q * Quaternion::AngleAxis(33, {1, 1, 1}), 33},
  };
  for (const Row& row : rows) {
    EXPECT_NEAR(Quaternion::Angle(row.a, row.b), row.degrees, 1e-3f) << row.a << " vs " << row.b;
  }
}

TEST(Quaternion, LerpTakesTheShorterWay) {
  const Quaternion a = Quaternion::identity();
  const Quaternion turn = Quaternion::AngleAxis(90, Vector3::up());
  // The same rotation with every sign flipped: a naive lerp would swing through 270°.
  const Quaternion flipped(-turn.x, -turn.y, -turn.z, -turn.w);
  for (const Quaternion& b : {turn, flipped}) {
    SCOPED_TRACE(testing::Message() << "b" << b);
    const Quaternion half = Quaternion::Lerp(a, b, 0.5f);
    EXPECT_NEAR(Quaternion::Angle(a, half), 45, 1e-3f);
    ExpectVectorNear(half * Vector3::forward(), {kHalfRoot2, 0, kHalfRoot2});
    // t is clamped, so 2 gives the far end and −1 the near one. Approximately is used because the
    // far end may come back with its signs flipped.
    EXPECT_TRUE(Quaternion::Approximately(Quaternion::Lerp(a, b, 2), turn));
    EXPECT_TRUE(Quaternion::Approximately(Quaternion::Lerp(a, b, -1), a));
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 1e-3f);
  }
  EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, turn, 10)), 10, 1e-3f);
  // The 90° left is less than the allowed 100°, so the target itself is returned, exactly.
  EXPECT_EQ(Quaternion::RotateTowards(a, turn, 100), turn);
}

// Equality compares components, so a negated quaternion or a change of 1e-6 counts as different;
// Approximately compares rotations with some tolerance. The last check shows that it still tells a
// real turn from none.
TEST(Quaternion, EqualityIsExactApproximatelyIsNot) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  const Quaternion negated(-q.x, -q.y, -q.z, -q.w);
  EXPECT_NE(q, negated);
  EXPECT_TRUE(Quaternion::Approximately(q, negated));
  EXPECT_NE(q, Quaternion(q.x + 1e-6f, q.y, q.z, q.w));
  EXPECT_TRUE(Quaternion::Approximately(q, Quaternion(q.x + 1e-6f, q.y, q.z, q.w)));
  EXPECT_FALSE(Quaternion::Approximately(q, Quaternion::identity()));
}

TEST(Quaternion, InverseUndoesTheTurn) {
  const Quaternion q = Quaternion::Euler(25, -70, 140);
  const Vector3 v(1, -2, 3);
  // The inverse is applied after q, so it has to stand on the left.
  ExpectVectorNear(Quaternion::Inverse(q) * (q * v), v);
  EXPECT_TRUE(Quaternion::Approximately(q * Quaternion::Inverse(q), Quaternion::identity()));
}

}  // namespace
}  // namespace deepcast
