#pragma once
// Read by: KelvaneSplash, the splash scene's builder, and tests.
//
// Loads the game scene in the background as soon as the splash is up, and holds it back until
// Transfer lets it in, so the player never waits on a black screen after the fade.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace deepcast {

class AsyncSceneTransfer : public Component {
 public:
  int sceneIndex = 0;                       // picked from the build's scene list
  std::shared_ptr<AsyncOperation> asyncOp;  // empty before the load starts or when none was returned

  // Lets the loaded scene activate.
  void Transfer();

  void Start() override;

 private:
  void loadSceneAsync();
};

}  // namespace deepcast
