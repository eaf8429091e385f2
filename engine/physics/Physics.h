#pragma once
// Scene queries and world settings, reaching the current engine's PhysicsWorld.
// Layer masks are bit masks: layer n is 1 << n.
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class Collider;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
};

class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  static constexpr int kAllLayers = ~0;
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  // The nearest collider along the ray within maxDistance. A ray that starts inside a shape
  // does not hit that shape. Trigger colliders are hit unless hitTriggers is false.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Mathf::kInfinity, int layerMask = kDefaultRaycastLayers,
                      bool hitTriggers = true);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Mathf::kInfinity,
                      int layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
  // Every collider touching the sphere, triggers included, in creation order.
  static std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask = kAllLayers);

  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);

  static Vector3 gravity();
  static void SetGravity(const Vector3& g);
};

}  // namespace deepcast
