#pragma once
// Keeps a rigid body at a fixed distance from a point and lets it swing there:
// each physics step the body is put back on its distance, and its velocity is
// turned across the connection (with a share of gravity and some damping), so
// it never drifts along it.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace deepcast {

class DistanceJoint3D : public Component {
 public:
  Ref<Transform> ConnectedRigidbody;     // the point the body hangs from (a transform)
  bool DetermineDistanceOnStart = true;  // measure Distance when the component starts
  float Distance = 0.0f;                 // units kept from the connected point
  float Spring = 0.1f;                   // share of gravity added to the velocity each step
  float Damper = 5.0f;                   // damping rate, per second

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 protected:
  Ref<deepcast::Rigidbody> Rigidbody;  // the body on the same object
};

}  // namespace deepcast
