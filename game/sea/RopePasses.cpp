// Why the passes may overlap: pass q + 1 may pull pair j once pass q is done with pair j + 1,
// since pass q never touches points j and j + 1 again after that. Passes run as a wavefront, each
// a step or two behind the one before; every pair then sees exactly the values it would have seen
// pass after pass, but the passes' chains of square roots and divisions no longer wait on each
// other. The last point is pinned again for a pass once the pass before has let go of it.
#include "game/sea/RopePasses.h"

#include <algorithm>

#include "engine/math/Mathf.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace deepcast {
namespace {

// One pair of one pass: pull a and b back to the rest spacing.
inline void PullPair(Vector2& a, Vector2& b, float rest, bool first) {
  const Vector2 apart = a - b;
  const float dist = apart.magnitude();
  const float error = Mathf::Abs(dist - rest);
  // The unit vector towards a when too far apart, towards b when too close: one length serves
  // both, and too short a gap has no direction at all.
  Vector2 direction;
  if (dist > Mathf::kEpsilon) {
    if (dist > rest) {
      direction = Vector2(apart.x / dist, apart.y / dist);
    } else if (dist < rest) {
      direction = Vector2(-apart.x / dist, -apart.y / dist);
    }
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

#if defined(__SSE2__)
constexpr int kLag = 2;  // pairs between neighbouring passes: their pairs then share no point

// Four lanes: the pairs j[0..3] (or the nearest real pair, for lanes with none), one operation of
// PullPair at a time, in PullPair's order, so the results are the same to the last bit.
inline void PullFour(RopeSegment* points, const int* pair, int lastPair, __m128 restV) {
  const __m128 epsilonV = _mm_set1_ps(Mathf::kEpsilon);
  const __m128 zero = _mm_setzero_ps();
  const __m128 half = _mm_set1_ps(0.5f);
  const __m128 sign = _mm_set1_ps(-0.0f);
  __m128 ab[4];
  for (int q = 0; q < 4; ++q) {
    const int j = pair[q];
    const RopeSegment* at = &points[j < 0 ? 0 : (j > lastPair ? lastPair : j)];
    // (a.x, a.y, b.x, b.y) of the lane's pair, each point's position being two floats in a row.
    const __m128 a = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&at[0].posNow)));
    ab[q] = _mm_loadh_pi(a, reinterpret_cast<const __m64*>(&at[1].posNow));
  }
  // Transposed: one register per coordinate, a lane per pair.
  const __m128 t0 = _mm_unpacklo_ps(ab[0], ab[1]), t1 = _mm_unpackhi_ps(ab[0], ab[1]);
  const __m128 t2 = _mm_unpacklo_ps(ab[2], ab[3]), t3 = _mm_unpackhi_ps(ab[2], ab[3]);
  const __m128 aX = _mm_movelh_ps(t0, t2), aY = _mm_movehl_ps(t2, t0);
  const __m128 bX = _mm_movelh_ps(t1, t3), bY = _mm_movehl_ps(t3, t1);
  const __m128 apartX = _mm_sub_ps(aX, bX), apartY = _mm_sub_ps(aY, bY);
  const __m128 dist = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(apartX, apartX), _mm_mul_ps(apartY, apartY)));
  // Mathf::Abs: the negated value only where it is below zero.
  const __m128 diff = _mm_sub_ps(dist, restV);
  const __m128 below = _mm_cmplt_ps(diff, zero);
  const __m128 error = _mm_or_ps(_mm_and_ps(below, _mm_xor_ps(diff, sign)), _mm_andnot_ps(below, diff));
  const __m128 towardsX = _mm_div_ps(apartX, dist), towardsY = _mm_div_ps(apartY, dist);
  const __m128 far = _mm_cmpgt_ps(dist, restV), close = _mm_cmplt_ps(dist, restV);
  const __m128 real = _mm_cmpgt_ps(dist, epsilonV);
  const __m128 dirX =
      _mm_and_ps(real, _mm_or_ps(_mm_and_ps(far, towardsX), _mm_and_ps(close, _mm_xor_ps(towardsX, sign))));
  const __m128 dirY =
      _mm_and_ps(real, _mm_or_ps(_mm_and_ps(far, towardsY), _mm_and_ps(close, _mm_xor_ps(towardsY, sign))));
  const __m128 changeX = _mm_mul_ps(dirX, error), changeY = _mm_mul_ps(dirY, error);
  const __m128 halfX = _mm_mul_ps(changeX, half), halfY = _mm_mul_ps(changeY, half);
  // The first pair leaves its first point on the chest and moves the second by the whole change.
  const __m128 first =
      _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pair)), _mm_setzero_si128()));
  const __m128 newAX = _mm_or_ps(_mm_and_ps(first, aX), _mm_andnot_ps(first, _mm_sub_ps(aX, halfX)));
  const __m128 newAY = _mm_or_ps(_mm_and_ps(first, aY), _mm_andnot_ps(first, _mm_sub_ps(aY, halfY)));
  const __m128 newBX = _mm_add_ps(bX, _mm_or_ps(_mm_and_ps(first, changeX), _mm_andnot_ps(first, halfX)));
  const __m128 newBY = _mm_add_ps(bY, _mm_or_ps(_mm_and_ps(first, changeY), _mm_andnot_ps(first, halfY)));
  // Back to one (x, y) per point, each written whole so the next step's loads read it at once.
  const __m128 a01 = _mm_unpacklo_ps(newAX, newAY), a23 = _mm_unpackhi_ps(newAX, newAY);
  const __m128 b01 = _mm_unpacklo_ps(newBX, newBY), b23 = _mm_unpackhi_ps(newBX, newBY);
  const __m128 as[4] = {a01, _mm_movehl_ps(a01, a01), a23, _mm_movehl_ps(a23, a23)};
  const __m128 bs[4] = {b01, _mm_movehl_ps(b01, b01), b23, _mm_movehl_ps(b23, b23)};
  for (int q = 0; q < 4; ++q) {
    const int j = pair[q];
    if (j < 0 || j > lastPair) continue;
    _mm_storel_pi(reinterpret_cast<__m64*>(&points[j].posNow), as[q]);
    _mm_storel_pi(reinterpret_cast<__m64*>(&points[j + 1].posNow), bs[q]);
  }
}

// All the passes at once, each two pairs behind the one before: at step k pass q pulls pair
// k - 2q, so one step's pairs share no point and are pulled four to an SSE register. Only the
// passes that have a pair this step take part, a window that slides along the rope.
void Sliding(RopeSegment* points, int count, float rest, const Vector2& end, int passes) {
  const int lastPair = count - 2;
  const __m128 restV = _mm_set1_ps(rest);
  alignas(16) int pair[4];
  for (int k = 0; k <= lastPair + kLag * (passes - 1); ++k) {
    const int from = k > lastPair ? (k - lastPair + kLag - 1) / kLag : 0;  // oldest pass still on the rope
    const int to = std::min(passes - 1, k / kLag);                        // newest pass already on it
    for (int q = from; q <= to; q += 4) {
      for (int lane = 0; lane < 4; ++lane) pair[lane] = q + lane <= to ? k - kLag * (q + lane) : -1;
      PullFour(points, pair, lastPair, restV);
    }
    // The pass that has just left the last pair lets the next one pin the end again.
    if ((k - lastPair) % kLag == 0 && k >= lastPair) {
      const int done = (k - lastPair) / kLag;
      if (done + 1 < passes) points[count - 1].posNow = end;
    }
  }
}
#endif

}  // namespace

void RunConstraintPasses(RopeSegment* points, int count, float rest, const Vector2& start, const Vector2& end,
                         int passes) {
  if (count < 1 || passes < 1) return;
  // Nothing moves the first point once it is pinned, so it is pinned once.
  points[0].posNow = start;
  points[count - 1].posNow = end;
  if (count < 2) return;
#if defined(__SSE2__)
  if (passes >= 4) {
    Sliding(points, count, rest, end, passes);
    return;
  }
#endif
  Wavefront(points, count, rest, end, passes);
}

}  // namespace deepcast
