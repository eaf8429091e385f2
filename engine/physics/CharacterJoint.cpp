/*
 * Keeps a Bullet cone-twist constraint in step with the settings of an enabled joint component.
 * Enabling files a record with the physics world, and component and record then point at each
 * other until RemoveJoint cuts the link. RefreshJoint gathers the current settings into a
 * JointConfig, compares it with the one last built from, and has BuildJoint make a new constraint
 * only when something differs. Settings can therefore be written at any moment and take effect at
 * the next refresh.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace deepcast {
using detail::BodyRecord;
using detail::JointConfig;
using detail::JointRecord;
using detail::ToBt;

// The world pointer and record stay null in the copy: sharing a record would let one component's
// removal take away the other's joint.
CharacterJoint::CharacterJoint(const CharacterJoint& other)
    : Component(other),
      connectedBody(other.connectedBody),
      anchor(other.anchor),
      axis(other.axis),
      swingAxis(other.swingAxis),
      connectedAnchor(other.connectedAnchor),
      autoConfigureConnectedAnchor(other.autoConfigureConnectedAnchor),
      lowTwistLimit(other.lowTwistLimit),
      highTwistLimit(other.highTwistLimit),
      swing1Limit(other.swing1Limit),
      swing2Limit(other.swing2Limit),
      enableCollision(other.enableCollision) {}

CharacterJoint::~CharacterJoint() {
  // Removal can be asked for on disable, on destroy and here; the first call clears world_, so
  // later ones do nothing.
  if (world_) world_->RemoveJoint(*this);
}

void CharacterJoint::Awake() {
  // A joint always works on a body of its own object; a bare object is given one.
  if (!GetComponent<Rigidbody>()) sceneObject().AddComponent<Rigidbody>();
}

void CharacterJoint::OnEnable() { engine().System<PhysicsWorld>().AddJoint(*this); }

void CharacterJoint::OnDisable() {
  if (world_) world_->RemoveJoint(*this);
}

void CharacterJoint::OnDestroy() {
  if (world_) world_->RemoveJoint(*this);
}

void PhysicsWorld::AddJoint(CharacterJoint& joint) {
  if (joint.record_) return;
  auto rec = std::make_unique<JointRecord>();
  rec->joint = &joint;
  joint.world_ = this;
  joint.record_ = rec.get();
  // The list holds pointers, so joint.record_ stays valid when the vector grows.
  impl_->joints.push_back(std::move(rec));
}

void PhysicsWorld::RemoveJoint(CharacterJoint& joint) {
  JointRecord* rec = joint.record_;
  if (!rec) return;
  impl_->DropJoint(*rec);
  joint.world_ = nullptr;
  joint.record_ = nullptr;
  // This frees the record, so it comes after the constraint has been dropped and the component's
  // pointers cleared.
  std::erase_if(impl_->joints, [rec](const auto& p) { return p.get() == rec; });
}

void PhysicsWorld::Impl::DropJoint(JointRecord& j) {
  if (!j.constraint) return;
  // Bullet's world keeps a plain pointer to the constraint, so it must be taken out before it is
  // freed.
  world.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.built = JointConfig{};
}

void PhysicsWorld::Impl::RefreshJoint(JointRecord& j) {
  CharacterJoint& joint = *j.joint;
  Rigidbody* own = joint.GetComponent<Rigidbody>();
  Rigidbody* other = joint.connectedBody.get();
  // Never reset while the record lives: it tells a joint that never had a connected body, which is
  // held to the world, from one whose body is gone, which gets no constraint.
  if (other) j.everConnected = true;
  JointConfig want;
  want.a = own ? own->physicsRecord() : nullptr;
  want.b = other ? other->physicsRecord() : nullptr;
  want.anchor = joint.anchor;
  want.axis = joint.axis;
  want.swingAxis = joint.swingAxis;
  want.autoAnchor = joint.autoConfigureConnectedAnchor;
  // BuildJoint writes the automatic anchor back to the component. Leaving it zero here keeps that
  // write from looking like a changed setting and forcing a rebuild at every refresh.
  want.connectedAnchor = want.autoAnchor ? Vector3() : joint.connectedAnchor;
  want.lowTwist = joint.lowTwistLimit.limit;
  want.highTwist = joint.highTwistLimit.limit;
  want.swing1 = joint.swing1Limit.limit;
  want.swing2 = joint.swing2Limit.limit;
  want.enableCollision = joint.enableCollision;
  // No body to hold, a connected body that is out of the world, or one that was destroyed: no joint.
  const bool usable = want.a && want.a->inWorld && (other ? want.b && want.b->inWorld : !j.everConnected);
  if (!usable) {
    DropJoint(j);
    return;
  }
  // The body is compared as well as its record, since a new record may be allocated at a freed
  // one's address.
  if (j.constraint && want == j.built && other == j.connected) return;
  DropJoint(j);
  BuildJoint(j, want);
}

void PhysicsWorld::Impl::BuildJoint(JointRecord& j, const JointConfig& config) {
  CharacterJoint& joint = *j.joint;
  const Transform& ta = config.a->body->transform();
  const Quaternion rotA = ta.rotation();
  const Vector3 worldAnchor = ta.TransformPoint(config.anchor);
  // The joint frame in A: x along the twist axis, y along the swing axis made square to it.
  Vector3 x = config.axis.normalized();
  if (x == Vector3()) x = Vector3::right();
  Vector3 y = Vector3::ProjectOnPlane(config.swingAxis, x).normalized();
  // A swing axis along the twist axis projects to nothing, so another is picked. World-up's local
  // counterpart serves unless x is nearly along it: for x = (0, 1, 0), right is projected instead.
  if (y == Vector3())
    y = Vector3::ProjectOnPlane(std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right(), x).normalized();
  const Vector3 z = Vector3::Cross(x, y);
  // btMatrix3x3 takes its values row by row, so x, y and z end up as the columns.
  const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btTransform frameA(basis, ToBt(Quaternion::Inverse(rotA) * (worldAnchor - ta.position())));
  const btTransform worldFrame = ToBt(ta.position(), rotA) * frameA;

  btTransform frameB;
  btRigidBody* rbB = nullptr;
  if (config.b) {
    const Transform& tb = config.b->body->transform();
    if (config.autoAnchor) joint.connectedAnchor = tb.InverseTransformPoint(worldAnchor);
    const Vector3 worldB = tb.TransformPoint(joint.connectedAnchor);
    // B's frame takes A's present directions, so the limits count from the pose the bodies have
    // when the joint is built.
    frameB = ToBt(tb.position(), tb.rotation()).inverse() * btTransform(worldFrame.getBasis(), ToBt(worldB));
    rbB = config.b->rb.get();
  } else {
    if (config.autoAnchor) joint.connectedAnchor = worldAnchor;
    // The fixed body stands at the world's origin, so its local frame is the world frame.
    frameB = btTransform(worldFrame.getBasis(), ToBt(joint.connectedAnchor));
    rbB = &btTypedConstraint::getFixedBody();
  }
  // Bullet's twist range is symmetric: turn A's frame to the middle of ours.
  const float mid = 0.5f * (config.lowTwist + config.highTwist) * Mathf::kDeg2Rad;
  // Limits of -20 and 70 give a middle of 25 and a span of 45 degrees to either side.
  const float twistSpan = 0.5f * std::fabs(config.highTwist - config.lowTwist) * Mathf::kDeg2Rad;
  // Only A's frame is turned, and only after worldFrame was taken from it; turning both would
  // cancel the offset.
  frameA.setBasis(frameA.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), mid)));

  j.constraint = std::make_unique<btConeTwistConstraint>(*config.a->rb, *rbB, frameA, frameB);
  // Bullet's first swing span turns about the frame's z, the second about its y (our swing axis).
  j.constraint->setLimit(std::fabs(config.swing2) * Mathf::kDeg2Rad, std::fabs(config.swing1) * Mathf::kDeg2Rad,
                         twistSpan);
  // Bullet's flag asks whether to disable collisions between the two bodies, hence the negation.
  world.addConstraint(j.constraint.get(), !config.enableCollision);
  j.built = config;
  j.connected = config.b ? config.b->body : nullptr;
}

}  // namespace deepcast
