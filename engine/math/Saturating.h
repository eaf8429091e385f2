#pragma once
// Sums that stop at the 32-bit limits instead of wrapping. Money and counters come from files
// a player may edit: a balance near the limit plus a sale must stay the largest balance, not
// turn negative (and signed overflow is undefined behaviour besides).
#include <cstdint>
#include <limits>

namespace deepcast {

constexpr int32_t SaturatingAdd(int32_t value, int64_t amount) {
  const int64_t sum = int64_t{value} + amount;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

}  // namespace deepcast
