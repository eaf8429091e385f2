#pragma once
// An axis-aligned box, kept as centre and full size. Colliders and renderers report theirs in world
// space, so the game can measure a model (a trophy's width, say) without knowing how it is drawn.
#include "engine/math/Vector3.h"

namespace deepcast {

struct Bounds {
  Vector3 center{};
  Vector3 size{};

  constexpr Bounds() = default;
  constexpr Bounds(const Vector3& center, const Vector3& size) : center(center), size(size) {}

  static constexpr Bounds FromMinMax(const Vector3& min, const Vector3& max) { return {(min + max) * 0.5f, max - min}; }

  constexpr Vector3 extents() const { return size * 0.5f; }
  constexpr Vector3 min() const { return center - extents(); }
  constexpr Vector3 max() const { return center + extents(); }
  constexpr void SetMinMax(const Vector3& lo, const Vector3& hi) { *this = FromMinMax(lo, hi); }

  // Grows the box just enough to hold the point (or the other box).
  constexpr void Encapsulate(const Vector3& point) {
    SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point));
  }
  constexpr void Encapsulate(const Bounds& other) {
    SetMinMax(Vector3::Min(min(), other.min()), Vector3::Max(max(), other.max()));
  }
  constexpr bool Contains(const Vector3& p) const {
    const Vector3 lo = min(), hi = max();
    return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
  }
  constexpr bool Intersects(const Bounds& o) const {
    const Vector3 a = min(), b = max(), c = o.min(), d = o.max();
    return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
  }
};

constexpr bool operator==(const Bounds& a, const Bounds& b) { return a.center == b.center && a.size == b.size; }

}  // namespace deepcast
