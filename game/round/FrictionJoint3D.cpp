/*
 * Finds the body on its own object, then scales both velocities by 1 - Friction each step: at 0.1,
 * 10 units/s becomes 9, then 8.1.
 */
#include "game/round/FrictionJoint3D.h"

#include "engine/core/Assert.h"

namespace deepcast {

void FrictionJoint3D::Awake() {
  Rigidbody = GetComponent<deepcast::Rigidbody>();
  CheckWired("[FrictionJoint3D]", name(), {{"Rigidbody", bool(Rigidbody)}});
}

void FrictionJoint3D::FixedUpdate() {
  if (!Rigidbody) return;
  const float keep = 1.0f - Friction;
  Rigidbody->SetVelocity(Rigidbody->velocity() * keep);
  Rigidbody->SetAngularVelocity(Rigidbody->angularVelocity() * keep);
}

}  // namespace deepcast
