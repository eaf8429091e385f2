#pragma once
// Bleeds a fixed share of a rigid body's linear and angular velocity every
// physics step: 1 stops it dead each step, 0 leaves it alone.
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

namespace deepcast {

class FrictionJoint3D : public Component {
 public:
  float Friction = 0.0f;  // share of the velocity removed each step, authored in 0..1

  void Awake() override;
  void FixedUpdate() override;

 protected:
  Ref<deepcast::Rigidbody> Rigidbody;  // the body on the same object
};

}  // namespace deepcast
