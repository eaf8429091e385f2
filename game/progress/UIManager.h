#pragma once
// The interface's shared labels (the challenge progress, the version) and picture mode: a
// screen mode for clean shots of the scene, with a chosen set of interface objects hidden
// and the interface camera drawing other layers. Developer key 0 toggles it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Text.h"

namespace deepcast {

class UIManager : public Component {
 public:
  static inline UIManager* instance = nullptr;

  Ref<Transform> challengeTarget;  // kept for the scene; not read
  Ref<Text> challengeText;         // written by the challenges
  Ref<Text> versionText;
  bool pictureMode = false;
  Ref<Camera> uiCamera;
  std::vector<Ref<SceneObject>> pictureModeObjects;  // hidden in picture mode
  int normalModeLayerMask = ~0;                      // culling mask outside picture mode
  int pictureModeLayerMask = ~0;                     // culling mask in picture mode

  void PictureMode();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace deepcast
