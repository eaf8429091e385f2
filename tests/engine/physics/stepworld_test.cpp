// The physics world steps Bullet with two passes left out where they change nothing, and removes
// bodies in constant time; stepped side by side with Bullet's own world, every body must end each
// step exactly where Bullet puts it, including bodies that do use those passes (damped ones, and
// ones with a motion threshold for continuous collision) and with bodies leaving and returning.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/internal/WorldImpl.h"

namespace deepcast::test {
namespace {

struct Worlds {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btDiscreteDynamicsWorld> world;
  btSphereShape ball{0.25f};
  btBoxShape floor{btVector3(20, 0.5f, 20)};
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btCollisionObject> ground;

  // Twelve balls dropped in a heap onto a floor; `damped` and `continuous` give every third ball
  // damping and a motion threshold.
  Worlds(bool ours, bool damped, bool continuous) {
    world = ours ? std::make_unique<detail::StepWorld>(&dispatcher, &broadphase, &solver, &config)
                 : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
    world->setGravity(btVector3(0, -9.81f, 0));
    ground = std::make_unique<btCollisionObject>();
    ground->setCollisionShape(&floor);
    ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    world->addCollisionObject(ground.get());
    btVector3 inertia;
    ball.calculateLocalInertia(1.0f, inertia);
    for (int i = 0; i < 12; ++i) {
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &ball, inertia);
      info.m_startWorldTransform.setOrigin(btVector3(0.3f * (i % 4), 1.0f + 0.45f * i, 0.2f * (i % 3)));
      auto body = std::make_unique<btRigidBody>(info);
      body->setAngularVelocity(btVector3(0.5f * i, 1.0f, -0.25f * i));
      body->setLinearVelocity(btVector3(0, -2.0f * (i % 2), 0.5f));
      if (i % 3 == 0 && damped) body->setDamping(0.3f, 0.6f);
      if (i % 3 == 0 && continuous) {
        body->setCcdMotionThreshold(0.01f);
        body->setCcdSweptSphereRadius(0.2f);
      }
      // The same name in both worlds.
      body->setUserPointer(
          reinterpret_cast<void*>(static_cast<uintptr_t>(i + 1)));  // NOLINT(performance-no-int-to-ptr)
      world->addRigidBody(body.get());
      bodies.push_back(std::move(body));
    }
  }
};

TEST(StepWorld, StepsEveryBodyExactlyAsBulletDoes) {
  for (const bool damped : {false, true}) {
    for (const bool continuous : {false, true}) {
      Worlds bullet(false, damped, continuous), ours(true, damped, continuous);
      for (int step = 0; step < 150; ++step) {
        // Bodies leave and come back on the way (ours in constant time, Bullet's by its search):
        // the list of moving bodies must keep Bullet's own order, which the solver follows.
        if (step == 40 || step == 90) {
          for (size_t i : {size_t{2}, size_t{7}, size_t{11}, size_t{0}}) {
            bullet.world->removeRigidBody(bullet.bodies[i].get());
            ours.world->removeRigidBody(ours.bodies[i].get());
          }
          for (size_t i : {size_t{7}, size_t{0}}) {
            bullet.world->addRigidBody(bullet.bodies[i].get());
            ours.world->addRigidBody(ours.bodies[i].get());
          }
        }
        ASSERT_EQ(bullet.world->getNonStaticRigidBodies().size(), ours.world->getNonStaticRigidBodies().size());
        for (int k = 0; k < ours.world->getNonStaticRigidBodies().size(); ++k) {
          const btRigidBody* a = bullet.world->getNonStaticRigidBodies()[k];
          const btRigidBody* b = ours.world->getNonStaticRigidBodies()[k];
          ASSERT_EQ(a->getUserPointer(), b->getUserPointer()) << "moving body " << k << " at step " << step;
        }
        bullet.world->stepSimulation(0.02f, 0);
        ours.world->stepSimulation(0.02f, 0);
        for (size_t i = 0; i < ours.bodies.size(); ++i) {
          const btTransform& a = bullet.bodies[i]->getWorldTransform();
          const btTransform& b = ours.bodies[i]->getWorldTransform();
          ASSERT_EQ(std::memcmp(&a, &b, sizeof(btTransform)), 0)
              << "body " << i << " at step " << step << (damped ? ", damped" : "")
              << (continuous ? ", continuous" : "");
          ASSERT_EQ(bullet.bodies[i]->getHitFraction(), ours.bodies[i]->getHitFraction());
        }
      }
      // The heap came to rest on the floor with contacts between the balls.
      EXPECT_GT(ours.dispatcher.getNumManifolds(), 6);
    }
  }
}

}  // namespace
}  // namespace deepcast::test
