#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#define DEEPCAST_RASTER_SSE2 1
#endif
// Eight pixels at a time where the processor has AVX2 (asked when running): those functions alone
// are compiled for it.
#if defined(DEEPCAST_RASTER_SSE2) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define DEEPCAST_RASTER_AVX2 1
#define DEEPCAST_AVX2_FUNCTION __attribute__((target("avx2")))
#endif

namespace deepcast {
namespace {

// Thin or far-off triangles give slopes and coordinates beyond what an int holds; clamping
// first keeps the conversion defined (NaN becomes 0).
int ClampToInt(float v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f));
}

// ClampToInt(std::ceil(v)), without the library's rounding: the bounds are whole numbers, so
// clamping first changes nothing, and truncation then needs at most one step up.
inline int CeilToInt(float v) {
  if (!(v == v)) return 0;
  v = std::clamp(v, -1.0e9f, 1.0e9f);
  const int i = static_cast<int>(v);
  return i + (static_cast<float>(i) < v ? 1 : 0);
}

constexpr uint32_t Pack(int r, int g, int b, int a) {
  return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
         static_cast<uint32_t>(b);
}

// The picture is always opaque underneath (every frame starts with an opaque clear), so a blend
// leaves alpha at 255 and only the colour needs mixing: red and blue in one multiply, green in
// another, each divided by 255 with the usual shift trick.
inline uint32_t Over(uint32_t dst, uint32_t srcRb, uint32_t srcG, uint32_t keep) {
  uint32_t rb = (dst & 0xFF00FFu) * keep + srcRb + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  uint32_t g = (dst & 0x0000FF00u) * keep + srcG + 0x00008000u;
  g = ((g + ((g >> 8) & 0x0000FF00u)) >> 8) & 0x0000FF00u;
  return 0xFF000000u | rb | g;
}

inline uint32_t Over(uint32_t dst, int r, int g, int b, int a) {
  if (a >= 255) return Pack(r, g, b, 255);
  if (a <= 0) return dst;
  const uint32_t ua = static_cast<uint32_t>(a);
  return Over(dst, (static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(b)) * ua,
              (static_cast<uint32_t>(g) << 8) * ua, 255u - ua);
}

// Colours step along a row in 16.16 fixed point.
constexpr int kOne = 1 << 16;
inline int Fixed(float v) { return ClampToInt(v * kOne) + kOne / 2; }
inline int Channel(int fixed) { return std::clamp(fixed >> 16, 0, 255); }

// A colour ready to blend many pixels with: its premultiplied parts and what is kept below.
struct Blender {
  uint32_t rb, g, keep;
  explicit Blender(Rgba8 c)
      : rb((static_cast<uint32_t>(c.r) << 16 | c.b) * c.a),
        g((static_cast<uint32_t>(c.g) << 8) * c.a),
        keep(255u - c.a) {}
};

// The colour of a triangle as a plane over the picture: value at a point plus its steps along x and y.
struct Gradient {
  float at0 = 0, dx = 0, dy = 0;

  Gradient(float c0, float c1, float c2, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, float area) {
    dx = ((c1 - c0) * (c.y - a.y) - (c2 - c0) * (b.y - a.y)) / area;
    dy = ((c2 - c0) * (b.x - a.x) - (c1 - c0) * (c.x - a.x)) / area;
    at0 = c0 - dx * a.x - dy * a.y;  // the value at the picture's origin
  }
  float At(float x, float y) const { return at0 + dx * x + dy * y; }
};

// The spans below fill one row from `row[0]` for `n` pixels. Blends work on each channel in a
// 16-bit lane: (destination × keep + source × alpha + 128), divided by 255 as Over does, which
// never leaves 16 bits (at most 255 × 255 + 128 + 254), so four pixels at a time give Over's
// results to the bit.

#if defined(DEEPCAST_RASTER_AVX2)
DEEPCAST_AVX2_FUNCTION void FillEight(uint32_t* row, int n, uint32_t word) {
  const __m256i v = _mm256_set1_epi32(static_cast<int>(word));
  for (int x = 0; x + 8 <= n; x += 8) _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), v);
}
#endif

// One opaque colour over a run of pixels.
void FillSpan(uint32_t* row, int n, uint32_t word, int lanes) {
  int x = 0;
#if defined(DEEPCAST_RASTER_AVX2)
  if (lanes >= 8 && n >= 8) {
    FillEight(row, n, word);
    x = n & ~7;
  }
#else
  (void)lanes;
#endif
#if defined(DEEPCAST_RASTER_SSE2)
  const __m128i v = _mm_set1_epi32(static_cast<int>(word));
  for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
#endif
  for (; x < n; ++x) row[x] = word;
}

// One colour blended over a run of pixels, made ready once for all the rows it covers.
struct FlatBlend {
  Blender over;
#if defined(DEEPCAST_RASTER_SSE2)
  __m128i keep, add;  // per 16-bit lane: what is kept below, and the source's part plus the rounding half
#endif
  explicit FlatBlend(Rgba8 c) : over(c) {
#if defined(DEEPCAST_RASTER_SSE2)
    keep = _mm_set1_epi16(static_cast<short>(over.keep));
    // B, G, R, A order, as the words lie in memory.
    const int a = c.a;
    const short b = static_cast<short>(c.b * a + 128), g = static_cast<short>(c.g * a + 128);
    const short r = static_cast<short>(c.r * a + 128);
    add = _mm_setr_epi16(b, g, r, 0, b, g, r, 0);
#endif
  }
};

#if defined(DEEPCAST_RASTER_SSE2)
// Over on eight 16-bit lanes (two pixels): (d × keep + s × a + 128), divided by 255.
inline __m128i OverLanes(__m128i d, __m128i keep, __m128i sourceAndHalf) {
  const __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, keep), sourceAndHalf);
  return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}
#endif

#if defined(DEEPCAST_RASTER_AVX2)
DEEPCAST_AVX2_FUNCTION inline __m256i OverLanes8(__m256i d, __m256i keep, __m256i sourceAndHalf) {
  const __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(d, keep), sourceAndHalf);
  return _mm256_srli_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), 8);
}

// Whole groups of eight; returns how many pixels it did. The 256-bit unpacks and packs work
// within each half, so each half is four pixels handled as the 128-bit code handles them.
DEEPCAST_AVX2_FUNCTION int BlendEight(uint32_t* row, int n, const FlatBlend& c) {
  const __m256i keep = _mm256_broadcastsi128_si256(c.keep), add = _mm256_broadcastsi128_si256(c.add);
  const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    const __m256i lo = OverLanes8(_mm256_unpacklo_epi8(d, zero), keep, add);
    const __m256i hi = OverLanes8(_mm256_unpackhi_epi8(d, zero), keep, add);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
  }
  return x;
}
#endif

void BlendSpan(uint32_t* row, int n, const FlatBlend& c, int lanes) {
  int x = 0;
  (void)lanes;  // one at a time only, without SSE2
#if defined(DEEPCAST_RASTER_AVX2)
  if (lanes >= 8 && n >= 8) x = BlendEight(row, n, c);
#endif
#if defined(DEEPCAST_RASTER_SSE2)
  const __m128i zero = _mm_setzero_si128();
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  auto four = [&](uint32_t* p) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i lo = OverLanes(_mm_unpacklo_epi8(d, zero), c.keep, c.add);
    const __m128i hi = OverLanes(_mm_unpackhi_epi8(d, zero), c.keep, c.add);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  };
  if (lanes >= 4) {
    for (; x + 4 <= n; x += 4) four(row + x);
    if (x < n) {
      // The last one to three through a copy, so nothing past the row is touched.
      alignas(16) uint32_t rest[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
      std::copy(row + x, row + n, rest);
      four(rest);
      std::copy(rest, rest + (n - x), row + x);
      return;
    }
  }
#endif
  for (; x < n; ++x) row[x] = Over(row[x], c.over.rb, c.over.g, c.over.keep);
}

// Colours stepping along the row in 16.16 fixed point from (r, g, b, a), each clamped to a byte,
// blended over the row or simply covering it; one pixel at a time.
void ShadeSpan(uint32_t* row, int n, int r, int g, int b, int a, int stepR, int stepG, int stepB, int stepA,
               bool blend) {
  for (int x = 0; x < n; ++x) {
    row[x] = blend ? Over(row[x], Channel(r), Channel(g), Channel(b), Channel(a))
                   : Pack(Channel(r), Channel(g), Channel(b), 255);
    r += stepR;
    g += stepG;
    b += stepB;
    a += stepA;
  }
}

#if defined(DEEPCAST_RASTER_SSE2)
// Four pixels at `p` shaded from `at` (the first one's channels), as ShadeSpan does them.
inline __m128i ShadeFour(const uint32_t* p, __m128i at, __m128i step, __m128i step2, __m128i step3, bool blend) {
  const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
  // Whole channels of two pixels in each register, clamped to 0..255 as Channel does.
  __m128i lo = _mm_packs_epi32(_mm_srai_epi32(at, 16), _mm_srai_epi32(_mm_add_epi32(at, step), 16));
  __m128i hi =
      _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(at, step2), 16), _mm_srai_epi32(_mm_add_epi32(at, step3), 16));
  lo = _mm_min_epi16(_mm_max_epi16(lo, zero), full);
  hi = _mm_min_epi16(_mm_max_epi16(hi, zero), full);
  if (blend) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    lo = OverLanes(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alo), _mm_add_epi16(_mm_mullo_epi16(lo, alo), half));
    hi = OverLanes(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ahi), _mm_add_epi16(_mm_mullo_epi16(hi, ahi), half));
  }
  return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

#if defined(DEEPCAST_RASTER_AVX2)
// Whole groups of eight from `at`, which it moves on past them; returns how many pixels it did.
// The halves hold pixels 0-3 and 4-7; packing pixels (0, 1), (2, 3) in the low half and (4, 5),
// (6, 7) in the high half lines them up with the picture's own words as the unpacks split them.
DEEPCAST_AVX2_FUNCTION int ShadeEight(uint32_t* row, int n, __m128i& at, __m128i step, bool blend) {
  const __m128i step2 = _mm_add_epi32(step, step), step4 = _mm_add_epi32(step2, step2);
  const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255), half = _mm256_set1_epi16(128);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const __m256i s1 = _mm256_broadcastsi128_si256(step), s2 = _mm256_broadcastsi128_si256(step2);
  const __m256i s3 = _mm256_add_epi32(s1, s2), s8 = _mm256_broadcastsi128_si256(_mm_add_epi32(step4, step4));
  __m256i p = _mm256_inserti128_si256(_mm256_castsi128_si256(at), _mm_add_epi32(at, step4), 1);
  int x = 0;
  for (; x + 8 <= n; x += 8) {
    __m256i lo = _mm256_packs_epi32(_mm256_srai_epi32(p, 16), _mm256_srai_epi32(_mm256_add_epi32(p, s1), 16));
    __m256i hi = _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(p, s2), 16),
                                    _mm256_srai_epi32(_mm256_add_epi32(p, s3), 16));
    lo = _mm256_min_epi16(_mm256_max_epi16(lo, zero), full);
    hi = _mm256_min_epi16(_mm256_max_epi16(hi, zero), full);
    if (blend) {
      const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
      const __m256i alo =
          _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
      const __m256i ahi =
          _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(hi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
      lo = OverLanes8(_mm256_unpacklo_epi8(d, zero), _mm256_sub_epi16(full, alo),
                      _mm256_add_epi16(_mm256_mullo_epi16(lo, alo), half));
      hi = OverLanes8(_mm256_unpackhi_epi8(d, zero), _mm256_sub_epi16(full, ahi),
                      _mm256_add_epi16(_mm256_mullo_epi16(hi, ahi), half));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x), _mm256_or_si256(_mm256_packus_epi16(lo, hi), opaque));
    p = _mm256_add_epi32(p, s8);
  }
  at = _mm256_castsi256_si128(p);
  return x;
}
#endif

// ShadeSpan four (or eight) pixels at a time. `first` holds the first pixel's channels in 16.16
// fixed point and `step` their steps, both in B, G, R, A lanes; sums wrap as the one-at-a-time sums
// do. The last one to three pixels go through a copy, so nothing past the row is read or written.
void ShadeSpanWide(uint32_t* row, int n, __m128i first, __m128i step, bool blend, int lanes) {
  const __m128i step2 = _mm_add_epi32(step, step), step3 = _mm_add_epi32(step2, step);
  const __m128i step4 = _mm_add_epi32(step2, step2);
  __m128i at = first;
  int x = 0;
#if defined(DEEPCAST_RASTER_AVX2)
  if (lanes >= 8 && n >= 8) x = ShadeEight(row, n, at, step, blend);
#else
  (void)lanes;
#endif
  for (; x + 4 <= n; x += 4) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), ShadeFour(row + x, at, step, step2, step3, blend));
    at = _mm_add_epi32(at, step4);
  }
  if (x < n) {
    alignas(16) uint32_t rest[4] = {0xFF000000u, 0xFF000000u, 0xFF000000u, 0xFF000000u};
    std::copy(row + x, row + n, rest);
    _mm_store_si128(reinterpret_cast<__m128i*>(rest), ShadeFour(rest, at, step, step2, step3, blend));
    std::copy(rest, rest + (n - x), row + x);
  }
}

// Fixed(v) on four lanes: NaN to 0, clamped, truncated, plus the rounding half.
inline __m128i FixedLanes(__m128 v) {
  __m128 scaled = _mm_mul_ps(v, _mm_set1_ps(static_cast<float>(kOne)));
  scaled = _mm_and_ps(scaled, _mm_cmpord_ps(scaled, scaled));
  scaled = _mm_min_ps(_mm_max_ps(scaled, _mm_set1_ps(-1.0e9f)), _mm_set1_ps(1.0e9f));
  return _mm_add_epi32(_mm_cvttps_epi32(scaled), _mm_set1_epi32(kOne / 2));
}
#endif

}  // namespace

int SoftwareRaster::MostLanes() {
#if defined(DEEPCAST_RASTER_AVX2)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  return avx2 ? 8 : 4;
#elif defined(DEEPCAST_RASTER_SSE2)
  return 4;
#else
  return 1;
#endif
}

void SoftwareRaster::SetLanes(int lanes) { lanes_ = std::clamp(lanes, 1, MostLanes()); }

void SoftwareRaster::Triangles(const DrawVertex* vertices, int vertexCount, const int* indices, int count, bool blend) {
  for (int i = 0; i + 2 < count; i += 3) {
    const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= vertexCount || b >= vertexCount || c >= vertexCount) continue;
    Triangle(vertices[a], vertices[b], vertices[c], blend);
  }
}

void SoftwareRaster::Triangle(const DrawVertex& va, const DrawVertex& vb, const DrawVertex& vc, bool blend) {
  const float area = (vb.x - va.x) * (vc.y - va.y) - (vc.x - va.x) * (vb.y - va.y);
  if (std::abs(area) < 1e-6f || !std::isfinite(area)) return;

  // Top to bottom for the row walk.
  const DrawVertex* p0 = &va;
  const DrawVertex* p1 = &vb;
  const DrawVertex* p2 = &vc;
  if (p1->y < p0->y) std::swap(p0, p1);
  if (p2->y < p1->y) std::swap(p1, p2);
  if (p1->y < p0->y) std::swap(p0, p1);

  const int yStart = std::max(0, CeilToInt(p0->y - 0.5f));
  const int yEnd = std::min(height_, CeilToInt(p2->y - 0.5f));
  if (yStart >= yEnd) return;

  const Rgba8 c0 = va.color, c1 = vb.color, c2 = vc.color;
  const bool uniform = c0.r == c1.r && c0.g == c1.g && c0.b == c1.b && c0.a == c1.a && c0.r == c2.r && c0.g == c2.g &&
                       c0.b == c2.b && c0.a == c2.a;
  // Blending a clear colour leaves the picture as it was (a faded-out overlay, a glow's rim).
  if (blend && c0.a == 0 && c1.a == 0 && c2.a == 0) return;
  const Gradient r(c0.r, c1.r, c2.r, va, vb, vc, area), g(c0.g, c1.g, c2.g, va, vb, vc, area);
  const Gradient b(c0.b, c1.b, c2.b, va, vb, vc, area), a(c0.a, c1.a, c2.a, va, vb, vc, area);

  const int stepR = ClampToInt(r.dx * kOne), stepG = ClampToInt(g.dx * kOne);
  const int stepB = ClampToInt(b.dx * kOne), stepA = ClampToInt(a.dx * kOne);
  const FlatBlend flat(c0);
#if defined(DEEPCAST_RASTER_SSE2)
  // The four planes side by side, B, G, R, A, for the row starts of the wide spans.
  const __m128 at0 = _mm_setr_ps(b.at0, g.at0, r.at0, a.at0), dx = _mm_setr_ps(b.dx, g.dx, r.dx, a.dx);
  const __m128 dy = _mm_setr_ps(b.dy, g.dy, r.dy, a.dy);
  const __m128i steps = _mm_setr_epi32(stepB, stepG, stepR, stepA);
#endif

  const float longSlope = (p2->x - p0->x) / (p2->y - p0->y);
  const float upperSlope = p1->y > p0->y ? (p1->x - p0->x) / (p1->y - p0->y) : 0.0f;
  const float lowerSlope = p2->y > p1->y ? (p2->x - p1->x) / (p2->y - p1->y) : 0.0f;

  for (int y = yStart; y < yEnd; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    const float xLong = p0->x + (yc - p0->y) * longSlope;
    const float xShort = yc < p1->y ? p0->x + (yc - p0->y) * upperSlope : p1->x + (yc - p1->y) * lowerSlope;
    const float left = std::min(xLong, xShort), right = std::max(xLong, xShort);
    // A pixel is in when its centre is: on the left edge counts, on the right edge does not.
    const int xStart = std::max(0, CeilToInt(left - 0.5f));
    const int xEnd = std::min(width_, CeilToInt(right - 0.5f));
    if (xStart >= xEnd) continue;
    uint32_t* row = Row(y);
    if (uniform) {
      if (!blend || c0.a == 255) {
        FillSpan(row + xStart, xEnd - xStart, Pack(c0.r, c0.g, c0.b, 255), lanes_);
      } else {
        BlendSpan(row + xStart, xEnd - xStart, flat, lanes_);
      }
      continue;
    }
    const float xc = static_cast<float>(xStart) + 0.5f;
#if defined(DEEPCAST_RASTER_SSE2)
    if (lanes_ >= 4) {
      // at0 + dx × x + dy × y, in that order, as Gradient::At rounds it.
      const __m128 v = _mm_add_ps(_mm_add_ps(at0, _mm_mul_ps(dx, _mm_set1_ps(xc))), _mm_mul_ps(dy, _mm_set1_ps(yc)));
      ShadeSpanWide(row + xStart, xEnd - xStart, FixedLanes(v), steps, blend, lanes_);
      continue;
    }
#endif
    ShadeSpan(row + xStart, xEnd - xStart, Fixed(r.At(xc, yc)), Fixed(g.At(xc, yc)), Fixed(b.At(xc, yc)),
              Fixed(a.At(xc, yc)), stepR, stepG, stepB, stepA, blend);
  }
}

void SoftwareRaster::Rect(const DrawBatch::FilledRect& rect, bool blend) {
  const int x0 = std::max(0, ClampToInt(rect.x)), x1 = std::min(width_, ClampToInt(rect.x + rect.width));
  const int y0 = std::max(0, ClampToInt(rect.y)), y1 = std::min(height_, ClampToInt(rect.y + rect.height));
  const Rgba8 c = rect.color;
  if (x0 >= x1 || y0 >= y1 || (blend && c.a == 0)) return;
  const FlatBlend flat(c);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = Row(y);
    if (!blend || c.a == 255) {
      FillSpan(row + x0, x1 - x0, Pack(c.r, c.g, c.b, 255), lanes_);
    } else {
      BlendSpan(row + x0, x1 - x0, flat, lanes_);
    }
  }
}

}  // namespace deepcast
