#pragma once
// Read by: AdsManager and the scene data that picks the order.
//
// The order in which the three mediation formats are set up, packed two bits per step: bits 0–1
// hold the format set up first, bits 2–3 the second, bits 4–5 the third.
// Format codes: 0 banner, 1 interstitial, 2 rewarded.
#include <cstdint>

namespace deepcast {

enum class AdLoadingOrder : uint8_t {
  Inter_Reward_Banner = 9,   // 00 10 01
  Inter_Banner_Reward = 33,  // 10 00 01
  Reward_Inter_Banner = 6,   // 00 01 10
  Reward_Banner_Inter = 18,  // 01 00 10
  Banner_Inter_Reward = 36,  // 10 01 00
  Banner_Reward_Inter = 24,  // 01 10 00
};

}  // namespace deepcast
