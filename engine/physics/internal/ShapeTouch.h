#pragma once
// Private to engine/physics: whether two collider shapes touch, worked out directly for the pairs
// that have a closed form. Bullet's contact test answers the same question by measuring how deep
// the shapes overlap (an expanding-polytope search for a sphere deep inside a box, the sea holding
// every fish), which triggers never need.
#include "engine/physics/Collider.h"

namespace deepcast::detail {

enum class Touch { No, Yes, AskBullet };

// Sphere with sphere, box or capsule, and capsule with capsule, exactly (touching counts); box with
// box or capsule is left to Bullet.
Touch ShapesTouch(const ColliderShape& a, const ColliderShape& b);

}  // namespace deepcast::detail
