/*
 * Works out where a shot's eye sits and where it looks; pose only computes this, while UpdatePose
 * also moves the camera's own transform.
 */
#include "engine/render/VirtualCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/CameraRig.h"

namespace deepcast {

CameraPose VirtualCamera::pose() const {
  CameraPose p;
  p.position = Follow ? Follow->position() + followOffset : transform().position();
  p.rotation = transform().rotation();
  if (LookAt) {
    const Vector3 to = LookAt->position() - p.position;
    // A target at the eye itself gives no direction to look in, so the camera's own rotation
    // stays.
    if (to.magnitude() > Mathf::kEpsilon) p.rotation = Quaternion::LookRotation(to);
  }
  p.fieldOfView = fieldOfView;
  return p;
}

CameraPose VirtualCamera::UpdatePose() {
  const CameraPose p = pose();
  transform().SetPositionAndRotation(p.position, p.rotation);
  return p;
}

void VirtualCamera::OnEnable() { sceneObject().scene().engine().System<CameraRig>().Register(*this); }

}  // namespace deepcast
