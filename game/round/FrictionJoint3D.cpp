#include "game/round/FrictionJoint3D.h"

#include "engine/core/Log.h"

namespace deepcast {

void FrictionJoint3D::Awake() {
  Rigidbody = GetComponent<deepcast::Rigidbody>();
  if (!Rigidbody) Log::Warning("[FrictionJoint3D] {} has no rigid body to slow", name());
}

void FrictionJoint3D::FixedUpdate() {
  if (!Rigidbody) return;
  const float keep = 1.0f - Friction;
  Rigidbody->SetVelocity(Rigidbody->velocity() * keep);
  Rigidbody->SetAngularVelocity(Rigidbody->angularVelocity() * keep);
}

}  // namespace deepcast
