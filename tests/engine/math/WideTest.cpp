/*
 * Runs one shared set of lane checks at two vector widths. WideLanes.inc is included as text
 * inside each namespace, so the same source binds to wide::f4 or wide::f8. The wider copy is
 * compiled only with DEEPCAST_WIDE_AVX and run only if HasAvx() agrees.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Wide.h"

namespace deepcast {
namespace {

// Operands that round, overflow, underflow, divide by zero and compare unordered.
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kValues[] = {1.0f, -0.0f, 0.0f, 3.0f,    0.1f, 1e-40f, -2.5f, 1e30f,
                         kInf, kNaN,  7.0f, -1e-38f, 2.0f, 1e-7f,  -kInf, 16777217.0f};
// Must match the number of initialisers in kValues.
constexpr int kValueCount = 16;
const float kLaneNumbers[] = {10, 11, 12, 13, 14, 15, 16, 17};

// Folds NaNs of any sign or payload into one pattern; other bits pass unchanged, so -0 and 0 stay
// distinct.
uint32_t Canonical(uint32_t bits) { return std::isnan(std::bit_cast<float>(bits)) ? 0x7fc00000u : bits; }

namespace four {
using namespace wide::f4;
#include "tests/engine/math/WideLanes.inc"
}  // namespace four

#if defined(DEEPCAST_WIDE_AVX)
DEEPCAST_WIDE8_BEGIN
namespace eight {
using namespace wide::f8;
#include "tests/engine/math/WideLanes.inc"
}  // namespace eight
DEEPCAST_WIDE8_END
#endif

TEST(Wide, EveryLaneRoundsAndComparesAsOneFloatDoes) {
  four::CheckEveryOperation();
#if defined(DEEPCAST_WIDE_AVX)
  if (wide::HasAvx()) eight::CheckEveryOperation();
#endif
}

}  // namespace
}  // namespace deepcast
