/*
 * Fills the version label on waking and flips picture mode on key 0, which swaps the interface
 * camera's mask and shows or hides the listed objects.
 */
#include "game/progress/UIManager.h"

#include "engine/platform/Application.h"
#include "engine/platform/Input.h"

namespace deepcast {

void UIManager::Awake() {
  instance = this;
  if (versionText) versionText->text = "version : " + Application::version();
}

void UIManager::OnDestroy() {
  // A later instance that took the slot keeps it.
  if (instance == this) instance = nullptr;
}

void UIManager::Update() {
  if (Input::GetKeyDown(KeyCode::Alpha0)) PictureMode();
}

void UIManager::PictureMode() {
  const bool wasOn = pictureMode;
  pictureMode = !wasOn;
  if (uiCamera) uiCamera->cullingMask = pictureMode ? pictureModeLayerMask : normalModeLayerMask;
  for (const Ref<SceneObject>& o : pictureModeObjects) {
    if (o) o->SetActive(!pictureMode);
  }
}

}  // namespace deepcast
