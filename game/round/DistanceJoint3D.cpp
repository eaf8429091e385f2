/*
 * Corrects the position first and the velocity second in each physics step, both from one offset
 * read before the body is moved.
 */
#include "game/round/DistanceJoint3D.h"

#include <limits>

#include "engine/core/Assert.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"

namespace deepcast {

void DistanceJoint3D::Awake() {
  Rigidbody = GetComponent<deepcast::Rigidbody>();
  CheckWired("[DistanceJoint3D]", name(), {{"Rigidbody", bool(Rigidbody)}});
}

void DistanceJoint3D::Start() {
  if (DetermineDistanceOnStart && ConnectedRigidbody && Rigidbody) {
    Distance = Vector3::Distance(Rigidbody->position(), ConnectedRigidbody->position());
  }
}

void DistanceJoint3D::FixedUpdate() {
  if (!Rigidbody || !ConnectedRigidbody) return;
  const Vector3 body = Rigidbody->position();
  const Vector3 connection = body - ConnectedRigidbody->position();
  const float length = connection.magnitude();
  if (length > Mathf::kEpsilon) {
    // With Distance 2 and length 2.5 the factor is -0.2, which moves the body 0.5 back towards the
    // point. Near zero length there is no direction to move along, so it stays put.
    Rigidbody->SetPosition(body + connection * ((Distance - length) / length));
  }

  const Vector3 wanted = connection + (Rigidbody->velocity() + Physics::gravity() * Spring);
  const float sqrLength = connection.sqrMagnitude();
  // Whatever points along the connection would stretch or squash it: only the part across it stays.
  const Vector3 along = sqrLength < std::numeric_limits<float>::min()
                            ? Vector3::zero()
                            : connection * (Vector3::Dot(wanted, connection) / sqrLength);
  // Dividing means a positive Damper can slow the body but never reverse it: 5 with a 0.02 s step
  // leaves 1/1.1 of the speed.
  Rigidbody->SetVelocity((wanted - along) / (1.0f + Damper * Time::fixedDeltaTime()));
}

}  // namespace deepcast
