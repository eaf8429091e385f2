#pragma once
// The chest rope's constraint passes, for RopeBridge alone. Each pass pins the first point to
// `start` and the last to `end`, then pulls every neighbouring pair back to `rest` apart, first
// pair to last. Running n passes here gives exactly the points n passes one after the other
// would, bit for bit; it only overlaps their work.
#include "engine/math/Vector2.h"
#include "game/sea/RopeSegment.h"

namespace deepcast {

void RunConstraintPasses(RopeSegment* points, int count, float rest, const Vector2& start, const Vector2& end,
                         int passes);

}  // namespace deepcast
