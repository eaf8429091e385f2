// A trigger that holds a good share of every collider (the sea's water) finds its overlaps by a
// walk over the colliders in id order rather than through the query tree. The same sea, played
// once with that walk and once with every trigger asking the tree, must hear the same events in
// the same order: swimmers of every shape crossing the edges of an unturned and a turned volume,
// a hook (a trigger on a body) that meets both volumes from both sides, a swimmer moved to a
// layer the volumes ignore, one destroyed and one made while the sea swims.
#include <string>
#include <vector>

#include "engine/physics/internal/WorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace deepcast::test {
namespace {

constexpr int kSwimmers = 120;
constexpr int kSteps = 150;

class EventLog : public Component {
 public:
  std::string* log = nullptr;
  void OnTriggerEnter(Collider& c) override { Write("enter", c); }
  void OnTriggerStay(Collider& c) override { Write("stay", c); }
  void OnTriggerExit(Collider& c) override { Write("exit", c); }

 private:
  void Write(const char* what, const Collider& c) {
    *log += sceneObject().name + " " + what + " " + c.sceneObject().name + "\n";
  }
};

struct Played {
  std::string events;
  size_t mostTouched = 0;  // the most colliders one trigger touched in a step
};

Played Play(bool walk) {
  Played run;
  Engine engine;
  Time::SetFixedDeltaTime(kStep);
  PhysicsWorld& world = engine.System<PhysicsWorld>();
  world.impl().walkTriggers = walk;
  world.IgnoreLayerCollision(8, 8);
  world.IgnoreLayerCollision(9, 0);
  Scene& scene = engine.activeScene();
  const auto make = [&](const std::string& name, const Vector3& at, int layer, bool listens) {
    SceneObject* o = scene.CreateObject(name);
    o->transform().SetPosition(at);
    o->SetLayer(layer);
    if (listens) o->AddComponent<EventLog>()->log = &run.events;
    return o;
  };
  SceneObject* water = make("water", {0, 0, 0}, 0, true);
  auto* volume = water->AddComponent<BoxCollider>();
  volume->size = {16, 6, 2};
  volume->SetIsTrigger(true);
  SceneObject* current = make("current", {3, 1, 0}, 0, true);
  current->transform().SetRotation(Quaternion::Euler(0, 0, 25));
  auto* turned = current->AddComponent<BoxCollider>();
  turned->size = {12, 4, 2};
  turned->SetIsTrigger(true);
  SceneObject* hook = make("hook", {-9, 0, 0}, 0, true);
  Rigidbody* hookBody = hook->AddComponent<Rigidbody>();
  hookBody->SetUseGravity(false);
  auto* catcher = hook->AddComponent<SphereCollider>();
  catcher->radius = 0.6f;
  catcher->SetIsTrigger(true);

  std::vector<Rigidbody*> bodies;
  std::vector<SceneObject*> swimmers;
  const auto swimmer = [&](int i) {
    // Most listen to nothing, as fish do; a few hear their own events.
    const float x = -9.0f + 0.15f * static_cast<float>(i), y = -3.5f + 0.06f * static_cast<float>((i * 37) % 120);
    SceneObject* o = make("swimmer" + std::to_string(i), {x, y, 0.1f * static_cast<float>(i % 3)}, 8, i % 10 == 0);
    auto* body = o->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    if (i % 7 == 3) {
      o->AddComponent<BoxCollider>()->size = {0.3f, 0.5f, 0.3f};
    } else if (i % 7 == 5) {
      auto* capsule = o->AddComponent<CapsuleCollider>();
      capsule->radius = 0.15f;
      capsule->height = 0.8f;
    } else {
      o->AddComponent<SphereCollider>()->radius = 0.2f + 0.01f * static_cast<float>(i % 5);
    }
    bodies.push_back(body);
    swimmers.push_back(o);
  };
  for (int i = 0; i < kSwimmers; ++i) swimmer(i);
  for (int step = 0; step < kSteps; ++step) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      if (!bodies[i]) continue;
      const float turn = static_cast<float>((step / 25 + static_cast<int>(i)) % 4) - 1.5f;
      bodies[i]->SetVelocity({0.8f * turn, 0.5f * (turn > 0 ? 1.0f : -1.0f), 0});
    }
    hookBody->SetVelocity({6.0f, step % 50 < 25 ? 1.5f : -1.5f, 0});
    if (step == 30) swimmers[11]->SetLayer(9);
    if (step == 90) swimmers[11]->SetLayer(8);
    if (step == 50) {
      Destroy(swimmers[40]);
      bodies[40] = nullptr;
    }
    if (step == 60) swimmer(kSwimmers);
    engine.Tick(kStep);
    for (size_t touched : world.impl().triggerTouched) run.mostTouched = std::max(run.mostTouched, touched);
    run.events += "--\n";
  }
  return run;
}

TEST(TriggerWalk, FindsWhatTheTreeFindsInTheSameOrder) {
  const Played tree = Play(false);
  const Played walked = Play(true);
  EXPECT_GE(walked.mostTouched, 64u);  // big enough for the walk to be taken
  EXPECT_EQ(walked.events, tree.events);
  // The sea did swim across the volumes' edges, and the hook met both volumes.
  for (const char* heard : {"water enter swimmer", "water exit swimmer", "current enter swimmer",
                            "current exit swimmer", "hook enter water", "water enter hook", "current enter hook"}) {
    EXPECT_NE(walked.events.find(heard), std::string::npos) << heard;
  }
  // A pair of triggers found from both sides goes out the way round it was found first: from the
  // trigger that joined first, so the volume hears of the hook before the hook of the volume.
  EXPECT_LT(walked.events.find("water enter hook"), walked.events.find("hook enter water"));
  EXPECT_LT(walked.events.find("current enter hook"), walked.events.find("hook enter current"));
}

}  // namespace
}  // namespace deepcast::test
