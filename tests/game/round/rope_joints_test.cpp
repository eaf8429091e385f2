/*
 * Checks the rope's physics: how a rope root mirrors a tree of visual objects with simulated
 * bodies, and how the distance and friction joints act on one body. RopeRoot gives each object
 * below it a body in a shared container, the joints hold these bodies at their built distances,
 * and the bodies' poses are copied back to the visual objects each frame. RopeScene serves the
 * tests of that whole loop. JointScene isolates a single body, whose joint is either called by
 * hand or run by a short tick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/round/DistanceJoint3D.h"
#include "game/round/FrictionJoint3D.h"
#include "game/round/RopeRoot.h"
#include "tests/support/Harness.h"

namespace deepcast::test {
namespace {

// Enters the expected values as well as the ticks, so it has to match the step length the joints
// use for damping.
constexpr float kStep = 0.02f;

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Reads the lists a rope root keeps to itself.
struct OpenRopeRoot : RopeRoot {
  using RopeRoot::CopyDestination;
  using RopeRoot::CopySource;
};

// Runs after every joint in the physics step and before the world moves the bodies, so it sees
// exactly where the joints put them.
struct StepProbe : Component {
  // The measured distances follow the order of this list, and each joint needs a connected point
  // before the step runs.
  std::vector<Ref<DistanceJoint3D>> joints;
  std::vector<float> distances;
  void FixedUpdate() override {
    // Emptied at each step, so the list describes the latest step alone.
    distances.clear();
    for (const auto& j : joints) {
      distances.push_back(Vector3::Distance(j->transform().position(), j->ConnectedRigidbody->position()));
    }
  }
};

// Two rope roots: a chain of three (A under the root, B under A, C under B) and a fork (X with
// X1 below it, then Y), so the depth-first order shows.
struct RopeScene {
  Harness h;
  OpenRopeRoot *chain = nullptr, *fork = nullptr;
  Transform *a = nullptr, *b = nullptr, *c = nullptr;

  RopeScene() {
    h.engine().System<PhysicsWorld>();
    h.Build([&](Scene& s) {
      SceneObject* root = s.CreateObject("Chain");
      // World positions, chosen for simple lengths: root to A is 1, A to B is 1 and B to C is 2.
      root->transform().SetPosition({0, 5, 0});
      a = &s.CreateObject("A", &root->transform())->transform();
      a->SetPosition({0, 4, 0});
      b = &s.CreateObject("B", a)->transform();
      b->SetPosition({1, 4, 0});
      c = &s.CreateObject("C", b)->transform();
      c->SetPosition({1, 2, 0});
      chain = root->AddComponent<OpenRopeRoot>();
      // These values are written after AddComponent returns, and the bodies must carry them, so
      // the bodies have to be built later than that. The numbers differ from one another to expose
      // a mix-up.
      chain->RigidbodyMass = 2.5f;
      chain->ColliderRadius = 0.3f;
      chain->JointSpring = 0.4f;
      chain->JointDamper = 7;

      SceneObject* other = s.CreateObject("Fork");
      other->transform().SetPosition({10, 0, 0});
      Transform* x = &s.CreateObject("X", &other->transform())->transform();
      x->SetPosition({10, -1, 0});
      s.CreateObject("X1", x)->transform().SetPosition({10, -3, 0});
      s.CreateObject("Y", &other->transform())->transform().SetPosition({12, 0, 0});
      fork = other->AddComponent<OpenRopeRoot>();
    });
  }

  std::vector<std::string> Names(const std::vector<Ref<Transform>>& list) {
    std::vector<std::string> out;
    // An entry whose object is gone becomes a readable mismatch and is not dereferenced.
    for (const auto& t : list) out.push_back(t ? t->sceneObject().name : "<gone>");
    return out;
  }
};

TEST(RopeRoot, BuildsOneBodyPerObjectUnderOneSharedContainer) {
  RopeScene r;
  int containers = 0;
  for (const auto& o : r.h.scene().objects()) containers += o->name == "RopeRigidbodyContainer";
  ASSERT_EQ(containers, 1);
  ASSERT_TRUE(RopeRoot::RigidBodyContainer);
  // Three bodies from each of the two roots, side by side and not nested like the visual objects.
  EXPECT_EQ(RopeRoot::RigidBodyContainer->transform().childCount(), 6);

  // Entry i of CopySource is the body for entry i of CopyDestination, so both lists need the same
  // order. In the fork, X1 comes before Y because a branch is finished before its sibling.
  const std::vector<std::string> chain{"A", "B", "C"}, fork{"X", "X1", "Y"};
  EXPECT_EQ(r.Names(r.chain->CopySource), chain);
  EXPECT_EQ(r.Names(r.chain->CopyDestination), chain);
  EXPECT_EQ(r.Names(r.fork->CopySource), fork);
  EXPECT_EQ(r.Names(r.fork->CopyDestination), fork);

  // A body hangs on the visual object above it. That object gets its pose from its own body, which
  // is how the links of the chain affect one another.
  const Transform* parents[] = {&r.chain->transform(), r.a, r.b};
  const float distances[] = {1, 1, 2};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(chain[i]);
    Transform& body = *r.chain->CopySource[i];
    EXPECT_EQ(body.parent(), &RopeRoot::RigidBodyContainer->transform());
    EXPECT_EQ(body.position(), Vector3::zero()) << "bodies start at the origin";
    auto* rigid = body.GetComponent<Rigidbody>();
    ASSERT_NE(rigid, nullptr);
    EXPECT_TRUE(rigid->useGravity());
    EXPECT_FALSE(rigid->isKinematic());
    EXPECT_EQ(rigid->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_FLOAT_EQ(rigid->mass(), 2.5f);
    auto* sphere = body.GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_FLOAT_EQ(sphere->radius, 0.3f);
    EXPECT_EQ(sphere->center, Vector3::zero());
    auto* joint = body.GetComponent<DistanceJoint3D>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->ConnectedRigidbody.get(), parents[i]) << "tied to the visual parent, not its body";
    EXPECT_FALSE(joint->DetermineDistanceOnStart);
    EXPECT_FLOAT_EQ(joint->Distance, distances[i]);
    EXPECT_FLOAT_EQ(joint->Spring, 0.4f);
    EXPECT_FLOAT_EQ(joint->Damper, 7.0f);
  }
}

TEST(RopeRoot, DistancesStayAsBuiltAndTheFirstStepPullsEachBodyOntoIt) {
  RopeScene r;
  StepProbe* probe = r.h.Create("Probe")->AddComponent<StepProbe>();
  for (const auto& body : r.chain->CopySource) probe->joints.emplace_back(body->GetComponent<DistanceJoint3D>());
  // The visual objects move before the first step; the kept distances were measured at creation.
  r.b->SetPosition({1, 0, 0});

  r.h.engine().Tick(kStep);

  ASSERT_EQ(probe->distances.size(), 3u);
  // Measured after the move, A to B would be √17 ≈ 4.12, so finding 1 shows that the length was
  // not taken again at the first step.
  const float built[] = {1, 1, 2};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(probe->joints[i]->Distance, built[i]);
    EXPECT_NEAR(probe->distances[i], built[i], 1e-5f);
  }
}

TEST(RopeRoot, EveryFrameCopiesTheBodiesOntoTheVisualObjectsWithTheOffsets) {
  RopeScene r;
  r.chain->PositionOffset = {0, 0, 1};
  r.chain->RotationOffset = {0, 90, 0};
  r.h.Frames(3);
  const Transform* visuals[] = {r.a, r.b, r.c};
  for (size_t i = 0; i < 3; ++i) {
    const Transform& body = *r.chain->CopySource[i];
    // The position offset is added without being rotated, and the rotation offset is multiplied on
    // the right of the body's rotation.
    ExpectNear(visuals[i]->position(), body.position() + Vector3(0, 0, 1));
    EXPECT_TRUE(
        Quaternion::Approximately(visuals[i]->rotation(), body.rotation() * Quaternion::Euler(0, 90, 0), 1e-4f));
  }
}

// One body on its own joint, stepped by hand.
struct JointScene {
  Harness h;
  Rigidbody* body = nullptr;
  Transform* anchor = nullptr;
  DistanceJoint3D* joint = nullptr;
  FrictionJoint3D* friction = nullptr;

  explicit JointScene(const Vector3& bodyAt) {
    h.engine().System<PhysicsWorld>();
    h.Build([&](Scene& s) {
      // Never moved, so the anchor stays at the origin and the body's position is also its offset
      // from the anchor.
      anchor = &s.CreateObject("Anchor")->transform();
      SceneObject* o = s.CreateObject("Body");
      o->transform().SetPosition(bodyAt);
      body = o->AddComponent<Rigidbody>();
      joint = o->AddComponent<DistanceJoint3D>();
      // Despite its name the field takes a Transform, so the anchor needs no body.
      joint->ConnectedRigidbody = anchor;
      friction = o->AddComponent<FrictionJoint3D>();
    });
  }
};

TEST(DistanceJoint3D, MeasuresItsDistanceAtStartOnlyWhenAsked) {
  for (const bool measure : {true, false}) {
    JointScene j({3, -4, 0});
    j.joint->DetermineDistanceOnStart = measure;
    j.joint->Distance = 1.5f;
    j.h.Frames(1);
    // From (3, -4, 0) to the origin is 5. When not asked to measure, the joint keeps the 1.5 it
    // was given.
    EXPECT_FLOAT_EQ(j.joint->Distance, measure ? 5.0f : 1.5f);
  }
}

TEST(DistanceJoint3D, PutsTheBodyOnItsDistanceAndKeepsOnlyTheVelocityAcrossTheLine) {
  JointScene j({0, -4, 0});
  j.joint->DetermineDistanceOnStart = false;
  j.joint->Distance = 2;
  j.body->SetVelocity({3, 5, 0});
  // Called directly, so neither the friction joint nor the world's own movement of the body alters
  // the result.
  j.joint->FixedUpdate();
  // The body was 4 below its anchor and is moved along the line to the required 2.
  ExpectNear(j.body->position(), {0, -2, 0});
  // Along the line (y) everything goes; across it (x) the velocity is damped by 1 + 5 × 0.02.
  ExpectNear(j.body->velocity(), {3 / 1.1f, 0, 0});
}

TEST(DistanceJoint3D, ABodyOnItsConnectedPointKeepsVelocityPlusSpringGravityDamped) {
  // Body and anchor coincide, so the line has no direction. There is nothing to split the velocity
  // along, and the whole of it is kept.
  JointScene j({0, 0, 0});
  j.joint->DetermineDistanceOnStart = false;
  j.joint->Distance = 2;
  j.joint->Spring = 0.1f;
  j.joint->Damper = 5;
  j.body->SetVelocity({1, 2, -0.5f});
  j.joint->FixedUpdate();
  EXPECT_EQ(j.body->position(), Vector3::zero()) << "no line to move it along";
  // Gravity is scaled by Spring and added before the damping divides the sum by 1.1, so x ends at
  // about 0.909.
  const Vector3 expected = (Vector3(1, 2, -0.5f) + Physics::gravity() * 0.1f) / (1 + 5 * kStep);
  ExpectNear(j.body->velocity(), expected, 1e-5f);
}

TEST(FrictionJoint3D, RemovesItsShareOfBothVelocitiesEachStep) {
  struct Case {
    float friction;
    float kept;
  };
  for (const Case c : {Case{1, 0}, Case{0, 1}, Case{0.25f, 0.75f}}) {
    SCOPED_TRACE(c.friction);
    JointScene j({0, 0, 0});
    // The distance joint, gravity and angular drag are switched off so that they can't change the
    // velocities being compared.
    j.joint->SetEnabled(false);
    j.friction->Friction = c.friction;
    j.body->SetUseGravity(false);
    j.body->SetAngularDrag(0);
    j.body->SetVelocity({4, -2, 0});
    j.body->SetAngularVelocity({0, 0, 3});
    j.h.engine().Tick(kStep);
    ExpectNear(j.body->velocity(), Vector3(4, -2, 0) * c.kept, 1e-4f);
    ExpectNear(j.body->angularVelocity(), Vector3(0, 0, 3) * c.kept, 1e-4f);
    // The body moves with the velocity already reduced, so friction acts before the move: with
    // 0.25, x becomes 4 × 0.75 × 0.02 = 0.06.
    ExpectNear(j.body->position(), Vector3(4, -2, 0) * (c.kept * kStep), 1e-4f);
  }
}

}  // namespace
}  // namespace deepcast::test
