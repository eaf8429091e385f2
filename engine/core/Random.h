#pragma once
// One seeded generator for the whole game, so a seed replays a run exactly.
// Integer ranges exclude their upper bound; float ranges include both ends.
#include <cstdint>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class Random {
 public:
  static void InitState(uint32_t seed);
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static Vector3 onUnitSphere();
  static uint32_t NextUInt();
};

}  // namespace deepcast
