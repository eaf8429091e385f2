#include "engine/render/Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace deepcast {
namespace {

Color Shade(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Round shapes are measured in the box's smaller side so a disc stays a disc in a wide box.
struct Painter {
  const BoxMap& box;
  DrawBatch& batch;
  float ru, rv;  // one unit of the smaller side, in u and in v
  std::vector<Vector2> points;

  Painter(const BoxMap& b, DrawBatch& out) : box(b), batch(out) {
    const float side = std::max(std::min(b.width, b.height), 1e-4f);
    ru = side / std::max(b.width, 1e-4f);
    rv = side / std::max(b.height, 1e-4f);
  }
  int Segments(float r) const { return CircleSegments(r * std::min(box.pixelWidth() / ru, box.pixelHeight() / rv)); }

  // An ellipse round (cu, cv) with radii in smaller-side units, from angle a0 to a1 (radians).
  void Arc(float cu, float cv, float rx, float ry, float a0, float a1, int segments) {
    for (int i = 0; i <= segments; ++i) {
      const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(segments);
      points.push_back(box(cu + rx * ru * std::cos(a), cv + ry * rv * std::sin(a)));
    }
  }
  void Ellipse(float cu, float cv, float rx, float ry, const Color& c) {
    points.clear();
    const int n = Segments(std::max(rx, ry));
    Arc(cu, cv, rx, ry, 0, 2 * Mathf::kPi * (1.0f - 1.0f / static_cast<float>(n)), n - 1);
    batch.Convex(points.data(), static_cast<int>(points.size()), Rgba8::From(c));
  }
  void Disc(float cu, float cv, float r, const Color& c) { Ellipse(cu, cv, r, r, c); }
  void Ring(float cu, float cv, float outer, float inner, const Color& c) {
    const int n = Segments(outer);
    const Rgba8 rgba = Rgba8::From(c);
    batch.Begin(DrawBatch::Translucent(rgba));
    const int first = batch.vertexCount();
    for (int i = 0; i < n; ++i) {
      const float a = 2 * Mathf::kPi * static_cast<float>(i) / static_cast<float>(n);
      batch.Add(box(cu + outer * ru * std::cos(a), cv + outer * rv * std::sin(a)), rgba);
      batch.Add(box(cu + inner * ru * std::cos(a), cv + inner * rv * std::sin(a)), rgba);
    }
    for (int i = 0; i < n; ++i) {
      const int o0 = first + 2 * i, o1 = first + 2 * ((i + 1) % n);
      batch.Triangle(o0, o1, o1 + 1);
      batch.Triangle(o0, o1 + 1, o0 + 1);
    }
  }
  // A polygon given in box units (0..1 both ways).
  void Polygon(std::initializer_list<Vector2> uv, const Color& c) {
    points.clear();
    for (const Vector2& p : uv) points.push_back(box(p.x, p.y));
    batch.Convex(points.data(), static_cast<int>(points.size()), Rgba8::From(c));
  }
  // A bar from the centre outwards at angle a, between radii r0 and r1, `w` wide.
  void Spoke(float a, float r0, float r1, float w, const Color& c) {
    const float cx = std::cos(a), sy = std::sin(a), nx = -sy, ny = cx;
    auto at = [&](float r, float s) { return Vector2(0.5f + (cx * r + nx * s) * ru, 0.5f + (sy * r + ny * s) * rv); };
    Polygon({at(r0, -w / 2), at(r1, -w / 2), at(r1, w / 2), at(r0, w / 2)}, c);
  }
};

void Coin(Painter& p, const Color& tint) {
  const Color gold = Color(1.0f, 0.78f, 0.18f, 1) * tint;
  p.Disc(0.5f, 0.5f, 0.5f, Shade(gold, 0.72f));
  p.Disc(0.5f, 0.5f, 0.42f, gold);
  p.Ring(0.5f, 0.5f, 0.31f, 0.25f, Shade(gold, 0.8f));
  p.Ellipse(0.38f, 0.64f, 0.1f, 0.06f, Color(1, 1, 0.85f, 0.8f * tint.a));
}

void Gear(Painter& p, const Color& c) {
  constexpr int kTeeth = 8;
  for (int i = 0; i < kTeeth; ++i) {
    p.Spoke(2 * Mathf::kPi * static_cast<float>(i) / kTeeth, 0.3f, 0.5f, 0.16f, c);
  }
  p.Ring(0.5f, 0.5f, 0.38f, 0.15f, c);  // the hole in the middle is left undrawn
}

void Finger(Painter& p, const Color& c) {
  const Color edge = Shade(c, 0.8f);
  p.Polygon({{0.36f, 0.45f}, {0.56f, 0.45f}, {0.56f, 0.88f}, {0.36f, 0.88f}}, c);  // the pointing finger
  p.Disc(0.46f, 0.88f, 0.1f, c);
  p.Polygon({{0.24f, 0.08f}, {0.76f, 0.08f}, {0.8f, 0.5f}, {0.2f, 0.5f}}, c);  // the palm
  p.Polygon({{0.2f, 0.5f}, {0.28f, 0.3f}, {0.1f, 0.52f}, {0.06f, 0.62f}}, c);  // the thumb
  for (float u : {0.62f, 0.74f}) p.Disc(u, 0.5f, 0.07f, edge);                 // folded fingers
}

void Fish(Painter& p, const Color& c) {
  p.Polygon({{0.66f, 0.5f}, {0.98f, 0.8f}, {0.92f, 0.5f}, {0.98f, 0.2f}}, Shade(c, 0.85f));  // the tail
  p.Ellipse(0.42f, 0.5f, 0.34f, 0.22f, c);
  p.Disc(0.24f, 0.56f, 0.05f, Color(0.05f, 0.05f, 0.08f, c.a));
}

// An open book seen from the front: two pages fanning from the spine, with lines of text.
void Book(Painter& p, const Color& c) {
  const Color cover = Shade(c, 0.55f), page = c, line = Shade(c, 0.6f);
  p.Polygon({{0.04f, 0.14f}, {0.5f, 0.08f}, {0.5f, 0.8f}, {0.04f, 0.86f}}, cover);
  p.Polygon({{0.5f, 0.08f}, {0.96f, 0.14f}, {0.96f, 0.86f}, {0.5f, 0.8f}}, cover);
  p.Polygon({{0.09f, 0.2f}, {0.48f, 0.15f}, {0.48f, 0.86f}, {0.09f, 0.9f}}, page);
  p.Polygon({{0.52f, 0.15f}, {0.91f, 0.2f}, {0.91f, 0.9f}, {0.52f, 0.86f}}, page);
  for (float v : {0.36f, 0.5f, 0.64f, 0.78f}) {
    p.Polygon({{0.15f, v - 0.02f}, {0.43f, v - 0.05f}, {0.43f, v - 0.01f}, {0.15f, v + 0.02f}}, line);
    p.Polygon({{0.57f, v - 0.05f}, {0.85f, v - 0.02f}, {0.85f, v + 0.02f}, {0.57f, v - 0.01f}}, line);
  }
}

void Chevron(Painter& p, const Color& c) {
  // An upward chevron with a dark edge, so it reads on bright sky and on dark water alike.
  const Color edge(0.04f, 0.07f, 0.12f, 0.6f * c.a);
  p.Polygon({{0.5f, 1.0f}, {1.0f, 0.42f}, {1.0f, 0.16f}, {0.5f, 0.74f}}, edge);
  p.Polygon({{0.5f, 1.0f}, {0.5f, 0.74f}, {0.0f, 0.16f}, {0.0f, 0.42f}}, edge);
  p.Polygon({{0.5f, 0.94f}, {0.94f, 0.42f}, {0.94f, 0.24f}, {0.5f, 0.76f}}, c);
  p.Polygon({{0.5f, 0.94f}, {0.5f, 0.76f}, {0.06f, 0.24f}, {0.06f, 0.42f}}, c);
}

}  // namespace

BoxMap BoxMap::Sub(float u0, float v0, float u1, float v1) const {
  BoxMap out;
  out.bottomLeft = (*this)(u0, v0);
  out.bottomRight = (*this)(u1, v0);
  out.topRight = (*this)(u1, v1);
  out.topLeft = (*this)(u0, v1);
  out.width = width * (u1 - u0);
  out.height = height * (v1 - v0);
  return out;
}

bool IsBuiltInIcon(std::string_view name) {
  static constexpr std::array<std::string_view, 9> kNames = {"circle", "coin",    "gear", "finger", "fish",
                                                             "ring",   "chevron", "glow", "book"};
  return std::find(kNames.begin(), kNames.end(), name) != kNames.end();
}

void DrawIcon(std::string_view name, const BoxMap& box, const Color& color, DrawBatch& batch) {
  Painter p(box, batch);
  if (name == "circle") {
    p.Disc(0.5f, 0.5f, 0.5f, color);
  } else if (name == "ring") {
    p.Ring(0.5f, 0.5f, 0.5f, 0.38f, color);
  } else if (name == "coin") {
    Coin(p, color);
  } else if (name == "gear") {
    Gear(p, color);
  } else if (name == "finger") {
    Finger(p, color);
  } else if (name == "fish") {
    Fish(p, color);
  } else if (name == "book") {
    Book(p, color);
  } else if (name == "chevron") {
    Chevron(p, color);
  } else if (name == "glow") {
    const Vector2 centre = box(0.5f, 0.5f);
    const float radius = 0.5f * std::min(box.pixelWidth(), box.pixelHeight());
    batch.SoftDisc(centre, radius, Rgba8::From(color), CircleSegments(radius));
  } else {
    DrawRoundedBox(box, 0.2f, color, batch);
  }
}

void DrawRoundedBox(const BoxMap& box, float cornerFraction, const Color& color, DrawBatch& batch) {
  Painter p(box, batch);
  // Corner radius in smaller-side units, then placed in box units on each axis.
  const float r = Mathf::Clamp(cornerFraction, 0.0f, 0.5f);
  const float ur = r * p.ru, vr = r * p.rv;
  // A cross of three rectangles and a quarter disc in each corner: the big parts stay plain
  // rectangles, which the software renderer fills (and blends) fastest.
  p.Polygon({{ur, 0}, {1 - ur, 0}, {1 - ur, 1}, {ur, 1}}, color);
  if (vr < 0.5f) {
    p.Polygon({{0, vr}, {ur, vr}, {ur, 1 - vr}, {0, 1 - vr}}, color);
    p.Polygon({{1 - ur, vr}, {1, vr}, {1, 1 - vr}, {1 - ur, 1 - vr}}, color);
  }
  if (r <= 0) return;
  const int n = std::max(2, p.Segments(r) / 4);
  const float q = 0.5f * Mathf::kPi;
  const Vector2 centres[4] = {{1 - ur, 1 - vr}, {ur, 1 - vr}, {ur, vr}, {1 - ur, vr}};
  for (int corner = 0; corner < 4; ++corner) {
    p.points.clear();
    p.points.push_back(box(centres[corner].x, centres[corner].y));
    p.Arc(centres[corner].x, centres[corner].y, r, r, q * static_cast<float>(corner),
          q * static_cast<float>(corner + 1), n);
    batch.Convex(p.points.data(), static_cast<int>(p.points.size()), Rgba8::From(color));
  }
}

}  // namespace deepcast
