/*
 * Gives each test its own engine, whose active scene the helpers fill. Make creates an object, the
 * component helpers attach to it, and Step then ticks the engine. The helpers return raw pointers
 * that the fixture never frees.
 */
#pragma once
// A headless engine stepping 0.02 s physics frames, with helpers to place bodies and colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace deepcast::test {

inline constexpr float kStep = 0.02f;

class PhysicsFixture : public ::testing::Test {
 protected:
  // The engine member is built before this body runs, so these settings come after its
  // construction.
  PhysicsFixture() {
    Log::SetConsole(false);
    Time::SetFixedDeltaTime(kStep);
  }
  ~PhysicsFixture() override { Log::SetConsole(true); }

  SceneObject* Make(const std::string& name, const Vector3& position = {}) {
    SceneObject* o = engine.activeScene().CreateObject(name);
    o->transform().SetPosition(position);
    return o;
  }
  // Sets the flag either way, so tests don't depend on the component's default.
  Rigidbody* Body(SceneObject* o, bool gravity = false) {
    auto* rb = o->AddComponent<Rigidbody>();
    rb->SetUseGravity(gravity);
    return rb;
  }
  SphereCollider* Sphere(SceneObject* o, float radius) {
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = radius;
    return c;
  }
  BoxCollider* Box(SceneObject* o, const Vector3& size, bool trigger = false) {
    auto* c = o->AddComponent<BoxCollider>();
    c->size = size;
    c->SetIsTrigger(trigger);
    return c;
  }
  void Step(int steps = 1) {
    // Each tick gets the same length as the fixed step, so Step(5) advances 0.1 s.
    for (int i = 0; i < steps; ++i) engine.Tick(kStep);
  }

  Engine engine;
};

// The tolerance is absolute and applies to each axis separately; a failure on x still lets y and z
// report.
inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace deepcast::test
