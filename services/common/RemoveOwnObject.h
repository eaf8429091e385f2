#pragma once
// Read by: the service components that take themselves out of play (the singletons' second
// copies, a cross-promotion button with nothing to show) and tests.
//
// The engine frees an object at once when it is destroyed outside a frame, which would pull it
// away from under its own Awake. These helpers always let the object go with deferred destroys:
// inside a frame at the frame's end, outside one at the end of the next frame.
#include "engine/core/Component.h"
#include "engine/core/Engine.h"

namespace deepcast {

inline void DestroyOwnObjectLater(Component& component) {
  Engine& engine = component.engine();
  SceneObject& object = component.sceneObject();
  if (engine.inFrame()) {
    Destroy(&object);
    return;
  }
  Ref<SceneObject> doomed(&object);
  engine.AtFrameEnd([doomed] {
    if (doomed) doomed->scene().DestroyNow(doomed.get());
  });
}

// A second copy of a service manager: deactivated at once, so none of its later hooks run, and
// destroyed with the deferred destroys.
inline void RemoveOwnObject(Component& component) {
  component.sceneObject().SetActive(false);
  DestroyOwnObjectLater(component);
}

}  // namespace deepcast
