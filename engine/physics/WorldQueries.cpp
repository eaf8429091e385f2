// Ray casts, sphere overlaps and trigger events: everything asked of the query world.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/ShapeTouch.h"
#include "engine/physics/internal/WorldImpl.h"

namespace deepcast {
using detail::ColliderRecord;
using detail::FromBt;
using detail::ToBt;

namespace {
// Rays longer than this reach past anything a scene holds; Bullet needs a finite end.
constexpr float kLongestRay = 1e5f;
// Up to this many colliders in a ray's mask are tried one by one rather than through the tree.
constexpr size_t kFewForRays = 32;
// A trigger that touched fewer colliders than this at the last step asks the tree, however few
// colliders there are.
constexpr size_t kWalkAtLeast = 8;

const ColliderRecord* RecordOfObject(const btCollisionObject* o) {
  return o && o->getUserIndex() == detail::kColliderRecord ? static_cast<const ColliderRecord*>(o->getUserPointer())
                                                           : nullptr;
}

bool InMask(int layer, int layerMask) { return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0; }
bool InMask(const ColliderRecord& c, int layerMask) { return InMask(detail::ColliderLayer(c), layerMask); }

struct RayFilter : btCollisionWorld::ClosestRayResultCallback {
  RayFilter(const btVector3& from, const btVector3& to, int mask, bool triggers)
      : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderRecord* c = RecordOfObject(static_cast<const btCollisionObject*>(proxy->m_clientObject));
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
    const ColliderRecord* c = RecordOfObject(o);
    return o != self && c && InMask(*c, layerMask);
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                           const btCollisionObjectWrapper* b, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other =
        a->getCollisionObject() == self ? b->getCollisionObject() : a->getCollisionObject();
    if (const ColliderRecord* c = RecordOfObject(other)) {
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    }
    return 0;
  }
  const btCollisionObject* self;
  int layerMask;
  std::vector<const ColliderRecord*> found;
};

enum class TriggerEvent { Enter, Stay, Exit };

// Whether the physics world's note of the body a collider moves with is current.
bool OwnerCurrent(const ColliderRecord* rec, unsigned long long bodiesVersion) {
  return rec && rec->ownerBodies == bodiesVersion && rec->ownerHierarchy == Transform::hierarchyVersion();
}

// Most components hear nothing of triggers; one that has shown so is passed by.
bool Hears(const Component& c, TriggerEvent e) {
  switch (e) {
    case TriggerEvent::Enter: return !c.lacksTriggerEnter();
    case TriggerEvent::Stay: return !c.lacksTriggerStay();
    case TriggerEvent::Exit: return !c.lacksTriggerExit();
  }
  return true;
}

// Whether some component on `o`, the object of the collider recorded in `rec`, overrides the hook
// for `e`. Worked out again only after a component joined or left the object.
bool SomeoneHears(const ColliderRecord& rec, const SceneObject& o, TriggerEvent e) {
  if (rec.hearsVersion != o.componentsVersion()) {
    unsigned char bits = 0;
    for (const auto& c : o.components()) {
      if (!c) continue;
      for (TriggerEvent k : {TriggerEvent::Enter, TriggerEvent::Stay, TriggerEvent::Exit}) {
        if (Hears(*c, k)) bits |= static_cast<unsigned char>(1u << static_cast<int>(k));
      }
    }
    rec.hears = bits;
    rec.hearsVersion = o.componentsVersion();
  }
  return (rec.hears >> static_cast<int>(e)) & 1u;
}

// Every component on the collider's object hears of it, and the body's object too when the
// collider sits on a child of its body. Disabled components hear as well, so a script can
// switch itself on in response. The components are read afresh from their object before each
// call (so one removed meanwhile is never called), up to the number there were at the start.
void SendTo(SceneObject& target, const Ref<SceneObject>& targetRef, const Ref<Collider>& otherRef, TriggerEvent e) {
  Collider* other = otherRef.get();
  if (!other) return;
  const size_t count = target.components().size();
  // Only a call can end either side, so both are looked at again only after one.
  bool called = false;
  for (size_t i = 0; i < count; ++i) {
    if (called && (!targetRef || !otherRef)) break;
    called = false;
    const auto& components = target.components();
    if (i >= components.size()) break;
    Component* l = components[i].get();
    if (!l || !l->awoken()) continue;
    if (!Hears(*l, e)) continue;
    called = true;
    switch (e) {
      case TriggerEvent::Enter: l->OnTriggerEnter(*other); break;
      case TriggerEvent::Stay: l->OnTriggerStay(*other); break;
      case TriggerEvent::Exit: l->OnTriggerExit(*other); break;
    }
  }
}

// `selfObject` is self's object and `otherRef` the other collider, both the pair's own
// references (which stay in place while the events go out); self and other must be live.
void Send(Collider& self, const Ref<SceneObject>& selfObject, const Ref<Collider>& otherRef, TriggerEvent e,
          unsigned long long bodiesVersion) {
  SceneObject& own = self.sceneObject();
  const ColliderRecord* rec = self.physicsRecord();
  // Held from before the first call, which may end the body's object. Most colliders sit on
  // their body's own object (a fish) and hold nothing.
  std::optional<Ref<SceneObject>> bodyObject;
  if (OwnerCurrent(rec, bodiesVersion)) {
    // The note says whether the body sits elsewhere, without a look at the body.
    if (rec->attachedElsewhere) bodyObject.emplace(&rec->attached->sceneObject());
  } else if (Rigidbody* body = self.attachedRigidbody(); body && &body->sceneObject() != &own) {
    bodyObject.emplace(&body->sceneObject());
  }
  // An object where nothing listens for this event (a fish in the sea) is passed by.
  if (!rec || SomeoneHears(*rec, own, e)) SendTo(own, selfObject, otherRef, e);
  if (bodyObject) {
    if (SceneObject* o = bodyObject->get()) SendTo(*o, *bodyObject, otherRef, e);
  }
}

// Whether a staying pair sends its stays: neither side's stay tag rules the other out. `aObject`
// and `bObject` are the objects a and b sit on (the pair's own, which spares a look at each
// collider for its object).
bool StayWanted(const Collider& a, const SceneObject& aObject, const Collider& b, const SceneObject& bObject) {
  return (a.stayTag.empty() || bObject.CompareTag(a.stayTag)) && (b.stayTag.empty() || aObject.CompareTag(b.stayTag));
}

// Only box with box or capsule comes here, and only a sphere's query object waits to be moved
// (posePending): both objects stand where their records say.
bool BulletSaysTouching(btCollisionWorld& world, btCollisionObject& self, btCollisionObject& other) {
  TouchCollector cb(&self);
  world.contactPairTest(&self, &other, cb);
  return !cb.found.empty();
}

// Whether `self`, of `shape`, touches collider `c`: the closed-form test, and Bullet's own for the
// pairs that test leaves to it.
bool Touches(btCollisionWorld& world, const btCollisionObject& self, const ColliderShape& shape,
             const ColliderRecord& c) {
  const detail::Touch touch = detail::ShapesTouch(shape, c.built);
  if (touch == detail::Touch::No) return false;
  return touch != detail::Touch::AskBullet || BulletSaysTouching(world, const_cast<btCollisionObject&>(self), *c.query);
}
}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, bool hitTriggers) {
  const Vector3 dir = direction.normalized();
  if (dir == Vector3() || !(maxDistance > 0)) return false;
  const float length = std::min(maxDistance, kLongestRay);
  PrepareQuery(layerMask);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);
  RayFilter cb(from, to, layerMask, hitTriggers);
  // A mask that sees only a few colliders (a flock's rocks) is quicker to try one by one than
  // through the tree, which holds every fish as well.
  const std::vector<ColliderRecord*>& seen = impl_->CollidersIn(layerMask);
  if (seen.size() <= kFewForRays) {
    const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    // A box the ray's own box does not meet cannot be crossed: most rocks lie far from a short
    // ray, and six compares turn them away before the ray is clipped against their box.
    btVector3 rayLow = from, rayHigh = from;
    rayLow.setMin(to);
    rayHigh.setMax(to);
    for (ColliderRecord* rec : seen) {
      btCollisionObject* o = rec->query.get();
      const auto* proxy = o ? static_cast<const btDbvtProxy*>(o->getBroadphaseHandle()) : nullptr;
      if (!proxy || !proxy->leaf) continue;
      const btVector3& low = proxy->leaf->volume.Mins();
      const btVector3& high = proxy->leaf->volume.Maxs();
      if (rayHigh.x() < low.x() || rayLow.x() > high.x() || rayHigh.y() < low.y() || rayLow.y() > high.y() ||
          rayHigh.z() < low.z() || rayLow.z() > high.z()) {
        continue;
      }
      // The tree's box holds the shape wherever it is; a ray that misses the box misses the shape.
      btVector3 normal;
      btScalar reach = cb.m_closestHitFraction;
      if (!btRayAabb(from, to, proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs(), reach, normal)) continue;
      if (!cb.needsCollision(o->getBroadphaseHandle())) continue;
      impl_->PlaceNow(*rec);
      btCollisionWorld::rayTestSingle(fromPose, toPose, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
  } else {
    impl_->PlacePending();
    impl_->query.rayTest(from, to, cb);
  }
  const ColliderRecord* c = RecordOfObject(cb.m_collisionObject);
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
  PrepareQuery(layerMask);
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  ColliderShape shape;
  shape.center = center;
  shape.radius = radius;
  std::vector<const ColliderRecord*> found;
  impl_->FindTouching(probe, shape, layerMask, found, [](const ColliderRecord&) { return true; });
  for (const ColliderRecord* c : found) out.push_back(c->collider);
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->instanceId() < b->instanceId(); });
  return out;
}

template <class Keep>
void PhysicsWorld::Impl::FindTouching(const btCollisionObject& self, const ColliderShape& shape, int layerMask,
                                      std::vector<const ColliderRecord*>& out, Keep&& keep) {
  out.clear();
  btVector3 low, high;
  const ColliderRecord* own = RecordOfObject(&self);
  if (own && own->built.kind == ColliderShape::Kind::Sphere) {
    // From the record: the object itself may wait to be moved (posePending).
    detail::SphereBox(ToBt(own->built.center), own->built.radius, low, high);
  } else {
    if (own) PlaceNow(*own);
    self.getCollisionShape()->getAabb(self.getWorldTransform(), low, high);
  }
  BoxCandidatesOf(low, high);
  for (const btCollisionObject* o : candidates) {
    const ColliderRecord* c = RecordOfObject(o);
    if (o == &self || !c || !c->query || !InMask(*c, layerMask) || !keep(*c)) continue;
    if (Touches(query, self, shape, *c)) out.push_back(c);
  }
}

void PhysicsWorld::Impl::BoxCandidatesOf(const btVector3& low, const btVector3& high) {
  // The walk of btDbvtBroadphase::aabbTest (its two sets in turn, each from the root, the nodes
  // kept on a stack the same way), without a call through two callbacks for every leaf found.
  candidates.clear();
  const btDbvtVolume box = btDbvtVolume::FromMM(low, high);
  for (const btDbvt& tree : queryBroadphase.m_sets) {
    if (!tree.m_root) continue;
    nodeStack.clear();
    nodeStack.push_back(tree.m_root);
    do {
      const btDbvtNode* n = nodeStack.back();
      nodeStack.pop_back();
      if (!Intersect(n->volume, box)) continue;
      if (n->isinternal()) {
        nodeStack.push_back(n->childs[0]);
        nodeStack.push_back(n->childs[1]);
      } else {
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        candidates.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      }
    } while (!nodeStack.empty());
  }
}

template <class Keep>
void PhysicsWorld::Impl::WalkTouching(const btCollisionObject& self, const ColliderShape& shape,
                                      std::vector<const IdEntry*>& out, Keep&& keep) {
  // The list holds beside each collider what this walk asks of it, so a sphere is tested and kept
  // from one line of the list, and only a collider of another shape (or a trigger of another) is
  // looked up in its record.
  const std::vector<IdEntry>& all = ById();
  const ColliderRecord* own = RecordOfObject(&self);
  const size_t n = all.size();
  // Room for every collider, written in place and cut to what was found.
  out.resize(n);
  size_t kept = 0;
  const bool unturnedBox = shape.kind == ColliderShape::Kind::Box && shape.rotation == Quaternion::identity();
  for (size_t i = 0; i < n; ++i) {
    const IdEntry& e = all[i];
    // What the tree's box test lets through and FindTouching then keeps: every collider the
    // shape test says touches has a box in the tree (its shape's box with room to spare) that
    // meets the trigger's, so the tree's test turns away only colliders the shape test would.
    // (Every collider in the list has a query object, and each its own.)
    if (e.record == own || !InMask(e.layer, ~0) || !keep(e.owner, e.layer)) continue;
    if (unturnedBox && e.sphere) {
      // ShapesTouch's sphere and box, the box's turn left out: turning by no turn changes no
      // number (but the sign of a zero, which the test cannot see).
      const Vector3 local = e.center - shape.center;
      const Vector3& h = shape.halfExtents;
      const Vector3 nearest(Mathf::Clamp(local.x, -h.x, h.x), Mathf::Clamp(local.y, -h.y, h.y),
                            Mathf::Clamp(local.z, -h.z, h.z));
      if ((local - nearest).sqrMagnitude() <= e.radius * e.radius) out[kept++] = &e;
      continue;
    }
    if (Touches(query, self, shape, *e.record)) out[kept++] = &e;
  }
  out.resize(kept);
}

const std::vector<ColliderRecord*>& PhysicsWorld::Impl::Triggers() {
  if (triggersColliders != collidersVersion || triggersBuilt != builtVersion) {
    CompactColliders();
    triggers.clear();
    for (auto& c : colliders) {
      if (c->query && c->builtTrigger) triggers.push_back(c.get());
    }
    triggerTouched.assign(triggers.size(), 0);
    triggersColliders = collidersVersion;
    triggersBuilt = builtVersion;
  }
  return triggers;
}

const std::vector<PhysicsWorld::Impl::IdEntry>& PhysicsWorld::Impl::ById() {
  if (byIdColliders != collidersVersion || byIdBuilt != builtVersion) {
    CompactColliders();
    byId.clear();
    for (auto& c : colliders) {
      if (c->query) {
        byId.push_back({c->id, c.get(), c->collider, c->owner, c->built.center, c->built.radius,
                        detail::ColliderLayer(*c), c->built.kind == ColliderShape::Kind::Sphere});
      }
    }
    // Colliders mostly join in the order their objects were made, so this is usually sorted.
    const auto byIdLess = [](const IdEntry& a, const IdEntry& b) { return a.id < b.id; };
    if (!std::is_sorted(byId.begin(), byId.end(), byIdLess)) std::sort(byId.begin(), byId.end(), byIdLess);
    for (size_t i = 0; i < byId.size(); ++i) byId[i].record->byIdSlot = static_cast<uint32_t>(i);
    byIdColliders = collidersVersion;
    byIdBuilt = builtVersion;
    byIdLayers = SceneObject::layersVersion();
  } else if (byIdLayers != SceneObject::layersVersion()) {
    for (IdEntry& e : byId) e.layer = detail::ColliderLayer(*e.record);
    byIdLayers = SceneObject::layersVersion();
  }
  return byId;
}

void PhysicsWorld::DeliverTriggers() {
  Impl& m = *impl_;
  // No trigger, and none touched anything at the last step: nothing begins, stays or ends, and
  // the walk below would only leave its lists empty (a sea without a hook or water).
  if (m.pairs.empty() && m.found.empty() && m.Triggers().empty()) {
    m.lastFound.clear();
    m.runEnds.clear();
    m.pairsEntered = false;
    m.pairsAsFound = true;
    return;
  }
  using Pair = Impl::TriggerPair;
  auto& now = m.touching;
  auto& found = m.found;
  std::swap(found, m.lastFound);
  found.clear();
  m.runEnds.clear();
  const auto keyLess = [](const Impl::Touching& x, const Impl::Touching& y) {
    return x.first != y.first ? x.first < y.first : x.second < y.second;
  };
  const std::vector<ColliderRecord*>& triggers = m.Triggers();
  for (size_t k = 0; k < triggers.size(); ++k) {
    ColliderRecord& t = *triggers[k];
    const int layer = t.collider->sceneObject().layer();
    // LayersCollide(layer, other's layer), the trigger's row of the matrix read once.
    const bool layerInRange = layer >= 0 && layer < kLayerCount;
    const unsigned row = layerInRange ? layerMasks_[layer] : ~0u;
    // Of a collider moving with `owner`, on layer `other`.
    const auto keep = [&](const detail::BodyRecord* owner, int other) {
      if (!t.owner && !owner) return false;           // an event needs a body on one side
      if (t.owner && t.owner == owner) return false;  // parts of one body do not meet
      return other < 0 || other >= kLayerCount || ((row >> other) & 1u) != 0;
    };
    // A trigger that touched a quarter of every collider last step (the sea's water holds every
    // fish) walks them all in id order; the others ask the tree and sort what it found. From a
    // quarter on, the tree's candidates alone (each tested by the general shape test, then
    // sorted) cost more than a look at every record, whatever the sea's size.
    const size_t start = found.size();
    const size_t touched = m.triggerTouched[k];
    const bool walk = m.walkTriggers && touched >= kWalkAtLeast && touched * 4 >= m.ById().size();
    const auto add = [&](uint64_t ib, Collider* other) {
      const uint64_t ia = t.id;
      found.push_back({std::min(ia, ib), std::max(ia, ib), t.collider, other, found.size()});
    };
    if (walk) {
      m.WalkTouching(*t.query, t.built, m.foundEntries, keep);
      for (const Impl::IdEntry* o : m.foundEntries) add(o->id, o->collider);
    } else {
      m.FindTouching(*t.query, t.built, ~0, m.foundRecords,
                     [&keep](const ColliderRecord& o) { return keep(o.owner, detail::ColliderLayer(o)); });
      for (const ColliderRecord* o : m.foundRecords) add(o->id, o->collider);
    }
    // Within one trigger's run, id order of the pairs is the order of the other side's ids.
    if (!walk) std::sort(found.begin() + static_cast<std::ptrdiff_t>(start), found.end(), keyLess);
    m.triggerTouched[k] = found.size() - start;
    m.runEnds.push_back(found.size());
  }
  // Found just as the step before (the usual case): the sorted list made then still holds.
  const auto same = [](const Impl::Touching& x, const Impl::Touching& y) {
    return x.first == y.first && x.second == y.second && x.a == y.a && x.b == y.b;
  };
  const bool sameFound = std::equal(found.begin(), found.end(), m.lastFound.begin(), m.lastFound.end(), same);
  if (!sameFound) {
    // The longest run (the sea's water) merged with the others, sorted together: ordered by
    // the order found as well, a pair found from both sides keeps the way round it was found
    // first, and the unique below keeps that one, as a sort of them all would.
    const auto foundLess = [&keyLess](const Impl::Touching& x, const Impl::Touching& y) {
      return keyLess(x, y) || (!keyLess(y, x) && x.found < y.found);
    };
    size_t longest = 0, longestStart = 0, start = 0;
    for (size_t k = 0; k < m.runEnds.size(); ++k) {
      if (m.runEnds[k] - start > m.runEnds[longest] - longestStart) {
        longest = k;
        longestStart = start;
      }
      start = m.runEnds[k];
    }
    auto& rest = m.mergeSpare;
    rest.clear();
    const auto at = [&found](size_t i) { return found.begin() + static_cast<std::ptrdiff_t>(i); };
    const size_t longestEnd = m.runEnds.empty() ? 0 : m.runEnds[longest];
    rest.insert(rest.end(), found.begin(), at(longestStart));
    rest.insert(rest.end(), at(longestEnd), found.end());
    std::sort(rest.begin(), rest.end(), foundLess);
    now.resize(found.size());
    std::merge(at(longestStart), at(longestEnd), rest.begin(), rest.end(), now.begin(), foundLess);
    now.erase(std::unique(now.begin(), now.end(),
                          [](const Impl::Touching& x, const Impl::Touching& y) {
                            return x.first == y.first && x.second == y.second;
                          }),
              now.end());
  }

  // Old and new overlaps side by side, both in id order: an old one missing now has ended; one in
  // both stays, keeping its references; the rest have just begun.
  auto& next = m.nextPairs;
  auto& ended = m.endedPairs;
  next.clear();
  ended.clear();
  // Most steps nothing begins or ends: the pairs then stay where they are. Found just as at the
  // step before, with the pairs as that step's events left them (none ended since), each pair
  // still stands as found, the way round it was found; only those new then are new no more.
  const bool asLeft = sameFound && m.pairsAsFound;
  bool unchanged = asLeft || m.pairs.size() == now.size();
  for (size_t k = 0; !asLeft && unchanged && k < now.size(); ++k) {
    unchanged = m.pairs[k].first == now[k].first && m.pairs[k].second == now[k].second;
  }
  if (asLeft) {
    if (m.pairsEntered) {
      for (Pair& stay : m.pairs) stay.entered = false;
    }
  } else if (unchanged) {
    for (size_t k = 0; k < now.size(); ++k) {
      Pair& stay = m.pairs[k];
      if (stay.a.get() != now[k].a) {
        std::swap(stay.a, stay.b);
        std::swap(stay.aObject, stay.bObject);
      }
      stay.entered = false;
    }
  }
  size_t i = unchanged ? m.pairs.size() : 0, j = unchanged ? now.size() : 0;
  // Whether pair p comes before overlap t, and t before p, in id order.
  const auto pairBefore = [](const Pair& p, const Impl::Touching& t) {
    return p.first != t.first ? p.first < t.first : p.second < t.second;
  };
  const auto touchingBefore = [](const Impl::Touching& t, const Pair& p) {
    return t.first != p.first ? t.first < p.first : t.second < p.second;
  };
  while (i < m.pairs.size() || j < now.size()) {
    if (j == now.size() || (i < m.pairs.size() && pairBefore(m.pairs[i], now[j]))) {
      ended.push_back(std::move(m.pairs[i++]));
    } else if (i == m.pairs.size() || touchingBefore(now[j], m.pairs[i])) {
      next.push_back({now[j].first, now[j].second, Ref<Collider>(now[j].a), Ref<Collider>(now[j].b), true, true,
                      Ref<SceneObject>(&now[j].a->sceneObject()), Ref<SceneObject>(&now[j].b->sceneObject())});
      ++j;
    } else {
      Pair& stay = next.emplace_back(std::move(m.pairs[i++]));
      if (stay.a.get() != now[j].a) {
        std::swap(stay.a, stay.b);
        std::swap(stay.aObject, stay.bObject);
      }
      stay.entered = false;
      ++j;
    }
  }
  if (!unchanged) std::swap(m.pairs, next);
  next.clear();
  m.pairsEntered = false;
  for (size_t k = 0; !unchanged && !m.pairsEntered && k < m.pairs.size(); ++k) m.pairsEntered = m.pairs[k].entered;

  m.delivering = true;
  // Cleared by RemoveCollider as soon as a pair ends: until then every collider of `now` is alive.
  m.pairsAsFound = true;
  for (Pair& e : ended) {
    if (!e.a || !e.b) continue;
    Send(*e.a, e.aObject, e.b, TriggerEvent::Exit, m.bodiesVersion);
    if (!e.a || !e.b) continue;
    Send(*e.b, e.bObject, e.a, TriggerEvent::Exit, m.bodiesVersion);
  }
  // Nothing is added to `pairs` while its events go out, so the indices hold; pair k is overlap k
  // of `now`. A sea's pairs reach colliders, their life tokens, objects and records that lie apart
  // in memory: those a few pairs ahead are asked for early, so their misses overlap. A collider of
  // `now` is only read while no pair has ended since the events began (so it is alive).
  //
  // While no pair has ended, a pair's colliders and objects are alive and pair k holds overlap k
  // the way round it was found: a stay then reads neither life token, and asks its stay tags of
  // the objects the pair holds, not through the colliders. A sea's fish in the water (whose stays
  // are for the hook alone) cost one look at the fish's tag and nothing more.
  constexpr size_t kAhead = 6;
  const auto askEarly = [](const Collider* c) {
    __builtin_prefetch(c->life().get());
    __builtin_prefetch(&c->sceneObject().tag);
    __builtin_prefetch(c->physicsRecord());
    __builtin_prefetch(reinterpret_cast<const char*>(c->physicsRecord()) + 64);
  };
  for (size_t k = 0; k < m.pairs.size(); ++k) {
    if (m.pairsAsFound) {
      if (k + 2 * kAhead < now.size() && m.pairs[k + 2 * kAhead].entered) {
        __builtin_prefetch(now[k + 2 * kAhead].a);
        __builtin_prefetch(now[k + 2 * kAhead].b);
      }
      if (k + kAhead < now.size()) {
        const Pair& ahead = m.pairs[k + kAhead];
        if (ahead.entered) {
          askEarly(now[k + kAhead].a);
          askEarly(now[k + kAhead].b);
        } else {
          __builtin_prefetch(&ahead.aObject.knownAlive()->tag);
          __builtin_prefetch(&ahead.bObject.knownAlive()->tag);
        }
      }
    }
    Pair& pair = m.pairs[k];
    // A callback may have switched off a collider of a later pair; its exit has been sent already.
    const TriggerEvent kind = pair.entered ? TriggerEvent::Enter : TriggerEvent::Stay;
    if (kind == TriggerEvent::Stay && m.pairsAsFound) {
      if (!StayWanted(*now[k].a, *pair.aObject.knownAlive(), *now[k].b, *pair.bObject.knownAlive())) continue;
    } else {
      if (!pair.live || !pair.a || !pair.b) continue;
      if (kind == TriggerEvent::Stay && !StayWanted(*pair.a, *pair.aObject, *pair.b, *pair.bObject)) continue;
    }
    Send(*pair.a, pair.aObject, pair.b, kind, m.bodiesVersion);
    if (!pair.live || !pair.a || !pair.b) continue;
    Send(*pair.b, pair.bObject, pair.a, kind, m.bodiesVersion);
  }
  m.delivering = false;
  // A pair ended while the events went out (RemoveCollider marked it): the pairs are no longer
  // those found.
  m.pairsAsFound = std::erase_if(m.pairs, [](const Pair& p) { return !p.live; }) == 0;
  ended.clear();
}

void PhysicsWorld::RemoveCollider(Collider& collider, bool sendExits) {
  ColliderRecord* rec = collider.record_;
  if (!rec) return;
  Impl& m = *impl_;
  // Its overlaps end now, while both sides are still whole. While a step's events are going out
  // the pairs are only marked, so the step's walk over them stays in place.
  std::vector<Impl::TriggerPair> ended;
  for (Impl::TriggerPair& p : m.pairs) {
    if (!p.live || (p.a.get() != &collider && p.b.get() != &collider)) continue;
    ended.push_back(p);
    p.live = false;
    m.pairsAsFound = false;
  }
  if (!m.delivering) std::erase_if(m.pairs, [](const Impl::TriggerPair& p) { return !p.live; });
  for (auto& p : ended) {
    if (!sendExits || !p.a || !p.b) continue;
    Send(*p.a, p.aObject, p.b, TriggerEvent::Exit, m.bodiesVersion);
    if (p.a && p.b) Send(*p.b, p.bObject, p.a, TriggerEvent::Exit, m.bodiesVersion);
  }
  rec = collider.record_;
  if (!rec) return;
  m.RemoveFromWorlds(*rec);
  collider.world_ = nullptr;
  collider.record_ = nullptr;
  // Serials rise along the list (holes keep theirs), so its slot is found by halves.
  const auto slot = std::lower_bound(m.colliderSerials_.begin(), m.colliderSerials_.end(), rec->serial);
  const auto at = static_cast<size_t>(slot - m.colliderSerials_.begin());
  if (at < m.colliders.size() && m.colliders[at].get() == rec) {
    m.colliders[at].reset();
    ++m.colliderHoles;
  }
  ++m.collidersVersion;
}

}  // namespace deepcast
