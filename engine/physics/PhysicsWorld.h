#pragma once
// The physics world of one engine, created on first use through Engine::System<PhysicsWorld>().
// Each fixed step, after every FixedUpdate:
//   1. hand-moved transforms move their bodies; kinematic bodies follow their transforms;
//   2. our drag, then the queued forces, change the dynamic bodies' velocities;
//   3. the simulation advances by exactly one step of dt;
//   4. dynamic bodies write their pose to their transforms;
//   5. trigger overlaps are found and OnTriggerEnter/Stay/Exit delivered.
// Bodies never sleep. Everything here runs on the main thread.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

namespace deepcast {

class Rigidbody;
class Collider;
class CharacterJoint;

class PhysicsWorld : public EngineSystem {
 public:
  static constexpr int kLayerCount = 32;

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  int order() const override { return -100; }
  void OnFixedStep(float dt) override;

  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& g) { gravity_ = g; }

  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  bool LayersCollide(int layerA, int layerB) const;
  bool EveryLayerCollides() const { return everyLayerCollides_; }

  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
               bool hitTriggers);
  std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, int layerMask);

  // Component side: called from the components' enable and disable hooks.
  void AddBody(Rigidbody& body);
  void RemoveBody(Rigidbody& body);
  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider, bool sendExits = true);
  void AddJoint(CharacterJoint& joint);
  void RemoveJoint(CharacterJoint& joint);
  // Brings bodies, shapes and joints in line with the components (after adds, removals,
  // reparenting or changed shape fields). A query object that only moved is left for the step,
  // or the next query that can see it, to place.
  void Refresh();
  // The per-mask collider lists and the trigger list, each against the same list made afresh.
  std::string StaleCache() const override;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  void DeliverTriggers();
  // Brings in line what a ray or overlap query against `layerMask` can see.
  void PrepareQuery(int layerMask);
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  unsigned int layerMasks_[kLayerCount];
  bool everyLayerCollides_ = true;        // no pair of layers ignored: the matrix need not be read
  unsigned long long layersVersion_ = 0;  // bumped whenever the matrix changes
  std::unique_ptr<Impl> impl_;
};

}  // namespace deepcast
