// Bodies that can meet nothing solid step outside Bullet's dynamics world.
//
// A sea of fish collides with nothing: fish pass through fish and scenery, and the hook and the
// water are triggers, which the query world answers. Yet in Bullet's world every fish is a leaf
// of its tree, whose walk visits every pair of overlapping fish each step only for the layer
// filter to turn it away, and a body for its islands and solver. Such a body is taken out of the
// world and given here, from its own btRigidBody's state, exactly the step the world would give
// it: the same calls and the same float operations in the same order, so it ends every step
// where Bullet would have put it, bit for bit.
//
// A body is free while
// - it is dynamic (a kinematic body carries what it touches) and no joint holds it;
// - no other free body could touch it: its layer collides with no layer holding another free
//   body with a solid collider;
// - nothing solid in the world on a layer it collides with comes near it this step: its box,
//   grown by its move over the step and a wide margin, meets no such thing's box, grown alike.
// Otherwise it steps in Bullet's world as any body does. Leaving and joining cost nothing in
// behaviour: a pair of bodies yet far apart holds no contact, and every closed-form contact test
// (sphere and box pairs) starts each step afresh.
#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/WorldImpl.h"

namespace deepcast {
using detail::BodyRecord;

namespace {
// Room around a free body's box and a solid thing's box before the body joins Bullet's world,
// in units; a body in the world leaves it only once twice as far, so one that hovers at the edge
// does not come and go every step.
constexpr btScalar kNear = 0.5f;

// The box of `o`'s shape where it is, grown by its move over `dt` (turning included, read as a
// sweep of the box's half diagonal) and by `room` on every side.
void SweptBox(const btCollisionObject& o, const btRigidBody* rb, btScalar dt, btScalar room, btVector3& low,
              btVector3& high) {
  const btCollisionShape& shape = *o.getCollisionShape();
  if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
    // Bullet's own sphere box (its margin is its radius), without the call through the shape.
    const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
    const btVector3 extent(r, r, r);
    low = o.getWorldTransform().getOrigin() - extent;
    high = o.getWorldTransform().getOrigin() + extent;
  } else {
    shape.getAabb(o.getWorldTransform(), low, high);
  }
  btScalar grow = room;
  if (rb) {
    const btVector3 move = rb->getLinearVelocity() * dt;
    btVector3 lowEnd = low + move, highEnd = high + move;
    low.setMin(lowEnd);
    high.setMax(highEnd);
    // A kinematic body sweeps from its last pose to its new one (a dynamic one starts the step
    // where it stands).
    if (rb->isKinematicObject()) {
      btVector3 fromLow, fromHigh;
      o.getCollisionShape()->getAabb(rb->getInterpolationWorldTransform(), fromLow, fromHigh);
      low.setMin(fromLow);
      high.setMax(fromHigh);
    }
    const btVector3& w = rb->getAngularVelocity();
    if (!w.isZero()) grow += w.length() * dt * (high - low).length() * 0.5f;
  }
  const btVector3 g(grow, grow, grow);
  low -= g;
  high += g;
}

bool Meet(const btVector3& aLow, const btVector3& aHigh, const btVector3& bLow, const btVector3& bHigh) {
  return aLow.x() <= bHigh.x() && bLow.x() <= aHigh.x() && aLow.y() <= bHigh.y() && bLow.y() <= aHigh.y() &&
         aLow.z() <= bHigh.z() && bLow.z() <= aHigh.z();
}

// The body's layer, as the step's walk just read it (the sort runs right after that walk).
int BodyLayer(const BodyRecord& b) {
  return b.layer;  // -1 for a number that is no layer (BodyRecord::SetLayer)
}

// Whether the body may step outside the world at all, whatever lies near it.
// (Our bodies never have Bullet's damping or a motion threshold for continuous collision, which
// the step here leaves out, and a dynamic one always has a mass: only the record need be read.)
bool Eligible(const BodyRecord& b, unsigned long long jointPass) {
  return !b.kinematic && (b.inWorld || b.free) && !(b.mayBeHeld && b.heldPass == jointPass);
}
// btDiscreteDynamicsWorld::stepSimulation with no substeps takes no step at all for a time step
// it reads as zero, and only clears the forces.
bool Steps(float dt) { return !btFuzzyZero(dt); }

// The step Bullet's world would give a free body.
void StepFreeBody(btRigidBody& rb, float dt, bool steps) {
  if (steps && rb.isActive() && !rb.isStaticOrKinematicObject()) {
    // Gravity joins the body's forces; our damping is zero and the predicted move the step
    // makes first is overwritten by the final one, so neither is done here.
    rb.applyGravity();
    // The solver: a body without contacts or joints keeps its velocity, plus what its forces
    // add over the step; its correction terms are zero, and are added all the same, as the
    // solver adds them (a velocity of -0 comes out +0).
    const btVector3 forceImpulse = rb.getTotalForce() * rb.getInvMass() * dt;
    const btVector3 torqueImpulse = rb.getTotalTorque() * rb.getInvInertiaTensorWorld() * dt;
    btVector3 v = rb.getLinearVelocity();
    btVector3 w = rb.getAngularVelocity();
    v += btVector3(0, 0, 0);
    w += btVector3(0, 0, 0);
    rb.setLinearVelocity(v + forceImpulse);
    rb.setAngularVelocity(w + torqueImpulse);
    // The world's integration of its moving bodies.
    rb.setHitFraction(1.f);
    btTransform next;
    rb.predictIntegratedTransform(dt, next);
    rb.proceedToTransform(next);
  }
  rb.clearForces();
}
}  // namespace

void PhysicsWorld::Impl::EnterWorld(BodyRecord& b) {
  if (!b.free) return;
  btRigidBody& rb = *b.rb;
  detail::SetPairedLayer(rb, b.body->sceneObject().layer());
  // Back under the id it had (or would have had) in the world: a pair's bodies come in the order
  // of their ids, and a contact test between a sphere and a box works from the first one.
  const int next = broadphase.m_gid;
  broadphase.m_gid = b.proxyId - 1;
  world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  broadphase.m_gid = next;
  b.free = false;
  b.inWorld = true;
}

void PhysicsWorld::Impl::LeaveWorld(BodyRecord& b) {
  if (!b.inWorld || b.kinematic) return;
  world.removeRigidBody(b.rb.get());
  b.inWorld = false;
  b.free = true;
}

void PhysicsWorld::Impl::HoldJointedBodies() {
  ++jointPass;
  size_t count = 0;
  for (auto& j : joints) {
    CharacterJoint& joint = *j->joint;
    for (Rigidbody* held : {joint.GetComponent<Rigidbody>(), joint.connectedBody.get()}) {
      BodyRecord* b = held ? held->physicsRecord() : nullptr;
      if (!b || b->heldPass == jointPass) continue;
      // Held now and not at the pass before: the set changed (as it did if fewer are held).
      if (b->heldPass != jointPass - 1) ++heldChanges;
      b->heldPass = jointPass;
      b->mayBeHeld = true;
      ++count;
      if (b->free) {
        EnterWorld(*b);
        --freeCount;
      }
    }
  }
  if (count != heldCount) ++heldChanges;
  heldCount = count;
}

void PhysicsWorld::Impl::SortLayers() {
  // The layers of the bodies that may be free and have something solid, and how many each holds.
  int solidCount[kLayerCount] = {};
  unsigned eligibleLayers = 0;
  for (auto& bp : bodies) {
    const BodyRecord& b = *bp;
    if (!Eligible(b, jointPass) || !b.hasSolid) continue;
    const int layer = BodyLayer(b);
    if (layer < 0) continue;
    ++solidCount[layer];
    eligibleLayers |= 1u << layer;
  }
  // Layers are given the freedom in turn, the most crowded first: one whose solid bodies could
  // meet those of a layer already free (or each other) keeps its bodies in the world, where they
  // are solid things the free ones keep clear of. A sea of fish stays free beside a rope or two.
  int order[kLayerCount];
  for (int l = 0; l < kLayerCount; ++l) {
    order[l] = l;
    collidesOf[l] = 0;
    if (!(eligibleLayers & (1u << l))) continue;
    for (int k = 0; k < kLayerCount; ++k) {
      if (owner->LayersCollide(l, k)) collidesOf[l] |= 1u << k;
    }
  }
  std::stable_sort(order, order + kLayerCount, [&](int a, int b) { return solidCount[a] > solidCount[b]; });
  blockedLayers = 0;
  freeLayers = 0;
  for (const int l : order) {
    if (!(eligibleLayers & (1u << l))) break;
    const bool self = (collidesOf[l] & (1u << l)) && solidCount[l] > 1;
    if (self || (collidesOf[l] & freeLayers)) {
      blockedLayers |= 1u << l;
    } else {
      freeLayers |= 1u << l;
    }
  }
}

void PhysicsWorld::Impl::SortFreeBodies(float dt) {
  if (!freeBodies) {
    for (auto& b : bodies) EnterWorld(*b);
    freeCount = 0;
    return;
  }
  // Which layers are free depends on nothing but the key; while it holds, the sort only looks at
  // what came near, and not even that while no free body has anything solid of its own.
  const SortKey key{bodiesVersion, rebuilds, heldChanges, SceneObject::layersVersion(), pairedLayers};
  if (key == sorted && freeLayers == 0) return;
  if (!(key == sorted)) {
    sorted = key;
    SortLayers();
  }
  const unsigned blocked = blockedLayers;
  const unsigned* collides = collidesOf;
  const auto mayBeFree = [&](const BodyRecord& b) {
    if (!Eligible(b, jointPass)) return false;
    if (!b.hasSolid) return true;
    const int layer = BodyLayer(b);
    return layer >= 0 && !(blocked & (1u << layer));
  };

  // The solid things that stay in the world, one box per layer around them all; needed only
  // when some free body has something solid of its own.
  partnerLayers = 0;
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; freeLayers && i < objects.size(); ++i) {
    const btCollisionObject& o = *objects[i];
    const btRigidBody* rb = btRigidBody::upcast(&o);
    if (o.getUserIndex() == detail::kBodyRecord) {
      const BodyRecord& b = *static_cast<const BodyRecord*>(o.getUserPointer());
      if (!b.hasSolid || mayBeFree(b)) continue;
    } else if (o.getUserIndex() != detail::kColliderRecord) {
      continue;
    }
    const int layer = detail::LayerOf(&o);
    if (layer < 0 || layer >= kLayerCount) continue;
    btVector3 low, high;
    SweptBox(o, rb && !rb->isStaticObject() ? rb : nullptr, dt, kNear, low, high);
    LayerBox& box = partnerBoxes[layer];
    if (!(partnerLayers & (1u << layer))) {
      box.low = low;
      box.high = high;
      partnerLayers |= 1u << layer;
    } else {
      box.low.setMin(low);
      box.high.setMax(high);
    }
  }

  // Each body found free is stepped here and then, while what the look at its box read of it
  // is still in the cache (StepFreeBodies then has nothing left to do): a free body meets
  // nothing in Bullet's world, whose step neither reads nor moves it, so stepping it before
  // that step rather than after changes nothing. Over a sea too big for the cache a second walk
  // would load every body again.
  const bool steps = Steps(dt);
  freeCount = 0;
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (!mayBeFree(b)) {
      EnterWorld(b);
      continue;
    }
    bool near = false;
    const int layer = BodyLayer(b);
    unsigned partners = !b.hasSolid ? 0u : collides[layer] & partnerLayers;
    if (partners) {
      btVector3 low, high;
      SweptBox(*b.rb, b.rb.get(), dt, b.inWorld ? 2 * kNear : kNear, low, high);
      for (int l = 0; partners && !near; ++l, partners >>= 1) {
        if ((partners & 1u) && Meet(low, high, partnerBoxes[l].low, partnerBoxes[l].high)) near = true;
      }
    }
    if (near) {
      EnterWorld(b);
    } else {
      LeaveWorld(b);
    }
    if (b.free) {
      ++freeCount;
      StepFreeBody(*b.rb, dt, steps);
    }
  }
  freeStepped = true;
}

void PhysicsWorld::Impl::StepFreeBodies(float dt) {
  // The sort stepped them as it found them free.
  if (freeStepped) {
    freeStepped = false;
    return;
  }
  const bool steps = Steps(dt);
  for (size_t i = 0, left = freeCount; left > 0 && i < bodies.size(); ++i) {
    const auto& bp = bodies[i];
    if (!bp->free) continue;
    --left;
    StepFreeBody(*bp->rb, dt, steps);
  }
}

}  // namespace deepcast
