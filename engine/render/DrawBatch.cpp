/*
 * Breaks 2D shapes into pixel-aligned rectangles and indexed triangles. Quad, Rect and Segment end
 * in Convex, which tries FillRect for four-cornered shapes of one colour and otherwise emits a
 * triangle fan; VerticalGradient stacks FillRect bands, while discs and rings build their own
 * triangles. Each shape begins a run, stating whether it is translucent, before it adds geometry,
 * and its indices count from its own first vertex.
 */
#include "engine/render/DrawBatch.h"

#include <algorithm>
#include <cmath>

namespace deepcast {

// A radius of 10 gives 6, raised to 8; 50 gives 30; 200 gives 120, cut to 64.
int CircleSegments(float radiusPixels) { return std::clamp(static_cast<int>(radiusPixels * 0.6f), 8, 64); }

void DrawBatch::FillRect(float x0, float y0, float x1, float y1, Rgba8 color) {
  // Rounded to the pixel centres a triangle would cover, so a rectangle lands where its
  // triangles would have.
  const float left = std::round(std::min(x0, x1)), right = std::round(std::max(x0, x1));
  const float top = std::round(std::min(y0, y1)), bottom = std::round(std::max(y0, y1));
  // Tested after rounding and before a run begins: x from 10.4 to 12.6 becomes 10 to 13, but 10.1
  // to 10.4 collapses to nothing and leaves no empty run.
  if (right <= left || bottom <= top) return;
  BeginRun(true, Translucent(color));
  rects.push_back({left, top, right - left, bottom - top, color});
}

// Accepts corners in order around the shape, with the first edge either horizontal or vertical. In
// both cases p[0] and p[2] are opposite corners, which is all FillRect needs. The result is true
// even if FillRect drops the shape as too thin, so the caller does not draw it as triangles
// instead.
bool DrawBatch::AsRect(const Vector2* p, Rgba8 color) {
  constexpr float kHair = 1e-3f;
  auto near = [](float a, float b) { return std::abs(a - b) < kHair; };
  const bool sidesUpright =
      near(p[0].x, p[3].x) && near(p[1].x, p[2].x) && near(p[0].y, p[1].y) && near(p[2].y, p[3].y);
  const bool sidesAcross = near(p[0].y, p[3].y) && near(p[1].y, p[2].y) && near(p[0].x, p[1].x) && near(p[2].x, p[3].x);
  if (!sidesUpright && !sidesAcross) return false;
  FillRect(p[0].x, p[0].y, p[2].x, p[2].y, color);
  return true;
}

void DrawBatch::Convex(const Vector2* points, int count, const Rgba8* colors) {
  if (count < 3) return;
  bool blended = false, uniform = true;
  for (int i = 0; i < count; ++i) {
    // One translucent corner makes the whole shape blended. A rectangle stores a single colour, so
    // differing corners rule out the shortcut below.
    blended = blended || Translucent(colors[i]);
    uniform = uniform && colors[i].r == colors[0].r && colors[i].g == colors[0].g && colors[i].b == colors[0].b &&
              colors[i].a == colors[0].a;
  }
  if (count == 4 && uniform && AsRect(points, colors[0])) return;
  Begin(blended);
  const int first = vertexCount();
  for (int i = 0; i < count; ++i) Add(points[i], colors[i]);
  // A fan around the first point: five points give (0,1,2), (0,2,3) and (0,3,4). It covers the
  // outline correctly only if the points are convex and in order.
  for (int i = 1; i + 1 < count; ++i) Triangle(first, first + i, first + i + 1);
}

void DrawBatch::Convex(const Vector2* points, int count, Rgba8 color) {
  if (count < 3) return;
  if (count == 4 && AsRect(points, color)) return;
  Begin(Translucent(color));
  const int first = vertexCount();
  for (int i = 0; i < count; ++i) Add(points[i], color);
  for (int i = 1; i + 1 < count; ++i) Triangle(first, first + i, first + i + 1);
}

void DrawBatch::Quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Rgba8 color) {
  const Vector2 corners[4] = {a, b, c, d};
  Convex(corners, 4, color);
}

void DrawBatch::Rect(float x, float y, float width, float height, Rgba8 color) {
  Quad({x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}, color);
}

void DrawBatch::VerticalGradient(float x, float y, float width, float height, Rgba8 top, Rgba8 bottom) {
  if (width <= 0 || height <= 0) return;
  const int steps = std::max({std::abs(top.r - bottom.r), std::abs(top.g - bottom.g), std::abs(top.b - bottom.b),
                              std::abs(top.a - bottom.a), 1});
  const int rows = std::max(1, static_cast<int>(std::lround(height)));
  // One band per step of the fastest-changing channel, but no more than the rows available: a
  // difference of 40 over 200 pixels gives 40 bands of 5 rows, over 20 pixels only 20 bands.
  const int bands = std::min(steps, rows);
  const float x0 = std::round(x), x1 = std::round(x + width);
  if (x1 <= x0) return;
  // The subtraction is done in int, so a falling channel works, and t within 0 to 1 keeps the
  // result in a byte.
  auto mix = [](uint8_t a, uint8_t b, float t) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
  float edge = std::round(y);
  for (int i = 0; i < bands; ++i) {
    // Whole rows, so neighbouring bands neither gap nor overlap.
    const float next = std::round(y + height * static_cast<float>(i + 1) / static_cast<float>(bands));
    // Rounding can leave a band without a row. The edge then stays put and the next band starts
    // from it, so no gap opens.
    if (next <= edge) continue;
    // Dividing by bands - 1 makes the first band exactly the top colour and the last exactly the
    // bottom one; a lone band takes the midpoint.
    const float t = bands > 1 ? static_cast<float>(i) / static_cast<float>(bands - 1) : 0.5f;
    const Rgba8 c{mix(top.r, bottom.r, t), mix(top.g, bottom.g, t), mix(top.b, bottom.b, t), mix(top.a, bottom.a, t)};
    FillRect(x0, edge, x1, next, c);
    edge = next;
  }
}

void DrawBatch::Disc(Vector2 centre, float radius, Rgba8 color, int segments) {
  if (radius <= 0) return;
  segments = std::max(segments, 3);
  Begin(Translucent(color));
  const int middle = Add(centre, color);
  const float step = 2.0f * Mathf::kPi / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    const float a = step * static_cast<float>(i);
    Add({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, color);
  }
  // Rim vertices follow the centre, and the modulo closes the circle: with 8 segments the last
  // slice is middle, middle + 8, middle + 1.
  for (int i = 0; i < segments; ++i) Triangle(middle, middle + 1 + i, middle + 1 + (i + 1) % segments);
}

void DrawBatch::SoftDisc(Vector2 centre, float radius, Rgba8 color, int segments) {
  if (radius <= 0 || color.a == 0) return;
  segments = std::max(segments, 6);
  // Blended even for an opaque colour, because the rim fades to zero alpha.
  Begin(true);
  // The centre, a ring at 40 % of the radius at about half the strength, and a clear rim: the
  // fall-off reads as round light rather than as a cone.
  constexpr float kInner = 0.4f;
  // An alpha of 200 becomes 110 on the inner ring.
  const Rgba8 middle{color.r, color.g, color.b, static_cast<uint8_t>(std::lround(color.a * 0.55f))};
  const Rgba8 rim{color.r, color.g, color.b, 0};
  const int centreIndex = Add(centre, color);
  const float step = 2.0f * Mathf::kPi / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    const float a = step * static_cast<float>(i);
    const Vector2 d(std::cos(a), std::sin(a));
    Add(centre + d * (radius * kInner), middle);
    Add(centre + d * radius, rim);
  }
  for (int i = 0; i < segments; ++i) {
    // Each spoke adds its inner vertex and then its rim vertex, so in0 + 1 is the rim point beside
    // in0. A slice is one triangle from the centre to the inner ring and two for the band outside
    // it.
    const int in0 = centreIndex + 1 + 2 * i, in1 = centreIndex + 1 + 2 * ((i + 1) % segments);
    Triangle(centreIndex, in0, in1);
    Triangle(in0, in0 + 1, in1 + 1);
    Triangle(in0, in1 + 1, in1);
  }
}

void DrawBatch::Ring(Vector2 centre, float outerRadius, float innerRadius, Rgba8 color, int segments) {
  if (outerRadius <= 0) return;
  // Without a hole the inner vertices would fall on the centre or cross it, so a disc is drawn
  // instead.
  if (innerRadius <= 0) {
    Disc(centre, outerRadius, color, segments);
    return;
  }
  segments = std::max(segments, 3);
  Begin(Translucent(color));
  const int first = vertexCount();
  const float step = 2.0f * Mathf::kPi / static_cast<float>(segments);
  for (int i = 0; i < segments; ++i) {
    const float c = std::cos(step * static_cast<float>(i)), s = std::sin(step * static_cast<float>(i));
    Add({centre.x + outerRadius * c, centre.y + outerRadius * s}, color);
    Add({centre.x + innerRadius * c, centre.y + innerRadius * s}, color);
  }
  for (int i = 0; i < segments; ++i) {
    // Outer vertices sit at even offsets from first and inner ones at odd offsets; each slice is a
    // four-sided piece split along o0 to i1.
    const int o0 = first + 2 * i, i0 = o0 + 1;
    const int o1 = first + 2 * ((i + 1) % segments), i1 = o1 + 1;
    Triangle(o0, o1, i1);
    Triangle(o0, i1, i0);
  }
}

void DrawBatch::Segment(Vector2 a, Vector2 b, float width, Rgba8 color) {
  const Vector2 d = b - a;
  const float length = d.magnitude();
  // A zero length must leave before the division below.
  if (length <= 0 || width <= 0) return;
  // The perpendicular is as long as d, so this scales it to half the width: from (0,0) to (10,0)
  // with width 4, the corners lie 2 to either side. The ends are flat and stop at a and b.
  const Vector2 n = Vector2::Perpendicular(d) * (0.5f * width / length);
  Quad(a + n, b + n, b - n, a - n, color);
}

}  // namespace deepcast
