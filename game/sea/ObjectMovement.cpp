#include "game/sea/ObjectMovement.h"

#include "engine/anim/Tween.h"
#include "engine/core/Transform.h"

namespace deepcast {

void ObjectMovement::Start() { Cross(); }

void ObjectMovement::LoopMoveX() {
  transform().Rotate(Vector3(0.0f, 180.0f, 0.0f));
  moveX = -moveX;
  Cross();
}

void ObjectMovement::Cross() {
  // The tween dies with the object; the handle covers this component being removed on its own.
  Tween::LocalMoveX(transform(), static_cast<float>(moveX), static_cast<float>(moveSec))
      .OnComplete([self = Ref<ObjectMovement>(this)] {
        if (self) self->LoopMoveX();
      });
}

}  // namespace deepcast
