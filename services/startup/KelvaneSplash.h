#pragma once
// Read by: the splash scene's builder (which also wires the fade animation to OnFadeComplete and
// DestroyCanvas), and tests.
//
// The publisher splash. Its canvas outlives the change to the game scene so the fade can finish
// over it; the fade's end lets the held game scene in, and a later moment of the animation
// removes the canvas.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "services/startup/AsyncSceneTransfer.h"

namespace deepcast {

class KelvaneSplash : public Component {
 public:
  Ref<AsyncSceneTransfer> _sceneTransfer;  // on the splash canvas
  Ref<CanvasGroup> _canvasGroup;
  Ref<Animator> _fadeAnimator;
  Ref<Image> _logoImage;

  void Awake() override;

  // Run by the fade animation at the moments the scene data chooses.
  void OnFadeComplete();
  void DestroyCanvas();
};

}  // namespace deepcast
