#pragma once
// Coloured triangles in screen pixels, collected by the painters and handed to the backend in one
// call. A frame keeps reusing the same batch, so after the first frames nothing is allocated.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace deepcast {

struct Rgba8 {
  uint8_t r = 255, g = 255, b = 255, a = 255;

  static Rgba8 From(const Color& c) {
    const auto bytes = c.ToBytes();
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
  }
};

// Laid out as the backend's vertex colour expects: position, then four colour bytes.
struct DrawVertex {
  float x = 0, y = 0;
  Rgba8 color;
};

// A batch keeps its work in runs, in drawing order: triangles, or plain upright rectangles (which
// SDL's software renderer fills many times faster than the same two triangles), each either
// blending with what lies below or simply covering it (the software renderer blends every
// triangle through a scratch surface of its own, so opaque work is worth telling apart). Every
// primitive below picks its run itself; code that adds raw vertices and triangles calls Begin first
// (or gets a blended run, which is right for any colour, only slower).
class DrawBatch {
 public:
  struct Run {
    bool rects;
    bool blended;
    int first;  // into indices, or into rects
  };
  struct FilledRect {
    float x, y, width, height;  // whole pixels
    Rgba8 color;
  };

  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  std::vector<FilledRect> rects;
  std::vector<Run> runs;

  void Clear() {
    vertices.clear();
    indices.clear();
    rects.clear();
    runs.clear();
  }
  // Starts a run of blended or opaque triangles, unless the current run is of that kind already.
  void Begin(bool blended) { BeginRun(false, blended); }
  static bool Translucent(Rgba8 c) { return c.a < 255; }
  bool empty() const { return indices.empty() && rects.empty(); }
  int vertexCount() const { return static_cast<int>(vertices.size()); }
  // Rectangles count as the two triangles they stand for.
  int triangleCount() const { return static_cast<int>(indices.size() / 3 + 2 * rects.size()); }

  int Add(Vector2 p, Rgba8 c) {
    vertices.push_back({p.x, p.y, c});
    return static_cast<int>(vertices.size()) - 1;
  }
  void Triangle(int a, int b, int c) {
    // Triangles never slip into a run of rectangles, whoever forgot to begin their run.
    if (runs.empty() || runs.back().rects) BeginRun(false, true);
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
  }

  // A convex polygon, fanned from its first point; one colour per point, or one for all.
  void Convex(const Vector2* points, int count, const Rgba8* colors);
  void Convex(const Vector2* points, int count, Rgba8 color);
  // Corners in order round the quad.
  void Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Rgba8 color);
  void Rect(float x, float y, float width, float height, Rgba8 color);
  // A rectangle whose top edge is `top` and bottom edge `bottom`, blended from one to the other.
  // Drawn as bands of one colour each, a level apart at most, on whole pixel rows: plain
  // rectangles are what the software renderer fills fastest.
  void VerticalGradient(float x, float y, float width, float height, Rgba8 top, Rgba8 bottom);
  void Disc(Vector2 centre, float radius, Rgba8 color, int segments);
  // A disc of `color` at its centre fading to clear at its edge (a glow, a halo), with no hard rim.
  void SoftDisc(Vector2 centre, float radius, Rgba8 color, int segments);
  // A band between two radii, for rings and coin rims.
  void Ring(Vector2 centre, float outerRadius, float innerRadius, Rgba8 color, int segments);
  // A band of `width` pixels from a to b.
  void Segment(Vector2 a, Vector2 b, float width, Rgba8 color);
  // An upright rectangle of one colour, snapped to whole pixels.
  void FillRect(float x0, float y0, float x1, float y1, Rgba8 color);

 private:
  void BeginRun(bool rectangles, bool blended) {
    if (runs.empty() || runs.back().rects != rectangles || runs.back().blended != blended) {
      runs.push_back({rectangles, blended, static_cast<int>(rectangles ? rects.size() : indices.size())});
    }
  }
  // Takes a quad as a rectangle when it is one (of one colour, upright to within a hair).
  bool AsRect(const Vector2* p, Rgba8 color);
};

// Segments that keep a circle of this many pixels across looking round without wasting triangles.
int CircleSegments(float radiusPixels);

}  // namespace deepcast
