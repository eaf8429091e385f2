#include "services/startup/KelvaneSplash.h"

#include "engine/core/Engine.h"

namespace deepcast {

void KelvaneSplash::Awake() {
  // The fade needs a group on this object; a scene that forgot it still fades.
  if (!GetComponent<CanvasGroup>()) sceneObject().AddComponent<CanvasGroup>();
  if (_sceneTransfer) DontDestroyOnLoad(&_sceneTransfer->sceneObject());
}

void KelvaneSplash::OnFadeComplete() {
  if (_sceneTransfer && _sceneTransfer->asyncOp) _sceneTransfer->asyncOp->allowSceneActivation = true;
}

void KelvaneSplash::DestroyCanvas() {
  // Every asset stays registered by name and loadable later, so there is nothing to unload.
  if (_sceneTransfer) Destroy(&_sceneTransfer->sceneObject());
}

}  // namespace deepcast
