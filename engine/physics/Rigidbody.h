#pragma once
// A body moved by the physics world. Dynamic bodies write their pose to their transform after
// each physics step; kinematic bodies follow their transform; moving a dynamic body's transform
// by hand teleports it. Drag is ours, applied every step as v ← v·max(0, 1 − drag·Δt).
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
// A velocity set since the last step, kept on the first line of the body's record: the step hands
// it to the Bullet body first thing, before anything reads it.
struct WaitingVelocity {
  Vector3 velocity;
  bool waiting = false;
};
}  // namespace detail

enum class ForceMode {
  Force,           // Δv = F·Δt / m over the next step
  Acceleration,    // Δv = a·Δt, whatever the mass
  Impulse,         // Δv = F / m
  VelocityChange,  // Δv = F
};

// Axes a body may not move along or turn about, in world axes.
enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = (1 << 1) | (1 << 2) | (1 << 3),
  FreezeRotation = (1 << 4) | (1 << 5) | (1 << 6),
  FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
  return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  // The copy carries the settings only; it gets its own body, at rest, when enabled.
  Rigidbody(const Rigidbody& other);
  ~Rigidbody() override;

  Vector3 velocity() const;
  // Called for every fish every frame: written where the step reads it, without a call.
  void SetVelocity(const Vector3& v) {
    if (waiting_) {
      waiting_->velocity = v;
      waiting_->waiting = true;
    } else {
      velocity_ = v;
    }
  }
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vector3& w);

  // Forces wait for the next physics step; they are gone after it.
  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

  float drag() const { return drag_; }  // per second, default 0
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }  // per second, default 0.05
  void SetAngularDrag(float drag);
  float mass() const { return mass_; }  // kilograms, default 1
  void SetMass(float mass);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool kinematic);
  RigidbodyConstraints constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints c);

  // The body's pose as the physics world holds it.
  Vector3 position() const;
  Quaternion rotation() const;
  // Moves the body there during the next step (a kinematic body sweeps, carrying what it
  // touches); a dynamic body is placed there.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);
  // Teleports the body and its transform now.
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  // Bodies never sleep, so this has nothing to wake; kept for scripts that call it.
  void WakeUp() {}
  bool IsSleeping() const { return false; }

  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;  // not used: steps are drawn as they are

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Engine side: the physics world's record of this component, null while it is out of the world.
  detail::BodyRecord* physicsRecord() const { return record_; }

 private:
  friend class PhysicsWorld;
  // Tells the physics world a setting changed: it reads them from here only after this.
  void NoteSettings();
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  float mass_ = 1.0f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
  // Kept here while the body is out of the world, handed to it when it joins.
  Vector3 velocity_;
  Vector3 angularVelocity_;
  // Queued until the next step, by mode.
  Vector3 force_, acceleration_, impulse_, velocityChange_;
  Vector3 torque_, angularAcceleration_, torqueImpulse_, angularVelocityChange_;
  PhysicsWorld* world_ = nullptr;
  detail::BodyRecord* record_ = nullptr;
  detail::WaitingVelocity* waiting_ = nullptr;  // in the record, while there is one
};

}  // namespace deepcast
