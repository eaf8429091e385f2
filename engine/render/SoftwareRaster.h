#pragma once
// Fills a batch's triangles and rectangles straight into a 32-bit ARGB picture in memory. The
// offscreen target draws its geometry this way, and so does a window drawn by SDL's software
// renderer (into the window's own surface): SDL's software renderer does the same job, but
// spends several times as long per pixel (a bounding-box walk and four divisions for every pixel
// of a shaded triangle, a scratch surface for every blended one), and a frame of a few hundred
// fish has to stay within a few milliseconds. Pixel centres are sampled with the usual top-left
// rule, so triangles sharing an edge neither leave a gap nor blend it twice. Blending matches
// SDL's on an opaque picture: colour = source × alpha + destination × (1 − alpha), alpha stays 255.
#include <cstdint>

#include "engine/render/DrawBatch.h"

namespace deepcast {

class SoftwareRaster {
 public:
  // `pixels` are rows of `pitch` bytes, 0xAARRGGBB words; not owned.
  SoftwareRaster(uint32_t* pixels, int width, int height, int pitch)
      : pixels_(pixels), width_(width), height_(height), pitch_(pitch) {}

  // Three indices a triangle, `count` indices in all.
  void Triangles(const DrawVertex* vertices, int vertexCount, const int* indices, int count, bool blend);
  void Rect(const DrawBatch::FilledRect& rect, bool blend);
  // Pixels a span fills at once: 1 is the plain reading the wider spans match to the bit, 4 takes
  // SSE2 (x86-64) and 8 AVX2 where the processor has it. Asked for more than the processor has, it
  // gives what it has; the widest is the default.
  void SetLanes(int lanes);
  static int MostLanes();

 private:
  void Triangle(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, bool blend);
  uint32_t* Row(int y) const {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels_) + static_cast<intptr_t>(y) * pitch_);
  }

  uint32_t* pixels_;
  int width_, height_, pitch_;
  int lanes_ = MostLanes();
};

}  // namespace deepcast
