#pragma once
// Read by: test scenes, and tests.
//
// Jumps straight to scene 1 one frame after it is first enabled, for trying a scene change
// without the splash.
#include "engine/core/Component.h"

namespace deepcast {

class SceneChangeTest : public Component {
 public:
  void Start() override;

 private:
  Routine ChangeScene();
};

}  // namespace deepcast
