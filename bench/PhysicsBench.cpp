// PhysicsStep/N: one fixed step of our physics world against a bare Bullet world doing the same
// work, stepped alternately in one run so the layer's overhead reads as a ratio.
//
// The scene is the sea during a reel-in: N fish (dynamic spheres, no gravity, their velocity set
// every step), a hook (a body whose only collider is a trigger) rising and sinking through them, the
// sea's water volume (a trigger that holds every fish and the hook) and a few small sensing triggers.
// Both worlds get the same bodies and velocities, step by the same 0.02 s, and ask the same
// trigger-overlap question once per trigger per step; ours also delivers enter/stay/exit.
//
// The bare world does that work by the cheapest means Bullet offers. Its step leaves out the two
// passes that change nothing for undamped bodies without a motion threshold, as ours does
// (damping by zero, predictive contacts), and it answers the trigger question the way our layer
// does: the broadphase tree's box test, then an exact sphere/box overlap. The older anchors stay
// beside them: `ContactTest` asks Bullet's `contactTest` per trigger (an algorithm and a manifold
// per pair per call), `AllPasses` steps the bare world with every pass of Bullet's own.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace deepcast::bench {
namespace {

constexpr float kStep = 0.02f;
constexpr float kFishRadius = 0.25f;
constexpr float kHookRadius = 0.3f;
constexpr float kSensorRadius = 1.5f;
constexpr int kSensors = 8;
const Vector3 kSeaCentre{0, -25, 0};
const Vector3 kSeaSize{60, 50, 2};

// Where everything starts and how it swims: shared by both worlds so they do the same work.
struct Layout {
  std::vector<Vector3> fish;
  std::vector<Vector3> heading;
  std::vector<Vector3> sensors;

  bool triggers = true;

  Layout(int n, bool withTriggers) : triggers(withTriggers) {
    Random::InitState(1234);
    for (int i = 0; i < n; ++i) {
      fish.emplace_back(Random::Range(-25.0f, 25.0f), Random::Range(-45.0f, -5.0f), 0.0f);
      const float a = Random::Range(0.0f, 6.2831853f);
      heading.emplace_back(std::cos(a) * 1.5f, std::sin(a) * 1.5f, 0.0f);
    }
    for (int i = 0; i < kSensors; ++i) sensors.emplace_back(-21.0f + 6.0f * i, -10.0f - 4.0f * i, 0.0f);
  }
  // Fish swim back and forth along their heading so the school stays in the sea over a long run.
  static float Sway(long step) { return ((step / 100) % 2 == 0) ? 1.0f : -1.0f; }
  static Vector3 HookVelocity(long step) { return {2.0f * Sway(step + 50), 5.0f * Sway(step), 0.0f}; }
};

// ---- ours ----

// Counts the trigger callbacks a trigger's object hears, as a game component would react to them.
class TriggerCounter : public Component {
 public:
  long events = 0;
  void OnTriggerEnter(Collider&) override { ++events; }
  void OnTriggerStay(Collider&) override { ++events; }
  void OnTriggerExit(Collider&) override { ++events; }
};

struct OurSea {
  Engine engine;
  PhysicsWorld* world = nullptr;
  std::vector<Rigidbody*> fish;
  Rigidbody* hook = nullptr;
  std::vector<TriggerCounter*> counters;

  explicit OurSea(const Layout& layout) {
    world = &engine.System<PhysicsWorld>();
    Scene& scene = engine.activeScene();
    for (const Vector3& at : layout.fish) {
      SceneObject* o = scene.CreateObject("Fish");
      o->transform().SetPosition(at);
      auto* body = o->AddComponent<Rigidbody>();
      body->SetUseGravity(false);
      o->AddComponent<SphereCollider>()->radius = kFishRadius;
      fish.push_back(body);
    }
    if (!layout.triggers) return;
    SceneObject* h = scene.CreateObject("Hook");
    h->transform().SetPosition(kSeaCentre);
    hook = h->AddComponent<Rigidbody>();
    hook->SetUseGravity(false);
    auto* catcher = h->AddComponent<SphereCollider>();
    catcher->radius = kHookRadius;
    catcher->SetIsTrigger(true);
    counters.push_back(h->AddComponent<TriggerCounter>());

    SceneObject* sea = scene.CreateObject("Sea");
    sea->transform().SetPosition(kSeaCentre);
    auto* water = sea->AddComponent<BoxCollider>();
    water->size = kSeaSize;
    water->SetIsTrigger(true);
    counters.push_back(sea->AddComponent<TriggerCounter>());

    for (const Vector3& at : layout.sensors) {
      SceneObject* s = scene.CreateObject("Sensor");
      s->transform().SetPosition(at);
      auto* sphere = s->AddComponent<SphereCollider>();
      sphere->radius = kSensorRadius;
      sphere->SetIsTrigger(true);
      counters.push_back(s->AddComponent<TriggerCounter>());
    }
  }

  [[gnu::noinline]] void Step(const Layout& layout, long step) {
    const float sway = Layout::Sway(step);
    for (size_t i = 0; i < fish.size(); ++i) fish[i]->SetVelocity(layout.heading[i] * sway);
    if (hook) hook->SetVelocity(Layout::HookVelocity(step));
    world->OnFixedStep(kStep);
  }

  long Events() const {
    long n = 0;
    for (auto* c : counters) n += c->events;
    return n;
  }
};

// ---- bare Bullet ----

// Bullet's world less the two passes that do nothing for undamped bodies without a motion
// threshold: damping by zero multiplies by exactly 1, and predictive contacts are made only for a
// body with a threshold. Every body here is such a body.
class LeanWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (!body->isStaticOrKinematicObject())
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
  }
  void createPredictiveContacts(btScalar) override {
    releasePredictiveContacts();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) m_nonStaticRigidBodies[i]->setHitFraction(1.f);
  }
};

// How the bare world answers "what does this trigger touch".
enum class Anchor {
  Fair,         // the lean step; the tree's box test, then exact sphere/box overlaps
  ContactTest,  // the lean step; Bullet's contactTest per trigger
  AllPasses,    // Bullet's full step (bodies only)
};

// Exact overlap of two of the bench's shapes (spheres and unturned boxes), touching included.
bool ShapesOverlap(const btCollisionObject& a, const btCollisionObject& b) {
  const btCollisionShape* sa = a.getCollisionShape();
  const btCollisionShape* sb = b.getCollisionShape();
  const btVector3& pa = a.getWorldTransform().getOrigin();
  const btVector3& pb = b.getWorldTransform().getOrigin();
  const bool aSphere = sa->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  const bool bSphere = sb->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
  if (aSphere && bSphere) {
    const btScalar r =
        static_cast<const btSphereShape*>(sa)->getRadius() + static_cast<const btSphereShape*>(sb)->getRadius();
    return (pa - pb).length2() <= r * r;
  }
  if (!aSphere && !bSphere) return true;  // two boxes: the tree's test is exact for unturned boxes
  const btCollisionShape* box = aSphere ? sb : sa;
  const btVector3& boxAt = aSphere ? pb : pa;
  const btVector3& sphereAt = aSphere ? pa : pb;
  const btScalar r = static_cast<const btSphereShape*>(aSphere ? sa : sb)->getRadius();
  const btVector3 half = static_cast<const btBoxShape*>(box)->getHalfExtentsWithMargin();
  btVector3 d = sphereAt - boxAt;
  const btVector3 nearest(btClamped(d.x(), -half.x(), half.x()), btClamped(d.y(), -half.y(), half.y()),
                          btClamped(d.z(), -half.z(), half.z()));
  return (d - nearest).length2() <= r * r;
}

// The tree's candidates for one trigger.
struct TreeCandidates : btBroadphaseAabbCallback {
  std::vector<const btCollisionObject*>* out = nullptr;
  bool process(const btBroadphaseProxy* proxy) override {
    out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// Collects the objects touching `self`, each once, as any trigger built on contact tests would.
struct Overlaps : btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self = nullptr;
  std::vector<const btCollisionObject*> found;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return proxy->m_clientObject != self; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    for (const btCollisionObject* f : found) {
      if (f == other) return 0;
    }
    found.push_back(other);
    return 0;
  }
};

struct BareSea {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> worldHeld;
  btDiscreteDynamicsWorld& world;
  Anchor anchor;
  std::vector<const btCollisionObject*> candidates, found;
  btSphereShape fishShape{kFishRadius};
  btSphereShape hookShape{kHookRadius};
  btSphereShape sensorShape{kSensorRadius};
  btBoxShape seaShape{btVector3(kSeaSize.x / 2, kSeaSize.y / 2, kSeaSize.z / 2)};
  std::vector<std::unique_ptr<btRigidBody>> fish;
  std::unique_ptr<btRigidBody> hook;
  std::vector<std::unique_ptr<btCollisionObject>> fixedTriggers;
  std::vector<btCollisionObject*> triggers;
  std::vector<btTransform> poses;  // read back after each step, as a game would
  long events = 0;

  BareSea(const Layout& layout, Anchor how)
      : worldHeld(how == Anchor::AllPasses
                      ? std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config)
                      : std::make_unique<LeanWorld>(&dispatcher, &broadphase, &solver, &config)),
        world(*worldHeld),
        anchor(how) {
    world.setGravity(btVector3(0, 0, 0));
    btVector3 inertia;
    fishShape.calculateLocalInertia(1.0f, inertia);
    for (const Vector3& at : layout.fish) {
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &fishShape, inertia);
      info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
      auto body = std::make_unique<btRigidBody>(info);
      // The same body flags as ours, so neither world adds a gyroscopic term; gravity stays zero.
      body->setFlags(BT_DISABLE_WORLD_GRAVITY);
      body->setActivationState(DISABLE_DEACTIVATION);
      world.addRigidBody(body.get());
      fish.push_back(std::move(body));
    }
    poses.resize(fish.size() + 1);
    if (!layout.triggers) return;
    // Triggers take no part in the step's pairs (mask 0); the contact tests find what they touch.
    const int sensorGroup = btBroadphaseProxy::SensorTrigger;
    btRigidBody::btRigidBodyConstructionInfo hookInfo(1.0f, nullptr, &hookShape, btVector3(1, 1, 1));
    hookInfo.m_startWorldTransform.setOrigin(btVector3(kSeaCentre.x, kSeaCentre.y, kSeaCentre.z));
    hook = std::make_unique<btRigidBody>(hookInfo);
    hook->setCollisionFlags(hook->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    hook->setFlags(BT_DISABLE_WORLD_GRAVITY);
    hook->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(hook.get(), sensorGroup, 0);
    triggers.push_back(hook.get());
    auto addFixed = [&](btCollisionShape* shape, const Vector3& at) {
      auto o = std::make_unique<btCollisionObject>();
      o->setCollisionShape(shape);
      o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
      o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
      world.addCollisionObject(o.get(), sensorGroup, 0);
      triggers.push_back(o.get());
      fixedTriggers.push_back(std::move(o));
    };
    addFixed(&seaShape, kSeaCentre);
    for (const Vector3& at : layout.sensors) addFixed(&sensorShape, at);
  }

  [[gnu::noinline]] void Step(const Layout& layout, long step) {
    const float sway = Layout::Sway(step);
    for (size_t i = 0; i < fish.size(); ++i) {
      const Vector3 v = layout.heading[i] * sway;
      fish[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
    }
    const Vector3 hv = Layout::HookVelocity(step);
    if (hook) hook->setLinearVelocity(btVector3(hv.x, hv.y, hv.z));
    world.stepSimulation(kStep, 0);
    for (size_t i = 0; i < fish.size(); ++i) poses[i] = fish[i]->getWorldTransform();
    if (hook) poses.back() = hook->getWorldTransform();
    if (anchor == Anchor::ContactTest) {
      for (btCollisionObject* t : triggers) {
        Overlaps cb;
        cb.self = t;
        world.contactTest(t, cb);
        events += static_cast<long>(cb.found.size());
      }
      return;
    }
    // The hook moved in the step, so its box in the tree is where it now is.
    TreeCandidates cb;
    cb.out = &candidates;
    for (btCollisionObject* t : triggers) {
      btVector3 low, high;
      t->getCollisionShape()->getAabb(t->getWorldTransform(), low, high);
      candidates.clear();
      found.clear();
      broadphase.aabbTest(low, high, cb);
      for (const btCollisionObject* o : candidates) {
        // As in ours, an overlap needs something that moves on one side.
        if (o == t || (o->isStaticObject() && t->isStaticObject())) continue;
        if (ShapesOverlap(*t, *o)) found.push_back(o);
      }
      events += static_cast<long>(found.size());
    }
  }
};

// The timed steps, apart from the settling ones, so an instruction count (callgrind's
// --toggle-collect on these two) sees only what the clock sees.
[[gnu::noinline]] void TimedStep(OurSea& sea, const Layout& layout, long step) {
  sea.Step(layout, step);
  benchmark::ClobberMemory();  // no tail call, so the count sees the call
}
[[gnu::noinline]] void TimedStep(BareSea& sea, const Layout& layout, long step) {
  sea.Step(layout, step);
  benchmark::ClobberMemory();  // no tail call, so the count sees the call
}

void Compare(benchmark::State& state, bool triggers, Anchor anchor) {
  QuietEngine quiet;
  const Layout layout(static_cast<int>(state.range(0)), triggers);
  OurSea ours(layout);
  BareSea bare(layout, anchor);
  using Clock = std::chrono::steady_clock;
  // Settle both worlds first, so the timed steps see the school as it swims.
  long step = 0;
  for (; step < 20; ++step) {
    ours.Step(layout, step);
    bare.Step(layout, step);
  }
  double oursSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    TimedStep(ours, layout, step);
    const auto t1 = Clock::now();
    TimedStep(bare, layout, step);
    const auto t2 = Clock::now();
    ++step;
    const double a = std::chrono::duration<double>(t1 - t0).count();
    oursSeconds += a;
    bareSeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(a);
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["ours_us"] = oursSeconds / steps * 1e6;
  state.counters["bullet_us"] = bareSeconds / steps * 1e6;
  state.counters["ratio"] = bareSeconds > 0 ? oursSeconds / bareSeconds : 0;
  if (triggers) {
    state.counters["overlaps_per_step"] = static_cast<double>(bare.events) / static_cast<double>(step);
    state.counters["events_per_step"] = static_cast<double>(ours.Events()) / static_cast<double>(step);
  }
}

// The sea as it is: fish, hook, water and sensors, against the fair bare world.
void PhysicsStep(benchmark::State& state) { Compare(state, true, Anchor::Fair); }
BENCHMARK(PhysicsStep)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same, the bare world asking Bullet's contactTest for each trigger (the older anchor).
void PhysicsStepContactTest(benchmark::State& state) { Compare(state, true, Anchor::ContactTest); }
BENCHMARK(PhysicsStepContactTest)
    ->Name("PhysicsStep/ContactTest")
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The same fish without any trigger: what the layer adds around Bullet's own step.
void PhysicsStepBodiesOnly(benchmark::State& state) { Compare(state, false, Anchor::Fair); }
BENCHMARK(PhysicsStepBodiesOnly)
    ->Name("PhysicsStep/BodiesOnly")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Bodies only, the bare world running every pass of Bullet's own step (the older anchor).
void PhysicsStepBodiesOnlyAllPasses(benchmark::State& state) { Compare(state, false, Anchor::AllPasses); }
BENCHMARK(PhysicsStepBodiesOnlyAllPasses)
    ->Name("PhysicsStep/BodiesOnly/AllPasses")
    ->Arg(100)
    ->Arg(1000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// For instruction counts: with DEEPCAST_BENCH_STEPS=N in the environment, the sea with triggers
// and the bodies alone also run exactly N timed steps each (as PhysicsStep/Steps/...), so that two
// builds counted by callgrind count the same steps of the same swim.
[[maybe_unused]] const bool kFixedStepsRegistered = [] {
  const char* steps = std::getenv("DEEPCAST_BENCH_STEPS");
  if (!steps || std::atol(steps) <= 0) return false;
  const auto n = static_cast<benchmark::IterationCount>(std::atol(steps));
  benchmark::RegisterBenchmark("PhysicsStep/Steps", PhysicsStep)->Arg(100)->Arg(1000)->Iterations(n)->UseManualTime();
  benchmark::RegisterBenchmark("PhysicsStep/Steps/BodiesOnly", PhysicsStepBodiesOnly)
      ->Arg(100)
      ->Arg(1000)
      ->Iterations(n)
      ->UseManualTime();
  return true;
}();

}  // namespace
}  // namespace deepcast::bench
