/*
 * Ticks a real Engine at 60 frames a second and checks how CameraRig picks one virtual camera and
 * drives the main camera from it. The tests change a priority, an enabled state or a followed
 * target, and the next Tick lets the rig choose again. The result is read from the real camera's
 * transform and field of view, either settled or part of the way through a blend.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"

namespace deepcast {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The fishing scene's pair: a player camera at priority 2 and a hook camera that the round
// raises to 3 for the cast and drops to 1 after the sale.
class CameraRigTest : public ::testing::Test {
 protected:
  CameraRigTest() {
    Log::SetConsole(false);
    SceneObject* eye = engine.activeScene().CreateObject("Main Camera");
    eye->tag = Camera::kMainCameraTag;
    camera = eye->AddComponent<Camera>();
    player = MakeVirtual("cvc_Player", 2, {0, 2, 0});
    hook = MakeVirtual("cvc_Hook", 1, {3, -8, 0});
    hook->followOffset = {0, 0, -17};
    hook->fieldOfView = 40;
  }
  ~CameraRigTest() override { Log::SetConsole(true); }

  // Gives each virtual camera a target object of its own, so a test moves the view by moving
  // Follow.
  VirtualCamera* MakeVirtual(const char* name, int priority, Vector3 targetAt) {
    SceneObject* target = engine.activeScene().CreateObject(std::string(name) + " target");
    target->transform().SetPosition(targetAt);
    auto* v = engine.activeScene().CreateObject(name)->AddComponent<VirtualCamera>();
    v->Priority = priority;
    v->Follow = &target->transform();
    return v;
  }
  CameraRig& rig() { return engine.System<CameraRig>(); }

  Engine engine;
  Camera* camera = nullptr;
  VirtualCamera* player = nullptr;
  VirtualCamera* hook = nullptr;
};

TEST_F(CameraRigTest, HighestPriorityIsShownAndBlendsOverBlendTime) {
  engine.Tick(kFrame);
  EXPECT_EQ(rig().liveCamera(), player);
  EXPECT_FALSE(rig().isBlending()) << "the first camera is cut to, not blended";
  // The target's (0, 2, 0) plus the default follow offset, 10 back along z.
  EXPECT_EQ(camera->transform().position(), Vector3(0, 2, -10));

  hook->Priority = 3;
  engine.Tick(kFrame);
  EXPECT_EQ(rig().liveCamera(), hook);
  EXPECT_TRUE(rig().isBlending());
  // Adding 0.5 rounds to the nearest frame; the float division may land just under 48, and the
  // cast alone would then give 47.
  const int blendFrames = static_cast<int>(rig().blendTime / kFrame + 0.5f);  // 0.8 s: 48 frames
  engine.RunFrames(blendFrames / 2);
  const Vector3 halfway = camera->transform().position();
  EXPECT_NEAR(halfway.x, 1.5f, 1e-3f) << "ease in-out is half way at half time";
  // Half way from the player camera's default of 60 to the hook's 40.
  EXPECT_NEAR(camera->fieldOfView, 50, 1e-3f);
  // The tick that started the blend shows its time 0. After 24 + 23 = 47 further frames it is
  // still running, and the 48th ends it.
  engine.RunFrames(blendFrames / 2 - 1);
  EXPECT_TRUE(rig().isBlending());
  engine.Tick(kFrame);
  EXPECT_FALSE(rig().isBlending());
  EXPECT_EQ(camera->transform().position(), Vector3(3, -8, -17));
  EXPECT_EQ(rig().outputPosition(), Vector3(3, -8, -17));
  EXPECT_EQ(camera->fieldOfView, 40);

  // The hook camera keeps following its target once live.
  hook->Follow->SetPosition({3, -12, 0});
  engine.Tick(kFrame);
  EXPECT_EQ(camera->transform().position(), Vector3(3, -12, -17));

  hook->Priority = 1;
  engine.Tick(kFrame);
  EXPECT_EQ(rig().liveCamera(), player);
  EXPECT_TRUE(rig().isBlending());
  // One second is longer than the 0.8 s blend, so the view has settled on the player again.
  engine.RunSeconds(1.0f);
  EXPECT_EQ(camera->transform().position(), Vector3(0, 2, -10));
}

TEST_F(CameraRigTest, TiesGoToTheCameraEnabledLast) {
  hook->Priority = 2;
  engine.Tick(kFrame);
  EXPECT_EQ(rig().liveCamera(), hook);  // made after the player camera
  // Switching it off and on makes the player the camera enabled last, which reverses the tie.
  player->SetEnabled(false);
  player->SetEnabled(true);
  engine.Tick(kFrame);
  EXPECT_EQ(rig().liveCamera(), player);
  // A disabled or destroyed camera is never live.
  player->sceneObject().SetActive(false);
  engine.Tick(kFrame);
  EXPECT_EQ(rig().liveCamera(), hook);
  Destroy(hook->sceneObject());
  // Two ticks give the destruction time to take effect. The player is inactive as well, so no
  // candidate is left and the live camera is null.
  engine.Tick(kFrame);
  engine.Tick(kFrame);
  EXPECT_EQ(rig().liveCamera(), nullptr);
}

TEST_F(CameraRigTest, BlendCutShortStartsFromTheCurrentView) {
  engine.Tick(kFrame);
  hook->Priority = 3;
  // The first of these ticks starts the blend, so the view is now 9 frames into 48.
  engine.RunFrames(10);
  const Vector3 midway = camera->transform().position();
  hook->Priority = 1;
  engine.Tick(kFrame);
  EXPECT_TRUE(rig().isBlending());
  // The way back starts from where the view stood, not from the hook camera's full position, and
  // its first tick has not moved yet.
  EXPECT_EQ(camera->transform().position(), midway) << "no jump when the blend turns back";
}

}  // namespace
}  // namespace deepcast
