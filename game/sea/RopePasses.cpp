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
#include "game/sea/RopePasses.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/math/Mathf.h"

#if defined(__SSE2__)
#include <immintrin.h>
// Wider registers are switched on for single functions and chosen at run time.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DEEPCAST_ROPE_AVX 1
#endif
#endif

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
    // The first point stays on the chest.
    b += change;
  } else {
    a -= change * 0.5f;
    b += change * 0.5f;
  }
}

// Up to a few passes, one pair behind each other (pass q on pair k - q at step k).
void Wavefront(RopeSegment* points, int count, float rest, const Vector2& end, int passes) {
  const int lastPair = count - 2;
  for (int k = 0; k <= lastPair + passes - 1; ++k) {
    for (int q = 0; q < passes; ++q) {
      const int j = k - q;
      if (j < 0) break;
      if (j > lastPair) continue;
      PullPair(points[j].posNow, points[j + 1].posNow, rest, j == 0);
      if (j == lastPair && q + 1 < passes) points[count - 1].posNow = end;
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

// Enough room for ropes far longer than any the game draws; longer ones take the plain path.
constexpr int kMaxSimdPoints = 512;
// Ropes stepped side by side at a time: enough to fill the machine, few enough for the stack.
constexpr int kMaxBatch = 4;

// One rope's share of a side-by-side run.
struct RopeWork {
  RopeSegment* points;
  float rest;
  Vector2 end;
  Front front;
};

#if defined(__SSE2__)
// SSE2, which every x86-64 machine has: four pairs to a register.
namespace sse2 {
using V = __m128;
constexpr int kLanes = 4;
inline V Load(const float* p) { return _mm_load_ps(p); }
inline void Store(float* p, V v) { _mm_store_ps(p, v); }
inline V Splat(float f) { return _mm_set1_ps(f); }
inline V Add(V a, V b) { return _mm_add_ps(a, b); }
inline V Sub(V a, V b) { return _mm_sub_ps(a, b); }
inline V Mul(V a, V b) { return _mm_mul_ps(a, b); }
inline V Div(V a, V b) { return _mm_div_ps(a, b); }
inline V Sqrt(V a) { return _mm_sqrt_ps(a); }
inline V And(V a, V b) { return _mm_and_ps(a, b); }
inline V AndNot(V a, V b) { return _mm_andnot_ps(a, b); }
inline V Or(V a, V b) { return _mm_or_ps(a, b); }
inline V Less(V a, V b) { return _mm_cmplt_ps(a, b); }
inline V Greater(V a, V b) { return _mm_cmpgt_ps(a, b); }
inline V FirstLane() { return _mm_castsi128_ps(_mm_setr_epi32(-1, 0, 0, 0)); }
inline V LaneNumbers(int regs) {
  const float r = static_cast<float>(regs);
  return _mm_setr_ps(0, r, 2 * r, 3 * r);
}
// (v1, v2, v3, v3): the points one lane on.
inline V LaneOn(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 2, 1)); }
// (keep0, n0, n1, n2): lanes 1 to 3 back where LaneOn took them from, lane 0 as it was.
inline V LaneBack(V keep, V n) {
  const V t = _mm_shuffle_ps(keep, n, _MM_SHUFFLE(1, 0, 0, 0));  // (keep0, keep0, n0, n1)
  return _mm_shuffle_ps(t, n, _MM_SHUFFLE(2, 1, 2, 0));
}
#include "game/sea/RopeLanes.inc"
}  // namespace sse2
#endif

#if defined(DEEPCAST_ROPE_AVX)
// AVX, where the machine has it: eight pairs to a register. Only AVX itself is switched on
// here, not FMA, so no multiply and add can be fused into one differently rounded step.
#pragma GCC push_options
#pragma GCC target("avx")
namespace avx {
using V = __m256;
constexpr int kLanes = 8;
inline V Load(const float* p) { return _mm256_load_ps(p); }
inline void Store(float* p, V v) { _mm256_store_ps(p, v); }
inline V Splat(float f) { return _mm256_set1_ps(f); }
inline V Add(V a, V b) { return _mm256_add_ps(a, b); }
inline V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
inline V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
inline V Div(V a, V b) { return _mm256_div_ps(a, b); }
inline V Sqrt(V a) { return _mm256_sqrt_ps(a); }
inline V And(V a, V b) { return _mm256_and_ps(a, b); }
inline V AndNot(V a, V b) { return _mm256_andnot_ps(a, b); }
inline V Or(V a, V b) { return _mm256_or_ps(a, b); }
inline V Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
inline V Greater(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
inline V FirstLane() { return _mm256_castsi256_ps(_mm256_setr_epi32(-1, 0, 0, 0, 0, 0, 0, 0)); }
inline V LaneNumbers(int regs) {
  const float r = static_cast<float>(regs);
  return _mm256_setr_ps(0, r, 2 * r, 3 * r, 4 * r, 5 * r, 6 * r, 7 * r);
}
// Within each half, (a1, a2, a3, b0): a's lanes one on, b's first lane after them.
inline V ShiftIn(V a, V b) {
  const V t = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 3, 3));  // (a3, a3, b0, b0)
  return _mm256_shuffle_ps(a, t, _MM_SHUFFLE(2, 0, 2, 1));
}
// (v1, ..., v7, v0): the points one lane on.
inline V LaneOn(V v) { return ShiftIn(v, _mm256_permute2f128_ps(v, v, 0x01)); }
// (keep0, n0, ..., n6): lanes 1 to 7 back where LaneOn took them from, lane 0 as it was.
inline V LaneBack(V keep, V n) {
  // Each half of n one lane back, after lane 3 of (keep0 four times | n0..n3).
  const V carry = _mm256_permute2f128_ps(_mm256_shuffle_ps(keep, keep, 0), n, 0x20);
  const V t = _mm256_shuffle_ps(carry, n, _MM_SHUFFLE(0, 0, 3, 3));  // (c3, c3, n0, n0)
  return _mm256_shuffle_ps(t, n, _MM_SHUFFLE(2, 1, 2, 0));
}
#include "game/sea/RopeLanes.inc"
}  // namespace avx
#pragma GCC pop_options
#endif

bool HasAvx() {
#if defined(DEEPCAST_ROPE_AVX)
  static const bool has = __builtin_cpu_supports("avx");
  return has;
#else
  return false;
#endif
}

}  // namespace

bool CanRunRopeLanes(RopeLanes lanes) {
  switch (lanes) {
    case RopeLanes::Plain: return true;
#if defined(__SSE2__)
    case RopeLanes::Sse2: return true;
#endif
    case RopeLanes::Avx: return HasAvx();
    default: return false;
  }
}

void RunConstraintPasses(RopeSegment* points, int count, float rest, const Vector2& start, const Vector2& end,
                         int passes) {
  RunConstraintPasses(HasAvx() ? RopeLanes::Avx : RopeLanes::Sse2, points, count, rest, start, end, passes);
}

void RunConstraintPasses(std::span<const RopeJob> jobs) {
  RunConstraintPasses(HasAvx() ? RopeLanes::Avx : RopeLanes::Sse2, jobs);
}

void RunConstraintPasses(RopeLanes lanes, std::span<const RopeJob> jobs) {
  // A few passes overlap too little for the registers to pay; very long ropes take the plain path.
  const bool simd = lanes != RopeLanes::Plain && CanRunRopeLanes(lanes);
#if defined(__SSE2__)
  RopeWork batch[kMaxBatch];
  int n = 0;
  auto flush = [&] {
    if (n == 0) return;
#if defined(DEEPCAST_ROPE_AVX)
    if (lanes == RopeLanes::Avx) {
      avx::SlidingMany(batch, n);
      n = 0;
      return;
    }
#endif
    sse2::SlidingMany(batch, n);
    n = 0;
  };
#endif
  for (const RopeJob& job : jobs) {
    if (job.count < 1 || job.passes < 1) continue;
    // Nothing moves the first point once it is pinned, so it is pinned once.
    job.points[0].posNow = job.start;
    job.points[job.count - 1].posNow = job.end;
    if (job.count < 2) continue;
    if (!simd || job.passes < 4 || job.count > kMaxSimdPoints) {
      Wavefront(job.points, job.count, job.rest, job.end, job.passes);
      continue;
    }
#if defined(__SSE2__)
#if defined(DEEPCAST_ROPE_AVX)
    const int width = lanes == RopeLanes::Avx ? avx::kLanes : sse2::kLanes;
#else
    const int width = sse2::kLanes;
#endif
    const Front front(job.count, job.passes, width);
    // A batch holds ropes of one shape; another shape starts the next.
    if (n > 0 && (batch[0].front.count != front.count || batch[0].front.passes != front.passes)) flush();
    batch[n++] = RopeWork{job.points, job.rest, job.end, front};
    if (n == kMaxBatch) flush();
#endif
  }
#if defined(__SSE2__)
  flush();
#endif
}

void RunConstraintPasses(RopeLanes lanes, RopeSegment* points, int count, float rest, const Vector2& start,
                         const Vector2& end, int passes) {
  const RopeJob job{points, count, rest, start, end, passes};
  RunConstraintPasses(lanes, std::span<const RopeJob>(&job, 1));
}

}  // namespace deepcast
