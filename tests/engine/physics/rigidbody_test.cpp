#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/internal/WorldImpl.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace deepcast::test {
namespace {

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, ForceStepChangesVelocityByForceTimesStepOverMass) {
  const Vector3 directions[] = {{1, 0, 0}, {0, 1, 0}, {0.6f, -0.8f, 0}, {0, 0, -1}};
  for (const Vector3& u : directions) {
    for (bool gravity : {false, true}) {
      SCOPED_TRACE(testing::Message() << "u=(" << u.x << "," << u.y << "," << u.z << ") gravity=" << gravity);
      SceneObject* o = Make("hook");
      Rigidbody* rb = Body(o, gravity);
      Sphere(o, 0.1f);
      rb->AddForce(u * 400.0f);
      Step();
      const Vector3 fall = gravity ? Vector3(0, -9.81f * kStep, 0) : Vector3();
      ExpectNear(rb->velocity(), u * 8.0f + fall);
      // The force acted for one step only.
      Step();
      ExpectNear(rb->velocity(), u * 8.0f + fall * 2.0f);
      Destroy(o);
      Step();
    }
  }
}

TEST_F(RigidbodyTest, ForceModesScaleByMassAsNamed) {
  struct Case {
    ForceMode mode;
    float expectedVx;  // 2 kg body, push of 10 along x, one 0.02 s step
  };
  const Case cases[] = {{ForceMode::Force, 0.1f},
                        {ForceMode::Acceleration, 0.2f},
                        {ForceMode::Impulse, 5.0f},
                        {ForceMode::VelocityChange, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SceneObject* o = Make("body");
    Rigidbody* rb = Body(o);
    rb->SetMass(2.0f);
    rb->AddForce({10, 0, 0}, c.mode);
    Step();
    ExpectNear(rb->velocity(), {c.expectedVx, 0, 0});
    Destroy(o);
    Step();
  }
}

TEST_F(RigidbodyTest, DragScalesVelocityEachStep) {
  SceneObject* o = Make("body");
  Rigidbody* rb = Body(o);
  rb->SetDrag(5.0f);
  rb->SetVelocity({10, 0, 0});
  Step();
  ExpectNear(rb->velocity(), {9, 0, 0});  // 10 · (1 − 5 · 0.02)
  ExpectNear(o->transform().position(), {9 * kStep, 0, 0});
  // A drag past 1/Δt stops the body instead of turning it round.
  rb->SetDrag(100.0f);
  Step();
  ExpectNear(rb->velocity(), {0, 0, 0});
}

TEST_F(RigidbodyTest, GravityActsOnlyWhenUsed) {
  SceneObject* o = Make("body");
  Rigidbody* rb = Body(o, true);
  Step();
  ExpectNear(rb->velocity(), {0, -9.81f * kStep, 0});
  rb->SetUseGravity(false);
  Step();
  ExpectNear(rb->velocity(), {0, -9.81f * kStep, 0});
  Physics::SetGravity({0, -20, 0});
  rb->SetUseGravity(true);
  Step();
  ExpectNear(rb->velocity(), {0, (-9.81f - 20.0f) * kStep, 0});
}

TEST_F(RigidbodyTest, GravityPullsAlikeAfterTheMassChanges) {
  SceneObject* o = Make("body");
  Sphere(o, 0.5f);
  Rigidbody* rb = Body(o, true);
  Step();
  rb->SetMass(4.0f);
  Step();
  ExpectNear(rb->velocity(), {0, -9.81f * 2 * kStep, 0});
}

TEST_F(RigidbodyTest, SettingsChangedBetweenStepsActAtTheNextStep) {
  // The step keeps a body's settings and reads them again only after a setter has run: each
  // change below comes after steps that settled the body, and must act at the very next step.
  struct Case {
    const char* what;
    void (*change)(Rigidbody&);
    Vector3 velocity;  // after the next step, from (2, 0, 0) and a spin of (0, 0, 10)
    float spin;        // about z, after the next step
  };
  const float keptSpin = 10 * (1 - 0.05f * kStep);  // the default angular drag
  const Case cases[] = {
      {"drag", [](Rigidbody& b) { b.SetDrag(5); }, {2 * 0.9f, 0, 0}, keptSpin},
      {"angular drag", [](Rigidbody& b) { b.SetAngularDrag(5); }, {2, 0, 0}, 10 * 0.9f},
      {"gravity", [](Rigidbody& b) { b.SetUseGravity(true); }, {2, -9.81f * kStep, 0}, keptSpin},
      {"frozen x", [](Rigidbody& b) { b.SetConstraints(RigidbodyConstraints::FreezePositionX); }, {0, 0, 0}, keptSpin},
      {"frozen turn", [](Rigidbody& b) { b.SetConstraints(RigidbodyConstraints::FreezeRotation); }, {2, 0, 0}, 0},
      {"force",
       [](Rigidbody& b) {
         b.AddForce({100, 0, 0});
       },
       {2 + 100 * kStep, 0, 0},
       keptSpin},
      {"mass, then force",
       [](Rigidbody& b) {
         b.SetMass(4);
         b.AddForce({100, 0, 0});
       },
       {2 + 25 * kStep, 0, 0},
       keptSpin},
      {"torque",
       [](Rigidbody& b) {
         b.AddTorque({0, 0, 1}, ForceMode::VelocityChange);
       },
       {2, 0, 0},
       keptSpin + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneObject* o = Make("body");
    Rigidbody* rb = Body(o);
    Sphere(o, 0.5f);
    rb->SetVelocity({2, 0, 0});
    Step(3);
    rb->SetVelocity({2, 0, 0});
    rb->SetAngularVelocity({0, 0, 10});
    c.change(*rb);
    Step();
    ExpectNear(rb->velocity(), c.velocity);
    EXPECT_NEAR(rb->angularVelocity().z, c.spin, 1e-4f);
    Destroy(o);
    Step();
  }
  // Made kinematic after moving as a dynamic body: it stays with its transform from the next step.
  SceneObject* o = Make("body");
  Rigidbody* rb = Body(o);
  rb->SetVelocity({2, 0, 0});
  Step(3);
  rb->SetIsKinematic(true);
  const Vector3 at = o->transform().position();
  Step(2);
  ExpectNear(o->transform().position(), at);
  ExpectNear(rb->position(), at);
}

TEST_F(RigidbodyTest, ScriptVelocityIsIntegratedNextStep) {
  SceneObject* o = Make("body", {1, 2, 0});
  Rigidbody* rb = Body(o);
  rb->SetVelocity({0, -3, 0});
  ExpectNear(rb->velocity(), {0, -3, 0});
  Step();
  ExpectNear(o->transform().position(), {1, 2 - 3 * kStep, 0});
  ExpectNear(rb->position(), o->transform().position());
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransform) {
  SceneObject* o = Make("point");
  Rigidbody* rb = Body(o, true);
  rb->SetIsKinematic(true);
  Step();
  ExpectNear(o->transform().position(), {0, 0, 0});  // no fall
  o->transform().SetPosition({1, 0, 0});
  Step();
  ExpectNear(rb->position(), {1, 0, 0});
  ExpectNear(rb->velocity(), {1 / kStep, 0, 0}, 1e-2f);  // it swept there over the step
}

TEST_F(RigidbodyTest, HandMovedDynamicBodyTeleportsAndKeepsVelocity) {
  SceneObject* o = Make("body");
  Rigidbody* rb = Body(o);
  rb->SetVelocity({1, 0, 0});
  Step();
  o->transform().SetPosition({5, 5, 0});
  Step();
  ExpectNear(o->transform().position(), {5 + kStep, 5, 0});
  ExpectNear(rb->velocity(), {1, 0, 0});
}

TEST_F(RigidbodyTest, FrozenAxesDoNotMove) {
  SceneObject* o = Make("segment");
  Rigidbody* rb = Body(o, true);
  Sphere(o, 0.2f);
  rb->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionZ);
  rb->SetVelocity({1, 0, 4});
  rb->AddTorque({0, 0, 50});
  Step(5);
  ExpectNear(rb->angularVelocity(), {0, 0, 0});
  EXPECT_FLOAT_EQ(o->transform().position().z, 0.0f);
  EXPECT_NEAR(o->transform().position().x, 5 * kStep, 1e-4f);
  EXPECT_TRUE(Quaternion::Approximately(o->transform().rotation(), Quaternion::identity()));
}

TEST_F(RigidbodyTest, CopyGetsItsOwnBodyAtRest) {
  SceneObject* o = Make("fish");
  Rigidbody* rb = Body(o);
  rb->SetMass(3.0f);
  Sphere(o, 0.3f);
  rb->SetVelocity({2, 0, 0});
  SceneObject* copy = Instantiate(*o, Vector3(0, 5, 0), Quaternion::identity());
  auto* copyBody = copy->GetComponent<Rigidbody>();
  ASSERT_NE(copyBody, nullptr);
  EXPECT_FLOAT_EQ(copyBody->mass(), 3.0f);
  ExpectNear(copyBody->velocity(), {0, 0, 0});
  Step();
  ExpectNear(copy->transform().position(), {0, 5, 0});
  ExpectNear(o->transform().position(), {2 * kStep, 0, 0});
}

// Bodies leaving during play (first, middle, last, a run, all of them; some coming back in the
// same frame): the world's list keeps the rest in the order they joined, a returning body at its
// end, and every body still in the world keeps stepping while those that left stand still.
TEST_F(RigidbodyTest, BodiesLeavingKeepTheRestSteppingInJoinOrder) {
  constexpr int kCount = 6;
  struct Case {
    const char* name;
    std::vector<int> leave, back;  // back: among those that left, returning before the next step
  };
  const Case cases[] = {
      {"first", {0}, {}},
      {"middle", {2}, {}},
      {"last", {5}, {}},
      {"both ends and the middle", {5, 0, 3}, {}},
      {"a run", {1, 2, 3}, {}},
      {"all", {0, 1, 2, 3, 4, 5}, {}},
      {"some come back", {1, 4, 5}, {4, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine world;
    std::vector<SceneObject*> objects;
    std::vector<Rigidbody*> bodies;
    for (int i = 0; i < kCount; ++i) {
      SceneObject* o = world.activeScene().CreateObject("b" + std::to_string(i));
      o->transform().SetPosition({0, static_cast<float>(i), 0});
      auto* rb = o->AddComponent<Rigidbody>();
      rb->SetUseGravity(false);
      rb->SetVelocity({static_cast<float>(i + 1), 0, 0});
      objects.push_back(o);
      bodies.push_back(rb);
    }
    world.Tick(kStep);
    for (int i : c.leave) bodies[i]->SetEnabled(false);
    std::vector<int> order;  // what the list must hold: those that stayed, then those back
    for (int i = 0; i < kCount; ++i) {
      if (std::find(c.leave.begin(), c.leave.end(), i) == c.leave.end()) order.push_back(i);
    }
    for (int i : c.back) {
      bodies[i]->SetEnabled(true);
      bodies[i]->SetVelocity({static_cast<float>(i + 1), 0, 0});
      order.push_back(i);
    }
    std::vector<Vector3> before;
    for (SceneObject* o : objects) before.push_back(o->transform().position());
    world.Tick(kStep);
    world.Tick(kStep);
    const auto& list = world.System<PhysicsWorld>().impl().bodies;
    ASSERT_EQ(list.size(), order.size());
    for (size_t k = 0; k < order.size(); ++k) {
      ASSERT_NE(list[k], nullptr);
      EXPECT_EQ(list[k]->body, bodies[order[k]]) << "slot " << k;
    }
    for (int i = 0; i < kCount; ++i) {
      const bool in = std::find(order.begin(), order.end(), i) != order.end();
      const Vector3 moved = before[i] + Vector3(in ? 2 * kStep * (i + 1) : 0.f, 0, 0);
      ExpectNear(objects[i]->transform().position(), moved);
    }
    // The last in the list leaves next: found in a list that closed up once already.
    if (!order.empty()) {
      bodies[order.back()]->SetEnabled(false);
      order.pop_back();
      world.Tick(kStep);
      ASSERT_EQ(list.size(), order.size());
      for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(list[k]->body, bodies[order[k]]) << "slot " << k;
    }
  }
}

TEST_F(RigidbodyTest, BodyLandsOnStaticGround) {
  SceneObject* ground = Make("ground", {0, -1, 0});
  Box(ground, {10, 1, 10});
  SceneObject* o = Make("crate", {0, 1, 0});
  Body(o, true);
  Box(o, {1, 1, 1});
  Step(100);
  EXPECT_NEAR(o->transform().position().y, 0.0f, 0.05f);  // resting on the ground's top at −0.5
}

// Ignored layers pass through each other; set back, they collide again.
TEST_F(RigidbodyTest, IgnoredLayersPassThroughEachOther) {
  SceneObject* ground = Make("ground", {0, -1, 0});
  ground->SetLayer(9);
  Box(ground, {10, 1, 10});
  for (bool ignored : {true, false}) {
    SceneObject* o = Make("crate", {0, 1, 0});
    o->SetLayer(8);
    Body(o, true);
    Box(o, {1, 1, 1});
    Physics::IgnoreLayerCollision(8, 9, ignored);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, 8), ignored);
    Step(100);
    if (ignored) {
      EXPECT_LT(o->transform().position().y, -5.0f);
    } else {
      EXPECT_NEAR(o->transform().position().y, 0.0f, 0.05f);
    }
    Destroy(o);
  }
}

}  // namespace
}  // namespace deepcast::test

namespace deepcast::test {
namespace {

// Pairs of ignored layers never enter Bullet's pair cache; a change of the matrix or of a body's
// layer while the bodies overlap brings the cache in line at the next step, both ways.
class LayerPairsTest : public PhysicsFixture {
 protected:
  int PairsInCache() {
    return engine.System<PhysicsWorld>().impl().broadphase.getOverlappingPairCache()->getNumOverlappingPairs();
  }
};

TEST_F(LayerPairsTest, IgnoredLayersMakeNoPairsAndChangesTakeEffectAtTheNextStep) {
  PhysicsWorld& world = engine.System<PhysicsWorld>();
  // Two balls resting inside each other: paired, they are pushed apart.
  SceneObject* a = Make("a", {0, 0, 0});
  SceneObject* b = Make("b", {0.2f, 0, 0});
  a->SetLayer(8);
  b->SetLayer(8);
  Body(a);
  Body(b);
  Sphere(a, 0.5f);
  Sphere(b, 0.5f);
  struct Case {
    const char* what;
    int layerOfB;
    bool ignore88, ignore89;
    bool paired;
  };
  const Case cases[] = {
      {"same layer, ignored", 8, true, false, false},
      {"same layer, collides again", 8, false, false, true},
      {"b moved to a layer ignored with a's", 9, false, true, false},
      {"b back on a's layer", 8, false, true, true},
      {"b on 9 again, then 8-9 no longer ignored", 9, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    b->SetLayer(c.layerOfB);
    world.IgnoreLayerCollision(8, 8, c.ignore88);
    world.IgnoreLayerCollision(8, 9, c.ignore89);
    a->transform().SetPosition({0, 0, 0});
    b->transform().SetPosition({0.2f, 0, 0});
    a->GetComponent<Rigidbody>()->SetVelocity({});
    b->GetComponent<Rigidbody>()->SetVelocity({});
    Step();
    EXPECT_EQ(PairsInCache(), c.paired ? 1 : 0);
    const float apart = b->transform().position().x - a->transform().position().x;
    if (c.paired) {
      EXPECT_GT(apart, 0.2f);
    } else {
      EXPECT_FLOAT_EQ(apart, 0.2f);
    }
  }
}

}  // namespace
}  // namespace deepcast::test
