/*
 * Checks scalar helpers and colour conversion against values worked out by hand, with the weight
 * on edges: overshoot, zero durations, wrapped angles, equal ends and halfway rounding. The
 * damping tests share one row type and run each row through the scalar form and the vector form,
 * which must agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathExpect.h"

namespace deepcast {
namespace {

struct DampRow {
  float current, target, velocity, smoothTime, deltaTime, maxSpeed;
  float expectedResult, expectedVelocity;
};

// ω = 2 / smoothTime, x = ω·Δt, e = 1 / (1 + x + 0.48x² + 0.235x³), worked by hand.
constexpr float kE1 = 1.0f / 1.22108f;  // x = 0.2
constexpr float kE2 = 1.0f / 2.22752f;  // x = 0.8
// Here c is current minus target, held to maxSpeed · smoothTime, and t = (velocity + ω·c)·Δt. The
// result is current − c + (c + t)·e and the new velocity (velocity − ω·t)·e. In the second row ω =
// 4, so t = (−1 + 12)·0.2 = 2.2 and the velocity is (−1 − 8.8)·e.
const DampRow kDampSteps[] = {
    // c = −10, t = −2: velocity 4e, result 10 − 12e.
    {0, 10, 0, 1, 0.1f, Mathf::kInfinity, 10 - 12 * kE1, 4 * kE1},
    // Falling with some speed already: c = 3, t = 2.2.
    {5, 2, -1, 0.5f, 0.2f, Mathf::kInfinity, 2 + 5.2f * kE2, -9.8f * kE2},
    // maxSpeed 5 lets the value lag at most 5 behind: c = −5, t = −1.
    {0, 100, 0, 1, 0.1f, 5, 5 - 6 * kE1, 2 * kE1},
};

TEST(Mathf, SmoothDampStepMatchesHandWorkedSpring) {
  for (const DampRow& row : kDampSteps) {
    SCOPED_TRACE(testing::Message() << row.current << " → " << row.target);
    // SmoothDamp updates the velocity in place, so each row works on its own copy.
    float velocity = row.velocity;
    EXPECT_NEAR(Mathf::SmoothDamp(row.current, row.target, velocity, row.smoothTime, row.deltaTime, row.maxSpeed),
                row.expectedResult, 1e-4f);
    EXPECT_NEAR(velocity, row.expectedVelocity, 1e-4f);

    // The vector form along a diagonal is the same spring.
    const Vector3 dir = Vector3(1, -2, 2) / 3.0f;
    // dir has length 1, since 1 + 4 + 4 = 9, so distances and the speed limit mean the same as in
    // the scalar form.
    Vector3 vecVelocity = dir * row.velocity;
    const Vector3 result = Vector3::SmoothDamp(dir * row.current, dir * row.target, vecVelocity, row.smoothTime,
                                               row.deltaTime, row.maxSpeed);
    ExpectVectorNear(result, dir * row.expectedResult);
    ExpectVectorNear(vecVelocity, dir * row.expectedVelocity);
  }
}

TEST(Mathf, SmoothDampStopsAtTargetInsteadOfOvershooting) {
  // Unchecked, the first row would pass its target: c = −1, t = (100 − 2)·0.1 = 9.8, giving 1 +
  // 8.8·e, about 8.2. The second row is its mirror image.
  const DampRow rows[] = {
      {0, 1, 100, 1, 0.1f, Mathf::kInfinity, 1, 0},
      {2, 1, -100, 1, 0.1f, Mathf::kInfinity, 1, 0},
  };
  for (const DampRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.current << " → " << row.target << " v " << row.velocity);
    float velocity = row.velocity;
    // Compared exactly, because on overshoot the target itself is returned and the velocity is
    // cleared.
    EXPECT_EQ(Mathf::SmoothDamp(row.current, row.target, velocity, row.smoothTime, row.deltaTime), row.target);
    EXPECT_EQ(velocity, 0.0f);
    Vector3 vecVelocity(row.velocity, 0, 0);
    EXPECT_EQ(Vector3::SmoothDamp({row.current, 0, 0}, {row.target, 0, 0}, vecVelocity, row.smoothTime, row.deltaTime),
              Vector3(row.target, 0, 0));
    EXPECT_EQ(vecVelocity, Vector3::zero());
  }
  // A zero smoothTime must not divide by zero: the value all but arrives in one step.
  float velocity = 0;
  EXPECT_NEAR(Mathf::SmoothDamp(0, 1, velocity, 0, 0.1f), 1.0f, 1e-5f);
  EXPECT_TRUE(std::isfinite(velocity));
}

TEST(Mathf, AnglesWrapTheShortWay) {
  struct Row {
    float a, b, delta;
  };
  // A half turn reads as +180, and whole turns drop out: −720 to 45 is just 45.
  const Row rows[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {-720, 45, 45}, {30, 30, 0}};
  for (const Row& row : rows) {
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(row.a, row.b), row.delta) << row.a << " → " << row.b;
  }
  EXPECT_NEAR(Mathf::Repeat(Mathf::LerpAngle(350, 10, 0.5f), 360), 0, 1e-4f);
  EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
  // 360 − 1e-6 rounds to 360 in float, so the upper bound has to hold despite the rounding.
  EXPECT_LT(Mathf::Repeat(-1e-6f, 360), 360.0f);
  // The value climbs to 2 and comes back, so 3 lands on 1.
  EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
}

TEST(Mathf, LerpsClampAndRoundingGoesToEven) {
  EXPECT_EQ(Mathf::Lerp(0, 10, 2), 10);
  EXPECT_EQ(Mathf::Lerp(0, 10, -1), 0);
  EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 2), 20);
  // Equal ends would divide zero width; the answer is 0 instead.
  EXPECT_EQ(Mathf::InverseLerp(5, 5, 7), 0);
  EXPECT_EQ(Mathf::InverseLerp(0, 10, 20), 1);
  EXPECT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
  // The step of 3 is longer than the distance of 2, so it stops at the target.
  EXPECT_EQ(Mathf::MoveTowards(0, -2, 3), -2);
  EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
  EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
  EXPECT_EQ(Mathf::RoundToInt(-2.6f), -3);
  EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
  EXPECT_EQ(Mathf::CeilToInt(0.1f), 1);
}

TEST(Color, BytesRoundTripAndSaturate) {
  // Counted in an int, since a uint8_t would wrap at 255 and the loop would not end.
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<uint8_t>(i);
    EXPECT_EQ(Color::ToBytes(Color::FromBytes(b, b, b, b)), (std::array<uint8_t, 4>{b, b, b, b}));
  }
  // Channels are clamped first, then rounded: 0.5 · 255 = 127.5 becomes 128.
  EXPECT_EQ(Color(2, -1, 0.5f, 1).ToBytes(), (std::array<uint8_t, 4>{255, 0, 128, 255}));
  EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 3), Color::white());
  EXPECT_EQ(Color::white() * Color(0.5f, 0.25f, 1, 0), Color(0.5f, 0.25f, 1, 0));
}

}  // namespace
}  // namespace deepcast
