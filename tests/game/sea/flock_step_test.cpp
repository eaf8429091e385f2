#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/sea/Flock.h"
#include "game/sea/FlockUnit.h"
#include "tests/support/Harness.h"

namespace deepcast::test {
namespace {

constexpr int kRockLayer = 8;

Flock* AddFlock(Harness& h) {
  Flock* flock = h.Create("Flock")->AddComponent<Flock>();
  flock->_minSpeed = 1;
  flock->_maxSpeed = 3;
  flock->_cohesionDistance = 3;
  flock->_avoidanceDistance = 0.8f;
  flock->_aligementDistance = 2;
  flock->_obstacleDistance = 2.5f;
  flock->_boundsDistance = 3;
  flock->_cohesionWeight = 2;
  flock->_avoidanceWeight = 3;
  flock->_aligementWeight = 1.5f;
  flock->_boundsWeight = 4;
  flock->_obstacleWeight = 20;
  return flock;
}

FlockUnit* AddUnit(Harness& h, Flock* flock, const Vector3& at, float yaw, float fov) {
  SceneObject* o = h.Create("Unit");
  o->transform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
  auto* unit = o->AddComponent<FlockUnit>();
  unit->FOVAngle = fov;
  unit->smoothDamp = 0.3f;
  unit->obstacleMask = 1 << kRockLayer;
  unit->directionsToCheckWhenAvoidingObstacles = {{0, 1, 0.3f}, {0, -1, 0.3f}, {1, 0, 0.3f}, {-1, 0, 0.3f}};
  unit->AssignFlock(flock);
  unit->InitializeSpeed(1 + static_cast<float>(flock->allUnits.size() % 3) * 0.5f);
  flock->allUnits.emplace_back(unit);
  return unit;
}

// The flock steps its units from a flat copy of their states, kept up to date as each moves; a
// unit stepped on its own reads the others' objects. Two schools in the same places, one stepped
// each way, must move alike to the last bit, empty slot, rocks and all.
TEST(FlockStep, AFrameMovesTheUnitsAsSteppingEachInTurnDoes) {
  Harness h;
  h.engine().System<PhysicsWorld>();
  Flock* byFlock = nullptr;
  Flock* byUnit = nullptr;
  h.Build([&](Scene&) {
    byFlock = AddFlock(h);
    byUnit = AddFlock(h);
    for (const Vector3& at : {Vector3(2, 0, 0), Vector3(-1, -2.2f, 0)}) {
      SceneObject* rock = h.Create("Rock");
      rock->SetLayer(kRockLayer);
      rock->transform().SetPosition(at);
      rock->AddComponent<BoxCollider>();
    }
  });
  h.Frames(1);  // the flocks' starts, with nothing to spawn
  Random::InitState(7);
  for (int i = 0; i < 7; ++i) {  // not a whole number of the flock's groups of four
    const Vector3 at = Vector3::Scale(Random::insideUnitSphere(), {2, 1.5f, 1});
    const float yaw = static_cast<float>(Random::Range(0, 360));
    AddUnit(h, byFlock, at, yaw, 120);
    AddUnit(h, byUnit, at, yaw, 120);
    if (i == 3) {
      byFlock->allUnits.emplace_back();
      byUnit->allUnits.emplace_back();
    }
  }
  for (int frame = 0; frame < 40; ++frame) {
    byFlock->Update();
    for (const Ref<FlockUnit>& unit : byUnit->allUnits) {
      if (unit) unit->MoveUnit();
    }
  }
  for (size_t i = 0; i < byFlock->allUnits.size(); ++i) {
    SCOPED_TRACE(i);
    const FlockUnit* a = byFlock->allUnits[i].get();
    const FlockUnit* b = byUnit->allUnits[i].get();
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) continue;
    const Vector3 pa = a->transform().position(), pb = b->transform().position();
    EXPECT_EQ(pa, pb);
    EXPECT_EQ(a->transform().rotation(), b->transform().rotation());
    EXPECT_EQ(a->currentVelocity, b->currentVelocity);
    EXPECT_EQ(a->speed, b->speed);
    EXPECT_EQ(a->cohesionNeighbours.size(), b->cohesionNeighbours.size());
    EXPECT_EQ(a->avoidanceNeighbours.size(), b->avoidanceNeighbours.size());
    EXPECT_EQ(a->aligementNeighbours.size(), b->aligementNeighbours.size());
  }
}

// Alignment shows whether a neighbour is in view: it faces -y, the unit faces +z.
struct ViewScene {
  Harness h;
  Flock* flock = nullptr;
  FlockUnit* unit = nullptr;

  explicit ViewScene(const Vector3& neighbourAt, float fov) {
    h.engine().System<PhysicsWorld>();
    h.Build([&](Scene& s) {
      flock = s.CreateObject("Flock")->AddComponent<Flock>();
      flock->_maxSpeed = 10;
      flock->_boundsDistance = 100;
      flock->_aligementDistance = 3;
      flock->_aligementWeight = 1;
    });
    h.Frames(1);
    unit = AddUnit(h, flock, {0, 0, 0}, 0, fov);
    unit->smoothDamp = 0;
    AddUnit(h, flock, neighbourAt, 0, fov)->transform().SetRotation(Quaternion::LookRotation({0, -1, 0}, {0, 0, 1}));
  }
  bool NeighbourCounted() {
    unit->transform().SetPositionAndRotation({0, 0, 0}, Quaternion::identity());
    unit->MoveUnit();
    return unit->transform().forward().y < -0.5f;
  }
};

TEST(FlockUnitView, TheViewFollowsAChangeOfFieldOfView) {
  ViewScene v({0, 0, -1}, 90);  // right behind
  EXPECT_FALSE(v.NeighbourCounted());
  v.unit->FOVAngle = 180;
  EXPECT_TRUE(v.NeighbourCounted());
  v.unit->FOVAngle = 179;
  EXPECT_FALSE(v.NeighbourCounted());
}

// A neighbour a hair inside or outside the edge of the view is judged by its angle.
TEST(FlockUnitView, NeighboursAtTheEdgeOfTheViewGoByTheirAngle) {
  constexpr double kToRad = 3.14159265358979323846 / 180.0;
  for (const float fov : {0.5f, 30.0f, 90.0f, 120.0f, 179.5f}) {
    for (const double off : {-0.01, -2e-4, 2e-4, 0.01}) {
      SCOPED_TRACE(testing::Message() << "fov " << fov << " off " << off);
      const double a = (fov + off) * kToRad;
      const Vector3 at(static_cast<float>(1.5 * std::sin(a)), 0, static_cast<float>(1.5 * std::cos(a)));
      ASSERT_EQ(Vector3::Angle(Vector3::forward(), at) <= fov, off < 0) << "the case is on the side it means";
      ViewScene v(at, fov);
      EXPECT_EQ(v.NeighbourCounted(), off < 0);
    }
  }
}

}  // namespace
}  // namespace deepcast::test
