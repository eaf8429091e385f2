// Why the passes may overlap: pass q + 1 may pull pair j once pass q is done with pair j + 1,
// since pass q never touches points j and j + 1 again after that. Passes run as a wavefront, each
// a step or two behind the one before; every pair then sees exactly the values it would have seen
// pass after pass, but the passes' chains of square roots and divisions no longer wait on each
// other. The last point is pinned again for a pass once the pass before has let go of it.
//
// With every pass two pairs behind the one before, step k pulls the pairs k, k - 2, k - 4, ...:
// all the even pairs on one step, all the odd ones on the next. The SIMD paths therefore keep
// the even points and the odd points apart, x and y apart, for the whole run (converting once
// on the way in and once on the way out), with a lane per pair: even pair number i is (even
// point i, odd point i), odd pair number i is (odd point i, even point i + 1). Lane l of register
// g holds number l * registers + g, so even point i + 1 sits in the same lane of the next
// register, and only the last register's odd pairs need register 0 moved over by one lane.
#include "engine/math/ChainPasses.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/math/Mathf.h"
#include "engine/math/Wide.h"

namespace deepcast {
namespace {

// One pair of one pass: pull a and b back to the rest spacing. The change is a unit direction
// times the error, the gap's distance from the rest spacing: too far apart, the direction is from
// b to a; too close, from a to b; exactly at rest, or too short a gap to have a direction, there
// is no change at all.
inline void PullPair(Vector2& a, Vector2& b, float rest, bool first) {
  const float dist = Vector2::Distance(a, b);
  const float error = std::abs(dist - rest);
  Vector2 direction;
  if (dist > rest) {
    direction = (a - b).normalized();
  } else if (dist < rest) {
    direction = (b - a).normalized();
  }
  const Vector2 change = direction * error;
  if (first) {
    // The first point stays pinned.
    b += change;
  } else {
    a -= change * 0.5f;
    b += change * 0.5f;
  }
}

// Up to a few passes, one pair behind each other (pass q on pair k - q at step k).
void Wavefront(const ChainPoints& points, int count, float rest, const Vector2& end, int passes) {
  const int lastPair = count - 2;
  for (int k = 0; k <= lastPair + passes - 1; ++k) {
    for (int q = 0; q < passes; ++q) {
      const int j = k - q;
      if (j < 0) break;
      if (j > lastPair) continue;
      PullPair(points[j], points[j + 1], rest, j == 0);
      if (j == lastPair && q + 1 < passes) points[count - 1] = end;
    }
  }
}

// The shape of the wavefront shared by the SIMD paths.
struct Front {
  int count = 0;
  int lastPair = -1;
  int passes = 0;
  int registers = 0;  // per coordinate of the even (or odd) points

  Front() = default;
  Front(int count, int passes, int lanes)
      : count(count), lastPair(count - 2), passes(passes), registers(((count + 1) / 2 + lanes - 1) / lanes) {}

  int LastStep() const { return lastPair + 2 * (passes - 1); }
  // The pass that has just left the last pair lets the next one pin the end again.
  bool PinsEndAfter(int k) const {
    const int past = k - lastPair;
    return past >= 0 && past % 2 == 0 && past / 2 + 1 < passes;
  }
  // Where point p lives: the even or odd arrays, at register * lanes + lane.
  int Slot(int p, int lanes) const {
    const int i = p / 2;
    return (i % registers) * lanes + i / registers;
  }
};

// Enough room for chains far longer than any the game has; longer ones take the plain path.
constexpr int kMaxSimdPoints = 512;
// Chains stepped side by side at a time: enough to fill the machine, few enough for the stack.
constexpr int kMaxBatch = 4;

// One chain's share of a side-by-side run.
struct ChainWork {
  ChainPoints points;
  float rest;
  Vector2 end;
  Front front;
};

// Four pairs to a register: SSE2 on x86-64, NEON on arm64.
namespace four {
using namespace wide::f4;
#include "engine/math/ChainLanes.inc"
}  // namespace four

#if defined(DEEPCAST_WIDE_AVX)
// Eight pairs to a register where the machine has AVX, chosen at run time.
DEEPCAST_WIDE8_BEGIN
namespace eight {
using namespace wide::f8;
#include "engine/math/ChainLanes.inc"
}  // namespace eight
DEEPCAST_WIDE8_END
#endif

}  // namespace

bool CanRunChainLanes(ChainLanes lanes) {
  switch (lanes) {
    case ChainLanes::Plain:
    case ChainLanes::Four: return true;  // four plain floats where there is no register
    case ChainLanes::Eight: return wide::HasAvx();
  }
  return false;
}

ChainLanes WidestChainLanes() {
  if (CanRunChainLanes(ChainLanes::Eight)) return ChainLanes::Eight;
  if (wide::kHasF4Register) return ChainLanes::Four;
  return ChainLanes::Plain;
}

void RunConstraintPasses(std::span<const ChainJob> jobs) { RunConstraintPasses(WidestChainLanes(), jobs); }

void RunConstraintPasses(ChainLanes lanes, std::span<const ChainJob> jobs) {
  if (!CanRunChainLanes(lanes)) lanes = ChainLanes::Plain;
  ChainWork batch[kMaxBatch];
  int n = 0;
  auto flush = [&] {
    if (n == 0) return;
#if defined(DEEPCAST_WIDE_AVX)
    if (lanes == ChainLanes::Eight) {
      eight::SlidingMany(batch, n);
      n = 0;
      return;
    }
#endif
    four::SlidingMany(batch, n);
    n = 0;
  };
  const int width = lanes == ChainLanes::Eight ? 8 : 4;
  for (const ChainJob& job : jobs) {
    if (job.count < 1 || job.passes < 1) continue;
    // Nothing moves the first point once it is pinned, so it is pinned once.
    job.points[0] = job.start;
    job.points[job.count - 1] = job.end;
    if (job.count < 2) continue;
    // A few passes overlap too little for the registers to pay; very long chains take the plain path.
    if (lanes == ChainLanes::Plain || job.passes < 4 || job.count > kMaxSimdPoints) {
      Wavefront(job.points, job.count, job.rest, job.end, job.passes);
      continue;
    }
    const Front front(job.count, job.passes, width);
    // A batch holds chains of one shape; another shape starts the next.
    if (n > 0 && (batch[0].front.count != front.count || batch[0].front.passes != front.passes)) flush();
    batch[n++] = ChainWork{job.points, job.rest, job.end, front};
    if (n == kMaxBatch) flush();
  }
  flush();
}

void RunConstraintPasses(ChainLanes lanes, const ChainPoints& points, int count, float rest, const Vector2& start,
                         const Vector2& end, int passes) {
  const ChainJob job{points, count, rest, start, end, passes};
  RunConstraintPasses(lanes, std::span<const ChainJob>(&job, 1));
}

void RunConstraintPasses(const ChainPoints& points, int count, float rest, const Vector2& start, const Vector2& end,
                         int passes) {
  RunConstraintPasses(WidestChainLanes(), points, count, rest, start, end, passes);
}

}  // namespace deepcast
