/*
 * Decides whether two collider shapes touch by comparing a squared distance with the squared sum
 * of their radii, so no square root is taken. A capsule counts as every point within its radius of
 * a core segment, which reduces capsule tests to point or segment distances. ShapesTouch picks the
 * formula from the two kinds, and pairs without one here come back as AskBullet.
 */
#include "engine/physics/internal/ShapeTouch.h"

#include "engine/math/Mathf.h"

namespace deepcast::detail {
namespace {
using Kind = ColliderShape::Kind;

// Below this squared length a segment is a point.
constexpr float kPointSegment = 1e-12f;

float PointSegmentDistance2(const Vector3& point, const Vector3& p, const Vector3& q) {
  const Vector3 pq = q - p;
  const float length2 = pq.sqrMagnitude();
  // A segment shorter than the limit keeps t at 0 and is measured from p, which avoids dividing by
  // a length near zero.
  const float t = length2 > kPointSegment ? Mathf::Clamp01(Vector3::Dot(point - p, pq) / length2) : 0.0f;
  return (p + pq * t - point).sqrMagnitude();
}

// The closest points of two segments: s along the first, t along the second, each kept in 0..1
// (when the best s for a clamped t falls outside, s is clamped and t found again from it).
float SegmentSegmentDistance2(const Vector3& p1, const Vector3& q1, const Vector3& p2, const Vector3& q2) {
  const Vector3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  const float a = d1.sqrMagnitude(), e = d2.sqrMagnitude(), f = Vector3::Dot(d2, r);
  float s = 0, t = 0;
  if (a <= kPointSegment && e <= kPointSegment) return r.sqrMagnitude();
  if (a <= kPointSegment) {
    t = Mathf::Clamp01(f / e);
  } else {
    const float c = Vector3::Dot(d1, r);
    if (e <= kPointSegment) {
      s = Mathf::Clamp01(-c / a);
    } else {
      const float b = Vector3::Dot(d1, d2);
      const float denom = a * e - b * b;  // zero for parallel segments: any s will do, so 0
      s = denom > 0 ? Mathf::Clamp01((b * f - c * e) / denom) : 0.0f;
      t = (b * s + f) / e;
      // From (0,0,0)-(4,0,0) to (1,1,0)-(1,3,0), s is 0.25 and t is -0.5; t becomes 0, s stays
      // 4/16, and the squared distance is 1.
      if (t < 0) {
        t = 0;
        s = Mathf::Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Mathf::Clamp01((b - c) / a);
      }
    }
  }
  return ((p1 + d1 * s) - (p2 + d2 * t)).sqrMagnitude();
}

// Works in the box's own frame, where clamping the centre to the half extents gives the nearest
// point of the box. A centre inside is its own nearest point, so the distance is 0 and it touches.
bool SphereTouchesBox(const Vector3& centre, float radius, const ColliderShape& box) {
  const Vector3 local = Quaternion::Inverse(box.rotation) * (centre - box.center);
  const Vector3& h = box.halfExtents;
  const Vector3 nearest(Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y),
                        Mathf::Clamp(local.z, -h.z, h.z));
  return (local - nearest).sqrMagnitude() <= radius * radius;
}

Touch Of(bool touching) { return touching ? Touch::Yes : Touch::No; }

}  // namespace

Vector3 CapsuleHalfSegment(const ColliderShape& s) {
  // Any direction other than 0 or 2 means the y axis.
  const Vector3 axis = s.direction == 0 ? Vector3::right() : (s.direction == 2 ? Vector3::forward() : Vector3::up());
  return s.rotation * axis * s.halfSegment;
}

void CapsuleCore(const ColliderShape& s, Vector3& a, Vector3& b) {
  const Vector3 half = CapsuleHalfSegment(s);
  a = s.center - half;
  b = s.center + half;
}

Touch ShapesTouch(const ColliderShape& a, const ColliderShape& b) {
  // Puts the sphere first, so the switch below needs one order only; the swapped call cannot swap
  // again, its first shape being a sphere.
  if (a.kind != Kind::Sphere && b.kind == Kind::Sphere) return ShapesTouch(b, a);
  if (a.kind == Kind::Sphere) {
    switch (b.kind) {
      case Kind::Sphere: {
        const float reach = a.radius + b.radius;
        return Of((a.center - b.center).sqrMagnitude() <= reach * reach);
      }
      case Kind::Box: return Of(SphereTouchesBox(a.center, a.radius, b));
      case Kind::Capsule: {
        Vector3 p, q;
        CapsuleCore(b, p, q);
        const float reach = a.radius + b.radius;
        return Of(PointSegmentDistance2(a.center, p, q) <= reach * reach);
      }
    }
  }
  if (a.kind == Kind::Capsule && b.kind == Kind::Capsule) {
    Vector3 p1, q1, p2, q2;
    CapsuleCore(a, p1, q1);
    CapsuleCore(b, p2, q2);
    const float reach = a.radius + b.radius;
    return Of(SegmentSegmentDistance2(p1, q1, p2, q2) <= reach * reach);
  }
  return Touch::AskBullet;
}

}  // namespace deepcast::detail
