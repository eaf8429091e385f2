#include "game/round/CameraMove.h"

#include "engine/core/Time.h"

namespace deepcast {

void CameraMove::FixedUpdate() {
  if (!newCamera || !target) return;
  Transform& eye = newCamera->transform();
  const Vector3 from = eye.position();
  const Vector3 to = target->position();
  // Both points are taken as vectors from the world origin; only the y of the
  // blend is used, so the camera's depth (z) never changes.
  const Vector3 eased = Vector3::Slerp(from, to, Time::fixedDeltaTime());
  eye.SetPosition(Vector3(to.x, eased.y, from.z));
}

}  // namespace deepcast
