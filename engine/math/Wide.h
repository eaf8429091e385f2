#pragma once
// Floats side by side in one register, on whatever the processor has, chosen when compiling:
// SSE2 on x86-64, NEON on arm64, four plain floats elsewhere. Every operation rounds exactly as
// the same operation on one float does (no fused multiply-adds: the build turns contraction off),
// so a loop written on these gives the plain loop's results to the last bit.
//
//   wide::f4  four lanes, always there.
//   wide::f8  eight lanes (AVX), on x86-64 with GCC only. Its functions are compiled for AVX one
//             by one, so code using them sits between DEEPCAST_WIDE8_BEGIN and DEEPCAST_WIDE8_END
//             and runs only where wide::HasAvx() says so.
//
// Both name their register V and their width kLanes and offer the same operations, so one body of
// code can be compiled once per width. Masks are registers too: all bits set in a lane that holds.
#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#define DEEPCAST_WIDE_SSE2 1
#elif defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define DEEPCAST_WIDE_NEON 1
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define DEEPCAST_WIDE_AVX 1
#endif

namespace deepcast::wide {

// Whether f4 is a real register (false: four floats in memory, no faster than one at a time).
#if defined(DEEPCAST_WIDE_SSE2) || defined(DEEPCAST_WIDE_NEON)
inline constexpr bool kHasF4Register = true;
#else
inline constexpr bool kHasF4Register = false;
#endif

namespace f4 {
constexpr int kLanes = 4;

#if defined(DEEPCAST_WIDE_SSE2)
using V = __m128;
inline V Load(const float* p) { return _mm_load_ps(p); }  // p on a 16-byte boundary
inline V LoadUnaligned(const float* p) { return _mm_loadu_ps(p); }
inline void Store(float* p, V v) { _mm_store_ps(p, v); }  // p on a 16-byte boundary
inline V Splat(float f) { return _mm_set1_ps(f); }
inline V Set(float a, float b, float c, float d) { return _mm_setr_ps(a, b, c, d); }
inline V Add(V a, V b) { return _mm_add_ps(a, b); }
inline V Sub(V a, V b) { return _mm_sub_ps(a, b); }
inline V Mul(V a, V b) { return _mm_mul_ps(a, b); }
inline V Div(V a, V b) { return _mm_div_ps(a, b); }
inline V Sqrt(V a) { return _mm_sqrt_ps(a); }
inline V And(V a, V b) { return _mm_and_ps(a, b); }
inline V AndNot(V mask, V b) { return _mm_andnot_ps(mask, b); }  // b where mask is clear
inline V Or(V a, V b) { return _mm_or_ps(a, b); }
inline V Less(V a, V b) { return _mm_cmplt_ps(a, b); }
inline V LessEqual(V a, V b) { return _mm_cmple_ps(a, b); }
inline V Greater(V a, V b) { return _mm_cmpgt_ps(a, b); }
inline V Equal(V a, V b) { return _mm_cmpeq_ps(a, b); }
// Lane l's mask as bit l.
inline unsigned Bits(V mask) { return static_cast<unsigned>(_mm_movemask_ps(mask)); }
inline V FirstLane() { return _mm_castsi128_ps(_mm_setr_epi32(-1, 0, 0, 0)); }
// (v1, v2, v3, v3): every lane takes the next one's value.
inline V LaneOn(V v) { return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 2, 1)); }
// (keep0, n0, n1, n2): lanes 1 to 3 back where LaneOn took them from, lane 0 from keep.
inline V LaneBack(V keep, V n) {
  const V t = _mm_shuffle_ps(keep, n, _MM_SHUFFLE(1, 0, 0, 0));  // (keep0, keep0, n0, n1)
  return _mm_shuffle_ps(t, n, _MM_SHUFFLE(2, 1, 2, 0));
}

#elif defined(DEEPCAST_WIDE_NEON)
using V = float32x4_t;
namespace bits {
inline uint32x4_t U(V v) { return vreinterpretq_u32_f32(v); }
inline V F(uint32x4_t u) { return vreinterpretq_f32_u32(u); }
}  // namespace bits
inline V Load(const float* p) { return vld1q_f32(p); }
inline V LoadUnaligned(const float* p) { return vld1q_f32(p); }
inline void Store(float* p, V v) { vst1q_f32(p, v); }
inline V Splat(float f) { return vdupq_n_f32(f); }
inline V Set(float a, float b, float c, float d) {
  const float lanes[4] = {a, b, c, d};
  return vld1q_f32(lanes);
}
inline V Add(V a, V b) { return vaddq_f32(a, b); }
inline V Sub(V a, V b) { return vsubq_f32(a, b); }
inline V Mul(V a, V b) { return vmulq_f32(a, b); }
inline V Div(V a, V b) { return vdivq_f32(a, b); }
inline V Sqrt(V a) { return vsqrtq_f32(a); }
inline V And(V a, V b) { return bits::F(vandq_u32(bits::U(a), bits::U(b))); }
inline V AndNot(V mask, V b) { return bits::F(vbicq_u32(bits::U(b), bits::U(mask))); }
inline V Or(V a, V b) { return bits::F(vorrq_u32(bits::U(a), bits::U(b))); }
inline V Less(V a, V b) { return bits::F(vcltq_f32(a, b)); }
inline V LessEqual(V a, V b) { return bits::F(vcleq_f32(a, b)); }
inline V Greater(V a, V b) { return bits::F(vcgtq_f32(a, b)); }
inline V Equal(V a, V b) { return bits::F(vceqq_f32(a, b)); }
inline unsigned Bits(V mask) {
  const int32_t shifts[4] = {0, 1, 2, 3};
  const uint32x4_t one = vshrq_n_u32(bits::U(mask), 31);
  return vaddvq_u32(vshlq_u32(one, vld1q_s32(shifts)));
}
inline V FirstLane() { return bits::F(vsetq_lane_u32(~0u, vdupq_n_u32(0), 0)); }
inline V LaneOn(V v) { return vextq_f32(v, vdupq_laneq_f32(v, 3), 1); }
inline V LaneBack(V keep, V n) { return vextq_f32(vdupq_laneq_f32(keep, 0), n, 3); }

#else
// Four plain floats; the masks are their bit patterns.
struct V {
  float l[4];
};
namespace bits {
inline uint32_t U(float f) { return std::bit_cast<uint32_t>(f); }
inline float F(uint32_t u) { return std::bit_cast<float>(u); }
inline float Flag(bool b) { return F(b ? ~0u : 0u); }
template <typename Op>
inline V Each(V a, V b, Op op) {
  return V{{op(a.l[0], b.l[0]), op(a.l[1], b.l[1]), op(a.l[2], b.l[2]), op(a.l[3], b.l[3])}};
}
}  // namespace bits
inline V Load(const float* p) { return V{{p[0], p[1], p[2], p[3]}}; }
inline V LoadUnaligned(const float* p) { return Load(p); }
inline void Store(float* p, V v) {
  for (int i = 0; i < 4; ++i) p[i] = v.l[i];
}
inline V Splat(float f) { return V{{f, f, f, f}}; }
inline V Set(float a, float b, float c, float d) { return V{{a, b, c, d}}; }
inline V Add(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return x + y; });
}
inline V Sub(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return x - y; });
}
inline V Mul(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return x * y; });
}
inline V Div(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return x / y; });
}
inline V Sqrt(V a) { return V{{std::sqrt(a.l[0]), std::sqrt(a.l[1]), std::sqrt(a.l[2]), std::sqrt(a.l[3])}}; }
inline V And(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return bits::F(bits::U(x) & bits::U(y)); });
}
inline V AndNot(V mask, V b) {
  return bits::Each(mask, b, [](float m, float y) { return bits::F(~bits::U(m) & bits::U(y)); });
}
inline V Or(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return bits::F(bits::U(x) | bits::U(y)); });
}
inline V Less(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return bits::Flag(x < y); });
}
inline V LessEqual(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return bits::Flag(x <= y); });
}
inline V Greater(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return bits::Flag(x > y); });
}
inline V Equal(V a, V b) {
  return bits::Each(a, b, [](float x, float y) { return bits::Flag(x == y); });
}
inline unsigned Bits(V mask) {
  unsigned out = 0;
  for (int i = 0; i < 4; ++i) out |= (bits::U(mask.l[i]) >> 31) << i;
  return out;
}
inline V FirstLane() { return V{{bits::F(~0u), 0.0f, 0.0f, 0.0f}}; }
inline V LaneOn(V v) { return V{{v.l[1], v.l[2], v.l[3], v.l[3]}}; }
inline V LaneBack(V keep, V n) { return V{{keep.l[0], n.l[0], n.l[1], n.l[2]}}; }
#endif
}  // namespace f4

#if defined(DEEPCAST_WIDE_AVX)
#define DEEPCAST_WIDE8_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx\")")
#define DEEPCAST_WIDE8_END _Pragma("GCC pop_options")

// Whether this machine runs AVX (asked once).
inline bool HasAvx() {
  static const bool has = __builtin_cpu_supports("avx");
  return has;
}

// Only AVX itself is switched on, not FMA, so no multiply and add can be fused into one
// differently rounded step even where contraction were allowed.
DEEPCAST_WIDE8_BEGIN
namespace f8 {
constexpr int kLanes = 8;
using V = __m256;
inline V Load(const float* p) { return _mm256_load_ps(p); }  // p on a 32-byte boundary
inline V LoadUnaligned(const float* p) { return _mm256_loadu_ps(p); }
inline void Store(float* p, V v) { _mm256_store_ps(p, v); }  // p on a 32-byte boundary
inline V Splat(float f) { return _mm256_set1_ps(f); }
inline V Add(V a, V b) { return _mm256_add_ps(a, b); }
inline V Sub(V a, V b) { return _mm256_sub_ps(a, b); }
inline V Mul(V a, V b) { return _mm256_mul_ps(a, b); }
inline V Div(V a, V b) { return _mm256_div_ps(a, b); }
inline V Sqrt(V a) { return _mm256_sqrt_ps(a); }
inline V And(V a, V b) { return _mm256_and_ps(a, b); }
inline V AndNot(V mask, V b) { return _mm256_andnot_ps(mask, b); }
inline V Or(V a, V b) { return _mm256_or_ps(a, b); }
inline V Less(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
inline V LessEqual(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
inline V Greater(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
inline V Equal(V a, V b) { return _mm256_cmp_ps(a, b, _CMP_EQ_OQ); }
inline unsigned Bits(V mask) { return static_cast<unsigned>(_mm256_movemask_ps(mask)); }
inline V FirstLane() { return _mm256_castsi256_ps(_mm256_setr_epi32(-1, 0, 0, 0, 0, 0, 0, 0)); }
namespace detail {
// Within each half, (a1, a2, a3, b0): a's lanes one on, b's first lane after them.
inline V ShiftIn(V a, V b) {
  const V t = _mm256_shuffle_ps(a, b, _MM_SHUFFLE(0, 0, 3, 3));  // (a3, a3, b0, b0)
  return _mm256_shuffle_ps(a, t, _MM_SHUFFLE(2, 0, 2, 1));
}
}  // namespace detail
// (v1, ..., v7, v0): every lane but the last takes the next one's value.
inline V LaneOn(V v) { return detail::ShiftIn(v, _mm256_permute2f128_ps(v, v, 0x01)); }
// (keep0, n0, ..., n6): lanes 1 to 7 back where LaneOn took them from, lane 0 from keep.
inline V LaneBack(V keep, V n) {
  // Each half of n one lane back, after lane 3 of (keep0 four times | n0..n3).
  const V carry = _mm256_permute2f128_ps(_mm256_shuffle_ps(keep, keep, 0), n, 0x20);
  const V t = _mm256_shuffle_ps(carry, n, _MM_SHUFFLE(0, 0, 3, 3));  // (c3, c3, n0, n0)
  return _mm256_shuffle_ps(t, n, _MM_SHUFFLE(2, 1, 2, 0));
}
}  // namespace f8
DEEPCAST_WIDE8_END
#else
inline bool HasAvx() { return false; }
#endif

}  // namespace deepcast::wide
