#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace deepcast {
namespace {

// Thin or far-off triangles give slopes and coordinates beyond what an int holds; clamping
// first keeps the conversion defined (NaN becomes 0).
int ClampToInt(float v) {
  if (!(v == v)) return 0;
  return static_cast<int>(std::clamp(v, -1.0e9f, 1.0e9f));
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

  const int yStart = std::max(0, ClampToInt(std::ceil(p0->y - 0.5f)));
  const int yEnd = std::min(height_, ClampToInt(std::ceil(p2->y - 0.5f)));
  if (yStart >= yEnd) return;

  const Rgba8 c0 = va.color, c1 = vb.color, c2 = vc.color;
  const bool uniform = c0.r == c1.r && c0.g == c1.g && c0.b == c1.b && c0.a == c1.a && c0.r == c2.r && c0.g == c2.g &&
                       c0.b == c2.b && c0.a == c2.a;
  const Gradient r(c0.r, c1.r, c2.r, va, vb, vc, area), g(c0.g, c1.g, c2.g, va, vb, vc, area);
  const Gradient b(c0.b, c1.b, c2.b, va, vb, vc, area), a(c0.a, c1.a, c2.a, va, vb, vc, area);

  const Blender flat(c0);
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
    const int xStart = std::max(0, ClampToInt(std::ceil(left - 0.5f)));
    const int xEnd = std::min(width_, ClampToInt(std::ceil(right - 0.5f)));
    if (xStart >= xEnd) continue;
    uint32_t* row = Row(y);
    if (uniform) {
      if (!blend || c0.a == 255) {
        std::fill(row + xStart, row + xEnd, Pack(c0.r, c0.g, c0.b, 255));
      } else {
        for (int x = xStart; x < xEnd; ++x) row[x] = Over(row[x], flat.rb, flat.g, flat.keep);
      }
      continue;
    }
    const float xc = static_cast<float>(xStart) + 0.5f;
    int fr = Fixed(r.At(xc, yc)), fg = Fixed(g.At(xc, yc)), fb = Fixed(b.At(xc, yc)), fa = Fixed(a.At(xc, yc));
    for (int x = xStart; x < xEnd; ++x) {
      row[x] = blend ? Over(row[x], Channel(fr), Channel(fg), Channel(fb), Channel(fa))
                     : Pack(Channel(fr), Channel(fg), Channel(fb), 255);
      fr += stepR;
      fg += stepG;
      fb += stepB;
      fa += stepA;
    }
  }
}

void SoftwareRaster::Rect(const DrawBatch::FilledRect& rect, bool blend) {
  const int x0 = std::max(0, ClampToInt(rect.x)), x1 = std::min(width_, ClampToInt(rect.x + rect.width));
  const int y0 = std::max(0, ClampToInt(rect.y)), y1 = std::min(height_, ClampToInt(rect.y + rect.height));
  const Rgba8 c = rect.color;
  if (x0 >= x1 || y0 >= y1 || (blend && c.a == 0)) return;
  const Blender over(c);
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = Row(y);
    if (!blend || c.a == 255) {
      std::fill(row + x0, row + x1, Pack(c.r, c.g, c.b, 255));
    } else {
      for (int x = x0; x < x1; ++x) row[x] = Over(row[x], over.rb, over.g, over.keep);
    }
  }
}

}  // namespace deepcast
