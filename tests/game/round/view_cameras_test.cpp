/*
 * Checks which view the player gets and how the things that follow the hook are placed. ViewScene
 * sets up a player camera and a hook camera that compete by priority, with CinemachineController
 * changing priorities, targets and offsets. The rig then blends the main camera to the winner, so
 * tests call Settle before they compare positions. CameraMove and FishingLine are tested apart
 * from it, in small scenes of their own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "game/round/CameraMove.h"
#include "game/round/CinemachineController.h"
#include "game/round/FishingLine.h"
#include "tests/support/Harness.h"

namespace deepcast::test {
namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The pier and the sea as the round frames them: the player camera at priority 2 on the angler,
// the hook camera at 1 on the hook, and the main camera the rig drives.
struct ViewScene {
  Harness h;
  Camera* eye = nullptr;
  Transform *angler = nullptr, *hook = nullptr;
  VirtualCamera *playerCam = nullptr, *hookCam = nullptr;
  CinemachineController* cameras = nullptr;

  ViewScene() {
    h.Build([&](Scene& s) {
      SceneObject* main = s.CreateObject("Main Camera");
      // The tag marks this object as the main camera, the one whose position the tests read.
      main->tag = Camera::kMainCameraTag;
      eye = main->AddComponent<Camera>();
      angler = &s.CreateObject("Angler")->transform();
      angler->SetPosition({-6, 3, 0});
      hook = &s.CreateObject("Hook")->transform();
      hook->SetPosition({4, -9, 0});
      playerCam = s.CreateObject("CVC Player")->AddComponent<VirtualCamera>();
      playerCam->Priority = 2;
      playerCam->Follow = angler;
      // With these offsets the player view rests at (-6, 4, -12) and the hook view at (4, -9,
      // -10), far enough apart that a wrong view can't pass.
      playerCam->followOffset = {0, 1, -12};
      hookCam = s.CreateObject("CVC Hook")->AddComponent<VirtualCamera>();
      hookCam->Priority = 1;
      hookCam->Follow = hook;
      hookCam->followOffset = {0, 0, -10};
      cameras = s.CreateObject("Cameras")->AddComponent<CinemachineController>();
      cameras->cvc_Hook = hookCam;
      cameras->cvc_Player = playerCam;
    });
    // Runs one frame so that the components have started before a test uses them.
    h.Frames(1);
  }

  CameraRig& rig() { return h.engine().System<CameraRig>(); }
  // Long enough for any blend between the two views to finish.
  void Settle() { h.Seconds(rig().blendTime + 0.2f); }
};

TEST(ViewCameras, PublishesItselfAndClearsTheSlotWhenDestroyed) {
  ViewScene v;
  EXPECT_EQ(CinemachineController::instance, v.cameras);
  Destroy(v.cameras->sceneObject());
  // Destruction is carried out with the frame, so the static slot is read after it.
  v.h.Frames(1);
  EXPECT_EQ(CinemachineController::instance, nullptr);
}

TEST(ViewCameras, HookPriorityPicksTheViewAgainstThePlayerCameraAtTwo) {
  struct Case {
    const char* name;
    // A member pointer lets both switches run through the same checks.
    void (CinemachineController::*switchTo)();
    int priority;
    bool hookShown;
  };
  // The player camera stays at 2 throughout. The hook camera wins with 3 and loses with 1, so
  // switching changes one priority alone.
  for (const Case c : {Case{"FollowHook", &CinemachineController::FollowHook, 3, true},
                       Case{"FollowPlayer", &CinemachineController::FollowPlayer, 1, false}}) {
    SCOPED_TRACE(c.name);
    ViewScene v;
    v.cameras->FollowHook();  // start from the hook view so both switches change something
    v.Settle();

    (v.cameras->*c.switchTo)();
    v.Settle();

    EXPECT_EQ(v.hookCam->Priority, c.priority);
    EXPECT_EQ(v.playerCam->Priority, 2);
    VirtualCamera* shown = c.hookShown ? v.hookCam : v.playerCam;
    EXPECT_EQ(v.rig().liveCamera(), shown);
    ExpectNear(v.eye->transform().position(), shown->Follow->position() + shown->followOffset);
  }
}

TEST(ViewCameras, ChangeFollowRetargetsTheHookCamera) {
  ViewScene v;
  Transform* fish = &v.h.Create("Fish")->transform();
  fish->SetPosition({9, -20, 0});
  // The hook camera starts below the player camera, and without this switch the main camera would
  // not show the new target.
  v.cameras->FollowHook();

  v.cameras->ChangeFollow(fish);
  v.Settle();

  EXPECT_EQ(v.hookCam->Follow.get(), fish);
  EXPECT_EQ(v.playerCam->Follow.get(), v.angler);
  ExpectNear(v.eye->transform().position(), Vector3(9, -20, -10));
}

TEST(ViewCameras, ChnageOffsetSetsAllThreeComponentsOfThePlayerOffset) {
  ViewScene v;
  // No switch is needed here, since the player camera is the live one from the start.
  v.cameras->ChnageOffset({1.5f, -2, -30});
  v.Settle();

  EXPECT_EQ(v.playerCam->followOffset, Vector3(1.5f, -2, -30));
  EXPECT_EQ(v.hookCam->followOffset, Vector3(0, 0, -10));
  // The angler at (-6, 3, 0) plus the new offset.
  ExpectNear(v.eye->transform().position(), Vector3(-4.5f, 1, -30));
}

TEST(ViewCameras, WithoutItsCamerasEachSwitchLogsAndDoesNothing) {
  Harness h;
  CinemachineController* cameras = nullptr;
  h.Build([&](Scene& s) { cameras = s.CreateObject("Cameras")->AddComponent<CinemachineController>(); });
  // Opened after the scene is built, so the count covers the calls below: four calls, one entry
  // each.
  LogCapture log(true);
  Transform& target = h.Create("Target")->transform();
  cameras->FollowHook();
  cameras->FollowPlayer();
  cameras->ChangeFollow(&target);
  cameras->ChnageOffset({1, 2, 3});
  EXPECT_EQ(log.entries().size(), 4u);
}

// The camera takes the target's x at once, its y by a spherical blend with the step as the
// fraction, and keeps its own z.
TEST(ViewCameraMove, TakesXAtOnceAndEasesYBySphericalBlend) {
  // About 0.0314 rad, or 1.8°, which gives the first row a y of 10 × sin(1.8°) ≈ 0.314.
  constexpr float kTurn = 0.02f * 90.0f * Mathf::kDeg2Rad;  // a step's share of a right angle
  struct Case {
    const char* name;
    Vector3 camera, target, expected;
  };
  // The first row is worked out independently. The others take y from Vector3::Slerp itself, so
  // they check how the blend is used and not the blend.
  const Case cases[] = {
      // Same length, at right angles: the direction turns by 1.8° and the length stays 10.
      {"quarter turn", {10, 0, 0}, {0, 10, 0}, {0, 10 * std::sin(kTurn), 0}},
      // Straight above the camera: x is already right, only y moves.
      {"target above", {2, 1, -10}, {2, 5, -10}, {2, Vector3::Slerp({2, 1, -10}, {2, 5, -10}, 0.02f).y, -10}},
      {"target below", {2, 1, -10}, {2, -30, -10}, {2, Vector3::Slerp({2, 1, -10}, {2, -30, -10}, 0.02f).y, -10}},
      {"depth kept", {0, -4, -15}, {7, -9, 0}, {7, Vector3::Slerp({0, -4, -15}, {7, -9, 0}, 0.02f).y, -15}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness h;
    CameraMove* move = nullptr;
    h.Build([&](Scene& s) {
      Camera* cam = s.CreateObject("Camera")->AddComponent<Camera>();
      cam->transform().SetPosition(c.camera);
      Transform& target = s.CreateObject("Target")->transform();
      target.SetPosition(c.target);
      // The component sits on a third object, so it has to move the camera it was given and not
      // its own transform.
      move = s.CreateObject("Follow")->AddComponent<CameraMove>();
      move->newCamera = cam;
      move->target = &target;
    });
    // Called by hand to get exactly one step, as the expected values assume.
    move->FixedUpdate();
    ExpectNear(move->newCamera->transform().position(), c.expected);
    // Needed because the Slerp rows would also match a blend that never left its starting point.
    EXPECT_GT(std::abs(move->newCamera->transform().position().y - c.camera.y), 1e-3f) << "y closes in";
  }
}

TEST(ViewFishingLine, BothPointsFollowEveryFrame) {
  Harness h;
  Transform *tip = nullptr, *hook = nullptr;
  LineRenderer* line = nullptr;
  h.Build([&](Scene& s) {
    tip = &s.CreateObject("Rod Tip")->transform();
    hook = &s.CreateObject("Hook")->transform();
    SceneObject* drawn = s.CreateObject("Line");
    line = drawn->AddComponent<LineRenderer>();
    // The line gets its two points here, and the loop confirms the count before it reads them by
    // index.
    line->SetPositionCount(2);
    auto* fishingLine = drawn->AddComponent<FishingLine>();
    fishingLine->line = line;
    fishingLine->startPoint = tip;
    fishingLine->endPoint = hook;
  });
  // The first frame puts both ends in the same place, a line of no length. The last one also moves
  // the hook out of the z = 0 plane.
  const Vector3 frames[][2] = {{{0, 2, 0}, {0, 2, 0}}, {{0, 2, 0}, {3, -4, 0}}, {{1, 2.5f, 0}, {-6, -15, 0.5f}}};
  for (const auto& f : frames) {
    tip->SetPosition(f[0]);
    hook->SetPosition(f[1]);
    h.Frames(1);
    ASSERT_EQ(line->positionCount(), 2);
    // Compared exactly: the ends are copied in the same frame, with no easing or delay.
    EXPECT_EQ(line->GetPosition(0), f[0]);
    EXPECT_EQ(line->GetPosition(1), f[1]);
  }
}

}  // namespace
}  // namespace deepcast::test
