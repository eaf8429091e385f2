#pragma once
// Read by: FishMeshes.cpp and WorldMeshes.cpp.
//
// Collects vertex-coloured triangles for the game's procedural meshes. Without a depth buffer
// triangles are drawn in the order they are added, so a builder adds what lies behind first
// (tail, fins) and what lies in front last (patterns, the eye).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Mesh.h"

namespace deepcast {

class MeshBuilder {
 public:
  static constexpr float kPi = 3.14159265f;

  int Vertex(const Vector3& p, const Color& c) {
    vertices_.push_back(p);
    colors_.push_back(c);
    return static_cast<int>(vertices_.size()) - 1;
  }
  int Vertex(const Vector2& p, const Color& c, float z = 0) { return Vertex(Vector3(p.x, p.y, z), c); }
  void Tri(int a, int b, int c) {
    triangles_.push_back(a);
    triangles_.push_back(b);
    triangles_.push_back(c);
  }
  void Quad(int a, int b, int c, int d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A flat triangle of one colour.
  void Triangle(Vector2 a, Vector2 b, Vector2 c, const Color& color, float z = 0) {
    Tri(Vertex(a, color, z), Vertex(b, color, z), Vertex(c, color, z));
  }
  // A convex outline (in order) filled as a fan from its first point.
  void Convex(const std::vector<Vector2>& outline, const Color& color, float z = 0) {
    if (outline.size() < 3) return;
    const int first = Vertex(outline[0], color, z);
    int previous = Vertex(outline[1], color, z);
    for (size_t i = 2; i < outline.size(); ++i) {
      const int next = Vertex(outline[i], color, z);
      Tri(first, previous, next);
      previous = next;
    }
  }
  // A convex outline filled from a centre of its own colour (a soft rim when the two differ).
  void Fan(Vector2 centre, const std::vector<Vector2>& outline, const Color& inner, const Color& rim, float z = 0) {
    const int c = Vertex(centre, inner, z);
    const int first = static_cast<int>(vertices_.size());
    for (const Vector2& p : outline) Vertex(p, rim, z);
    const int n = static_cast<int>(outline.size());
    for (int i = 0; i < n; ++i) Tri(c, first + i, first + (i + 1) % n);
  }
  void Disc(Vector2 centre, float radius, int segments, const Color& color, float z = 0) {
    Ellipse(centre, radius, radius, segments, color, color, z);
  }
  void Ellipse(Vector2 centre, float rx, float ry, int segments, const Color& inner, const Color& rim, float z = 0) {
    std::vector<Vector2> ring;
    for (int i = 0; i < segments; ++i) {
      const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      ring.emplace_back(centre.x + rx * std::cos(a), centre.y + ry * std::sin(a));
    }
    Fan(centre, ring, inner, rim, z);
  }
  // An axis-aligned rectangle from its lower-left corner, shaded from `bottom` up to `top`.
  void Rect(Vector2 lo, Vector2 hi, const Color& bottom, const Color& top, float z = 0) {
    Quad(Vertex(Vector2(lo.x, lo.y), bottom, z), Vertex(Vector2(hi.x, lo.y), bottom, z),
         Vertex(Vector2(hi.x, hi.y), top, z), Vertex(Vector2(lo.x, hi.y), top, z));
  }
  // A strip of thickness `width` along a polyline (a stalk, a rod, a spine).
  void Strip(const std::vector<Vector2>& points, float startWidth, float endWidth, const Color& start, const Color& end,
             float z = 0) {
    const size_t n = points.size();
    if (n < 2) return;
    int prevL = -1, prevR = -1;
    for (size_t i = 0; i < n; ++i) {
      const Vector2 along = i + 1 < n ? points[i + 1] - points[i] : points[i] - points[i - 1];
      const float len = std::sqrt(along.x * along.x + along.y * along.y);
      const Vector2 side = len > 1e-6f ? Vector2(-along.y / len, along.x / len) : Vector2(0, 1);
      const float t = static_cast<float>(i) / static_cast<float>(n - 1);
      const float w = 0.5f * (startWidth + (endWidth - startWidth) * t);
      const Color c = Color::Lerp(start, end, t);
      const int l = Vertex(points[i] + side * w, c, z), r = Vertex(points[i] - side * w, c, z);
      if (prevL >= 0) Quad(prevL, prevR, r, l);
      prevL = l;
      prevR = r;
    }
  }
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  std::vector<Vector3>& vertices() { return vertices_; }

  std::shared_ptr<Mesh> Finish(std::string name) {
    auto mesh = Mesh::Create(std::move(name));
    mesh->vertices = std::move(vertices_);
    mesh->colors = std::move(colors_);
    mesh->triangles = std::move(triangles_);
    vertices_.clear();
    colors_.clear();
    triangles_.clear();
    return mesh;
  }

 private:
  std::vector<Vector3> vertices_;
  std::vector<Color> colors_;
  std::vector<int> triangles_;
};

}  // namespace deepcast
