#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/sea/Flock.h"
#include "game/sea/FlockUnit.h"
#include "tests/support/Harness.h"

namespace deepcast::test {
namespace {

constexpr int kObstacleLayer = 8;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A flock at the origin whose units are placed by hand after its start, with every rule weighed
// at zero until a test turns one on. Turning is smoothed over almost no time, so after one step
// a unit faces (nearly exactly) along the weighted sum of its rules.
struct FlockScene {
  Harness h;
  Flock* flock = nullptr;

  FlockScene() {
    h.engine().System<PhysicsWorld>();
    h.Build([&](Scene& s) {
      flock = s.CreateObject("Flock")->AddComponent<Flock>();
      flock->_maxSpeed = 10;
      flock->_boundsDistance = 100;
      flock->_obstacleDistance = 5;
    });
    h.Frames(1);  // the flock's start, with nothing to spawn
  }

  FlockUnit* AddUnit(const Vector3& at, float yaw = 0, float speed = 1) {
    SceneObject* o = h.Create("Unit");
    o->transform().SetPositionAndRotation(at, Quaternion::Euler(0, yaw, 0));
    auto* unit = o->AddComponent<FlockUnit>();
    unit->FOVAngle = 180;
    unit->obstacleMask = 1 << kObstacleLayer;
    unit->AssignFlock(flock);
    unit->InitializeSpeed(speed);
    flock->allUnits.emplace_back(unit);
    return unit;
  }

  void AddObstacle(const Vector3& at) {
    SceneObject* o = h.Create("Rock");
    o->SetLayer(kObstacleLayer);
    o->transform().SetPosition(at);
    o->AddComponent<BoxCollider>();
  }
};

TEST(FlockSpawn, CopiesTheTemplateInsideTheSpawnBoundsFacingWholeDegrees) {
  Harness h;
  h.engine().System<PhysicsWorld>();
  Time::SetTimeScale(0);  // hold the units where they were spawned through the first frame
  Flock* flock = nullptr;
  FlockUnit* prefab = nullptr;
  h.Build([&](Scene& s) {
    SceneObject* templateObject = s.CreateObject("Unit Template");
    prefab = templateObject->AddComponent<FlockUnit>();
    prefab->FOVAngle = 70;
    prefab->directionsToCheckWhenAvoidingObstacles = {{1, 0, 0}, {0, 1, 0}};
    templateObject->SetActive(false);
    flock = s.CreateObject("Flock")->AddComponent<Flock>();
    flock->transform().SetPosition({5, -20, 0});
    flock->flockUnitPrefab = prefab;
    flock->flockSize = 12;
    flock->spawnBounds = {4, 2, 1};
    flock->_minSpeed = 1.5f;
    flock->_maxSpeed = 3;
  });
  h.Frames(1);
  Time::SetTimeScale(1);

  ASSERT_EQ(flock->allUnits.size(), 12u);
  for (const Ref<FlockUnit>& unit : flock->allUnits) {
    ASSERT_TRUE(unit);
    EXPECT_NE(unit.get(), prefab);
    EXPECT_TRUE(unit->sceneObject().activeSelf());
    EXPECT_EQ(unit->transform().parent(), nullptr);
    EXPECT_EQ(unit->assignedFlock.get(), flock);
    EXPECT_EQ(unit->myTransform.get(), &unit->transform());
    EXPECT_FLOAT_EQ(unit->FOVAngle, 70);
    EXPECT_EQ(unit->directionsToCheckWhenAvoidingObstacles.size(), 2u);
    EXPECT_GE(unit->speed, 1.5f);
    EXPECT_LE(unit->speed, 3.0f);
    const Vector3 d = unit->transform().position() - Vector3(5, -20, 0);
    EXPECT_LE(d.x * d.x / 16 + d.y * d.y / 4 + d.z * d.z, 1.0f + 1e-4f);
    const Vector3 euler = unit->transform().eulerAngles();
    EXPECT_NEAR(std::fmod(euler.x + 0.5f, 360.0f), 0.5f, 1e-3f);
    EXPECT_NEAR(std::fmod(euler.z + 0.5f, 360.0f), 0.5f, 1e-3f);
    EXPECT_NEAR(euler.y, std::round(euler.y), 2e-3f) << "a whole number of degrees";
  }
  EXPECT_FALSE(prefab->assignedFlock) << "the template itself is not a member";
}

TEST(FlockUnitSpeed, TakesTheAverageOfItsCohesionNeighboursClampedToTheFlock) {
  struct Case {
    float cohesionDistance, minSpeed, maxSpeed, expected;
  };
  // Neighbours at 2 (ahead, in view) and 4 (behind, out of view): the average counts both.
  for (const Case c : {Case{2, 0, 10, 3}, Case{2, 0, 2.5f, 2.5f}, Case{2, 3.5f, 10, 3.5f}, Case{0.5f, 0, 10, 7}}) {
    SCOPED_TRACE(c.expected);
    FlockScene f;
    f.flock->_cohesionDistance = c.cohesionDistance;
    f.flock->_minSpeed = c.minSpeed;
    f.flock->_maxSpeed = c.maxSpeed;
    FlockUnit* unit = f.AddUnit({0, 0, 0}, 0, 7);
    unit->FOVAngle = 10;
    f.AddUnit({0, 0, 1}, 0, 2);
    f.AddUnit({0, 0, -1}, 0, 4);
    unit->MoveUnit();
    EXPECT_FLOAT_EQ(unit->speed, c.expected);
  }
}

TEST(FlockUnitAlone, HoldsItsCourseUntilFarFromTheFlockThenTurnsBack) {
  struct Case {
    float distance;
    Vector3 heading;
  };
  // Facing +x at (0, 0, d) from the flock's centre, with every rule weighed in.
  const Case cases[] = {{8.9f, {1, 0, 0}}, {9.1f, Vector3(1, 0, -5).normalized()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    FlockScene f;
    f.flock->_boundsDistance = 10;
    f.flock->_cohesionDistance = f.flock->_avoidanceDistance = f.flock->_aligementDistance = 5;
    f.flock->_cohesionWeight = f.flock->_avoidanceWeight = f.flock->_aligementWeight = 1;
    f.flock->_boundsWeight = 5;
    FlockUnit* unit = f.AddUnit({0, 0, c.distance}, 90, 2);
    f.h.Frames(1);
    EXPECT_TRUE(unit->cohesionNeighbours.empty());
    ExpectNear(unit->transform().forward(), c.heading);
    EXPECT_FLOAT_EQ(unit->speed, 2) << "no neighbours: the speed stays";
    ExpectNear(unit->transform().position(), Vector3(0, 0, c.distance) + c.heading * (2 * Harness::kFrame));
  }
}

// Alignment shows who is in view: the neighbour ahead faces +x, the one at the side faces -y.
TEST(FlockUnitView, FieldOfViewDecidesWhichNeighboursCount) {
  struct Case {
    float fov;
    Vector3 heading;
  };
  const Case cases[] = {
      {-1, {0, 0, 1}},                     // nobody: its own forward
      {0, Vector3(1, 0, 1).normalized()},  // only straight ahead
      {45, Vector3(1, 0, 1).normalized()},
      {120, Vector3(1, -1, 1).normalized()},
      {180, Vector3(1, -1, 1).normalized()},
      {360, Vector3(1, -1, 1).normalized()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fov);
    FlockScene f;
    f.flock->_aligementDistance = 2;
    f.flock->_aligementWeight = 1;
    FlockUnit* unit = f.AddUnit({0, 0, 0});
    unit->FOVAngle = c.fov;
    f.AddUnit({0, 0, 1}, 90);
    f.AddUnit({1, 0, 0})->transform().SetRotation(Quaternion::LookRotation({0, -1, 0}, {0, 0, 1}));
    unit->MoveUnit();
    EXPECT_EQ(unit->aligementNeighbours.size(), 2u) << "the lists hold everyone in range";
    ExpectNear(unit->transform().forward(), c.heading);
  }
}

TEST(FlockUnitView, NeighbourListsAreClearedAndRefilledInPlace) {
  FlockScene f;
  f.flock->_cohesionDistance = f.flock->_avoidanceDistance = f.flock->_aligementDistance = 3;
  FlockUnit* unit = f.AddUnit({0, 0, 0});
  f.AddUnit({0, 1, 0});
  f.AddUnit({0, -1, 0});
  unit->MoveUnit();
  const void* storage[] = {unit->cohesionNeighbours.data(), unit->avoidanceNeighbours.data(),
                           unit->aligementNeighbours.data()};
  for (int i = 0; i < 3; ++i) {
    unit->MoveUnit();
    EXPECT_EQ(unit->cohesionNeighbours.size(), 2u);
    EXPECT_EQ(unit->cohesionNeighbours.data(), storage[0]);
    EXPECT_EQ(unit->avoidanceNeighbours.data(), storage[1]);
    EXPECT_EQ(unit->aligementNeighbours.data(), storage[2]);
  }
}

// Units are stepped in array order: the second one sees where the first has just gone. The two
// start 1 apart, back to back, and a step of 0.1 takes the first out of the 1.05 radius.
TEST(FlockUnitOrder, LaterUnitsSeeEarlierUnitsNewState) {
  for (const bool backFirst : {true, false}) {
    SCOPED_TRACE(backFirst);
    FlockScene f;
    f.flock->_cohesionDistance = 1.05f;
    FlockUnit* back = f.AddUnit({0, 0, 0}, 180, 6);
    FlockUnit* front = f.AddUnit({0, 0, 1}, 0, 6);
    if (!backFirst) std::swap(f.flock->allUnits[0], f.flock->allUnits[1]);
    f.h.Frames(1);
    EXPECT_EQ(back->cohesionNeighbours.size(), backFirst ? 1u : 0u);
    EXPECT_EQ(front->cohesionNeighbours.size(), backFirst ? 0u : 1u);
    ExpectNear(back->transform().position(), {0, 0, -0.1f});
    ExpectNear(front->transform().position(), {0, 0, 1.1f});
  }
}

// A unit at the origin facing +x (yaw 90), so its own +x is the world's -z and its -x is +z.
// Rocks are unit boxes; the rays reach 5.
TEST(FlockUnitObstacles, EscapeIsTheFirstClearDirectionElseTheFarthestHit) {
  const Vector3 kSentinel{7, 7, 7};
  struct Case {
    const char* name;
    std::vector<Vector3> rocks;
    std::vector<Vector3> escapes;
    Vector3 heading;
    Vector3 remembered;
  };
  const Case cases[] = {
      {"clear ahead", {}, {{1, 0, 0}}, {1, 0, 0}, {0, 0, 0}},
      {"first clear wins though the other is blocked far away",
       {{2, 0, 0}, {0, 0, -4}},
       {{1, 0, 0}, {-1, 0, 0}},
       {0, 0, 1},
       {0, 0, 1}},
      {"an unnormalised escape is made a unit vector", {{2, 0, 0}}, {{0, 3, 0}}, {0, 1, 0}, {0, 1, 0}},
      {"all blocked: the farthest hit",
       {{2, 0, 0}, {0, 0, -2}, {0, 0, 4}, {0, 3, 0}},
       {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}},
       {0, 0, 1},
       kSentinel},
      {"all blocked at the same distance: the earliest",
       {{2, 0, 0}, {0, 0, -3}, {0, 0, 3}},
       {{1, 0, 0}, {-1, 0, 0}},
       {0, 0, -1},
       kSentinel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FlockScene f;
    f.flock->_obstacleWeight = 1;
    for (const Vector3& rock : c.rocks) f.AddObstacle(rock);
    FlockUnit* unit = f.AddUnit({0, 0, 0}, 90);
    unit->directionsToCheckWhenAvoidingObstacles = c.escapes;
    unit->currentObstacleAvoidanceVector = kSentinel;
    unit->MoveUnit();
    ExpectNear(unit->currentObstacleAvoidanceVector, c.remembered);
    ExpectNear(unit->transform().forward(), c.heading);
  }
}

TEST(FlockUnitObstacles, BlockedWithNoEscapesKeepsItsHeading) {
  FlockScene f;
  f.flock->_obstacleWeight = 1;
  f.AddObstacle({2, 0, 0});
  FlockUnit* unit = f.AddUnit({0, 0, 0}, 90);
  unit->MoveUnit();
  ExpectNear(unit->transform().forward(), {1, 0, 0});
}

// With one neighbour and one rule weighed in, the unit turns towards the neighbour for cohesion
// and away from it for separation.
TEST(FlockUnitRules, CohesionSteersTowardsTheNeighbourAndSeparationAway) {
  struct Case {
    const char* rule;
    float cohesion, separation;
    float facing;  // the heading's cosine with the direction to the neighbour
  };
  const Case cases[] = {{"cohesion", 1, 0, 1}, {"separation", 0, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    FlockScene f;
    f.flock->_cohesionDistance = f.flock->_avoidanceDistance = 3;
    f.flock->_cohesionWeight = c.cohesion;
    f.flock->_avoidanceWeight = c.separation;
    FlockUnit* unit = f.AddUnit({0, 0, 0});
    const Vector3 neighbour{1, 0, 1};
    f.AddUnit(neighbour);
    unit->MoveUnit();
    EXPECT_NEAR(Vector3::Dot(unit->transform().forward(), neighbour.normalized()), c.facing, 1e-3f);
  }
}

}  // namespace
}  // namespace deepcast::test
