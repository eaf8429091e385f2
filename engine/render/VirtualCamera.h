#pragma once
// One shot the camera rig can show: where the eye sits and what lens it uses. With a Follow target
// the eye sits at the target's position plus `followOffset` (world axes), so a more negative z
// offset pulls back and shows more of the sea. The rig shows the live camera of highest Priority.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class Transform;

// A camera pose: what the rig blends and hands to the drawn camera.
struct CameraPose {
  Vector3 position;
  Quaternion rotation;
  float fieldOfView = 60.0f;
};

class VirtualCamera : public Component {
 public:
  int Priority = 10;                // highest live one is shown; ties go to the one enabled last
  Ref<Transform> Follow;            // empty: the camera stays where its own transform is
  Ref<Transform> LookAt;            // empty: the camera keeps its own rotation
  Vector3 followOffset{0, 0, -10};  // eye = Follow's position + followOffset
  float fieldOfView = 60.0f;        // vertical, degrees

  // The pose this camera asks for now. Also moves its own transform there, so scripts that read
  // the virtual camera's position see where it looks from.
  CameraPose UpdatePose();
  CameraPose pose() const;

  // Engine side: rises each time the camera is enabled, to break priority ties.
  long long activationOrder() const { return activationOrder_; }

  void OnEnable() override;

 private:
  friend class CameraRig;
  long long activationOrder_ = 0;
};

}  // namespace deepcast
