#pragma once
// Constraint passes over a chain of points in a plane held at one spacing (a rope, a chain, a
// string of beads). Each pass pins the first point to `start` and the last to `end`, then pulls
// every neighbouring pair back to `rest` apart, first pair to last; the first pair moves only its
// second point. Running n passes here gives exactly the points n passes one after the other would,
// bit for bit, on every processor; it only overlaps their work (see ChainPasses.cpp).
#include <cstddef>
#include <span>

#include "engine/math/Vector2.h"

namespace deepcast {

// A chain's points in order, `stride` bytes apart: a plain array of Vector2, or one Vector2 field
// of an array of structs (ChainPoints{&segments[0].position, sizeof(Segment)}).
struct ChainPoints {
  Vector2* first = nullptr;
  std::size_t stride = sizeof(Vector2);

  Vector2& operator[](int i) const {
    return *reinterpret_cast<Vector2*>(reinterpret_cast<std::byte*>(first) + static_cast<std::size_t>(i) * stride);
  }
};

// The register widths the passes can run on (engine/math/Wide.h): one pair at a time, four pairs
// (SSE2, NEON, or four plain floats) and eight (AVX, where the machine has it). Every one gives the
// same points to the last bit; the widest the machine has runs unless a caller (a test) asks.
enum class ChainLanes { Plain, Four, Eight };

bool CanRunChainLanes(ChainLanes lanes);
ChainLanes WidestChainLanes();

void RunConstraintPasses(const ChainPoints& points, int count, float rest, const Vector2& start, const Vector2& end,
                         int passes);
// As above on the given width, or one pair at a time where the machine lacks it.
void RunConstraintPasses(ChainLanes lanes, const ChainPoints& points, int count, float rest, const Vector2& start,
                         const Vector2& end, int passes);

// One chain's passes, for running several chains at once.
struct ChainJob {
  ChainPoints points;
  int count;
  float rest;
  Vector2 start, end;
  int passes;
};
// Each job's passes, giving every chain exactly the points it would get on its own, but stepping
// chains of one shape side by side so that one chain's work fills the time another waits on its
// results. The chains must not share points.
void RunConstraintPasses(std::span<const ChainJob> jobs);
void RunConstraintPasses(ChainLanes lanes, std::span<const ChainJob> jobs);

}  // namespace deepcast
