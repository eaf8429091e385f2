#pragma once
// The record every fish carries: what it pays, which pool takes it back, which
// species it is, and how big its challenge glow starts.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace deepcast {

struct FishType {
  int32_t cost = 0;                     // money paid into the wallet at the sale
  int32_t tier = 1;                     // the pool, 1 to 5, that takes the fish back
  int32_t fishNumber = 1;               // species, matched against a target challenge
  Vector3 boundSize{1.0f, 1.0f, 1.0f};  // size hint for the challenge glow; z unused
};

}  // namespace deepcast
