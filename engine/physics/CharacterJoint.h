#pragma once
// A ball joint with twist and swing limits between this object's body and `connectedBody`
// (or a fixed point in the world when none was ever set). It needs a Rigidbody on its own
// object and adds one when there is none. The joint is built at the next physics step after
// it is enabled or changed, and goes away when the component is disabled or destroyed, or
// when the connected body is destroyed.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SoftJointLimit.h"

namespace deepcast {

class PhysicsWorld;
namespace detail {
struct JointRecord;
}

class CharacterJoint : public Component {
 public:
  CharacterJoint() = default;
  // The copy keeps its settings and builds its own joint when enabled.
  CharacterJoint(const CharacterJoint& other);
  ~CharacterJoint() override;

  Ref<Rigidbody> connectedBody;
  Vector3 anchor;                            // local point on this object
  Vector3 axis{1, 0, 0};                     // twist axis, local
  Vector3 swingAxis{0, 1, 0};                // swing 1 turns about this local axis
  Vector3 connectedAnchor;                   // local point on the connected body (world point without one)
  bool autoConfigureConnectedAnchor = true;  // place connectedAnchor where `anchor` is when the joint is built
  SoftJointLimit lowTwistLimit{-20};
  SoftJointLimit highTwistLimit{70};
  SoftJointLimit swing1Limit{40};
  SoftJointLimit swing2Limit{40};
  bool enableCollision = false;  // whether the two joined bodies still collide with each other

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Engine side: the physics world's record of this component, null while it is out of the world.
  detail::JointRecord* physicsRecord() const { return record_; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  detail::JointRecord* record_ = nullptr;
};

}  // namespace deepcast
