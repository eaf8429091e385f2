/*
 * Forwards each static physics call to the current engine's PhysicsWorld, looked up anew every
 * time so no pointer outlives its engine; with no engine current, queries find nothing and
 * settings are dropped.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/WorldImpl.h"

namespace deepcast {
namespace {
// Scripts ask with no object at hand, so the rays go to the engine that is running.
PhysicsWorld* World() { return Engine::HasCurrent() ? &Engine::Current().System<PhysicsWorld>() : nullptr; }
}  // namespace

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, bool hitTriggers) {
  PhysicsWorld* w = World();
  // Without a world this is false and `hit` keeps whatever the caller had in it.
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      bool hitTriggers) {
  RaycastHit hit;
  // The RaycastHit as third argument selects the overload above; the hit details are then
  // discarded.
  return Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& center, float radius, int layerMask) {
  PhysicsWorld* w = World();
  return w ? w->OverlapSphere(center, radius, layerMask) : std::vector<Collider*>{};
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  if (PhysicsWorld* w = World()) w->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  PhysicsWorld* w = World();
  // False means the pair collides, which is also the answer without a world or for a layer outside
  // 0..31.
  return w && w->GetIgnoreLayerCollision(layerA, layerB);
}

Vector3 Physics::gravity() {
  PhysicsWorld* w = World();
  // With no world to ask, callers still get a usable downward pull rather than zero.
  return w ? w->gravity() : Vector3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const Vector3& g) {
  if (PhysicsWorld* w = World()) w->SetGravity(g);
}

}  // namespace deepcast
