/*
 * Turns a collider's local settings and its transform into a world-space shape, and answers bounds
 * and nearest-point questions from that shape. Each WorldShape override applies position, rotation
 * and scale, so the code using the result has no scale left to handle. Bounds and ClosestPoint
 * work the shape out afresh on each call and keep nothing. Enabling adds the collider to the
 * physics world, and disabling or destroying takes it out through world_.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/ShapeTouch.h"

namespace deepcast {
namespace {
Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float MaxOf(const Vector3& v) { return std::fmax(v.x, std::fmax(v.y, v.z)); }
}  // namespace

Collider::Collider(const Collider& other) : Component(other), stayTag(other.stayTag), isTrigger_(other.isTrigger_) {}

Collider::~Collider() {
  // The derived collider is already destroyed at this point, so its size settings and WorldShape
  // override can no longer be used.
  if (world_) world_->RemoveCollider(*this, false);
}

void Collider::OnEnable() { engine().System<PhysicsWorld>().AddCollider(*this); }

void Collider::OnDisable() {
  if (world_) world_->RemoveCollider(*this);
}

void Collider::OnDestroy() {
  if (world_) world_->RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  Rigidbody* body = sceneObject().GetComponentInParent<Rigidbody>();
  // A body without a physics record counts as none; the search does not go on to another one
  // higher up.
  return body && body->physicsRecord() ? body : nullptr;
}

Bounds Collider::bounds() const {
  const ColliderShape s = WorldShape();
  Vector3 extents;
  switch (s.kind) {
    case ColliderShape::Kind::Sphere: extents = Vector3(s.radius, s.radius, s.radius); break;
    case ColliderShape::Kind::Box:
      // Each turned half edge adds its absolute reach along the world axes. A box with half
      // extents of 1 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
      extents = Abs(s.rotation * Vector3::right()) * s.halfExtents.x +
                Abs(s.rotation * Vector3::up()) * s.halfExtents.y +
                Abs(s.rotation * Vector3::forward()) * s.halfExtents.z;
      break;
    case ColliderShape::Kind::Capsule:
      extents = Abs(detail::CapsuleHalfSegment(s)) + Vector3(s.radius, s.radius, s.radius);
      break;
  }
  return Bounds(s.center, extents * 2.0f);
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
  const ColliderShape s = WorldShape();
  auto towardsBall = [&](const Vector3& c) {
    const Vector3 d = point - c;
    const float len = d.magnitude();
    // A point inside is its own answer. The test also catches a length of zero before the
    // division.
    return len <= s.radius ? point : c + d * (s.radius / len);
  };
  switch (s.kind) {
    case ColliderShape::Kind::Sphere: return towardsBall(s.center);
    case ColliderShape::Kind::Box: {
      const Vector3 local = Quaternion::Inverse(s.rotation) * (point - s.center);
      const Vector3 h = s.halfExtents;
      const Vector3 clamped(Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y),
                            Mathf::Clamp(local.z, -h.z, h.z));
      // An unclamped point lies inside and is returned as given, without the rounding of a turn
      // there and back.
      return clamped == local ? point : s.center + s.rotation * clamped;
    }
    case ColliderShape::Kind::Capsule: {
      Vector3 a, b;
      detail::CapsuleCore(s, a, b);
      const Vector3 ab = b - a;
      const float len2 = ab.sqrMagnitude();
      // A capsule with no straight part has len2 of zero; its single core point is used instead of
      // dividing by it.
      const float t = len2 > 0 ? Mathf::Clamp01(Vector3::Dot(point - a, ab) / len2) : 0.0f;
      // The nearest point on the core segment becomes the centre of a ball, which reduces the
      // capsule to the sphere case.
      return towardsBall(a + ab * t);
    }
  }
  return point;
}

// A shape centred on its object is at the object's position, which the transform keeps once
// worked out; only another centre is carried down the parents. (The two ways agree but for the
// sign a zero may take, which no test of shapes can tell apart.)
Vector3 detail::CentreOf(const Transform& t, const Vector3& center) {
  constexpr Vector3 kOrigin{};
  // The comparison is by bits, so a centre holding a negative zero takes the longer way below.
  if (std::memcmp(&center, &kOrigin, sizeof(Vector3)) == 0) return t.position();
  return t.TransformPoint(center);
}

namespace {
using detail::CentreOf;
}  // namespace

ColliderShape SphereCollider::WorldShape() const {
  const Transform& t = transform();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = CentreOf(t, center);
  s.rotation = t.rotation();
  // A sphere stays round under uneven scale by following the largest axis: radius 0.5 at scale (1,
  // 2, 3) becomes 1.5.
  s.radius = std::fabs(radius) * MaxOf(Abs(t.lossyScale()));
  return s;
}

ColliderShape BoxCollider::WorldShape() const {
  const Transform& t = transform();
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = CentreOf(t, center);
  s.rotation = t.rotation();
  // The absolute value keeps half extents from going negative under a mirroring scale: size 1 at
  // scale -2 gives 1.
  s.halfExtents = Abs(Vector3::Scale(size, t.lossyScale())) * 0.5f;
  return s;
}

ColliderShape CapsuleCollider::WorldShape() const {
  const Transform& t = transform();
  const Vector3 scale = Abs(t.lossyScale());
  const int axis = direction;
  // A direction other than 0, 1 or 2 is read as y, which also keeps the scale[dir] index below in
  // range.
  const int dir = axis == 0 || axis == 2 ? axis : 1;
  // The radius follows the larger of the two scales across the long axis.
  const float across =
      dir == 0 ? std::fmax(scale.y, scale.z) : (dir == 1 ? std::fmax(scale.x, scale.z) : std::fmax(scale.x, scale.y));
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = CentreOf(t, center);
  s.rotation = t.rotation();
  s.direction = dir;
  s.radius = std::fabs(radius) * across;
  // Half the full height less one cap: height 2 and radius 0.5 leave 0.5, while height 0.8 would
  // give -0.1 and is held at 0, a sphere.
  s.halfSegment = std::fmax(0.0f, std::fabs(height) * scale[dir] * 0.5f - s.radius);
  return s;
}

}  // namespace deepcast
