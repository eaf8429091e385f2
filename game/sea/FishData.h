#pragma once
// Authoring data of one species. The running game reads price, tier and
// species from the fish's FishType; these values are kept for the content only.
#include <cstdint>

namespace deepcast {

struct FishData {
  int32_t fishTier = 0;
  int32_t fishNumber = 0;
  int32_t fishCost = 0;
};

}  // namespace deepcast
