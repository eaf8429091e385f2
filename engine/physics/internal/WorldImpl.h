#pragma once
// Private to engine/physics: the Bullet side of the physics world.
//
// Two Bullet worlds live here. The dynamics world holds one btRigidBody per Rigidbody (a
// compound of its solid colliders) and one static object per solid collider without a body.
// The query world holds one object per enabled collider, triggers included, placed where its
// transform is; ray casts, sphere overlaps and trigger overlaps are asked of it, so queries
// see every collider on its own, with its own layer and trigger flag.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace deepcast::detail {

enum RecordKind : int { kBodyRecord = 1, kColliderRecord = 2 };

struct BodyRecord;

struct ColliderRecord {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  ColliderShape built;                         // what `shape` was made from
  bool builtTrigger = false;
  std::unique_ptr<btCollisionObject> query;    // in the query world
  std::unique_ptr<btCollisionObject> fixed;    // solid and static: in the dynamics world
  BodyRecord* owner = nullptr;                 // the body it moves with (triggers included)
  BodyRecord* body = nullptr;                  // solid and attached: a child of body's compound
  btTransform inBody;                          // pose within the body
  unsigned long long placedVersion = ~0ull;    // transform pose the query and static objects were placed at
};

struct BodyRecord {
  Rigidbody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> rb;
  std::vector<ColliderRecord*> children;  // in compound order
  unsigned long long poseVersion = ~0ull;  // transform pose physics last read or wrote
  bool inWorld = false;
  bool kinematic = false;
  float mass = 0;
  bool shapeDirty = true;
  bool hasMovePosition = false, hasMoveRotation = false;
  Vector3 movePosition;
  Quaternion moveRotation;
};

struct JointConfig {
  BodyRecord* a = nullptr;
  BodyRecord* b = nullptr;
  Vector3 anchor, axis, swingAxis, connectedAnchor;
  bool autoAnchor = true;
  float lowTwist = 0, highTwist = 0, swing1 = 0, swing2 = 0;
  bool enableCollision = false;
  bool operator==(const JointConfig&) const = default;
};

struct JointRecord {
  CharacterJoint* joint = nullptr;
  std::unique_ptr<btConeTwistConstraint> constraint;
  JointConfig built;
  Rigidbody* connected = nullptr;  // the connected body the joint was last built with
  bool everConnected = false;
};

// Adds our layer matrix to Bullet's own pair rules, asked afresh every step.
class LayerDispatcher : public btCollisionDispatcher {
 public:
  LayerDispatcher(btCollisionConfiguration* config, const PhysicsWorld* world)
      : btCollisionDispatcher(config), world_(world) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

 private:
  const PhysicsWorld* world_;
};

int LayerOf(const btCollisionObject* object);

}  // namespace deepcast::detail

namespace deepcast {

struct PhysicsWorld::Impl {
  explicit Impl(const PhysicsWorld* owner)
      : dispatcher(&config, owner),
        world(&dispatcher, &broadphase, &solver, &config),
        queryDispatcher(&queryConfig),
        query(&queryDispatcher, &queryBroadphase, &queryConfig) {}

  btDefaultCollisionConfiguration config;
  detail::LayerDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;

  btDefaultCollisionConfiguration queryConfig;
  btCollisionDispatcher queryDispatcher;
  btDbvtBroadphase queryBroadphase;
  btCollisionWorld query;

  // In the order the components joined, so every pass runs in the same order each run.
  std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
  std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
  std::vector<std::unique_ptr<detail::JointRecord>> joints;

  struct TriggerPair {
    Ref<Collider> a, b;
  };
  // Current trigger overlaps, keyed by the two colliders' instance ids (smaller first).
  std::map<std::pair<uint64_t, uint64_t>, TriggerPair> pairs;

  detail::BodyRecord* RecordOf(const Rigidbody* body) const;
  void DetachFromBody(detail::ColliderRecord& c);
  void RemoveFromWorlds(detail::ColliderRecord& c);
  void Place(detail::ColliderRecord& c, const ColliderShape& shape);
  void BuildCollider(detail::ColliderRecord& c, const ColliderShape& shape, bool trigger, detail::BodyRecord* body,
                     const btTransform& inBody);
  void RebuildCompound(detail::BodyRecord& b);
  void PlaceQueryObjects();
  void DropJoint(detail::JointRecord& j);
  void BuildJoint(detail::JointRecord& j, const detail::JointConfig& config);
  void RefreshJoint(detail::JointRecord& j);
};

}  // namespace deepcast
