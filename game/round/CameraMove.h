#pragma once
// Makes a plain camera follow a target in the side view: it takes the target's
// x at once and closes in on its y a little every physics step, so vertical
// moves of the target are softened while the sideways framing stays locked.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace deepcast {

class CameraMove : public Component {
 public:
  Ref<Camera> newCamera;  // the camera that is moved
  Ref<Transform> target;  // what it follows
  Vector3 offset;         // kept for authoring; the follow does not read it

  void FixedUpdate() override;
};

}  // namespace deepcast
