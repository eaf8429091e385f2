#pragma once
// Private to engine/physics: whether two collider shapes touch, worked out directly for the pairs
// that have a closed form. Bullet's contact test answers the same question by measuring how deep
// the shapes overlap (an expanding-polytope search for a sphere deep inside a box, the sea holding
// every fish), which triggers never need.
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"

namespace deepcast::detail {

enum class Touch { No, Yes, AskBullet };

// Where a shape with local centre `center` on transform `t` has its middle in the world: the
// ColliderShape::center every collider's WorldShape gives (Collider.cpp).
Vector3 CentreOf(const Transform& t, const Vector3& center);

// Half a capsule's core segment, from its centre towards one end, in world space.
Vector3 CapsuleHalfSegment(const ColliderShape& s);
// The capsule's core segment, from a to b.
void CapsuleCore(const ColliderShape& s, Vector3& a, Vector3& b);

// Sphere with sphere, box or capsule, and capsule with capsule, exactly (touching counts); box with
// box or capsule is left to Bullet.
Touch ShapesTouch(const ColliderShape& a, const ColliderShape& b);

}  // namespace deepcast::detail
