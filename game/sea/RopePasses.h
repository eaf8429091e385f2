#pragma once
// The chest rope's constraint passes, for RopeBridge alone. Each pass pins the first point to
// `start` and the last to `end`, then pulls every neighbouring pair back to `rest` apart, first
// pair to last. Running n passes here gives exactly the points n passes one after the other
// would, bit for bit; it only overlaps their work.
#include <span>

#include "engine/math/Vector2.h"
#include "game/sea/RopeSegment.h"

namespace deepcast {

// The instruction sets the passes can run on. Every one gives the same points to the last bit;
// the widest the machine has runs unless a caller (a test) asks for another.
enum class RopeLanes { Plain, Sse2, Avx };

bool CanRunRopeLanes(RopeLanes lanes);

void RunConstraintPasses(RopeSegment* points, int count, float rest, const Vector2& start, const Vector2& end,
                         int passes);
// As above on the given instruction set, or on the plain one where the machine lacks it.
void RunConstraintPasses(RopeLanes lanes, RopeSegment* points, int count, float rest, const Vector2& start,
                         const Vector2& end, int passes);

// One rope's passes, for running several ropes at once.
struct RopeJob {
  RopeSegment* points;
  int count;
  float rest;
  Vector2 start, end;
  int passes;
};
// Each job's passes, giving every rope exactly the points it would get on its own, but stepping
// the ropes side by side so that one rope's work fills the time another waits on its results.
// The ropes must not share points.
void RunConstraintPasses(std::span<const RopeJob> jobs);
void RunConstraintPasses(RopeLanes lanes, std::span<const RopeJob> jobs);

}  // namespace deepcast
