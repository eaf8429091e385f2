/*
 * Start only launches the coroutine; the load happens when it resumes on the next frame.
 */
#include "services/startup/SceneChangeTest.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace deepcast {

void SceneChangeTest::Start() { StartRoutine(ChangeScene()); }

Routine SceneChangeTest::ChangeScene() {
  co_await NextFrame{};
  engine().sceneManager().LoadScene(1);
}

}  // namespace deepcast
