// Sections: [layers] the layer matrix and Bullet's pair filter; [joining] components entering and
// leaving the world; [refresh] shapes, compounds and joints brought in line; [step] one fixed step.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Wide.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/ShapeTouch.h"
#include "engine/physics/internal/WorldImpl.h"

namespace deepcast {
using detail::BodyRecord;
using detail::ColliderRecord;
using detail::FromBt;
using detail::JointRecord;
using detail::ToBt;

namespace {
constexpr float kPoseTolerance = 1e-4f;
// How far below 1 the dot of two unit quaternions may fall and still be the same turn (about
// 0.16°). It must stay well above float rounding: a collider on its body's own object, on a
// body that turns, works out to the identity only to within a few units in the last place, and
// reading that as a move rebuilt the collider (and dropped its contacts) every step.
constexpr float kTurnTolerance = 1e-6f;
// Spare room around a collider's box in the query tree, in units.
constexpr btScalar kQueryRoom = 0.25f;

bool SameShape(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.radius == b.radius && a.halfExtents == b.halfExtents && a.halfSegment == b.halfSegment &&
         a.direction == b.direction;
}

bool Near(const btTransform& a, const btTransform& b) {
  const btVector3 d = a.getOrigin() - b.getOrigin();
  // Most colliders sit unturned on their body's own object: equal bases need no quaternions.
  if (a.getBasis() == b.getBasis()) return d.length() <= kPoseTolerance;
  const btQuaternion qa = a.getRotation(), qb = b.getRotation();
  const float dot = std::fabs(qa.dot(qb));
  return d.length() <= kPoseTolerance && dot >= 1.0f - kTurnTolerance;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
  switch (s.kind) {
    case ColliderShape::Kind::Sphere: return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Box: {
      auto box = std::make_unique<btBoxShape>(ToBt(s.halfExtents));
      // Bullet keeps a margin inside the box; thin boxes need a thinner one to stay boxes.
      const float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
      if (thinnest < box->getMargin()) box->setMargin(std::max(thinnest, 1e-4f));
      return box;
    }
    case ColliderShape::Kind::Capsule:
      if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2 * s.halfSegment);
      if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2 * s.halfSegment);
      return std::make_unique<btCapsuleShape>(s.radius, 2 * s.halfSegment);
  }
  return nullptr;
}

// The same test as the array's == (floats compared as floats: -0 equals 0, NaN equals nothing),
// asked for every collider a ray can see, so it is two four-wide compares.
bool SameKey(const Collider::ShapeKey& a, const Collider::ShapeKey& b) {
  static_assert(std::tuple_size_v<Collider::ShapeKey> == 8);
  if constexpr (!wide::kHasF4Register) return a == b;
  using namespace wide::f4;
  const V low = Equal(LoadUnaligned(a.data()), LoadUnaligned(b.data()));
  const V high = Equal(LoadUnaligned(a.data() + 4), LoadUnaligned(b.data() + 4));
  return Bits(And(low, high)) == 0xF;
}

// Bit for bit, so that a turn kept as it was keeps the basis worked out from it before.
bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof(Quaternion)) == 0; }
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(const Quaternion& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

bool IsIdentity(const btTransform& t) {
  return t.getOrigin() == btVector3(0, 0, 0) && t.getBasis() == btMatrix3x3::getIdentity();
}

btTransform BodyPose(const Rigidbody& body) { return ToBt(body.transform().position(), body.transform().rotation()); }

// The three rows of a basis, first three numbers of each, bit for bit.
bool SameRows(const btMatrix3x3& basis, const btScalar (&rows)[3][3]) {
  for (int r = 0; r < 3; ++r) {
    if (std::memcmp(basis[r].m_floats, rows[r], sizeof(rows[r])) != 0) return false;
  }
  return true;
}

int Depth(const Transform& t) {
  int d = 0;
  for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
  return d;
}
// Every number of the three rows (each with its fourth, unused number) is finite: x − x is 0
// for a finite x and NaN for an infinity or a NaN.
bool FiniteRows(const btMatrix3x3& m) {
  if constexpr (!wide::kHasF4Register) {
    for (int r = 0; r < 3; ++r) {
      for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(m[r].m_floats[i])) return false;
      }
    }
    return true;
  }
  using namespace wide::f4;
  const V a = LoadUnaligned(m[0].m_floats), b = LoadUnaligned(m[1].m_floats), c = LoadUnaligned(m[2].m_floats);
  const V zero = Splat(0.0f);
  return Bits(And(And(Equal(Sub(a, a), zero), Equal(Sub(b, b), zero)), Equal(Sub(c, c), zero))) == 0xF;
}

// A dynamic body's velocities before a step with no forces queued on it: each slowed by its drag,
// plus the +0s its zero forces would add, so that the sums are bit for bit those worked out with
// forces; then times its factors: those the body holds, none where they are known to be all 1
// (x·1 is x), or, where they are known to be those of a frozen turn, none for the move and 0
// itself for the turn.
// The zero torque's share, inertia·0, is left out while the inertia is finite: each of its parts
// is then a zero, and a zero added before the +0 that follows changes nothing ((w + ±0) + 0 is
// w + 0 for every w). An infinite or NaN inertia makes it a NaN, so then it is worked out.
enum class Factors { kRead, kUnit, kFrozenTurn };
template <Factors kFactors>
void DragAlone(btRigidBody& rb, const btVector3& linear, float drag, float angularDrag, float dt) {
  btVector3 v = linear * std::max(0.0f, 1.0f - drag * dt);
  v += btVector3(0, 0, 0);
  if constexpr (kFactors == Factors::kRead) v = v * rb.getLinearFactor();
  rb.setLinearVelocity(v);
  btVector3 w = rb.getAngularVelocity() * std::max(0.0f, 1.0f - angularDrag * dt);
  const btMatrix3x3& inertia = rb.getInvInertiaTensorWorld();
  if (!FiniteRows(inertia)) [[unlikely]]
    w += inertia * btVector3(0, 0, 0);
  w += btVector3(0, 0, 0);
  if constexpr (kFactors == Factors::kRead) w = w * rb.getAngularFactor();
  if constexpr (kFactors == Factors::kFrozenTurn) w = w * btVector3(0, 0, 0);
  rb.setAngularVelocity(w);
}

// The factors a frozen turn hands a body, every bit of them (the fourth, unused number included).
bool FrozenTurnFactors(const btRigidBody& rb) {
  const btVector3 move(1, 1, 1), turn(0, 0, 0);
  return std::memcmp(rb.getLinearFactor().m_floats, move.m_floats, sizeof(move.m_floats)) == 0 &&
         std::memcmp(rb.getAngularFactor().m_floats, turn.m_floats, sizeof(turn.m_floats)) == 0;
}

}  // namespace

namespace detail {

int LayerOf(const btCollisionObject* object) {
  if (object->getUserIndex() == kBodyRecord) {
    return static_cast<const BodyRecord*>(object->getUserPointer())->body->sceneObject().layer();
  }
  if (object->getUserIndex() == kColliderRecord) {
    return ColliderLayer(*static_cast<const ColliderRecord*>(object->getUserPointer()));
  }
  return 0;
}

// These two passes stand in for btDiscreteDynamicsWorld's own, written against Bullet 3.24's
// (damping, then the predicted transform; predictive contacts only for bodies with a motion
// threshold). Another Bullet may step its bodies differently: read its passes again, compare,
// and then move the number here.
static_assert(BT_BULLET_VERSION == 324,
              "StepWorld replaces two of Bullet 3.24's step passes; check them against this Bullet first");

namespace {
// Notes where a body just added sits in the list of moving bodies (if it went there).
void NoteMovingIndex(btAlignedObjectArray<btRigidBody*>& moving, btRigidBody* body) {
  if (moving.size() > 0 && moving[moving.size() - 1] == body) body->setUserIndex3(moving.size() - 1);
}

// Keeps `list` in join order.
void InsertInJoinOrder(std::vector<ColliderRecord*>& list, ColliderRecord* c) {
  list.insert(std::upper_bound(list.begin(), list.end(), c,
                               [](const ColliderRecord* a, const ColliderRecord* b) { return a->serial < b->serial; }),
              c);
}
}  // namespace

void StepWorld::NoteJoined(btRigidBody* body) {
  NoteMovingIndex(m_nonStaticRigidBodies, body);
  if (Special(*body) && std::find(special_.begin(), special_.end(), body) == special_.end()) special_.push_back(body);
}

void StepWorld::addRigidBody(btRigidBody* body) {
  btDiscreteDynamicsWorld::addRigidBody(body);
  NoteJoined(body);
}

void StepWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
  NoteJoined(body);
}

void StepWorld::removeRigidBody(btRigidBody* body) {
  if (!special_.empty()) std::erase(special_, body);
  const int at = body->getUserIndex3();
  const int last = m_nonStaticRigidBodies.size() - 1;
  if (at >= 0 && at <= last && m_nonStaticRigidBodies[at] == body) {
    // What Bullet's own removal does once it has found the body: the last one takes its place.
    m_nonStaticRigidBodies.swap(at, last);
    m_nonStaticRigidBodies[at]->setUserIndex3(at);
    m_nonStaticRigidBodies.pop_back();
    body->setUserIndex3(-1);
  } else {
    m_nonStaticRigidBodies.remove(body);
  }
  // Past btDiscreteDynamicsWorld's own removal, which would look for the body in the list again.
  btCollisionWorld::removeCollisionObject(body);  // NOLINT(bugprone-parent-virtual-call)
}

void StepWorld::predictUnconstraintMotion(btScalar timeStep) {
  const bool plain = Plain();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    if (body->isStaticOrKinematicObject()) continue;
    if (!plain && (body->getLinearDamping() != 0 || body->getAngularDamping() != 0)) body->applyDamping(timeStep);
    body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
  }
}

void StepWorld::createPredictiveContacts(btScalar timeStep) {
  // What the pass leaves behind without any threshold: no predictive contacts, every body's
  // hit fraction back at 1. A body's threshold sits beside its hit fraction, so the one walk that
  // sets the fractions also finds whether some body asks for the whole pass, which then runs as
  // Bullet's own (it releases and sets them again, to the same).
  releasePredictiveContacts();
  bool threshold = false;
  const bool plain = Plain();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    btRigidBody* body = m_nonStaticRigidBodies[i];
    body->setHitFraction(1.f);
    threshold = threshold || (!plain && body->getCcdSquareMotionThreshold() != 0);
  }
  if (threshold) btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
}

bool LayerPairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
    return false;
  }
  return world_->EveryLayerCollides() ||
         world_->LayersCollide(PairedLayer(*static_cast<const btCollisionObject*>(a->m_clientObject)),
                               PairedLayer(*static_cast<const btCollisionObject*>(b->m_clientObject)));
}

bool LayerDispatcher::needsCollision(const btCollisionObject* a, const btCollisionObject* b) {
  if (!btCollisionDispatcher::needsCollision(a, b)) return false;
  return world_->EveryLayerCollides() || world_->LayersCollide(LayerOf(a), LayerOf(b));
}
}  // namespace detail

// ---- [layers] ----

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(this)) {
  std::fill(std::begin(layerMasks_), std::end(layerMasks_), ~0u);
  impl_->world.setGravity(ToBt(gravity_));
}

PhysicsWorld::~PhysicsWorld() {
  Impl& m = *impl_;
  for (auto& j : m.joints) {
    m.DropJoint(*j);
    j->joint->world_ = nullptr;
    j->joint->record_ = nullptr;
  }
  m.CompactColliders();
  for (auto& c : m.colliders) {
    m.RemoveFromWorlds(*c);
    c->collider->world_ = nullptr;
    c->collider->record_ = nullptr;
  }
  m.CompactBodies();
  for (auto& b : m.bodies) {
    if (b->inWorld) m.world.removeRigidBody(b->rb.get());
    b->body->world_ = nullptr;
    b->body->record_ = nullptr;
    b->body->waiting_ = nullptr;
  }
  m.joints.clear();
  m.colliders.clear();
  m.colliderSerials_.clear();
  m.bodies.clear();
  m.bodySerials_.clear();
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
    Log::Warning("[Physics] Layers must lie in 0..31, not {} and {}", a, b);
    return;
  }
  const unsigned before = layerMasks_[a];
  if (ignore) {
    layerMasks_[a] &= ~(1u << b);
    layerMasks_[b] &= ~(1u << a);
  } else {
    layerMasks_[a] |= 1u << b;
    layerMasks_[b] |= 1u << a;
  }
  if (layerMasks_[a] != before) ++layersVersion_;
  everyLayerCollides_ =
      std::all_of(std::begin(layerMasks_), std::end(layerMasks_), [](unsigned m) { return m == ~0u; });
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !LayersCollide(a, b); }

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return true;
  return (layerMasks_[a] >> b) & 1u;
}

// ---- [joining] ----

namespace detail {

BodySlab::~BodySlab() {
  for (void* chunk : chunks_) pool::GiveBlock(chunk);
}

void* BodySlab::Take() {
  ++taken_;
  if (!free_.empty()) {
    void* place = free_.back();
    free_.pop_back();
    return place;
  }
  if (next_ == end_) {
    char* chunk = static_cast<char*>(pool::TakeBlock());
    chunks_.push_back(chunk);
    *reinterpret_cast<BodySlab**>(chunk) = this;
    next_ = chunk + kFirst;
    end_ = next_ + (kChunk - kFirst) / kPlace * kPlace;
  }
  void* place = next_;
  next_ += kPlace;
  return place;
}

void BodySlab::Give(void* place) {
  char* at = static_cast<char*>(place);
  char* chunk = at - (reinterpret_cast<uintptr_t>(at) & (uintptr_t{kChunk} - 1));
  BodySlab& slab = **reinterpret_cast<BodySlab**>(chunk);
  slab.free_.push_back(place);
  --slab.taken_;
}

}  // namespace detail

void PhysicsWorld::AddBody(Rigidbody& body) {
  if (body.record_) return;
  Impl& m = *impl_;
  auto rec = std::make_unique<BodyRecord>();
  rec->body = &body;
  rec->transform = &body.transform();
  rec->compound = std::make_unique<btCompoundShape>();
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, rec->compound.get());
  rec->rb.reset(new (m.bodySlab.Take()) btRigidBody(info));
  btRigidBody& rb = *rec->rb;
  rb.setWorldTransform(BodyPose(body));
  rb.setInterpolationWorldTransform(rb.getWorldTransform());
  // Our own drag replaces Bullet's damping, and our gravity is set per body every step.
  rb.setDamping(0, 0);
  rb.setFlags(BT_DISABLE_WORLD_GRAVITY);
  rb.setActivationState(DISABLE_DEACTIVATION);
  rb.setUserPointer(rec.get());
  rb.setUserIndex(detail::kBodyRecord);
  rb.setLinearVelocity(ToBt(body.velocity_));
  rb.setAngularVelocity(ToBt(body.angularVelocity_));
  rec->poseVersion = body.transform().poseVersion();
  rec->SetLayer(body.sceneObject().layer());
  body.world_ = this;
  body.record_ = rec.get();
  body.waiting_ = &rec->pending;
  rec->serial = ++m.bodySerials;
  m.bodySerials_.push_back(rec->serial);
  m.bodies.push_back(std::move(rec));
  ++m.bodiesVersion;
  m.bodiesToCheck = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
  BodyRecord* rec = body.record_;
  if (!rec) return;
  Impl& m = *impl_;
  for (auto& j : m.joints) {
    if (j->constraint && (j->built.a == rec || j->built.b == rec)) m.DropJoint(*j);
  }
  // Rebuilt, static or on another body, at the next refresh.
  for (ColliderRecord* c : std::vector<ColliderRecord*>(rec->owned)) m.RemoveFromWorlds(*c);
  if (rec->inWorld) m.world.removeRigidBody(rec->rb.get());
  // A body that comes back starts at rest.
  body.velocity_ = body.angularVelocity_ = Vector3();
  body.world_ = nullptr;
  body.record_ = nullptr;
  body.waiting_ = nullptr;
  // Serials rise along the list (holes keep theirs), so its slot is found by halves.
  const auto slot = std::lower_bound(m.bodySerials_.begin(), m.bodySerials_.end(), rec->serial);
  const auto at = static_cast<size_t>(slot - m.bodySerials_.begin());
  if (at < m.bodies.size() && m.bodies[at].get() == rec) {
    m.bodies[at].reset();
    ++m.bodyHoles;
  }
  ++m.bodiesVersion;
}

namespace {
// Closes up a record list with the serials kept beside it: the emptied slots go, the rest keep
// their order, and the serials move with their records.
template <class Record>
void CloseUp(std::vector<std::unique_ptr<Record>>& records, std::vector<unsigned long long>& serials, size_t& holes) {
  if (holes == 0) return;
  size_t kept = 0;
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i]) continue;
    if (kept != i) {
      records[kept] = std::move(records[i]);
      serials[kept] = serials[i];
    }
    ++kept;
  }
  records.resize(kept);
  serials.resize(kept);
  holes = 0;
}
}  // namespace

void PhysicsWorld::Impl::CompactBodies() { CloseUp(bodies, bodySerials_, bodyHoles); }

void PhysicsWorld::AddCollider(Collider& collider) {
  if (collider.record_) return;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &collider;
  rec->id = collider.instanceId();
  rec->serial = ++impl_->colliderSerials;
  rec->transform = &collider.transform();
  collider.world_ = this;
  collider.record_ = rec.get();
  impl_->colliderSerials_.push_back(rec->serial);
  impl_->colliders.push_back(std::move(rec));
  ++impl_->collidersVersion;
}

void PhysicsWorld::Impl::CompactColliders() { CloseUp(colliders, colliderSerials_, colliderHoles); }

void PhysicsWorld::Impl::DetachFromBody(ColliderRecord& c) {
  BodyRecord* b = c.body;
  if (!b) return;
  b->compound->removeChildShape(c.shape);
  // The body may be using this collider's shape directly; it must not outlive the shape.
  if (b->rb->getCollisionShape() == c.shape) b->rb->setCollisionShape(b->compound.get());
  std::erase(b->children, &c);
  std::erase(b->solid, &c);
  b->hasSolid = !b->solid.empty();
  b->shapeDirty = true;
  bodiesToCheck = true;
  if (b->rb->getBroadphaseHandle()) {
    world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(b->rb->getBroadphaseHandle(), &dispatcher);
  }
  c.body = nullptr;
}

void PhysicsWorld::Impl::RemoveFromWorlds(ColliderRecord& c) {
  ++builtVersion;
  DetachFromBody(c);
  if (c.fixed) {
    world.removeCollisionObject(c.fixed.get());
    c.fixed.reset();
  }
  if (c.query) {
    query.removeCollisionObject(c.query.get());
    c.query.reset();
  }
  if (c.posePending) {
    c.posePending = false;
    --posesPending;
  }
  c.ForgetFiled();
  c.shape = nullptr;
  c.shapeHeld.reset();
  if (c.belowBody) --collidersBelowBodies;
  c.belowBody = false;
  if (c.owner) std::erase(c.owner->owned, &c);
  c.owner = nullptr;
}

std::shared_ptr<btCollisionShape> PhysicsWorld::Impl::SharedShape(const ColliderShape& s) {
  const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  std::array<uint32_t, 6> key{static_cast<uint32_t>(s.kind), 0, 0, 0, 0, 0};
  switch (s.kind) {
    case ColliderShape::Kind::Sphere: key[1] = bits(s.radius); break;
    case ColliderShape::Kind::Box:
      key[1] = bits(s.halfExtents.x);
      key[2] = bits(s.halfExtents.y);
      key[3] = bits(s.halfExtents.z);
      break;
    case ColliderShape::Kind::Capsule:
      key[1] = bits(s.radius);
      key[4] = bits(s.halfSegment);
      key[5] = static_cast<uint32_t>(s.direction);
      break;
  }
  std::weak_ptr<btCollisionShape>& entry = shapes[key];
  if (std::shared_ptr<btCollisionShape> kept = entry.lock()) return kept;
  std::shared_ptr<btCollisionShape> made = MakeShape(s);
  entry = made;
  if (shapes.size() > 2 * shapesPruned + 64) {
    std::erase_if(shapes, [](const auto& e) { return e.second.expired(); });
    shapesPruned = shapes.size();
  }
  return made;
}

void PhysicsWorld::Impl::BuildCollider(ColliderRecord& c, const ColliderShape& shape, bool trigger, BodyRecord* body,
                                       const btTransform& inBody) {
  ++builtVersion;
  c.shapeHeld = SharedShape(shape);
  c.shape = c.shapeHeld.get();
  c.built = shape;
  c.builtTrigger = trigger;
  c.owner = body;
  if (body) detail::InsertInJoinOrder(body->owned, &c);
  c.belowBody = body && c.transform != body->transform;
  if (c.belowBody) ++collidersBelowBodies;
  c.inBody = inBody;
  c.inBodyUnturned = inBody.getBasis() == btMatrix3x3::getIdentity();
  c.inBodyNearOrigin = inBody.getOrigin().length() <= kPoseTolerance;
  c.query.reset(pool::Make<btCollisionObject>());
  c.query->setCollisionShape(c.shape);
  c.query->setUserPointer(&c);
  c.query->setUserIndex(detail::kColliderRecord);
  c.query->setWorldTransform(ToBt(shape.center, shape.rotation));
  query.addCollisionObject(c.query.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
  c.ForgetFiled();
  c.placedVersion = c.transform->poseVersion();
  if (trigger) return;
  if (body) {
    c.body = body;
    detail::InsertInJoinOrder(body->solid, &c);
    body->hasSolid = true;
    body->shapeDirty = true;
    bodiesToCheck = true;
    return;
  }
  c.fixed.reset(pool::Make<btCollisionObject>());
  c.fixed->setCollisionShape(c.shape);
  c.fixed->setUserPointer(&c);
  c.fixed->setUserIndex(detail::kColliderRecord);
  c.fixed->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
  c.fixed->setWorldTransform(ToBt(shape.center, shape.rotation));
  detail::SetPairedLayer(*c.fixed, c.collider->sceneObject().layer());
  world.addCollisionObject(c.fixed.get(), btBroadphaseProxy::StaticFilter,
                           btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
}

void PhysicsWorld::Impl::Place(ColliderRecord& c, const ColliderShape& shape, unsigned long long poseVersion) {
  // The query tree files each object under a box with room to spare (more along its way); while
  // the object stays inside it the tree need not hear of the move. Every query tests the shapes
  // themselves, so a roomy box costs only a few more candidates.
  btVector3 low, high;
  btTransform pose;
  if (c.built.kind == ColliderShape::Kind::Sphere && !c.fixed) {
    // Bullet's own sphere box (its margin is its radius, scaled by 1), without a look at the shape
    // or the object, which is moved only when a Bullet query reads it (PlaceNow).
    c.built.center = shape.center;
    c.built.rotation = shape.rotation;
    NoteCentre(c);
    if (!c.posePending) {
      c.posePending = true;
      ++posesPending;
    }
    detail::SphereBox(ToBt(shape.center), c.built.radius, low, high);
  } else {
    // A shape that only moved keeps the basis made from its unchanged turn.
    PlaceNow(c);
    pose = c.query->getWorldTransform();
    if (SameBits(shape.rotation, c.built.rotation)) {
      pose.setOrigin(ToBt(shape.center));
    } else {
      pose = ToBt(shape.center, shape.rotation);
    }
    c.built.center = shape.center;
    c.built.rotation = shape.rotation;
    NoteCentre(c);
    c.query->setWorldTransform(pose);
    if (c.built.kind == ColliderShape::Kind::Sphere) {
      detail::SphereBox(pose.getOrigin(), c.built.radius, low, high);
    } else {
      c.query->getCollisionShape()->getAabb(pose, low, high);
    }
  }
  const btScalar near = gContactBreakingThreshold;
  const btVector3 margin(near, near, near), room(kQueryRoom, kQueryRoom, kQueryRoom);
  const btDbvtVolume wanted = btDbvtVolume::FromMM(low - margin, high + margin);
  // The same test as against the leaf's own box, of which filedLow/filedHigh are a copy.
  if (!btDbvtVolume::FromMM(c.filedLow, c.filedHigh).Contain(wanted)) {
    auto* proxy = static_cast<btDbvtProxy*>(c.query->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) {
      PlaceNow(c);
      query.updateSingleAabb(c.query.get());
    } else if (!proxy->leaf->volume.Contain(wanted)) {
      query.getBroadphase()->setAabb(proxy, low - margin - room, high + margin + room, query.getDispatcher());
    }
    proxy = static_cast<btDbvtProxy*>(c.query->getBroadphaseHandle());
    if (proxy && proxy->leaf) {
      c.filedLow = proxy->leaf->volume.Mins();
      c.filedHigh = proxy->leaf->volume.Maxs();
    } else {
      c.ForgetFiled();
    }
  }
  if (c.fixed) {
    c.fixed->setWorldTransform(pose);
    world.updateSingleAabb(c.fixed.get());
  }
  c.placedVersion = poseVersion;
}

void PhysicsWorld::Impl::PlaceNow(const ColliderRecord& c) {
  if (!c.posePending) return;
  // The basis a Place would have kept or made: one made from the turn's bits, which `built` keeps.
  c.query->setWorldTransform(ToBt(c.built.center, c.built.rotation));
  c.posePending = false;
  --posesPending;
}

void PhysicsWorld::Impl::PlacePending() {
  if (posesPending == 0) return;
  for (const auto& c : colliders) {
    if (c && c->posePending) PlaceNow(*c);
  }
}

void PhysicsWorld::Impl::PlaceQueryObjects(bool afterStep, bool queryObjects) {
  // Right after a step only bodies moved; with nothing to place, nothing is left to account for.
  if (afterStep && !queryObjects && collidersBelowBodies == 0) return;
  CompactColliders();
  for (auto& c : colliders) {
    const unsigned long long pose = c->transform->poseVersion();
    if (!c->query || pose == c->placedVersion) continue;
    // A query object left behind is placed by the next query that can see it (PrepareQuery);
    // a static object in the dynamics world never is.
    if (queryObjects || c->fixed) {
      // Place reads the shape's centre and turn alone (its sizes are the record's), so only those
      // are worked out, as WorldShape would: not the scale down the parents, nor the sizes.
      const Collider::ShapeKey key = c->collider->LocalShapeKey();
      ColliderShape at;
      at.center = detail::CentreOf(*c->transform, Vector3(key[0], key[1], key[2]));
      at.rotation = c->transform->rotation();
      Place(*c, at, pose);
    }
    // Right after a step only the step has moved anything, and it moves bodies with their
    // colliders: nothing for the next Refresh to rebuild.
    if (afterStep) c->refreshedVersion = pose;
  }
}

std::vector<ColliderRecord*>& PhysicsWorld::Impl::CollidersIn(int layerMask) {
  const long long frame = Time::frameCount();
  QueryLayers* list = nullptr;
  for (QueryLayers& q : queryLayers) {
    if (q.mask == layerMask) list = &q;
  }
  if (!list) {
    // A handful of masks are asked for; should a script ask for many, start again.
    if (queryLayers.size() >= 16) queryLayers.clear();
    list = &queryLayers.emplace_back();
    list->mask = layerMask;
  }
  // Outside a frame (a test or a tool between frames) nothing is kept.
  const bool inFrame = owner->engine().inFrame();
  if (!inFrame || list->frame != frame || list->version != collidersVersion ||
      list->layers != SceneObject::layersVersion()) {
    list->records.clear();
    CompactColliders();
    for (auto& c : colliders) {
      const int layer = c->collider->sceneObject().layer();
      if (layer >= 0 && layer < kLayerCount && (layerMask & (1 << layer))) list->records.push_back(c.get());
    }
    list->frame = frame;
    list->version = collidersVersion;
    list->layers = SceneObject::layersVersion();
  }
  return list->records;
}

std::string PhysicsWorld::StaleCache() const {
  const Impl& m = *impl_;
  const long long frame = Time::frameCount();
  for (const auto& c : m.colliders) {
    if (!c) continue;
    if (c->id != c->collider->instanceId()) return "a collider's id";
    if (c->layerSeen == SceneObject::layersVersion() && c->layer != c->collider->sceneObject().layer()) {
      return "a collider's layer";
    }
  }
  for (const Impl::QueryLayers& q : m.queryLayers) {
    if (q.frame != frame || q.version != m.collidersVersion || q.layers != SceneObject::layersVersion()) continue;
    std::vector<const ColliderRecord*> fresh;
    for (const auto& c : m.colliders) {
      if (!c) continue;
      const int layer = c->collider->sceneObject().layer();
      if (layer >= 0 && layer < kLayerCount && (q.mask & (1 << layer))) fresh.push_back(c.get());
    }
    if (!std::equal(fresh.begin(), fresh.end(), q.records.begin(), q.records.end())) {
      return "the colliders a layer mask sees";
    }
  }
  if (m.triggersColliders == m.collidersVersion && m.triggersBuilt == m.builtVersion) {
    std::vector<const ColliderRecord*> fresh;
    for (const auto& c : m.colliders) {
      if (c && c->query && c->builtTrigger) fresh.push_back(c.get());
    }
    if (!std::equal(fresh.begin(), fresh.end(), m.triggers.begin(), m.triggers.end())) return "the trigger list";
    if (m.triggerTouched.size() != m.triggers.size()) return "the trigger list's overlap counts";
  }
  if (m.byIdColliders == m.collidersVersion && m.byIdBuilt == m.builtVersion) {
    std::vector<Impl::IdEntry> fresh;
    for (const auto& c : m.colliders) {
      if (!c || !c->query) continue;
      Impl::IdEntry e{};
      e.id = c->collider->instanceId();
      e.record = c.get();
      fresh.push_back(e);
    }
    std::sort(fresh.begin(), fresh.end(), [](const Impl::IdEntry& a, const Impl::IdEntry& b) { return a.id < b.id; });
    if (!std::equal(
            fresh.begin(), fresh.end(), m.byId.begin(), m.byId.end(),
            [](const Impl::IdEntry& a, const Impl::IdEntry& b) { return a.id == b.id && a.record == b.record; })) {
      return "the colliders by id";
    }
    // What the trigger walk reads of each collider there instead of its record.
    const bool layersKept = m.byIdLayers == SceneObject::layersVersion();
    for (size_t i = 0; i < m.byId.size(); ++i) {
      const Impl::IdEntry& e = m.byId[i];
      const detail::ColliderRecord& c = *e.record;
      if (c.byIdSlot != i || e.collider != c.collider || e.owner != c.owner ||
          e.sphere != (c.built.kind == ColliderShape::Kind::Sphere) ||
          std::memcmp(&e.center, &c.built.center, sizeof(Vector3)) != 0 ||
          std::memcmp(&e.radius, &c.built.radius, sizeof(float)) != 0 ||
          (layersKept && e.layer != c.collider->sceneObject().layer())) {
        return c.collider->sceneObject().name + ": its collider's entry in the list by id";
      }
    }
  }
  // While nothing moved since the walk over the colliders last found each accounted for, it would
  // find each so again; while no transform moved since the bodies' pose versions were last kept,
  // each is its transform's.
  if (m.settled == m.Now()) {
    const unsigned long long hierarchy = Transform::hierarchyVersion();
    for (const auto& c : m.colliders) {
      if (!c) continue;
      const Collider& collider = *c->collider;
      if (c->fixed && collider.sceneObject().layer() != detail::PairedLayer(*c->fixed)) {
        return "the layer a static collider's pairs were made for, the colliders being settled";
      }
      const bool regrouped = c->ownerBodies != m.bodiesVersion || c->ownerHierarchy != hierarchy;
      if (!Impl::AccountedFor(*c, regrouped, c->transform->poseVersion(), collider.isTrigger(),
                              collider.LocalShapeKey())) {
        return collider.sceneObject().name + ": a collider not accounted for, the colliders being settled";
      }
    }
  }
  if (m.bodyPoses == m.PosesNow()) {
    for (const auto& b : m.bodies) {
      if (b && b->poseVersion != b->transform->poseVersion()) return "a body's pose version, the poses being kept";
    }
  }
  // What the step keeps of each body until a setter, a force or a layer change says otherwise.
  const bool layersSeen = m.bodyLayersSeen == SceneObject::layersVersion();
  for (const auto& b : m.bodies) {
    if (!b) continue;  // a slot left by a body that left (CompactBodies)
    const Rigidbody& r = *b->body;
    if (!m.bodiesToCheck &&
        (b->shapeDirty || !(b->inWorld || b->free) || r.isKinematic() != b->kinematic || r.mass() != b->mass)) {
      return "a body's build (its compound, mass or kinematic flag)";
    }
    if (!b->settingsChanged && (b->drag != r.drag() || b->angularDrag != r.angularDrag() ||
                                b->useGravity != r.useGravity() || b->constraints != r.constraints())) {
      return "a body's settings";
    }
    const Vector3 none;
    if (!b->forcesQueued && !(r.force_ == none && r.acceleration_ == none && r.impulse_ == none &&
                              r.velocityChange_ == none && r.torque_ == none && r.angularAcceleration_ == none &&
                              r.torqueImpulse_ == none && r.angularVelocityChange_ == none)) {
      return "a body's queued forces";
    }
    // Between rebuilds, setters and changes of gravity the step hands a body its factors and
    // gravity only once.
    if (!b->recheck && !b->settingsChanged && m.gravityKept) {
      const btScalar none[3] = {0, 0, 0};
      const btScalar* gravity = !b->kinematic && b->useGravity ? m.gravitySeen : none;
      if (!b->factorsKept || b->factorsFrom != b->constraints || !b->gravityKept ||
          b->gravityInvMass != b->rb->getInvMass() || std::memcmp(gravity, b->gravitySet, sizeof(b->gravitySet)) != 0) {
        return "a body's factors or gravity";
      }
    }
    if (layersSeen && b->inWorld && detail::PairedLayer(*b->rb) != r.sceneObject().layer()) {
      return "the layer a body's pairs were made for";
    }
    if (layersSeen && b->layer != BodyRecord::SortLayer(r.sceneObject().layer())) {
      return "a body's layer, as the free bodies' sort reads it";
    }
    // (Before the first joint pass every body's heldPass is that pass's number, 0, unread.)
    if (m.jointPass > 0 && b->heldPass == m.jointPass && !b->mayBeHeld) return "whether a joint may hold a body";
    if (b->hasSolid == b->solid.empty()) return "whether a body has solid parts";
    // What the walks read on the line of their own: copies, and what the first walk passes by on.
    if (b->kinematicSeen != b->kinematic) return "a body's kinematic flag, as the write-back reads it";
    if (r.waiting_ != &b->pending) return "where a body's velocity waits for the step";
    if (b->moveAsked != (b->hasMovePosition || b->hasMoveRotation)) return "a body's asked-for move";
    if (b->unitFactors &&
        !(b->rb->getLinearFactor() == btVector3(1, 1, 1) && b->rb->getAngularFactor() == btVector3(1, 1, 1))) {
      return "a body's factors, kept as all 1";
    }
    if (b->turnFrozen && !FrozenTurnFactors(*b->rb)) return "a body's factors, kept as those of a frozen turn";
    // While no body joined with damping or a motion threshold, none has either.
    if (b->inWorld && m.world.Plain() && detail::StepWorld::Special(*b->rb)) {
      return "a body's damping or motion threshold, given after it joined the world";
    }
    // A free body is stepped as one without damping or a motion threshold (FreeBodies.cpp).
    if (b->free && (b->inWorld || b->kinematic || b->rb->getLinearDamping() != 0 || b->rb->getAngularDamping() != 0 ||
                    b->rb->getCcdSquareMotionThreshold() != 0)) {
      return "a free body's step";
    }
  }
  const size_t bodyCount =
      static_cast<size_t>(std::count_if(m.bodies.begin(), m.bodies.end(), [](const auto& b) { return b != nullptr; }));
  if (m.bodySlab.taken() != bodyCount) return "the places taken in the body slab";
  for (const Impl::WriteBack& entry : m.order) {
    if (m.orderBodies == m.bodiesVersion &&
        (entry.rb != entry.record->rb.get() || entry.transform != entry.record->transform)) {
      return "the write-back order's bodies";
    }
  }
  if (m.colliderSerials_.size() != m.colliders.size()) return "the colliders' serials";
  for (size_t i = 0; i < m.colliders.size(); ++i) {
    if (m.colliders[i] && m.colliders[i]->serial != m.colliderSerials_[i]) return "the colliders' serials";
  }
  return m.StaleRecords();
}

void PhysicsWorld::PrepareQuery(int layerMask) {
  Impl& m = *impl_;
  // Only colliders the query can see need to be where their transforms are. One that needs more
  // than moving its query object (new, reshaped, on another body, or a solid part of a body moved
  // by hand) brings the whole world in line. Which colliders lie in the mask is read once a frame
  // (a flock asks the same question for every unit).
  const unsigned long long bodies = m.bodiesVersion, hierarchy = Transform::hierarchyVersion();
  for (ColliderRecord* cp : m.CollidersIn(layerMask)) {
    ColliderRecord& c = *cp;
    Collider& collider = *c.collider;
    const int layer = collider.sceneObject().layer();
    if (layer < 0 || layer >= kLayerCount || !(layerMask & (1 << layer))) continue;
    const unsigned long long pose = c.transform->poseVersion();
    const bool regrouped = c.ownerBodies != bodies || c.ownerHierarchy != hierarchy;
    if (!c.shape || regrouped || collider.isTrigger() != c.builtTrigger ||
        !SameKey(collider.LocalShapeKey(), c.builtKey) ||
        (c.body && pose != c.refreshedVersion && !Impl::MovedWithBody(c, pose))) {
      Refresh();
      m.PlaceQueryObjects(false, true);
      return;
    }
    if (pose != c.placedVersion) m.Place(c, collider.WorldShape(), pose);
  }
}

// ---- [refresh] ----

namespace {
// Drops the pairs the filter would not make now; with `only`, just those holding that proxy.
struct DropRefused : btOverlapCallback {
  DropRefused(const btOverlapFilterCallback& filter, const btBroadphaseProxy* only) : filter(filter), only(only) {}
  bool processOverlap(btBroadphasePair& pair) override {
    if (only && pair.m_pProxy0 != only && pair.m_pProxy1 != only) return false;
    return !filter.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
  }
  const btOverlapFilterCallback& filter;
  const btBroadphaseProxy* only;
};

// Offers the cache a pair of `self` with every proxy whose box meets its box (the cache makes
// only those the filter lets through, and each once).
struct OfferPairs : btDbvt::ICollide {
  OfferPairs(btDbvtProxy* self, btOverlappingPairCache& cache) : self(self), cache(cache) {}
  void Process(const btDbvtNode* leaf) override {
    auto* other = static_cast<btDbvtProxy*>(leaf->data);
    if (other != self && !cache.findPair(self, other)) cache.addOverlappingPair(self, other);
  }
  btDbvtProxy* self;
  btOverlappingPairCache& cache;
};
}  // namespace

void PhysicsWorld::Impl::Repair(btCollisionObject& object) {
  auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
  if (!proxy || !proxy->leaf) return;
  btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
  DropRefused drop(pairFilter, proxy);
  cache.processAllOverlappingPairs(&drop, &dispatcher);
  OfferPairs offer(proxy, cache);
  for (btDbvt& tree : broadphase.m_sets) tree.collideTV(tree.m_root, proxy->leaf->volume, offer);
}

void PhysicsWorld::Impl::RepairAll() {
  CompactBodies();
  for (auto& b : bodies) detail::SetPairedLayer(*b->rb, b->body->sceneObject().layer());
  CompactColliders();
  for (auto& c : colliders) {
    if (c->fixed) detail::SetPairedLayer(*c->fixed, c->collider->sceneObject().layer());
  }
  btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
  DropRefused drop(pairFilter, nullptr);
  cache.processAllOverlappingPairs(&drop, &dispatcher);
  btCollisionObjectArray& objects = world.getCollisionObjectArray();
  for (int i = 0; i < objects.size(); ++i) {
    auto* proxy = static_cast<btDbvtProxy*>(objects[i]->getBroadphaseHandle());
    if (!proxy || !proxy->leaf) continue;
    OfferPairs offer(proxy, cache);
    for (btDbvt& tree : broadphase.m_sets) tree.collideTV(tree.m_root, proxy->leaf->volume, offer);
  }
}

void PhysicsWorld::Impl::RebuildCompound(BodyRecord& b) {
  btCompoundShape& compound = *b.compound;
  while (compound.getNumChildShapes() > 0) compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
  b.children.clear();
  for (ColliderRecord* c : b.solid) {
    compound.addChildShape(c->inBody, c->shape);
    b.children.push_back(c);
  }
  Rigidbody& body = *b.body;
  const bool kinematic = body.isKinematic();
  const float mass = kinematic ? 0.0f : body.mass();
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (b.children.size() == 1) {
      b.children.front()->shape->calculateLocalInertia(mass, inertia);
    } else if (b.children.empty()) {
      // A body without colliders still turns under torque, like a small solid ball.
      inertia = btVector3(1, 1, 1) * (0.4f * mass);
    } else {
      compound.calculateLocalInertia(mass, inertia);
    }
  }
  btRigidBody& rb = *b.rb;
  // A body with one collider, centred on it and unturned, collides with that collider's own shape:
  // a compound would add a tree walk and a manifold of its own to every contact.
  btCollisionShape* shape = &compound;
  if (b.children.size() == 1 && IsIdentity(b.children.front()->inBody)) shape = b.children.front()->shape;
  if (rb.getCollisionShape() != shape) rb.setCollisionShape(shape);
  if (b.inWorld && kinematic != b.kinematic) {
    world.removeRigidBody(&rb);
    b.inWorld = false;
  }
  if (kinematic) b.free = false;
  int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
  if (kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rb.setCollisionFlags(flags);
  rb.setMassProps(mass, inertia);
  rb.updateInertiaTensor();
  if (kinematic) rb.setInterpolationWorldTransform(rb.getWorldTransform());
  if (!b.inWorld && !b.free) {
    detail::SetPairedLayer(rb, body.sceneObject().layer());
    if (kinematic) {
      world.addRigidBody(
          &rb, btBroadphaseProxy::KinematicFilter,
          btBroadphaseProxy::AllFilter ^ (btBroadphaseProxy::StaticFilter | btBroadphaseProxy::KinematicFilter));
    } else if (freeBodies) {
      b.free = true;  // joins Bullet's world once something could meet it (FreeBodies.cpp)
      b.proxyId = ++broadphase.m_gid;
    } else {
      world.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }
    b.inWorld = !b.free;
    if (b.inWorld) b.proxyId = rb.getBroadphaseHandle()->m_uniqueId;
  } else if (rb.getBroadphaseHandle()) {
    world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(rb.getBroadphaseHandle(), &dispatcher);
  }
  rb.setActivationState(DISABLE_DEACTIVATION);
  if (b.inWorld) world.updateSingleAabb(&rb);
  b.kinematic = b.kinematicSeen = kinematic;
  b.mass = body.mass();
  b.shapeDirty = false;
  b.recheck = true;  // its mass, and so the gravity it was handed, may be another
  ++rebuilds;
}

bool PhysicsWorld::Impl::AccountedFor(const ColliderRecord& c, bool regrouped, unsigned long long pose, bool trigger,
                                      const Collider::ShapeKey& key) {
  // A body joins or leaves only with bodiesVersion bumped, and a collider on a body that left has
  // no shape: while neither, the record built with is still the body's record.
  return c.shape && !regrouped && (pose == c.refreshedVersion || MovedWithBody(c, pose)) && trigger == c.builtTrigger &&
         SameKey(key, c.builtKey);
}

void PhysicsWorld::Refresh() {
  Impl& m = *impl_;
  const unsigned long long hierarchy = Transform::hierarchyVersion();
  m.CompactBodies();
  m.CompactColliders();
  // Nothing the walk reads has changed since it last found every collider accounted for (or the
  // step's write-back left them so): it would pass every one by.
  const Impl::Settled now = m.Now();
  if (!(now == m.settled)) {
    const unsigned long long movesBefore = Transform::movesVersion();
    for (auto& cp : m.colliders) {
      ColliderRecord& c = *cp;
      Collider& collider = *c.collider;
      if (c.fixed && collider.sceneObject().layer() != detail::PairedLayer(*c.fixed)) {
        detail::SetPairedLayer(*c.fixed, collider.sceneObject().layer());
        m.Repair(*c.fixed);
      }
      const bool trigger = collider.isTrigger();
      // The body a collider moves with changes only when a body joins or leaves or an object
      // changes parent, so the walk up the hierarchy is kept until then.
      const bool regrouped = c.ownerBodies != m.bodiesVersion || c.ownerHierarchy != hierarchy;
      if (regrouped) {
        c.attached = collider.attachedRigidbody();
        c.attachedElsewhere = c.attached && &c.attached->sceneObject() != &collider.sceneObject();
        c.ownerBodies = m.bodiesVersion;
        c.ownerHierarchy = hierarchy;
      }
      const unsigned long long pose = c.transform->poseVersion();
      const Collider::ShapeKey key = collider.LocalShapeKey();
      // Not moved since last looked at, same settings, same body: nothing to bring in line.
      if (Impl::AccountedFor(c, regrouped, pose, trigger, key)) continue;
      // The body as built with, unless it may be another (`attached`, on a line read only then).
      BodyRecord* body = regrouped || !c.shape ? (c.attached ? c.attached->record_ : nullptr) : c.owner;
      c.builtKey = key;
      const ColliderShape shape = collider.WorldShape();
      // On the body's own object (which the record built with tells without a walk to the body).
      const bool ownObject = body && (body == c.owner ? !c.belowBody : c.transform == body->transform);
      Vector3 position;
      if (ownObject) {
        // The shape's turn is its object's, so the body's; with its position it is kept for the
        // step to place the body from, should the body have been moved by hand.
        position = c.transform->position();
        body->seenPosition = position;
        body->seenRotation = shape.rotation;
        body->seenVersion = pose;
        body->seenStep = m.steps;
      }
      // Its pose within the body. On the body's own object only the centre offset can differ, and
      // working that out without the round trip through the body's turn keeps it exact from step
      // to step.
      const auto inBodyNow = [&] {
        btTransform inBody = btTransform::getIdentity();
        if (ownObject) {
          inBody.setOrigin(ToBt(Quaternion::Inverse(shape.rotation) * (shape.center - position)));
        } else if (body) {
          inBody = BodyPose(*c.attached).inverse() * ToBt(shape.center, shape.rotation);
        }
        return inBody;
      };
      bool changed = !c.shape || !SameShape(shape, c.built) || trigger != c.builtTrigger || body != c.owner;
      if (!changed && body && !trigger) {
        if (ownObject && c.inBodyUnturned && SameBits(shape.center, position)) {
          // Centred on the object: the offset is the inverse turn of a zero, a zero while the pose
          // is finite (and the inverse of a finite turn is finite), so it is near the one built
          // with exactly when that one is near the origin. Otherwise it is NaN, near nothing.
          changed = !(Finite(position) && Finite(shape.rotation) && c.inBodyNearOrigin);
        } else {
          changed = !Near(inBodyNow(), c.inBody);
        }
      }
      if (changed) {
        m.RemoveFromWorlds(c);
        m.BuildCollider(c, shape, trigger, body, inBodyNow());
      } else if (c.fixed && pose != c.placedVersion) {
        // Only a static object must be in place for the step. Query objects are placed after it
        // (or by the query that comes first, see PrepareQuery): every caller places them next,
        // so placing them here as well would only be undone.
        m.Place(c, shape, pose);
      }
      c.refreshedVersion = pose;
    }
    // Settings that are not the same as themselves (a NaN) are never the ones built with: while
    // some collider might hold one, every walk looks at it again.
    m.settled = ShapeSettings::nanSeen() ? Impl::Settled{} : now;
    // Nothing moved while the walk read the poses: each body's seen pose is its transform's
    // until the next move.
    if (Transform::movesVersion() == movesBefore) {
      m.seenMoves = movesBefore;
      m.seenMovesStep = m.steps;
    }
  }
  if (m.bodiesToCheck) {
    for (auto& b : m.bodies) {
      if (b->shapeDirty || !(b->inWorld || b->free) || b->body->isKinematic() != b->kinematic ||
          b->body->mass() != b->mass) {
        m.RebuildCompound(*b);
      }
    }
    m.bodiesToCheck = false;
  }
  m.HoldJointedBodies();
  for (auto& j : m.joints) m.RefreshJoint(*j);
}

// ---- [step] ----

void PhysicsWorld::Impl::HandOver(BodyRecord& b, const StepSeen& s) {
  Rigidbody& body = *b.body;
  btRigidBody& rb = *b.rb;
  Transform& t = *b.transform;
  const float dt = s.dt;
  // Read in place of the forces of a body with none waiting, so the sums below stay the same.
  static const Vector3 kNone;
  if (b.pending.waiting) {
    rb.setLinearVelocity(ToBt(b.pending.velocity));
    b.pending.waiting = false;
  }
  // No object changed layer since the last step: every body's pairs are for its layer still.
  if (s.layersMoved) {
    const int layer = body.sceneObject().layer();
    b.SetLayer(layer);
    if (layer != detail::PairedLayer(rb)) {
      detail::SetPairedLayer(rb, layer);
      if (b.inWorld) Repair(rb);
    }
  }
  if (const unsigned long long pose = s.posesKept ? b.poseVersion : t.poseVersion(); pose != b.poseVersion) {
    // Moved by hand: a dynamic body jumps there, a kinematic one sweeps there over this step.
    if (b.seenStep == steps && b.seenVersion == pose) {
      rb.setWorldTransform(ToBt(b.seenPosition, b.seenRotation));
    } else {
      rb.setWorldTransform(ToBt(t.position(), t.rotation()));
    }
    if (!b.kinematic) rb.setInterpolationWorldTransform(rb.getWorldTransform());
    b.poseVersion = pose;
  }
  // A move asked for, a setter, a rebuild or another gravity: only then are the body's settings,
  // factors and gravity looked at again (they change with nothing else).
  if (b.moveAsked || b.settingsChanged || b.recheck || s.gravityMoved) {
    if (b.hasMovePosition || b.hasMoveRotation) {
      btTransform pose = rb.getWorldTransform();
      if (b.hasMovePosition) pose.setOrigin(ToBt(b.movePosition));
      if (b.hasMoveRotation) pose.setRotation(ToBt(b.moveRotation));
      rb.setWorldTransform(pose);
      if (!b.kinematic) rb.setInterpolationWorldTransform(pose);
    }
    b.moveAsked = false;  // the write-back clears the moves themselves
    if (b.settingsChanged) {
      b.drag = body.drag();
      b.angularDrag = body.angularDrag();
      b.useGravity = body.useGravity();
      b.constraints = body.constraints();
      b.settingsChanged = false;
    }
    if (const RigidbodyConstraints k = b.constraints; !b.factorsKept || k != b.factorsFrom) {
      rb.setLinearFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezePositionX) ? 0.f : 1.f,
                                   HasFlag(k, RigidbodyConstraints::FreezePositionY) ? 0.f : 1.f,
                                   HasFlag(k, RigidbodyConstraints::FreezePositionZ) ? 0.f : 1.f));
      rb.setAngularFactor(btVector3(HasFlag(k, RigidbodyConstraints::FreezeRotationX) ? 0.f : 1.f,
                                    HasFlag(k, RigidbodyConstraints::FreezeRotationY) ? 0.f : 1.f,
                                    HasFlag(k, RigidbodyConstraints::FreezeRotationZ) ? 0.f : 1.f));
      b.unitFactors = rb.getLinearFactor() == btVector3(1, 1, 1) && rb.getAngularFactor() == btVector3(1, 1, 1);
      b.turnFrozen = FrozenTurnFactors(rb);
      b.factorsFrom = k;
      b.factorsKept = true;
    }
    const btVector3 gravity = !b.kinematic && b.useGravity ? s.gravity : btVector3(0, 0, 0);
    if (!b.gravityKept || rb.getInvMass() != b.gravityInvMass ||
        std::memcmp(gravity.m_floats, b.gravitySet, sizeof(b.gravitySet)) != 0) {
      rb.setGravity(gravity);
      std::memcpy(b.gravitySet, gravity.m_floats, sizeof(b.gravitySet));
      b.gravityInvMass = rb.getInvMass();
      b.gravityKept = true;
    }
    b.recheck = false;
  }
  const btVector3& linearFactor = rb.getLinearFactor();
  const btVector3& angularFactor = rb.getAngularFactor();
  const bool queued = b.forcesQueued;
  if (!b.kinematic && !queued && s.finiteStep && b.mass > 0) {
    DragAlone<Factors::kRead>(rb, rb.getLinearVelocity(), b.drag, b.angularDrag, dt);
  } else if (!b.kinematic) {
    const float m1 = b.mass;  // the Rigidbody's own: Refresh rebuilt the body if it differed
    const Vector3& force = queued ? body.force_ : kNone;
    const Vector3& acceleration = queued ? body.acceleration_ : kNone;
    const Vector3& impulse = queued ? body.impulse_ : kNone;
    const Vector3& velocityChange = queued ? body.velocityChange_ : kNone;
    const Vector3& torque = queued ? body.torque_ : kNone;
    const Vector3& angularAcceleration = queued ? body.angularAcceleration_ : kNone;
    const Vector3& torqueImpulse = queued ? body.torqueImpulse_ : kNone;
    const Vector3& angularVelocityChange = queued ? body.angularVelocityChange_ : kNone;
    btVector3 v = rb.getLinearVelocity() * std::max(0.0f, 1.0f - b.drag * dt);
    v += ToBt((force / m1 + acceleration) * dt + impulse / m1 + velocityChange);
    rb.setLinearVelocity(v * linearFactor);
    btVector3 w = rb.getAngularVelocity() * std::max(0.0f, 1.0f - b.angularDrag * dt);
    w += rb.getInvInertiaTensorWorld() * ToBt(torque * dt + torqueImpulse);
    w += ToBt(angularAcceleration * dt + angularVelocityChange);
    rb.setAngularVelocity(w * angularFactor);
  }
  if (queued) {
    body.force_ = body.acceleration_ = body.impulse_ = body.velocityChange_ = Vector3();
    body.torque_ = body.angularAcceleration_ = body.torqueImpulse_ = body.angularVelocityChange_ = Vector3();
    b.forcesQueued = false;
  }
}

void PhysicsWorld::OnFixedStep(float dt) {
  if (!(dt > 0)) return;
  Impl& m = *impl_;
  ++m.steps;
  Refresh();
  if (m.pairedLayers != layersVersion_) {
    m.RepairAll();
    m.pairedLayers = layersVersion_;
  }
  const btVector3 g = ToBt(gravity_);
  const bool gravityMoved = !m.gravityKept || std::memcmp(g.m_floats, m.gravitySeen, sizeof(m.gravitySeen)) != 0;
  std::memcpy(m.gravitySeen, g.m_floats, sizeof(m.gravitySeen));
  m.gravityKept = true;
  const bool layersMoved = m.bodyLayersSeen != SceneObject::layersVersion();
  m.bodyLayersSeen = SceneObject::layersVersion();
  // With nothing queued on a body, every term its forces add to its velocities comes out +0 (0/m
  // and 0·Δt, and their sums, for a mass above zero and a finite step): those sums are left out,
  // and +0 added where they were, which is the same bit for bit.
  const bool finiteStep = std::isfinite(dt);
  // No transform has moved since the last write-back left every body's pose version kept.
  const bool posesKept = m.bodyPoses == m.PosesNow();
  const Impl::StepSeen seen{g, gravityMoved, layersMoved, posesKept, finiteStep, dt};
  // Nothing about the world asks any body to be looked at as a whole this step.
  const bool plainStep = !layersMoved && !gravityMoved && finiteStep;
  // Every pose Refresh's walk read at this step's start is still its transform's: nothing has
  // moved since (a body whose record says it was read at this step then has it at seenVersion).
  const bool seenNow = m.seenMovesStep == m.steps && m.seenMoves == Transform::movesVersion();
  for (auto& bp : m.bodies) {
    BodyRecord& b = *bp;
    // A dynamic body nobody touched but to set its velocity and perhaps move or turn it by hand,
    // with no forces queued and factors of 1 or those of a frozen turn (a fish): placed from the
    // pose Refresh read and its drag alone worked out, from the record's first three lines, as
    // HandOver would do it, without reading its transform or its factors.
    if (plainStep && !(b.moveAsked || b.settingsChanged || b.recheck || b.forcesQueued || b.kinematic) &&
        (b.unitFactors || b.turnFrozen) && b.mass > 0 && (posesKept || (seenNow && b.seenStep == m.steps))) {
      btRigidBody& rb = *b.rb;
      if (!posesKept && b.seenVersion != b.poseVersion) {
        rb.setWorldTransform(ToBt(b.seenPosition, b.seenRotation));
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        b.poseVersion = b.seenVersion;
      }
      const btVector3 linear = b.pending.waiting ? ToBt(b.pending.velocity) : rb.getLinearVelocity();
      if (b.unitFactors) {
        DragAlone<Factors::kUnit>(rb, linear, b.drag, b.angularDrag, dt);
      } else {
        DragAlone<Factors::kFrozenTurn>(rb, linear, b.drag, b.angularDrag, dt);
      }
      b.pending.waiting = false;
      continue;
    }
    m.HandOver(b, seen);
  }

  m.SortFreeBodies(dt);
  m.world.stepSimulation(dt, 0);
  m.StepFreeBodies(dt);

  // Parents first, so a body below another body lands where physics put it. The order is kept
  // while the bodies and their depths stay as they were, and depths change only with a parent.
  const unsigned long long hierarchy = Transform::hierarchyVersion();
  if (m.depthsHierarchy != hierarchy || m.orderBodies != m.bodiesVersion || m.order.size() != m.bodies.size()) {
    bool sameDepths = m.depths.size() == m.bodies.size();
    m.depths.resize(m.bodies.size());
    for (size_t i = 0; i < m.bodies.size(); ++i) {
      const int d = Depth(*m.bodies[i]->transform);
      sameDepths = sameDepths && m.depths[i] == d;
      m.depths[i] = d;
    }
    if (!sameDepths || m.order.size() != m.bodies.size() || m.orderBodies != m.bodiesVersion) {
      std::vector<uint32_t> byDepth;
      for (size_t i = 0; i < m.bodies.size(); ++i) byDepth.push_back(static_cast<uint32_t>(i));
      std::stable_sort(byDepth.begin(), byDepth.end(),
                       [&m](uint32_t a, uint32_t b) { return m.depths[a] < m.depths[b]; });
      m.order.clear();
      for (uint32_t i : byDepth) {
        BodyRecord& b = *m.bodies[i];
        m.order.push_back({&b, b.rb.get(), b.transform});
      }
      m.orderBodies = m.bodiesVersion;
    }
    m.depthsHierarchy = hierarchy;
  }
  // Every collider accounted for before the write-back stays so through it (but for those below
  // their body's object, which PlaceQueryObjects below accounts for): one on its body's own object
  // is where the step put its body, unless that body is passed by here (kinematic, not moved) while
  // a body above it moves. Such a body's pose version moves too, and keeps neither.
  const bool settledBefore = m.settled == m.Now();
  bool keeps = true;
  for (const Impl::WriteBack& entry : m.order) {
    BodyRecord* b = entry.record;
    Transform& t = *entry.transform;
    const bool moved = b->hasMovePosition || b->hasMoveRotation;
    b->hasMovePosition = b->hasMoveRotation = false;
    if (b->kinematicSeen && !moved) {
      if (t.parent()) keeps = false;
      continue;
    }
    const btTransform& pose = entry.rb->getWorldTransform();
    const btMatrix3x3& basis = pose.getBasis();
    const bool sameBasis = b->readKept && SameRows(basis, b->readRows);
    if (sameBasis && t.poseVersion() == b->writtenVersion) {
      // Nothing turned the body since it was last read back, and nothing has touched its
      // transform since: the turn written then is still the one it would be written now.
      b->poseVersion = b->writtenVersion = t.SetPositionForVersion(FromBt(pose.getOrigin()));
      continue;
    }
    if (!sameBasis) {
      b->readRotation = FromBt(pose.getRotation());
      for (int r = 0; r < 3; ++r) std::memcpy(b->readRows[r], basis[r].m_floats, sizeof(b->readRows[r]));
      b->readKept = true;
    }
    t.SetPositionAndRotation(FromBt(pose.getOrigin()), b->readRotation);
    b->poseVersion = b->writtenVersion = t.poseVersion();
  }
  // The triggers ask the query tree about everything, so with any trigger about every query
  // object is placed now; without one, rays and overlaps place what they can see when asked.
  m.PlaceQueryObjects(true, !m.Triggers().empty());
  if (keeps) {
    if (settledBefore) m.settled.moves = Transform::movesVersion();
    m.bodyPoses = m.PosesNow();
  }
  DeliverTriggers();
}

}  // namespace deepcast
