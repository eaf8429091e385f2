/*
 * Gives game code one component interface to a simulated body, whether or not that body is in the
 * physics world. While `record_` is set, calls read or write the Bullet body or leave requests in
 * the record for the next step; without one they fall back to the component's own fields or its
 * transform. Setting changes are stored here and flagged through NoteSettings, while forces gather
 * in per-mode sums.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace deepcast {
using detail::FromBt;
using detail::ToBt;

namespace {
constexpr float kMinMass = 1e-7f;
}  // namespace

// Velocities, queued forces and the world and record pointers are left out, so they take their
// defaults. A new setting has to be added to this list, or copies will silently get its default.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      interpolation(other.interpolation),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      mass_(other.mass_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_),
      constraints_(other.constraints_) {}

Rigidbody::~Rigidbody() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnEnable() { engine().System<PhysicsWorld>().AddBody(*this); }

void Rigidbody::OnDisable() {
  if (world_) world_->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
  if (world_) world_->RemoveBody(*this);
}

Vector3 Rigidbody::velocity() const {
  if (!record_) return velocity_;
  // A velocity just set is read back at once: after SetVelocity((5, 0, 0)) this returns (5, 0, 0)
  // although the Bullet body still holds the old one.
  return record_->velocityPending ? record_->pendingVelocity : FromBt(record_->rb->getLinearVelocity());
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (record_) {
    // Handed to the Bullet body as the next step begins, before anything reads it.
    record_->pendingVelocity = v;
    record_->velocityPending = true;
  } else {
    velocity_ = v;
  }
}

Vector3 Rigidbody::angularVelocity() const {
  return record_ ? FromBt(record_->rb->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  if (record_) {
    // Goes straight to the Bullet body, so the getter has no pending value to look for.
    record_->rb->setAngularVelocity(ToBt(w));
  } else {
    angularVelocity_ = w;
  }
}

void Rigidbody::NoteSettings() {
  if (!record_) return;  // a body joining the world reads everything afresh
  // The record's flag marks which body changed, the world's flag that some body did; both are set
  // together. A non-null record is taken to mean `world_` is set too.
  record_->settingsChanged = true;
  world_->impl().bodiesToCheck = true;
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (record_) record_->forcesQueued = true;
  // Each mode has its own sum because mass and step length enter each differently. Calls add up:
  // forces of (1, 0, 0) and (2, 0, 0) leave (3, 0, 0).
  switch (mode) {
    case ForceMode::Force: force_ += force; break;
    case ForceMode::Acceleration: acceleration_ += force; break;
    case ForceMode::Impulse: impulse_ += force; break;
    case ForceMode::VelocityChange: velocityChange_ += force; break;
  }
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (record_) record_->forcesQueued = true;
  switch (mode) {
    case ForceMode::Force: torque_ += torque; break;
    case ForceMode::Acceleration: angularAcceleration_ += torque; break;
    case ForceMode::Impulse: torqueImpulse_ += torque; break;
    case ForceMode::VelocityChange: angularVelocityChange_ += torque; break;
  }
}

void Rigidbody::SetDrag(float drag) {
  // Written as a negated test so that NaN is refused along with negatives; the old drag then
  // stays.
  if (!(drag >= 0)) {
    Log::Warning("[Physics] Drag of {} must be zero or more, not {}", name(), drag);
    return;
  }
  drag_ = drag;
  NoteSettings();
}

void Rigidbody::SetAngularDrag(float drag) {
  if (!(drag >= 0)) {
    Log::Warning("[Physics] Angular drag of {} must be zero or more, not {}", name(), drag);
    return;
  }
  angularDrag_ = drag;
  NoteSettings();
}

void Rigidbody::SetMass(float mass) {
  if (!(mass > 0)) {
    Log::Warning("[Physics] Mass of {} must be above zero, not {}", name(), mass);
    // Unlike a bad drag, a bad mass is replaced, not refused: 0, -2 or NaN all store 1e-7, which
    // keeps the mass above zero for divisions by it.
    mass = kMinMass;
  }
  mass_ = mass;
  NoteSettings();
}

void Rigidbody::SetUseGravity(bool use) {
  useGravity_ = use;
  NoteSettings();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  isKinematic_ = kinematic;
  NoteSettings();
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  NoteSettings();
}

Vector3 Rigidbody::position() const {
  // After MovePosition this still gives the old place until the step carries out the move.
  return record_ ? FromBt(record_->rb->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
  return record_ ? FromBt(record_->rb->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (!record_) {
    transform().SetPosition(p);
    return;
  }
  // Position and rotation have separate flags, so either can be asked for alone; a second call
  // before the step overwrites the first.
  record_->hasMovePosition = record_->moveAsked = true;
  record_->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (!record_) {
    transform().SetRotation(q);
    return;
  }
  record_->hasMoveRotation = record_->moveAsked = true;
  record_->moveRotation = q.normalized();
}

void Rigidbody::SetPosition(const Vector3& p) {
  transform().SetPosition(p);
  if (!record_) return;
  // Starts from the body's current pose so that its rotation is kept.
  btTransform pose = record_->rb->getWorldTransform();
  pose.setOrigin(ToBt(p));
  record_->rb->setWorldTransform(pose);
  record_->rb->setInterpolationWorldTransform(pose);
  // Read after the transform has moved, so the record holds the version this call produced, not
  // the one before it.
  record_->poseVersion = transform().poseVersion();
}

void Rigidbody::SetRotation(const Quaternion& q) {
  transform().SetRotation(q);
  if (!record_) return;
  btTransform pose = record_->rb->getWorldTransform();
  pose.setRotation(ToBt(q.normalized()));
  record_->rb->setWorldTransform(pose);
  record_->rb->setInterpolationWorldTransform(pose);
  record_->poseVersion = transform().poseVersion();
}

}  // namespace deepcast
