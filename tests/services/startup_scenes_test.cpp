/*
 * Follows the start-up scene components frame by frame on a headless engine. AsyncSceneTransfer
 * loads a scene in the background and holds it back until Transfer is called. KelvaneSplash sets
 * that transfer going when its fade ends and keeps its canvas until DestroyCanvas. DontDestroyObj
 * carries an object over a scene change, and the tests tell which scene is in by the active
 * scene's name.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "services/startup/AsyncSceneTransfer.h"
#include "services/startup/DontDestroyObj.h"
#include "services/startup/IAPManager.h"
#include "services/startup/KelvaneSplash.h"
#include "services/startup/SceneChangeTest.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// A build list of a splash (0) and a game scene (1) whose builders leave a marker object.
class SceneFlow : public ::testing::Test {
 protected:
  SceneFlow() {
    auto& scenes = h.engine().sceneManager();
    scenes.AddScene("Splash", [](Scene& s) { s.CreateObject("SplashMarker"); });
    scenes.AddScene("Game", [](Scene& s) { s.CreateObject("GameMarker"); });
  }
  std::string ActiveScene() { return h.engine().activeScene().name(); }

  test::Harness h;
};

TEST_F(SceneFlow, TransferLoadsInTheBackgroundAndWaitsUntilAllowed) {
  AsyncSceneTransfer* transfer = nullptr;
  h.Build([&](Scene& s) {
    transfer = s.CreateObject("SplashCanvas")->AddComponent<AsyncSceneTransfer>();
    // Set inside the builder, while wake-up is held back, so the component wakes with the right
    // index.
    transfer->sceneIndex = 1;
  });
  h.Frames(30);
  ASSERT_TRUE(transfer->asyncOp);
  EXPECT_FALSE(transfer->asyncOp->allowSceneActivation);
  // Progress rests at 0.9 while activation is not allowed; more frames would not bring it to 1.
  EXPECT_FLOAT_EQ(transfer->asyncOp->progress(), 0.9f);
  EXPECT_NE(ActiveScene(), "Game");

  transfer->Transfer();
  // One frame is enough, as the loading itself is already done.
  h.Frames(1);
  EXPECT_EQ(ActiveScene(), "Game");
}

TEST_F(SceneFlow, SceneIndexOutsideTheBuildListLoadsNothing) {
  // The nearest values outside the list of 0 and 1, one on each side.
  for (int index : {-1, 2}) {
    LogCapture log;
    AsyncSceneTransfer* transfer = nullptr;
    h.Build([&](Scene& s) {
      transfer = s.CreateObject("SplashCanvas")->AddComponent<AsyncSceneTransfer>();
      transfer->sceneIndex = index;
    });
    h.Frames(10);
    EXPECT_FALSE(transfer->asyncOp) << index;
    // With no operation to release, this has to do nothing. The count of 1 below shows that it
    // does not report the index a second time either.
    transfer->Transfer();
    h.Frames(5);
    EXPECT_NE(ActiveScene(), "Game");
    ASSERT_EQ(log.Count("Invalid scene is selected!"), 1) << index;
    EXPECT_EQ(log.entries().front().level, LogLevel::Exception);
  }
}

// Leaves sceneIndex at its default, which must count as a scene and not as unset.
TEST_F(SceneFlow, IndexZeroIsAScene) {
  AsyncSceneTransfer* transfer = nullptr;
  h.Build([&](Scene& s) { transfer = s.CreateObject("SplashCanvas")->AddComponent<AsyncSceneTransfer>(); });
  h.Frames(1);
  EXPECT_TRUE(transfer->asyncOp);
}

TEST_F(SceneFlow, SplashKeepsItsCanvasLetsTheGameInAtTheFadeEndThenRemovesIt) {
  KelvaneSplash* splash = nullptr;
  // A Ref turns false once its object is destroyed, so it can still be asked after the scene
  // change, where a plain pointer would dangle.
  Ref<SceneObject> canvas;
  h.Build([&](Scene& s) {
    SceneObject* canvasObj = s.CreateObject("SplashCanvas");
    auto* transfer = canvasObj->AddComponent<AsyncSceneTransfer>();
    transfer->sceneIndex = 1;
    splash = canvasObj->AddComponent<KelvaneSplash>();
    splash->_sceneTransfer = transfer;
    canvas = canvasObj;
  });
  // The test adds no CanvasGroup, so the splash component must have brought it.
  EXPECT_TRUE(splash->GetComponent<CanvasGroup>());
  h.Frames(10);
  EXPECT_NE(ActiveScene(), "Game");

  // Called by hand in place of the fade reaching its end.
  splash->OnFadeComplete();
  h.Frames(1);
  EXPECT_EQ(ActiveScene(), "Game");
  ASSERT_TRUE(canvas);  // lives on over the game scene

  splash->DestroyCanvas();
  // The canvas is looked at after a frame, as the removal need not happen within the call.
  h.Frames(1);
  EXPECT_FALSE(canvas);
}

TEST_F(SceneFlow, KeptObjectsSurviveTheSceneChangeTestsJumpToSceneOne) {
  Ref<SceneObject> kept;
  Ref<SceneObject> dropped;
  h.Build([&](Scene& s) {
    kept = s.CreateObject("Services");
    kept->AddComponent<DontDestroyObj>();
    dropped = s.CreateObject("Other");
    s.CreateObject("Jumper")->AddComponent<SceneChangeTest>();
  });
  h.Frames(1);  // Start, then the routine waits a frame
  EXPECT_NE(ActiveScene(), "Game");
  h.Frames(1);
  EXPECT_EQ(ActiveScene(), "Game");
  // Both objects came from the same scene; DontDestroyObj is what sets them apart.
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
}

TEST_F(SceneFlow, PurchaseComponentSaysSoAndLeaves) {
  LogCapture log;
  SceneObject* obj = nullptr;
  h.Build([&](Scene& s) {
    obj = s.CreateObject("Shop");
    obj->AddComponent<IAPManager>();
  });
  // Counted before any frame has run, so the message comes while the object is built, whereas the
  // removal is checked a frame later.
  EXPECT_EQ(log.Count("[IAPManager] Purchasing is NOT enabled."), 1);
  h.Frames(1);
  EXPECT_FALSE(obj->GetComponent<IAPManager>());
}

}  // namespace
}  // namespace deepcast
