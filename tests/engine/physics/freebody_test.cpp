// Bodies that can meet nothing solid step outside Bullet's world. The same scene, played once with
// that on and once with every body in Bullet, must come out the same bit for bit: every pose and
// velocity after every step, every trigger event in its order, every query answer. The scene
// walks a body through each way in and out: falling onto a floor, a joint taking hold and
// letting go, turning kinematic and back, a layer that meets the others, a collider turned
// trigger and back, and a body switched off while the events of its step are going out.
#include <cstring>
#include <string>
#include <vector>

#include "engine/physics/internal/WorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace deepcast::test {
namespace {

constexpr int kSwimmers = 8;
constexpr int kSteps = 120;

// Writes every trigger callback it hears into the shared log, and switches off the body of an
// object named "leaver" as it enters.
class EventLog : public Component {
 public:
  std::string* log = nullptr;
  void OnTriggerEnter(Collider& c) override {
    Write("enter", c);
    if (c.sceneObject().name == "leaver") {
      if (Rigidbody* body = c.attachedRigidbody()) body->SetEnabled(false);
    }
  }
  void OnTriggerStay(Collider& c) override { Write("stay", c); }
  void OnTriggerExit(Collider& c) override { Write("exit", c); }

 private:
  void Write(const char* what, const Collider& c) {
    *log += sceneObject().name + " " + what + " " + c.sceneObject().name + "\n";
  }
};

template <class T>
void Bits(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

struct Played {
  std::vector<std::string> trace;  // poses and velocities of each body, then the query answers, step by step
  std::string events;
  int mostFree = 0;         // the most bodies stepped outside Bullet at once
  bool heldInWorld = true;  // the jointed body stayed in Bullet's world while held
};

Played Play(bool freeBodies) {
  Played run;
  Engine engine;
  Time::SetFixedDeltaTime(kStep);
  PhysicsWorld& world = engine.System<PhysicsWorld>();
  world.impl().freeBodies = freeBodies;
  world.IgnoreLayerCollision(8, 8);
  Scene& scene = engine.activeScene();
  const auto make = [&](const std::string& name, const Vector3& at, int layer) {
    SceneObject* o = scene.CreateObject(name);
    o->transform().SetPosition(at);
    o->SetLayer(layer);
    auto* log = o->AddComponent<EventLog>();
    log->log = &run.events;
    return o;
  };
  SceneObject* floor = make("floor", {0, -3, 0}, 0);
  floor->AddComponent<BoxCollider>()->size = {30, 1, 30};
  SceneObject* water = make("water", {0, 0, 0}, 0);
  auto* volume = water->AddComponent<BoxCollider>();
  volume->size = {10, 3, 10};
  volume->SetIsTrigger(true);
  SceneObject* anchor = make("anchor", {2, 1, 0}, 0);
  anchor->AddComponent<Rigidbody>()->SetIsKinematic(true);

  std::vector<SceneObject*> swimmers;
  std::vector<Rigidbody*> bodies;
  std::vector<SphereCollider*> colliders;
  for (int i = 0; i < kSwimmers; ++i) {
    const std::string name = i == kSwimmers - 1 ? "leaver" : "swimmer" + std::to_string(i);
    SceneObject* o = make(name, {-4.5f + 0.9f * static_cast<float>(i), 0.4f * static_cast<float>(i % 3), 0.1f}, 8);
    auto* body = o->AddComponent<Rigidbody>();
    body->SetUseGravity(i == 1);
    if (i % 2 == 0) body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    body->SetDrag(i == 0 ? 0.1f : 0.0f);
    body->SetMass(0.5f + 0.25f * static_cast<float>(i));
    auto* sphere = o->AddComponent<SphereCollider>();
    sphere->radius = 0.3f;
    swimmers.push_back(o);
    bodies.push_back(body);
    colliders.push_back(sphere);
  }
  bodies[1]->SetVelocity({0.5f, 0, 0});
  CharacterJoint* joint = nullptr;
  for (int step = 0; step < kSteps; ++step) {
    // Headings as a fish's Update sets them: a component of -0 among them.
    for (int i = 0; i < kSwimmers; ++i) {
      if (!bodies[i]->enabled() || bodies[i]->isKinematic() || i == 1) continue;
      const float s = static_cast<float>((step / 20 + i) % 5) - 2.0f;
      bodies[i]->SetVelocity({1.5f + 0.1f * s, -0.0f * s, 0.05f * s});
    }
    bodies[2]->AddForce({0.3f, 2.0f, -0.1f});
    bodies[3]->AddTorque({0.02f, -0.05f, 0.4f}, ForceMode::Impulse);
    bodies[5]->SetAngularVelocity({0.3f, -1.2f, 2.0f});
    if (step == 25) {
      joint = anchor->AddComponent<CharacterJoint>();
      joint->connectedBody = bodies[3];
    }
    if (step == 70) {
      joint->SetEnabled(false);
      Destroy(joint);
    }
    if (step == 40) bodies[4]->SetIsKinematic(true);
    if (step == 80) bodies[4]->SetIsKinematic(false);
    if (step == 45) swimmers[5]->SetLayer(0);
    if (step == 90) swimmers[5]->SetLayer(8);
    if (step == 35) colliders[6]->SetIsTrigger(true);
    if (step == 75) colliders[6]->SetIsTrigger(false);
    engine.Tick(kStep);

    int free = 0;
    for (int i = 0; i < kSwimmers; ++i) {
      const detail::BodyRecord* rec = bodies[i]->physicsRecord();
      if (!rec) continue;
      free += rec->free ? 1 : 0;
      if (i == 3 && step > 25 && step < 70 && !rec->inWorld) run.heldInWorld = false;
      std::string& out = run.trace.emplace_back("step " + std::to_string(step) + " body " + std::to_string(i) + ": ");
      Bits(out, rec->rb->getWorldTransform());
      Bits(out, rec->rb->getLinearVelocity());
      Bits(out, rec->rb->getAngularVelocity());
      Bits(out, swimmers[i]->transform().position());
      Bits(out, swimmers[i]->transform().rotation());
    }
    run.mostFree = std::max(run.mostFree, free);
    std::string& out = run.trace.emplace_back("step " + std::to_string(step) + " queries: ");
    for (Collider* c : world.OverlapSphere({-2, 0, 0}, 2.5f, ~0)) out += c->sceneObject().name + " ";
    RaycastHit hit;
    if (world.Raycast({-10, 0.4f, 0.1f}, {1, 0, 0}, hit, 30, 1 << 8, false)) {
      out += hit.collider->sceneObject().name;
      Bits(out, hit.distance);
    }
    run.events += "--\n";
  }
  return run;
}

TEST(FreeBodies, StepAndMeetTriggersExactlyAsInBullet) {
  const Played inBullet = Play(false);
  const Played outside = Play(true);
  EXPECT_EQ(inBullet.mostFree, 0);
  EXPECT_GE(outside.mostFree, 4);  // the scene did step bodies outside Bullet
  EXPECT_TRUE(outside.heldInWorld);
  EXPECT_EQ(outside.events, inBullet.events);
  ASSERT_EQ(outside.trace.size(), inBullet.trace.size());
  // The first body and step where the two differ, if any.
  size_t at = 0;
  while (at < outside.trace.size() && outside.trace[at] == inBullet.trace[at]) ++at;
  EXPECT_EQ(at, outside.trace.size()) << "first apart: " << outside.trace[at].substr(0, outside.trace[at].find(':'));
  // The leaver entered the water and was switched off; the falling body reached the floor.
  EXPECT_NE(outside.events.find("water enter leaver"), std::string::npos);
  EXPECT_NE(outside.events.find("water exit swimmer1"), std::string::npos);
}

}  // namespace
}  // namespace deepcast::test
