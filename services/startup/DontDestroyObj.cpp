/*
 * Passes the whole scene object, not just this component, to DontDestroyOnLoad.
 */
#include "services/startup/DontDestroyObj.h"

#include "engine/core/Engine.h"

namespace deepcast {

void DontDestroyObj::Awake() { DontDestroyOnLoad(&sceneObject()); }

}  // namespace deepcast
