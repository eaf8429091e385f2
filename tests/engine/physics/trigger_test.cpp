#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace deepcast::test {
namespace {

// Writes "enter other", "stay other", "exit other" for every trigger callback it hears.
class TriggerLog : public Component {
 public:
  std::vector<std::string> events;
  void OnTriggerEnter(Collider& c) override { events.push_back("enter " + c.name()); }
  void OnTriggerStay(Collider& c) override { events.push_back("stay " + c.name()); }
  void OnTriggerExit(Collider& c) override { events.push_back("exit " + c.name()); }
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

class TriggerTest : public PhysicsFixture {
 protected:
  // A 2×2×2 static trigger at the origin and a moving ball of radius 0.5 with a body.
  void SetUp() override {
    zone = Make("zone");
    zoneCollider = Box(zone, {2, 2, 2}, true);
    zoneLog = zone->AddComponent<TriggerLog>();
    ball = Make("ball", {-3, 0, 0});
    ballBody = Body(ball);
    ballCollider = Sphere(ball, 0.5f);
    ballLog = ball->AddComponent<TriggerLog>();
  }
  SceneObject *zone = nullptr, *ball = nullptr;
  BoxCollider* zoneCollider = nullptr;
  Rigidbody* ballBody = nullptr;
  SphereCollider* ballCollider = nullptr;
  TriggerLog *zoneLog = nullptr, *ballLog = nullptr;
};

TEST_F(TriggerTest, BallPassingThroughEntersStaysAndExitsOnce) {
  ballBody->SetVelocity({5, 0, 0});  // 0.1 per step
  std::vector<std::vector<std::string>> perStep;
  std::vector<float> xs;
  for (int i = 0; i < 60; ++i) {
    const size_t before = zoneLog->events.size();
    Step();
    perStep.emplace_back(zoneLog->events.begin() + static_cast<long>(before), zoneLog->events.end());
    xs.push_back(ball->transform().position().x);
  }
  int enterStep = -1, exitStep = -1;
  for (int i = 0; i < 60; ++i) {
    if (perStep[i] == std::vector<std::string>{"enter ball"}) enterStep = enterStep < 0 ? i : -2;
    if (perStep[i] == std::vector<std::string>{"exit ball"}) exitStep = exitStep < 0 ? i : -2;
  }
  ASSERT_GE(enterStep, 0);
  ASSERT_GT(exitStep, enterStep);
  // The ball's edge meets the zone's faces at x = ±1.
  EXPECT_NEAR(xs[enterStep], -1.45f, 0.06f);
  EXPECT_NEAR(xs[exitStep], 1.55f, 0.06f);
  // Exactly one stay in every step between, and nothing outside.
  for (int i = 0; i < 60; ++i) {
    if (i > enterStep && i < exitStep) {
      EXPECT_EQ(perStep[i], std::vector<std::string>{"stay ball"}) << "step " << i;
    } else if (i != enterStep && i != exitStep) {
      EXPECT_TRUE(perStep[i].empty()) << "step " << i;
    }
  }
  // The ball hears the same story about the zone.
  EXPECT_EQ(ballLog->Count("enter zone"), 1);
  EXPECT_EQ(ballLog->Count("stay zone"), exitStep - enterStep - 1);
  EXPECT_EQ(ballLog->Count("exit zone"), 1);
}

TEST_F(TriggerTest, AListenerJoiningOrLeavingBetweenStepsHearsFromTheNextStep) {
  // Deliveries pass by an object where nothing listens, and look again only when its components
  // change: a listener added to such an object mid-stay hears the very next stay, and one removed
  // hears no more.
  ball->RemoveComponent(ballLog);
  ballLog = nullptr;
  ball->transform().SetPosition({0, 0, 0});
  Step(3);
  EXPECT_EQ(zoneLog->Count("stay ball"), 2);
  auto* late = ball->AddComponent<TriggerLog>();
  Step();
  EXPECT_EQ(late->events, std::vector<std::string>{"stay zone"});
  ball->RemoveComponent(late);
  Step();
  EXPECT_EQ(zoneLog->Count("stay ball"), 4);
  // And a listener on the body's object hears of a collider on a child of the body.
  SceneObject* fin = Make("fin", {0, 0, 0});
  fin->transform().SetParent(&ball->transform());
  Sphere(fin, 0.1f);
  Step();
  auto* bodyLog = ball->AddComponent<TriggerLog>();
  Step();
  EXPECT_EQ(bodyLog->Count("stay zone"), 2);  // of the ball's own collider and of the fin's
}

// Counts enters only; its stays and exits are the base ones, which the deliveries learn to pass by.
class EnterCounter : public Component {
 public:
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};

// A component that hears only some of the events still hears those every time, and the ones after
// it on the object hear everything, however often the ones that hear nothing are passed by.
TEST_F(TriggerTest, ComponentsHearTheEventsTheyTakeEveryTime) {
  ball->transform().SetPosition({-3, 0, 0});
  auto* counter = zone->AddComponent<EnterCounter>();
  auto* later = zone->AddComponent<TriggerLog>();
  for (float speed : {5.0f, -5.0f}) {
    ballBody->SetVelocity({speed, 0, 0});
    Step(60);
  }
  EXPECT_EQ(counter->enters, 2);
  EXPECT_EQ(later->events, zoneLog->events);
  EXPECT_EQ(later->Count("enter ball"), 2);
  EXPECT_EQ(later->Count("exit ball"), 2);
}

// A stay tag keeps the stays of untagged overlaps from both sides, whichever side carries it;
// enters and exits still go out, and a tagged ball hears every stay as before.
TEST_F(TriggerTest, StayTagSendsStaysOnlyForTaggedOverlaps) {
  struct Case {
    const char* what;
    bool zoneTagged;   // the stay tag sits on the zone's collider (else on the ball's)
    bool otherHasTag;  // the other side's object carries it
  };
  const Case cases[] = {
      {"zone asks for hooks, ball is one", true, true},
      {"zone asks for hooks, ball is not", true, false},
      {"ball asks for hooks, zone is not", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zoneLog->events.clear();
    ballLog->events.clear();
    zoneCollider->stayTag = c.zoneTagged ? "Hook" : "";
    ballCollider->stayTag = c.zoneTagged ? "" : "Hook";
    (c.zoneTagged ? ball : zone)->tag = c.otherHasTag ? "Hook" : "Untagged";
    ball->transform().SetPosition({-3, 0, 0});
    ballBody->SetVelocity({5, 0, 0});
    Step(60);
    EXPECT_EQ(zoneLog->Count("enter ball"), 1);
    EXPECT_EQ(zoneLog->Count("exit ball"), 1);
    EXPECT_EQ(ballLog->Count("enter zone"), 1);
    EXPECT_EQ(ballLog->Count("exit zone"), 1);
    const int stays = c.otherHasTag ? 29 : 0;  // 30 steps inside, the first of them the enter
    EXPECT_NEAR(zoneLog->Count("stay ball"), stays, c.otherHasTag ? 1 : 0);
    EXPECT_EQ(ballLog->Count("stay zone"), zoneLog->Count("stay ball"));
    zone->tag = ball->tag = "Untagged";
  }
}

TEST_F(TriggerTest, DisablingOrDeactivatingEndsTheOverlapOnce) {
  enum class How { DisableCollider, DeactivateObject, DestroyObject };
  for (How how : {How::DisableCollider, How::DeactivateObject, How::DestroyObject}) {
    SCOPED_TRACE(static_cast<int>(how));
    ball->transform().SetPosition({0, 0, 0});
    Step();
    ASSERT_EQ(zoneLog->Count("enter ball"), 1);
    zoneLog->events.clear();
    if (how == How::DisableCollider) ballCollider->SetEnabled(false);
    if (how == How::DeactivateObject) ball->SetActive(false);
    if (how == How::DestroyObject) Destroy(ball);
    Step(3);
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"exit ball"});
    zoneLog->events.clear();
    if (how == How::DisableCollider) {
      ballCollider->SetEnabled(true);
      Step();
      EXPECT_EQ(zoneLog->Count("enter ball"), 1);
      ballCollider->SetEnabled(false);
      Step();
    }
    if (how == How::DeactivateObject) ball->SetActive(true);
    zoneLog->events.clear();
    if (how == How::DestroyObject) break;
    ball->transform().SetPosition({-3, 0, 0});
    if (how == How::DisableCollider) ballCollider->SetEnabled(true);
    Step();
  }
}

TEST_F(TriggerTest, SwitchingIsTriggerEndsAndRestartsTheOverlap) {
  ballBody->SetIsKinematic(true);  // stays put inside the zone while the zone is solid
  ball->transform().SetPosition({0, 0, 0});
  Step();
  ASSERT_EQ(zoneLog->Count("enter ball"), 1);
  zoneLog->events.clear();
  zoneCollider->SetIsTrigger(false);
  Step(2);
  EXPECT_EQ(zoneLog->events, std::vector<std::string>{"exit ball"});
  zoneLog->events.clear();
  zoneCollider->SetIsTrigger(true);
  Step();
  EXPECT_EQ(zoneLog->events, std::vector<std::string>{"enter ball"});
}

TEST_F(TriggerTest, NoEventsWithoutABodyOnEitherSide) {
  Destroy(ballBody);
  ball->transform().SetPosition({0, 0, 0});
  Step(3);
  EXPECT_TRUE(zoneLog->events.empty());
  // A kinematic body counts as a body.
  Rigidbody* rb = Body(ball);
  rb->SetIsKinematic(true);
  Step();
  EXPECT_EQ(zoneLog->Count("enter ball"), 1);
}

TEST_F(TriggerTest, ChildColliderReportsToItsBodyToo) {
  SceneObject* child = engine.activeScene().CreateObject("mouth", &ball->transform());
  auto* childLog = child->AddComponent<TriggerLog>();
  Sphere(child, 0.2f)->center = Vector3(0.5f, 0, 0);
  Destroy(ballCollider);
  Step();
  ball->transform().SetPosition({-1.5f, 0, 0});  // only the child sphere, at x = −1, reaches the zone
  Step();
  EXPECT_EQ(childLog->Count("enter zone"), 1);
  EXPECT_EQ(ballLog->Count("enter zone"), 1);
  EXPECT_EQ(zoneLog->Count("enter mouth"), 1);
}

TEST_F(TriggerTest, IgnoredLayersRaiseNoEvents) {
  zone->SetLayer(4);
  ball->SetLayer(8);
  Physics::IgnoreLayerCollision(4, 8);
  ball->transform().SetPosition({0, 0, 0});
  Step(2);
  EXPECT_TRUE(zoneLog->events.empty());
  Physics::IgnoreLayerCollision(4, 8, false);
  Step();
  EXPECT_EQ(zoneLog->Count("enter ball"), 1);
}

// A world where nothing moves leaves out the step's look at every collider, so each way a
// collider's shape can change between steps must still reach the step. Each case builds a still
// probe beside the zone, lets it settle, then changes one setting that makes it reach the zone.
TEST_F(TriggerTest, EverySettingChangedInAStillWorldReachesTheNextStep) {
  struct Case {
    const char* name;
    std::function<Collider*(SceneObject&)> make;
    std::function<void(Collider&)> change;
  };
  auto capsule = [](SceneObject& o, float radius, float height, int direction) {
    auto* c = o.AddComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->direction = direction;
    return c;
  };
  // The probe stands at x = −3, the zone's face at x = −1: each change takes its shape to x = −0.9.
  const std::vector<Case> cases = {
      {"sphere radius", [&](SceneObject& o) { return Sphere(&o, 0.5f); },
       [](Collider& c) { static_cast<SphereCollider&>(c).radius = 2.1f; }},
      {"sphere centre", [&](SceneObject& o) { return Sphere(&o, 0.5f); },
       [](Collider& c) { static_cast<SphereCollider&>(c).center = Vector3(1.6f, 0, 0); }},
      {"box size",
       [&](SceneObject& o) {
         return Box(&o, {1, 1, 1});
       },
       [](Collider& c) {
         static_cast<BoxCollider&>(c).size = {4.2f, 1, 1};
       }},
      {"box centre",
       [&](SceneObject& o) {
         return Box(&o, {1, 1, 1});
       },
       [](Collider& c) { static_cast<BoxCollider&>(c).center = Vector3(1.6f, 0, 0); }},
      {"capsule radius", [&](SceneObject& o) { return capsule(o, 0.5f, 2, 1); },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).radius = 2.1f; }},
      {"capsule height", [&](SceneObject& o) { return capsule(o, 0.5f, 1, 0); },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).height = 4.2f; }},
      {"capsule axis", [&](SceneObject& o) { return capsule(o, 0.5f, 4.2f, 1); },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).direction = 0; }},
      {"capsule centre", [&](SceneObject& o) { return capsule(o, 0.5f, 1, 1); },
       [](Collider& c) { static_cast<CapsuleCollider&>(c).center = Vector3(1.6f, 0, 0); }},
      {"below its body",
       [&](SceneObject& o) {
         SceneObject* child = engine.activeScene().CreateObject("probe", &o.transform());
         child->transform().SetLocalPosition({0.5f, 0, 0});
         return Sphere(child, 0.2f);
       },
       [](Collider& c) { static_cast<SphereCollider&>(c).radius = 1.6f; }},
  };
  Destroy(ballBody);
  Destroy(ballCollider);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* probe = Make("probe", {-3, 0, 0});
    Body(probe);
    Collider* collider = c.make(*probe);
    Step(3);
    zoneLog->events.clear();
    Step(2);
    ASSERT_TRUE(zoneLog->events.empty());
    c.change(*collider);
    Step();
    EXPECT_EQ(zoneLog->events, std::vector<std::string>{"enter probe"});
    Destroy(probe);
    Step();
    zoneLog->events.clear();
  }
}

TEST(ShapeSettingTest, OnlyAWriteOfAnotherValueCountsAsAChange) {
  SphereCollider loose;
  const Vector3 zero;
  struct Write {
    const char* name;
    std::function<void()> write;
    bool changes;
  };
  const std::vector<Write> writes = {
      {"the same radius", [&] { loose.radius = 0.5f; }, false},
      {"another radius", [&] { loose.radius = 0.25f; }, true},
      {"the same centre", [&] { loose.center = zero; }, false},
      {"-0 over 0, equal as numbers", [&] { loose.center = Vector3(-0.0f, 0, 0); }, false},
      {"another centre", [&] { loose.center = Vector3(0, 1, 0); }, true},
      {"the same trigger flag", [&] { loose.SetIsTrigger(false); }, false},
      {"another trigger flag", [&] { loose.SetIsTrigger(true); }, true},
  };
  for (const Write& w : writes) {
    SCOPED_TRACE(w.name);
    const unsigned long long before = ShapeSettings::version();
    w.write();
    EXPECT_EQ(ShapeSettings::version() != before, w.changes);
  }
  EXPECT_EQ(loose.center, Vector3(0, 1, 0));
  EXPECT_EQ(loose.radius, 0.25f);
  // A NaN is never the same as itself: each write of one counts, and the world is told that some
  // setting may hold one for good. In a child process, so this one's worlds still see none.
  EXPECT_EXIT(
      {
        const unsigned long long before = ShapeSettings::version();
        loose.radius = std::nanf("");
        const unsigned long long once = ShapeSettings::version();
        loose.radius = std::nanf("");
        std::exit(once != before && ShapeSettings::version() != once && ShapeSettings::nanSeen() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(ShapeSettings::nanSeen());
}

// A kinematic body below a moving body is carried without being written back: its colliders
// move all the same, though nothing but the step moved anything.
TEST_F(TriggerTest, AKinematicBodyCarriedByAMovingBodyStillMovesItsColliders) {
  Destroy(ballCollider);
  ballBody->SetVelocity({5, 0, 0});  // 0.1 per step, from x = −3
  SceneObject* rider = engine.activeScene().CreateObject("rider", &ball->transform());
  rider->transform().SetLocalPosition({0, 0, 0});
  Rigidbody* riderBody = Body(rider);
  riderBody->SetIsKinematic(true);
  Sphere(rider, 0.5f);
  int enterStep = -1, exitStep = -1;
  for (int i = 0; i < 60; ++i) {
    // The kinematic body sweeps over each step to where its transform was carried before it.
    const float carriedTo = rider->transform().position().x;
    Step();
    ASSERT_EQ(riderBody->position().x, carriedTo) << "step " << i;
    if (enterStep < 0 && zoneLog->Count("enter rider") > 0) enterStep = i;
    if (exitStep < 0 && zoneLog->Count("exit rider") > 0) exitStep = i;
  }
  // The rider's edge meets the zone's faces at x = ±1, as the ball's own would.
  ASSERT_GE(enterStep, 0);
  ASSERT_GT(exitStep, enterStep);
  EXPECT_NEAR(-3 + 0.1f * static_cast<float>(enterStep + 1), -1.45f, 0.06f);
  EXPECT_NEAR(-3 + 0.1f * static_cast<float>(exitStep + 1), 1.55f, 0.06f);
}

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, RaycastFindsNearestColliderInMask) {
  SceneObject* near = Make("near", {5, 0, 0});
  Box(near, {1, 1, 1});
  SceneObject* far = Make("far", {10, 0, 0});
  far->SetLayer(8);
  Sphere(far, 0.5f);
  SceneObject* veil = Make("veil", {2, 0, 0});
  Box(veil, {0.2f, 4, 4}, true);

  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "veil");  // triggers are hit by default
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, Mathf::kInfinity, Physics::kDefaultRaycastLayers, false));
  EXPECT_EQ(hit.collider->name(), "near");
  ExpectNear(hit.point, {4.5f, 0, 0}, 1e-3f);
  ExpectNear(hit.normal, {-1, 0, 0}, 1e-3f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);

  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100, 1 << 8));
  EXPECT_EQ(hit.collider->name(), "far");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 1.5f));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 1, 0}));
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(QueryTest, QueriesSeeBodiesWhereTheStepsLeftThem) {
  // Without a trigger in the scene nothing else asks the query world after a step. Both ways a
  // ray is answered are tried: a few colliders one by one, many through the tree.
  for (int others : {0, 40}) {
    SCOPED_TRACE(others);
    SceneObject* ball = Make("ball");
    Body(ball)->SetVelocity({5, 0, 0});  // 0.1 per step
    Sphere(ball, 0.5f);
    std::vector<SceneObject*> rocks;
    for (int i = 0; i < others; ++i) {
      rocks.push_back(Make("rock", {static_cast<float>(i), 20, 0}));
      Sphere(rocks.back(), 0.5f);
    }
    Step(10);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider->name(), "ball");
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.4f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere({1.5f, 0, 0}, 0.1f).size(), 1u);
    Destroy(ball);
    for (SceneObject* rock : rocks) Destroy(rock);
    Step();
  }
}

TEST_F(QueryTest, QueriesSeeCollidersChangedOrHungBelowMovingBodies) {
  // No trigger about: the step leaves a body's own colliders to the queries, accounted for as
  // moved with their body. A collider on a child object is still followed, and a collider
  // resized between steps is rebuilt, whichever way its body last moved.
  SceneObject* ball = Make("ball");
  Body(ball)->SetVelocity({5, 0, 0});  // 0.1 per step
  SphereCollider* own = Sphere(ball, 0.5f);
  SceneObject* lamp = Make("lamp", {0, 3, 0});
  lamp->transform().SetParent(&ball->transform());
  Sphere(lamp, 0.25f);
  Step(10);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "ball");
  EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({-5, 3, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "lamp");
  EXPECT_NEAR(hit.distance, 5.75f, 1e-3f);
  own->radius = 0.75f;
  Step();
  ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit));
  EXPECT_NEAR(hit.distance, 5 + 1.1f - 0.75f, 1e-3f);  // the ball is at 1.1 after 11 steps
  EXPECT_EQ(Physics::OverlapSphere({1.1f + 0.8f, 0, 0}, 0.1f).size(), 1u);
}

TEST(PhysicsLookup, EachNewEngineIsAskedAboutItsOwnWorld) {
  // Engines made one after another often reuse the same memory, and a world made on its own
  // between them is likely to sit where the last engine's world was.
  Log::SetConsole(false);
  std::vector<std::unique_ptr<PhysicsWorld>> loose;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto engine = std::make_unique<Engine>();
    SceneObject* rock = engine->activeScene().CreateObject("rock");
    rock->transform().SetPosition({static_cast<float>(round + 2), 0, 0});
    rock->AddComponent<SphereCollider>()->radius = 0.5f;
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, rock->GetComponent<SphereCollider>());
    EXPECT_NEAR(hit.distance, round + 1.5f, 1e-3f);
    engine.reset();
    loose.push_back(std::make_unique<PhysicsWorld>());
  }
  Log::SetConsole(true);
}

TEST_F(QueryTest, OverlapSphereListsTouchingCollidersInMask) {
  SceneObject* a = Make("a", {1, 0, 0});
  Sphere(a, 0.5f);
  SceneObject* b = Make("b", {0, 1.2f, 0});
  b->SetLayer(8);
  Box(b, {1, 1, 1}, true);
  SceneObject* c = Make("c", {5, 0, 0});
  Sphere(c, 0.5f);

  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (Collider* col : cs) out.push_back(col->name());
    return out;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 8)), std::vector<std::string>{"b"});
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f, 1 << 3)), std::vector<std::string>{});
  // Queries see a collider where its transform is now, before any step.
  c->transform().SetPosition({0, -1, 0});
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(QueryTest, ColliderBoundsAndClosestPointFollowScale) {
  SceneObject* o = Make("o", {1, 2, 3});
  o->transform().SetLocalScale({2, 1, 1});
  SphereCollider* s = Sphere(o, 0.5f);
  ExpectNear(s->bounds().size, {2, 2, 2});
  ExpectNear(s->ClosestPoint({10, 2, 3}), {2, 2, 3});
  ExpectNear(s->ClosestPoint({1.2f, 2, 3}), {1.2f, 2, 3});
  SceneObject* p = Make("p");
  auto* cap = p->AddComponent<CapsuleCollider>();
  cap->direction = 0;
  ExpectNear(cap->bounds().size, {2, 1, 1});
  ExpectNear(cap->ClosestPoint({0, 5, 0}), {0, 0.5f, 0});
}

TEST_F(QueryTest, JointHoldsHangingBodyUntilRemoved) {
  SceneObject* point = Make("hookPoint");
  Rigidbody* holder = Body(point);
  holder->SetIsKinematic(true);
  SceneObject* fish = Make("fish", {0, -1, 0});
  Rigidbody* fishBody = Body(fish, true);
  Sphere(fish, 0.2f);
  auto* joint = point->AddComponent<CharacterJoint>();
  joint->connectedBody = fishBody;
  fishBody->SetVelocity({1, 0, 0});
  Step(100);
  const float hanging = (fish->transform().position() - point->transform().position()).magnitude();
  EXPECT_NEAR(hanging, 1.0f, 0.05f);
  ExpectNear(joint->connectedAnchor, {0, 1, 0}, 1e-4f);
  // The holder moves; the fish comes along.
  point->transform().SetPosition({0, 3, 0});
  Step(50);
  EXPECT_NEAR((fish->transform().position() - point->transform().position()).magnitude(), 1.0f, 0.05f);
  Destroy(joint);
  Step(25);
  EXPECT_LT(fish->transform().position().y, 3 - 1 - 1.0f);  // half a second of free fall
}

TEST_F(QueryTest, JointWithoutBodyGetsOneAndDestroyedPartnerDetaches) {
  SceneObject* point = Make("hookPoint");
  auto* joint = point->AddComponent<CharacterJoint>();
  Rigidbody* holder = point->GetComponent<Rigidbody>();
  ASSERT_NE(holder, nullptr);
  holder->SetIsKinematic(true);
  SceneObject* fish = Make("fish", {0, -1, 0});
  joint->connectedBody = Body(fish, true);
  Step(10);
  EXPECT_NEAR(fish->transform().position().y, -1.0f, 0.05f);
  Destroy(fish);
  Step(3);
  EXPECT_FALSE(joint->connectedBody);
}

// Two colliders trade places in one step: the one leaving is heard to leave before the one
// arriving is heard to arrive, whichever of them was made first.
class TriggerOrderTest : public PhysicsFixture {};

TEST_F(TriggerOrderTest, ExitsOfAStepGoOutBeforeItsEnters) {
  for (bool leaverFirst : {true, false}) {
    SCOPED_TRACE(leaverFirst ? "leaver made first" : "newcomer made first");
    const Vector3 at{leaverFirst ? 0.0f : 100.0f, 0, 0}, away{-4, 0, 0};
    SceneObject* zone = Make("zone", at);
    Box(zone, {2, 2, 2}, true);
    auto* log = zone->AddComponent<TriggerLog>();
    SceneObject* made[2];
    for (int i = 0; i < 2; ++i) {
      const bool isLeaver = (i == 0) == leaverFirst;
      made[i] = Make(isLeaver ? "leaver" : "newcomer", isLeaver ? at : at + away);
      Body(made[i]);
      Sphere(made[i], 0.5f);
    }
    SceneObject* leaver = leaverFirst ? made[0] : made[1];
    SceneObject* newcomer = leaverFirst ? made[1] : made[0];
    Step();
    ASSERT_EQ(log->events, std::vector<std::string>{"enter leaver"});
    log->events.clear();
    leaver->transform().SetPosition(at + away);
    newcomer->transform().SetPosition(at);
    Step();
    EXPECT_EQ(log->events, (std::vector<std::string>{"exit leaver", "enter newcomer"}));
  }
}

// A ray cast in the same frame as a box moved into the ray's layer finds it (and no longer finds
// one moved out): the per-mask collider list notices the change.
class LayerSwitcher : public Component {
 public:
  Ref<SceneObject> box;
  int to = 0;
  bool before = false, after = false;
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    before = Physics::Raycast({-5, 0, 0}, {1, 0, 0}, 20, 1 << 3);
    box->SetLayer(to);
    after = Physics::Raycast({-5, 0, 0}, {1, 0, 0}, 20, 1 << 3);
  }
};

TEST_F(QueryTest, ARayInTheFrameABoxChangesLayerSeesTheNewLayer) {
  struct Case {
    int from, to;
    bool before, after;
  };
  for (const Case& c : {Case{0, 3, false, true}, Case{3, 0, true, false}}) {
    SCOPED_TRACE(c.to);
    SceneObject* box = Make("box " + std::to_string(c.to), {0, 0, 0});
    box->SetLayer(c.from);
    Box(box, {1, 1, 1});
    auto* switcher = Make("switcher")->AddComponent<LayerSwitcher>();
    switcher->box = box;
    switcher->to = c.to;
    Step();
    EXPECT_EQ(switcher->before, c.before);
    EXPECT_EQ(switcher->after, c.after);
    Destroy(box);
    Step();
  }
}

}  // namespace
}  // namespace deepcast::test
