/*
 * Prints vectors and quaternions and compares vectors or Euler angles component by component, so a
 * failed check shows both whole values.
 */
#pragma once
#include <gtest/gtest.h>

#include <ostream>

#include "engine/math/Math.h"

namespace deepcast {

// Must stay in the vector's own namespace, where gtest finds it by argument-dependent lookup.
inline std::ostream& operator<<(std::ostream& os, const Vector3& v) {
  return os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
  return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

inline void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << actual << " vs " << expected;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << actual << " vs " << expected;
}

// Angles compared round the circle, so 359.9999 matches 0; each must also lie in [0, 360).
inline void ExpectEulerNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  // The range checks are needed because DeltaAngle ignores whole turns and would accept -30 for
  // 330.
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(actual[i], 0.0f) << actual;
    EXPECT_LT(actual[i], 360.0f) << actual;
    EXPECT_NEAR(Mathf::DeltaAngle(expected[i], actual[i]), 0.0f, tolerance) << actual << " vs " << expected;
  }
}

}  // namespace deepcast
