// Flock/N: one frame of a school of N units (every unit tested against every other, one ray ahead
// each); RopeStep: one physics step of a chest's rope (34 integrations and 50 constraint passes).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/sea/Flock.h"
#include "game/sea/FlockUnit.h"
#include "game/sea/RopeBridge.h"
#include "game/sea/RopePasses.h"

namespace deepcast::bench {
namespace {

constexpr int kRockLayer = 8;
constexpr float kFrame = 1.0f / 60.0f;

// The shipped school (12 units about (-1, -5)) grown to N units at the same density: the spawn
// ellipsoid and the pull-back distance grow with the cube root of N / 12, the rest stays as shipped.
struct School {
  Engine engine;
  Flock* flock = nullptr;

  explicit School(int units) {
    engine.System<PhysicsWorld>();
    const float grow = std::cbrt(static_cast<float>(units) / 12.0f);
    Scene& scene = engine.activeScene();
    scene.BeginBuild();
    SceneObject* templ = scene.CreateObject("School Unit");
    auto* unit = templ->AddComponent<FlockUnit>();
    unit->FOVAngle = 120;
    unit->smoothDamp = 0.4f;
    unit->obstacleMask = 1 << kRockLayer;
    unit->directionsToCheckWhenAvoidingObstacles = {{0, 1, 1}, {0, -1, 1}, {1, 0, 1}, {-1, 0, 1},
                                                    {0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {-1, 0, 0}};
    templ->SetActive(false);
    SceneObject* o = scene.CreateObject("School");
    o->transform().SetPosition({-1, -5, 0});
    flock = o->AddComponent<Flock>();
    flock->flockUnitPrefab = unit;
    flock->flockSize = units;
    flock->spawnBounds = Vector3(2.5f, 1.2f, 1.0f) * grow;
    flock->_minSpeed = 1.0f;
    flock->_maxSpeed = 2.0f;
    flock->_cohesionDistance = 3;
    flock->_avoidanceDistance = 0.6f;
    flock->_aligementDistance = 2;
    flock->_obstacleDistance = 2.5f;
    flock->_boundsDistance = 4 * grow;
    flock->_cohesionWeight = 2;
    flock->_avoidanceWeight = 3;
    flock->_aligementWeight = 1.5f;
    flock->_boundsWeight = 4;
    flock->_obstacleWeight = 20;
    // The rocks near the shipped school, so some rays hit and the units look for a way round.
    for (const Vector3& at : {Vector3(-7, -9, 0), Vector3(12.5f, -7, 0), Vector3(-1, -5 - 4 * grow, 0)}) {
      SceneObject* rock = scene.CreateObject("Rock");
      rock->layer = kRockLayer;
      rock->transform().SetPosition(at);
      rock->AddComponent<BoxCollider>()->size = {3, 3, 3};
    }
    scene.EndBuild();
    engine.RunFrames(2, kFrame);  // spawns the units and lets them settle into swimming
  }
};

// The school keeps changing shape as it swims; every kReplay frames it is put back where the timed
// frames began, so a long run measures the same school throughout.
constexpr int kReplay = 30;

struct UnitPose {
  FlockUnit* unit;
  Vector3 position;
  Quaternion rotation;
  Vector3 currentVelocity;
  float speed;
};

void Flock_(benchmark::State& state) {
  QuietEngine quiet;
  School school(static_cast<int>(state.range(0)));
  Time::state().deltaTime = kFrame;
  for (int i = 0; i < 60; ++i) school.flock->Update();
  std::vector<UnitPose> start;
  for (const auto& u : school.flock->allUnits) {
    start.push_back({u.get(), u->transform().position(), u->transform().rotation(), u->currentVelocity, u->speed});
  }
  double neighbours = 0, frames = 0;
  int frame = 0;
  for (auto _ : state) {
    if (++frame % kReplay == 0) {
      state.PauseTiming();
      for (const UnitPose& p : start) {
        p.unit->transform().SetPositionAndRotation(p.position, p.rotation);
        p.unit->currentVelocity = p.currentVelocity;
        p.unit->speed = p.speed;
      }
      state.ResumeTiming();
    }
    school.flock->Update();
    benchmark::ClobberMemory();
    if (frame % 7 == 0) {
      for (const UnitPose& p : start) neighbours += static_cast<double>(p.unit->cohesionNeighbours.size());
      frames += 1;
    }
  }
  state.counters["units"] = static_cast<double>(start.size());
  state.counters["cohesion_neighbours_per_unit"] = frames > 0 ? neighbours / frames / static_cast<double>(start.size()) : 0;
}
BENCHMARK(Flock_)->Name("Flock")->Arg(50)->Arg(200)->Arg(800)->Unit(benchmark::kMicrosecond);

// A chest 7 units from its mover, both swimming slowly, as the pools tie them.
void RopeStep(benchmark::State& state) {
  QuietEngine quiet;
  Engine engine;
  Scene& scene = engine.activeScene();
  scene.BeginBuild();
  Transform* chest = &scene.CreateObject("Chest")->transform();
  chest->SetPosition({4, -12, 0});
  Transform* mover = &scene.CreateObject("Mover")->transform();
  mover->SetPosition({-2, -8, 0});
  SceneObject* o = scene.CreateObject("Rope", chest);
  o->AddComponent<LineRenderer>();
  RopeBridge* rope = o->AddComponent<RopeBridge>();
  rope->StartPoint = chest;
  rope->EndPoint = mover;
  scene.EndBuild();
  engine.RunFrames(30, kFrame);
  long step = 0;
  for (auto _ : state) {
    mover->SetPosition({-2 + 0.01f * static_cast<float>(step % 200), -8, 0});
    rope->FixedUpdate();
    benchmark::ClobberMemory();
    ++step;
  }
  benchmark::DoNotOptimize(rope->ropeSegments.back().posNow);
}
BENCHMARK(RopeStep)->Unit(benchmark::kMicrosecond);

// The constraint passes of the sea's three chest ropes in one step: one rope after another
// (Arg 0) and side by side (Arg 1), on the same points.
void RopePasses_(benchmark::State& state) {
  constexpr int kRopes = 3, kPoints = 35;
  std::vector<std::vector<RopeSegment>> ropes(kRopes);
  for (int r = 0; r < kRopes; ++r) {
    for (int i = 0; i < kPoints; ++i) ropes[r].emplace_back(Vector2(0.1f * i + r, -0.2f * i + 0.03f * (i % 3)));
  }
  const bool together = state.range(0) == 1;
  std::vector<RopeJob> jobs;
  for (int r = 0; r < kRopes; ++r) {
    jobs.push_back({ropes[r].data(), kPoints, 0.2f, Vector2(static_cast<float>(r), 0), Vector2(r + 5.0f, -6.0f), 50});
  }
  for (auto _ : state) {
    if (together) {
      RunConstraintPasses(jobs);
    } else {
      for (const RopeJob& j : jobs) RunConstraintPasses(j.points, j.count, j.rest, j.start, j.end, j.passes);
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(ropes[0].back().posNow);
}
BENCHMARK(RopePasses_)->Name("RopePasses/Three")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace deepcast::bench
