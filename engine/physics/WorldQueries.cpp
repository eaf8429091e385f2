// Ray casts, sphere overlaps and trigger events: everything asked of the query world.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace deepcast {
using detail::ColliderRecord;
using detail::FromBt;
using detail::ToBt;

namespace {
// Rays longer than this reach past anything a scene holds; Bullet needs a finite end.
constexpr float kLongestRay = 1e5f;

const ColliderRecord* RecordOf(const btCollisionObject* o) {
  return o && o->getUserIndex() == detail::kColliderRecord ? static_cast<const ColliderRecord*>(o->getUserPointer())
                                                           : nullptr;
}

bool InMask(const ColliderRecord& c, int layerMask) {
  const int layer = c.collider->sceneObject().layer;
  return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
  RayFilter(const btVector3& from, const btVector3& to, int mask, bool triggers)
      : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderRecord* c = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return c && InMask(*c, layerMask) && (hitTriggers || !c->builtTrigger);
  }
  int layerMask;
  bool hitTriggers;
};

// Collects the colliders that touch or overlap `self`; a positive distance is a near miss.
struct TouchCollector : btCollisionWorld::ContactResultCallback {
  explicit TouchCollector(const btCollisionObject* self, int mask = ~0) : self(self), layerMask(mask) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const ColliderRecord* c = RecordOf(o);
    return o != self && c && InMask(*c, layerMask);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other = a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    if (const ColliderRecord* c = RecordOf(other)) {
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    }
    return 0;
  }
  const btCollisionObject* self;
  int layerMask;
  std::vector<const ColliderRecord*> found;
};

enum class TriggerEvent { Enter, Stay, Exit };

// Every component on the collider's object hears of it, and the body's object too when the
// collider sits on a child of its body. Disabled components hear as well, so a script can
// switch itself on in response.
void Send(Collider& self, Collider& other, TriggerEvent e) {
  std::vector<SceneObject*> targets{&self.sceneObject()};
  if (Rigidbody* body = self.attachedRigidbody(); body && &body->sceneObject() != targets.front()) {
    targets.push_back(&body->sceneObject());
  }
  Ref<Collider> otherRef(other);
  for (SceneObject* target : targets) {
    std::vector<Ref<Component>> listeners;
    for (const auto& c : target->components()) listeners.emplace_back(c.get());
    for (auto& l : listeners) {
      if (!l || !otherRef || !l->awoken()) continue;
      switch (e) {
        case TriggerEvent::Enter: l->OnTriggerEnter(other); break;
        case TriggerEvent::Stay: l->OnTriggerStay(other); break;
        case TriggerEvent::Exit: l->OnTriggerExit(other); break;
      }
    }
  }
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3() || !(maxDistance > 0)) return false;
  const float length = std::min(maxDistance, kLongestRay);
  Refresh();
  impl_->PlaceQueryObjects();
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayFilter cb(from, to, layerMask, hitTriggers);
  impl_->query.rayTest(from, to, cb);
  const ColliderRecord* c = RecordOf(cb.m_collisionObject);
  if (!cb.hasHit() || !c) return false;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld).normalized();
  hit.distance = cb.m_closestHitFraction * length;
  hit.collider = c->collider;
  return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, int layerMask) {
  std::vector<Collider*> out;
  if (!(radius >= 0)) {
    Log::Warning("[Physics] OverlapSphere needs a radius of zero or more, not {}", radius);
    return out;
  }
  Refresh();
  impl_->PlaceQueryObjects();
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  TouchCollector cb(&probe, layerMask);
  impl_->query.contactTest(&probe, cb);
  for (const ColliderRecord* c : cb.found) out.push_back(c->collider);
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
  return out;
}

void PhysicsWorld::DeliverTriggers() {
  Impl& m = *impl_;
  using Key = std::pair<uint64_t, uint64_t>;
  std::map<Key, Impl::TriggerPair> now;
  for (auto& tp : m.colliders) {
    ColliderRecord& t = *tp;
    if (!t.query || !t.builtTrigger) continue;
    TouchCollector cb(t.query.get());
    m.query.contactTest(t.query.get(), cb);
    for (const ColliderRecord* o : cb.found) {
      if (!t.owner && !o->owner) continue;       // an event needs a body on one side
      if (t.owner && t.owner == o->owner) continue;  // parts of one body do not meet
      if (!LayersCollide(t.collider->sceneObject().layer, o->collider->sceneObject().layer)) continue;
      const uint64_t ia = t.collider->instanceId(), ib = o->collider->instanceId();
      Key key = ia < ib ? Key{ia, ib} : Key{ib, ia};
      if (!now.count(key)) now.emplace(key, Impl::TriggerPair{Ref<Collider>(t.collider), Ref<Collider>(o->collider)});
    }
  }
  struct Event {
    Key key;
    Impl::TriggerPair pair;
    TriggerEvent kind;
  };
  std::vector<Event> events;
  for (auto& [key, pair] : m.pairs) {
    if (!now.count(key)) events.push_back({key, pair, TriggerEvent::Exit});
  }
  for (auto& [key, pair] : now) {
    events.push_back({key, pair, m.pairs.count(key) ? TriggerEvent::Stay : TriggerEvent::Enter});
  }
  m.pairs = std::move(now);
  for (Event& e : events) {
    // A callback may have switched off a collider of a later pair; its exit has been sent already.
    if (e.kind != TriggerEvent::Exit && !m.pairs.count(e.key)) continue;
    if (!e.pair.a || !e.pair.b) continue;
    Send(*e.pair.a, *e.pair.b, e.kind);
    if (e.kind != TriggerEvent::Exit && !m.pairs.count(e.key)) continue;
    if (!e.pair.a || !e.pair.b) continue;
    Send(*e.pair.b, *e.pair.a, e.kind);
  }
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool sendExits) {
  ColliderRecord* rec = collider.record_;
  if (!rec) return;
  Impl& m = *impl_;
  // Its overlaps end now, while both sides are still whole.
  std::vector<Impl::TriggerPair> ended;
  for (auto it = m.pairs.begin(); it != m.pairs.end();) {
    if (it->second.a.get() == &collider || it->second.b.get() == &collider) {
      ended.push_back(it->second);
      it = m.pairs.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : ended) {
    if (!sendExits || !p.a || !p.b) continue;
    Send(*p.a, *p.b, TriggerEvent::Exit);
    if (p.a && p.b) Send(*p.b, *p.a, TriggerEvent::Exit);
  }
  rec = collider.record_;
  if (!rec) return;
  m.RemoveFromWorlds(*rec);
  collider.world_ = nullptr;
  collider.record_ = nullptr;
  std::erase_if(m.colliders, [rec](const auto& p) { return p.get() == rec; });
}

}  // namespace deepcast
