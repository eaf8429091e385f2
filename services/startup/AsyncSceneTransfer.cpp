/*
 * Checks the index, starts the load and keeps its handle in asyncOp, through which Transfer later
 * releases the scene.
 */
#include "services/startup/AsyncSceneTransfer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace deepcast {

void AsyncSceneTransfer::Start() {
  const int sceneCount = engine().sceneManager().sceneCountInBuildSettings();
  if (sceneIndex < 0 || sceneIndex >= sceneCount) {
    Log::Exception("Invalid scene is selected!");
    return;
  }
  loadSceneAsync();
}

void AsyncSceneTransfer::loadSceneAsync() {
  asyncOp = engine().sceneManager().LoadSceneAsync(sceneIndex);
  if (asyncOp) {
    asyncOp->allowSceneActivation = false;
  } else {
    Log::Warning("Failed to find scene index {0}", sceneIndex);
  }
}

void AsyncSceneTransfer::Transfer() {
  // With a rejected index or no operation returned, asyncOp is empty and this does nothing.
  if (asyncOp) asyncOp->allowSceneActivation = true;
}

}  // namespace deepcast
