#include "game/sea/Chest.h"

namespace deepcast {

void Chest::Update() {
  // A chest does not swim: it only keeps track of its mover.
  if (!chestMover) return;
  const Vector3 toMover = chestMover->transform().position() - transform().position();
  distToMover = toMover.magnitude();
  dirToMover = toMover.normalized();
}

void Chest::FixedUpdate() {
  if (!chestMover || !rigid2) return;
  rigid2->SetVelocity(distToMover > chestPullDist ? pullForce * dirToMover : Vector3::zero());
}

void Chest::Hooked(Transform* hook) {
  Fish::Hooked(hook);
  deleteConnect();
}

void Chest::deleteConnect() {
  if (line) line->SetEnabled(false);
  if (rigid2) rigid2->SetVelocity(Vector3::zero());
}

}  // namespace deepcast
