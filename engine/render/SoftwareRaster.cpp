#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#define DEEPCAST_RASTER_SSE2 1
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

// One opaque colour over a run of pixels.
void FillSpan(uint32_t* row, int n, uint32_t word) {
  int x = 0;
#if defined(DEEPCAST_RASTER_SSE2)
  const __m128i v = _mm_set1_epi32(static_cast<int>(word));
  for (; x + 4 <= n; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), v);
#endif
  for (; x < n; ++x) row[x] = word;
}

// One colour blended over a run of pixels.
void BlendSpan(uint32_t* row, int n, Rgba8 c, bool wide) {
  const Blender over(c);
  int x = 0;
#if defined(DEEPCAST_RASTER_SSE2)
  const __m128i zero = _mm_setzero_si128();
  const __m128i keep = _mm_set1_epi16(static_cast<short>(over.keep));
  // The source's premultiplied channels plus the rounding half, in B, G, R, A order.
  const int a = c.a;
  const __m128i add = _mm_setr_epi16(static_cast<short>(c.b * a + 128), static_cast<short>(c.g * a + 128),
                                     static_cast<short>(c.r * a + 128), 0, static_cast<short>(c.b * a + 128),
                                     static_cast<short>(c.g * a + 128), static_cast<short>(c.r * a + 128), 0);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; wide && x + 4 <= n; x += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), add);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), add);
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(_mm_packus_epi16(lo, hi), opaque));
  }
#endif
  for (; x < n; ++x) row[x] = Over(row[x], over.rb, over.g, over.keep);
}

// Colours stepping along the row in 16.16 fixed point from (r, g, b, a), each clamped to a byte,
// blended over the row or simply covering it.
void ShadeSpan(uint32_t* row, int n, int r, int g, int b, int a, int stepR, int stepG, int stepB, int stepA, bool blend,
               bool wide) {
  int x = 0;
#if defined(DEEPCAST_RASTER_SSE2)
  if (wide && n >= 4) {
    // Four pixels' worth of each channel, wrapping as the running sums would.
    auto start = [](int v, int step) {
      const unsigned u = static_cast<unsigned>(v), s = static_cast<unsigned>(step);
      return _mm_setr_epi32(static_cast<int>(u), static_cast<int>(u + s), static_cast<int>(u + 2 * s),
                            static_cast<int>(u + 3 * s));
    };
    __m128i vr = start(r, stepR), vg = start(g, stepG), vb = start(b, stepB), va = start(a, stepA);
    const __m128i sr = _mm_set1_epi32(static_cast<int>(static_cast<unsigned>(stepR) * 4u));
    const __m128i sg = _mm_set1_epi32(static_cast<int>(static_cast<unsigned>(stepG) * 4u));
    const __m128i sb = _mm_set1_epi32(static_cast<int>(static_cast<unsigned>(stepB) * 4u));
    const __m128i sa = _mm_set1_epi32(static_cast<int>(static_cast<unsigned>(stepA) * 4u));
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(128);
    for (; x + 4 <= n; x += 4) {
      // Whole channels, clamped to 0..255 by the two saturating packs: bytes B0..3 G0..3 R0..3 A0..3.
      const __m128i bg = _mm_packs_epi32(_mm_srai_epi32(vb, 16), _mm_srai_epi32(vg, 16));
      const __m128i ra = _mm_packs_epi32(_mm_srai_epi32(vr, 16), _mm_srai_epi32(va, 16));
      const __m128i planes = _mm_packus_epi16(bg, ra);
      // Into pixel order: B G R A for each of the four.
      const __m128i bgPairs = _mm_unpacklo_epi8(planes, _mm_srli_si128(planes, 4));
      const __m128i raPairs = _mm_unpacklo_epi8(_mm_srli_si128(planes, 8), _mm_srli_si128(planes, 12));
      const __m128i src = _mm_unpacklo_epi16(bgPairs, raPairs);
      __m128i out;
      if (blend) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
        const __m128i slo = _mm_unpacklo_epi8(src, zero), shi = _mm_unpackhi_epi8(src, zero);
        const __m128i alo =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i ahi =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, alo)),
                                   _mm_add_epi16(_mm_mullo_epi16(slo, alo), half));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, ahi)),
                                   _mm_add_epi16(_mm_mullo_epi16(shi, ahi), half));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        out = _mm_packus_epi16(lo, hi);
      } else {
        out = src;
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_or_si128(out, opaque));
      vr = _mm_add_epi32(vr, sr);
      vg = _mm_add_epi32(vg, sg);
      vb = _mm_add_epi32(vb, sb);
      va = _mm_add_epi32(va, sa);
    }
    // The scalar tail goes on from where the lanes stopped.
    r = _mm_cvtsi128_si32(vr);
    g = _mm_cvtsi128_si32(vg);
    b = _mm_cvtsi128_si32(vb);
    a = _mm_cvtsi128_si32(va);
  }
#endif
  for (; x < n; ++x) {
    row[x] = blend ? Over(row[x], Channel(r), Channel(g), Channel(b), Channel(a))
                   : Pack(Channel(r), Channel(g), Channel(b), 255);
    r += stepR;
    g += stepG;
    b += stepB;
    a += stepA;
  }
}

}  // namespace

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
        FillSpan(row + xStart, xEnd - xStart, Pack(c0.r, c0.g, c0.b, 255));
      } else {
        BlendSpan(row + xStart, xEnd - xStart, c0, wide_);
      }
      continue;
    }
    const float xc = static_cast<float>(xStart) + 0.5f;
    ShadeSpan(row + xStart, xEnd - xStart, Fixed(r.At(xc, yc)), Fixed(g.At(xc, yc)), Fixed(b.At(xc, yc)),
              Fixed(a.At(xc, yc)), stepR, stepG, stepB, stepA, blend, wide_);
  }
}

void SoftwareRaster::Rect(const DrawBatch::FilledRect& rect, bool blend) {
  const int x0 = std::max(0, ClampToInt(rect.x)), x1 = std::min(width_, ClampToInt(rect.x + rect.width));
  const int y0 = std::max(0, ClampToInt(rect.y)), y1 = std::min(height_, ClampToInt(rect.y + rect.height));
  const Rgba8 c = rect.color;
  if (x0 >= x1 || y0 >= y1 || (blend && c.a == 0)) return;
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = Row(y);
    if (!blend || c.a == 255) {
      FillSpan(row + x0, x1 - x0, Pack(c.r, c.g, c.b, 255));
    } else {
      BlendSpan(row + x0, x1 - x0, c, wide_);
    }
  }
}

}  // namespace deepcast
