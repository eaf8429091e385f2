#pragma once
// One point of a chest's rope, in the sea plane: where it is now and where it
// was one physics step ago (the step's motion carries on into the next).
#include "engine/math/Vector2.h"

namespace deepcast {

struct RopeSegment {
  Vector2 posNow;
  Vector2 posOld;

  explicit RopeSegment(const Vector2& pos) : posNow(pos), posOld(pos) {}
};

}  // namespace deepcast
