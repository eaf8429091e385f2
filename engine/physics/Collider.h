#pragma once
// The base of every collider. A collider belongs to the nearest enabled Rigidbody on its
// object or a parent; without one it is static. A trigger collider takes no part in the
// dynamics and reports overlaps through OnTriggerEnter/Stay/Exit instead.
#include <array>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Bounds.h"

namespace deepcast {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderRecord;
}

// A collider's own shape setting (a centre, a size, an axis), read and written as the value it
// holds. A write that changes it, as the values compare (a NaN always does), moves
// ShapeSettings::version(): while that stands still, no collider anywhere was given another shape
// (nor made a trigger or solid), and the physics world need not compare every collider's settings
// with the ones it built from.
// Whether any shape setting was ever given a NaN is kept as well: such a setting is never the same
// as itself, so the world cannot tell that it holds what it was built with.
class ShapeSettings {
 public:
  static unsigned long long version() { return version_; }
  static void NoteChange() { ++version_; }
  static bool nanSeen() { return nanSeen_; }
  static void NoteNaN() { nanSeen_ = true; }

 private:
  static inline unsigned long long version_ = 0;
  static inline bool nanSeen_ = false;
};

template <class T>
class ShapeSetting {
 public:
  constexpr ShapeSetting() = default;
  constexpr ShapeSetting(const T& value) : value_(value) {  // NOLINT(google-explicit-constructor)
    if (!(value == value)) ShapeSettings::NoteNaN();
  }
  // A copy belongs to a collider not yet built, which the world reads in full as it joins.
  constexpr ShapeSetting(const ShapeSetting&) = default;
  ShapeSetting& operator=(const ShapeSetting& other) { return *this = other.value_; }
  ShapeSetting& operator=(const T& value) {
    if (!(value == value_)) {
      ShapeSettings::NoteChange();
      if (!(value == value)) ShapeSettings::NoteNaN();
    }
    value_ = value;
    return *this;
  }
  ~ShapeSetting() = default;
  operator const T&() const { return value_; }  // NOLINT(google-explicit-constructor)
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_{};
};

// A collider's shape in world space, lossy scale already applied.
struct ColliderShape {
  enum class Kind { Sphere, Box, Capsule };
  Kind kind = Kind::Sphere;
  Vector3 center;         // world position of the shape's middle
  Quaternion rotation;    // world rotation
  float radius = 0;       // Sphere, Capsule
  Vector3 halfExtents;    // Box
  float halfSegment = 0;  // Capsule: half the distance between the two cap centres
  int direction = 1;      // Capsule: 0 = x, 1 = y, 2 = z (local axis)
};

class Collider : public Component {
 public:
  Collider() = default;
  // The copy is a plain description; it joins the physics world when it is enabled.
  Collider(const Collider& other);
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  // A change moves ShapeSettings::version() too: it changes what the world builds.
  void SetIsTrigger(bool trigger) {
    if (trigger != isTrigger_) ShapeSettings::NoteChange();
    isTrigger_ = trigger;
  }

  // What a trigger's OnTriggerStay is for. Empty (the default): every overlap stays, every step.
  // Set to a tag: only overlaps with a collider whose object has that tag send their stays, on
  // both sides; enter and exit still go out for every overlap. A sea that cares, while things
  // stay in it, only about the hook says so here, and is not told each step about every fish.
  std::string stayTag;

  // The body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape.
  Bounds bounds() const;
  // The point on (or in) the shape nearest to `point`; a point inside gives itself.
  Vector3 ClosestPoint(const Vector3& point) const;

  virtual ColliderShape WorldShape() const = 0;
  // The shape's own settings (centre, sizes, axis) side by side, the local centre first: the
  // physics world compares them with the ones it built from to tell, without working out the
  // world shape, that nothing changed.
  using ShapeKey = std::array<float, 8>;
  virtual ShapeKey LocalShapeKey() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Engine side: the physics world's record of this component, null while it is out of the world.
  detail::ColliderRecord* physicsRecord() const { return record_; }

 private:
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  PhysicsWorld* world_ = nullptr;
  detail::ColliderRecord* record_ = nullptr;
};

}  // namespace deepcast
