// A piece of the round or the sea that its scene left unwired says so as it wakes: a debug build
// stops there, naming the missing references; a release build writes that one line and the piece
// does nothing rather than reach through an empty reference.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Assert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/round/CinemachineController.h"
#include "game/round/DistanceJoint3D.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLine.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"
#include "game/round/FixedTouchField.h"
#include "game/round/FrictionJoint3D.h"
#include "game/round/OceanTrigger.h"
#include "game/sea/EnviromentEditor.h"
#include "game/sea/Flock.h"
#include "game/sea/RopeBridge.h"
#include "tests/support/Harness.h"

namespace deepcast::test {
namespace {

struct Unwired {
  const char* what;
  std::function<void(SceneObject&)> add;  // puts the piece on the object "Piece", wired as given
  const char* line;                       // the one line a release build writes
};

const Unwired kUnwired[] = {
    {"rod", [](SceneObject& o) { o.AddComponent<FishingRod>(); },
     "[FishingRod] Piece is not wired: hookRigid, pivot, fishingHook, touchField"},
    {"rod with its hook's body only",
     [](SceneObject& o) { o.AddComponent<FishingRod>()->hookRigid = o.AddComponent<Rigidbody>(); },
     "[FishingRod] Piece is not wired: pivot, fishingHook, touchField"},
    {"touch field", [](SceneObject& o) { o.AddComponent<FixedTouchField>(); },
     "[FixedTouchField] Piece is not wired: hook, logic, canvas, newCamera"},
    {"touch field without its camera",
     [](SceneObject& o) {
       auto* touch = o.AddComponent<FixedTouchField>();
       touch->hook = &o.transform();
       touch->canvas = o.AddComponent<RectTransform>();
       // A logic that never wakes, so its own wiring is not this case's.
       SceneObject* asleep = o.scene().CreateObject("Asleep");
       asleep->SetActive(false);
       touch->logic = asleep->AddComponent<FishingLogic>();
     },
     "[FixedTouchField] Piece is not wired: newCamera"},
    {"line", [](SceneObject& o) { o.AddComponent<FishingLine>(); },
     "[FishingLine] Piece is not wired: line, startPoint, endPoint"},
    {"logic", [](SceneObject& o) { o.AddComponent<FishingLogic>(); },
     "[FishingLogic] Piece is not wired: fishingRod, hook, hookRigid"},
    {"hook", [](SceneObject& o) { o.AddComponent<FishingHook>(); },
     "[FishingHook] Piece is not wired: rigid, hook, rod, startPoint, hookedTransforms"},
    {"sea volume", [](SceneObject& o) { o.AddComponent<OceanTrigger>(); },
     "[OceanTrigger] Piece is not wired: rigid, hook, rod"},
    {"cameras", [](SceneObject& o) { o.AddComponent<CinemachineController>(); },
     "[CinemachineController] Piece is not wired: cvc_Hook, cvc_Player"},
    {"rope joint", [](SceneObject& o) { o.AddComponent<DistanceJoint3D>(); },
     "[DistanceJoint3D] Piece is not wired: Rigidbody"},
    {"friction joint", [](SceneObject& o) { o.AddComponent<FrictionJoint3D>(); },
     "[FrictionJoint3D] Piece is not wired: Rigidbody"},
    {"flock", [](SceneObject& o) { o.AddComponent<Flock>()->flockSize = 3; },
     "[Flock] Piece is not wired: flockUnitPrefab"},
    {"depth lighting", [](SceneObject& o) { o.AddComponent<EnviromentEditor>(); },
     "[EnviromentEditor] Piece is not wired: hook, depthMaskMat"},
    {"chest rope", [](SceneObject& o) { o.AddComponent<RopeBridge>(); },
     "[RopeBridge] Piece is not wired: lineRenderer"},
};

// Builds the piece as a scene load does and plays a few frames and physics steps.
void WakeAndPlay(const Unwired& c) {
  Harness h;
  h.engine().System<PhysicsWorld>();
  h.Build([&](Scene& s) { c.add(*s.CreateObject("Piece")); });
  h.Frames(5);
}

TEST(WiringChecks, AnUnwiredPieceWritesOneLineAndDoesNothing) {
  for (const Unwired& c : kUnwired) {
    SCOPED_TRACE(c.what);
    LogCapture log(true);
    ToleratedProgrammerErrors tolerated;
    WakeAndPlay(c);
    EXPECT_EQ(log.Count(c.line), 1) << testing::PrintToString(log.Lines());
    int errors = 0;
    for (const LogEntry& e : log.entries()) errors += e.level == LogLevel::Error ? 1 : 0;
    EXPECT_EQ(errors, 1) << testing::PrintToString(log.Lines());
    EXPECT_EQ(tolerated.count(), 1);
  }
}

#ifndef NDEBUG
TEST(WiringChecksDeathTest, ADebugBuildStopsAtTheUnwiredPiece) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Unwired& c : kUnwired) {
    SCOPED_TRACE(c.what);
    EXPECT_DEATH(WakeAndPlay(c), testing::HasSubstr(c.line));
  }
}
#endif

}  // namespace
}  // namespace deepcast::test
