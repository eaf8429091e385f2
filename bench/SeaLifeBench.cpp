// Flock/N: one frame of the world table's first school grown to N units (every unit tested against every other, one ray
// ahead each); RopeStep: one physics step of a chest's rope (34 integrations and 50 constraint passes).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "bench/BenchSupport.h"
#include "content/ContentTables.h"
#include "content/GameSceneBuilder.h"
#include "content/Layers.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/ChainPasses.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/LineRenderer.h"
#include "game/sea/Flock.h"
#include "game/sea/FlockUnit.h"
#include "game/sea/RopeBridge.h"

namespace deepcast::bench {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

const ContentTables& Tables() {
  static const ContentTables tables = [] {
    std::string error;
    std::optional<ContentTables> loaded = LoadContentTables(DEEPCAST_CONTENT_DIR, &error);
    if (!loaded) {
      std::fprintf(stderr, "SeaLifeBench: %s\n", error.c_str());
      std::exit(1);
    }
    return std::move(*loaded);
  }();
  return tables;
}

// The first school of the world table, built as the game builds it, grown to N units at the same
// density: the spawn ellipsoid and the pull-back distance grow with the cube root of N / size.
struct School {
  Engine engine;
  Flock* flock = nullptr;

  explicit School(int units) {
    engine.System<PhysicsWorld>();
    const ContentTables& tables = Tables();
    FlockEntry entry = tables.flocks.front();
    const float grow = std::cbrt(static_cast<float>(units) / static_cast<float>(entry.size));
    entry.size = units;
    entry.spawnBounds = entry.spawnBounds * grow;
    entry.boundsDistance *= grow;
    Scene& scene = engine.activeScene();
    scene.BeginBuild();
    SceneObject* templates = scene.CreateObject("Templates");
    templates->SetActive(false);
    flock = BuildSchool(scene, templates->transform(), entry, 1);
    // The table's rocks near the school, with the game's colliders, and one under the grown school,
    // so some rays hit and the units look for a way round.
    const Vector3 centre(entry.at.x, entry.at.y, 0);
    auto rock = [&](Vector2 at, Vector2 size) {
      SceneObject* o = scene.CreateObject("Rock");
      o->SetLayer(Layers::kObstacles);
      o->transform().SetPosition({at.x, at.y, 0.6f});
      o->AddComponent<BoxCollider>()->size = {size.x * 0.85f, size.y * 0.85f, 3.0f};
    };
    for (const ObstacleEntry& r : tables.rocks) {
      if ((Vector3(r.at.x, r.at.y, 0) - centre).magnitude() < 15.0f) rock(r.at, r.size);
    }
    rock({entry.at.x, entry.at.y - 4 * grow}, {3.5f, 3.5f});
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
  state.counters["cohesion_neighbours_per_unit"] =
      frames > 0 ? neighbours / frames / static_cast<double>(start.size()) : 0;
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
  std::vector<ChainJob> jobs;
  for (int r = 0; r < kRopes; ++r) {
    jobs.push_back({ChainPoints{&ropes[r].front().posNow, sizeof(RopeSegment)}, kPoints, 0.2f,
                    Vector2(static_cast<float>(r), 0), Vector2(r + 5.0f, -6.0f), 50});
  }
  for (auto _ : state) {
    if (together) {
      RunConstraintPasses(jobs);
    } else {
      for (const ChainJob& j : jobs) RunConstraintPasses(j.points, j.count, j.rest, j.start, j.end, j.passes);
    }
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(ropes[0].back().posNow);
}
BENCHMARK(RopePasses_)->Name("RopePasses/Three")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace deepcast::bench
