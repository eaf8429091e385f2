#pragma once
// Private to engine/physics: the Bullet side of the physics world.
//
// Two Bullet worlds live here. The dynamics world holds one btRigidBody per Rigidbody (a
// compound of its solid colliders) and one static object per solid collider without a body.
// The query world holds one object per enabled collider, triggers included, placed where its
// transform is; ray casts, sphere overlaps and trigger overlaps are asked of it, so queries
// see every collider on its own, with its own layer and trigger flag.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Pool.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace deepcast::detail {

enum RecordKind : int { kBodyRecord = 1, kColliderRecord = 2 };

struct BodyRecord;

// The records, and the query and static objects the collider records own, are made in the pool's
// room (engine/core/Pool.h), so that a sea's records of one kind lie side by side in join order.
struct InPool {
  static void* operator new(size_t bytes, std::align_val_t align) {
    return pool::Allocate(bytes, static_cast<size_t>(align));
  }
  static void operator delete(void* p, size_t bytes, std::align_val_t align) {
    pool::Free(p, bytes, static_cast<size_t>(align));
  }
};
template <class T>
using Pooled = std::unique_ptr<T, pool::Delete<T>>;

// Where the world's Bullet bodies live: side by side in 64 KB chunks, each body on cache lines of
// its own (an odd number of lines apart, so that one field of a sea of bodies does not crowd a
// few of the cache's sets), as a sea of bodies made one after another would lie. Made one at a
// time among our own records, shapes and objects, a sea's bodies lay far apart instead, and every
// pass of Bullet's step over them (their boxes, the solver, the integration) read them from
// farther off. A body that leaves gives its place to the next that joins.
class BodySlab {
 public:
  BodySlab() = default;
  BodySlab(const BodySlab&) = delete;
  BodySlab& operator=(const BodySlab&) = delete;
  ~BodySlab();
  void* Take();
  // Gives `place` back to the slab whose chunk holds it.
  static void Give(void* place);
  size_t taken() const { return taken_; }

  static constexpr size_t kPlace = ((sizeof(btRigidBody) + 63) / 64 | 1) * 64;
  static constexpr size_t kChunk = pool::kBlockBytes;  // from the pool's room
  static constexpr size_t kFirst = 64;                 // a chunk's first line names its slab

 private:
  std::vector<void*> chunks_;
  std::vector<void*> free_;
  char* next_ = nullptr;
  char* end_ = nullptr;
  size_t taken_ = 0;
};

// Ends a body made in a BodySlab place and gives the place back.
struct SlabDelete {
  void operator()(btRigidBody* body) const {
    body->~btRigidBody();
    BodySlab::Give(body);
  }
};
using SlabBody = std::unique_ptr<btRigidBody, SlabDelete>;

// Starts on a cache line of its own: Refresh reads the first three lines of a collider it looks
// at, placing the query objects after a step the first, third and fourth (the trigger pass's walk
// over a sea reads the collider's entry in the list by id instead).
struct alignas(64) ColliderRecord : InPool {
  // First line: what Refresh reads of every collider every step.
  Collider* collider = nullptr;
  const Transform* transform = nullptr;         // the collider's own, which never changes
  btCollisionShape* shape = nullptr;            // shared with every collider of its kind and size (shapeHeld)
  Pooled<btCollisionObject> fixed;              // solid and static: in the dynamics world
  BodyRecord* owner = nullptr;                  // the body it moves with (triggers included)
  unsigned long long refreshedVersion = ~0ull;  // transform pose Refresh (or the step itself) last accounted for
  unsigned long long ownerBodies = ~0ull, ownerHierarchy = ~0ull;  // `attached` is as of these two versions
  // Second line.
  Collider::ShapeKey builtKey{};  // the collider's own settings when last looked at
  // One bit each, so that the line has room for all of them.
  bool builtTrigger : 1 = false;
  bool belowBody : 1 = false;          // moves with a body from an object below the body's
  bool attachedElsewhere : 1 = false;  // `attached` sits on another object than the collider's
  // Of `inBody`: whether its basis is the identity, and its origin within the pose tolerance of
  // the body's own. A collider centred on its body's own object then sits where it was built
  // whenever its pose is finite, which Refresh tells without working the offset out again.
  bool inBodyUnturned : 1 = false, inBodyNearOrigin : 1 = false;
  // Which trigger hooks (bits 1 << TriggerEvent) some component on the collider's object
  // overrides, as of that object's componentsVersion() `hearsVersion`: an object where nothing
  // listens (a fish) is passed by without a look at its components.
  mutable unsigned char hears = 0;
  // The collider's instance id, and its object's layer as of SceneObject::layersVersion()
  // `layerSeen`: the trigger pass asks both of every collider a trigger's box meets, and reading
  // them here spares a walk to the collider and its object for each (ColliderLayer).
  mutable int layer = 0;
  uint64_t id = 0;
  mutable unsigned long long layerSeen = ~0ull;
  mutable unsigned long long hearsVersion = 0;
  // Third line: the shape as built, which Refresh compares a moved collider's with, Place moves
  // and the trigger pass tests, and the query object.
  alignas(64) ColliderShape built;  // what `shape` was made from, at the pose last placed
  Pooled<btCollisionObject> query;  // in the query world
  // Fourth line: the rest of what placing the query objects reads.
  // The query object of a sphere without a static object is not yet where `built` says: a
  // sphere's box needs neither its turn nor the object, so Place files it from the record alone,
  // and the object is moved only when a Bullet query is about to read it (Impl::PlaceNow).
  alignas(64) mutable bool posePending = false;
  // Where the collider stands in the world's list by id (Impl::ById), as that list was last made.
  mutable uint32_t byIdSlot = ~0u;
  unsigned long long placedVersion = ~0ull;  // transform pose the query and static objects were placed at
  // The box the query tree files the query object under (its leaf's), as last read there: a move
  // that stays inside it is told apart without a walk to Bullet's object, its proxy and the leaf.
  // Unknown (low above high, a box holding nothing) until Place reads it.
  btVector3 filedLow{kUnfiled, kUnfiled, kUnfiled}, filedHigh{-kUnfiled, -kUnfiled, -kUnfiled};
  static constexpr btScalar kUnfiled = BT_LARGE_FLOAT;
  void ForgetFiled() {
    filedLow.setValue(kUnfiled, kUnfiled, kUnfiled);
    filedHigh.setValue(-kUnfiled, -kUnfiled, -kUnfiled);
  }
  bool FiledKnown() const { return filedLow.x() <= filedHigh.x(); }
  // Read when something changed, and by the trigger pass and the queries.
  Rigidbody* attached = nullptr;                // attachedRigidbody()
  unsigned long long serial = 0;                // join order: the order of the world's collider list
  std::shared_ptr<btCollisionShape> shapeHeld;  // keeps `shape`, which Impl::SharedShape handed out
  BodyRecord* body = nullptr;                   // solid and attached: a child of body's compound
  btTransform inBody;                           // pose within the body

  ColliderRecord() = default;
  // The objects go before the shape they are made of.
  ~ColliderRecord() {
    query.reset();
    fixed.reset();
  }
};

inline int ColliderLayer(const ColliderRecord& c) {
  if (c.layerSeen != SceneObject::layersVersion()) {
    c.layer = c.collider->sceneObject().layer();
    c.layerSeen = SceneObject::layersVersion();
  }
  return c.layer;
}

// A body's record starts on a cache line of its own, and each of the step's walks over the bodies
// reads as few of its lines as it can: the walk before Bullet's step the first (and the second
// and third for a body turned or moved by hand, a fish), Refresh's walk over the colliders the
// second and third, the write-back the second (and the third for a body that turned), the free
// bodies' sort the first.
struct alignas(64) BodyRecord : InPool {
  // What every step reads, side by side, so that a step over a sea of bodies touches as few
  // cache lines per body as it can (the Rigidbody itself only after a setter or a force).
  // First line: what the walk before Bullet's step reads, and what SetVelocity writes.
  SlabBody rb;                     // in the world's BodySlab
  Transform* transform = nullptr;  // the body's own, which never changes
  Rigidbody* body = nullptr;
  // A velocity set since the last step (Rigidbody::SetVelocity), which the step hands the body
  // first thing: a script setting every fish's velocity each frame then writes to this line, which
  // the step reads anyway, and not to the Bullet body's two lines it would otherwise load.
  WaitingVelocity pending;  // Rigidbody::waiting_ points here
  float drag = 0, angularDrag = 0;
  float mass = 0;        // the mass the body was built with (the Rigidbody's own after each Refresh)
  bool inWorld = false;  // in Bullet's dynamics world
  bool free = false;     // out of it, stepped by FreeBodies.cpp instead (never both)
  bool kinematic = false;
  // A setter of the Rigidbody has run since the step last copied its settings (below), and forces
  // or torques wait on it: until then the step reads neither from the Rigidbody.
  bool settingsChanged = true;
  bool forcesQueued = true;
  bool recheck = true;     // rebuilt since the step last looked at its factors and gravity
  bool moveAsked = false;  // hasMovePosition or hasMoveRotation, for the walk before the step
  // The factors last handed to the Bullet body are all 1: its velocities times them are
  // themselves (x·1 is x for every number arithmetic makes), so the walk need not read them.
  bool unitFactors = false;
  // The factors last handed over are 1 for a move and 0 for a turn (a body whose turn is frozen,
  // every fish): the walk multiplies by those numbers themselves, without reading the factors.
  bool turnFrozen = false;
  // What the free bodies' sort (FreeBodies.cpp) reads besides the flags above, so that it reads
  // this line alone of a body no joint holds: whether a joint may hold it (set with heldPass, and
  // without it heldPass is never this pass), whether `solid` holds anything, and the object's
  // layer as the step's walk last read it (set as the body joins, then again by the walk after any
  // object changed layer), or -1 for a number that is no layer (SetLayer).
  bool mayBeHeld = false;
  bool hasSolid = false;
  int8_t layer = -1;
  static int8_t SortLayer(int objectLayer) {
    return objectLayer >= 0 && objectLayer < PhysicsWorld::kLayerCount ? static_cast<int8_t>(objectLayer) : -1;
  }
  void SetLayer(int objectLayer) { layer = SortLayer(objectLayer); }

  // Second line: what the write-back after the step reads of a body nothing turned.
  alignas(64) unsigned long long poseVersion = ~0ull;  // transform pose physics last read or wrote
  unsigned long long writtenVersion = ~0ull;           // transform pose right after the last read back
  // The first three numbers of each row of the body's basis as last read back after a step: a
  // body nothing turned keeps its basis from step to step, and its turn (readRotation) need not
  // be worked out again.
  btScalar readRows[3][3] = {};
  bool hasMovePosition = false, hasMoveRotation = false;
  bool readKept = false;
  bool kinematicSeen = false;  // `kinematic`, kept on this line for the write-back

  // Third line: what a body turned or moved by hand (a fish) adds. The transform's world pose as
  // Refresh read it at the start of step `seenStep`, at transform pose `seenVersion`: Refresh's
  // walk over the colliders writes it, and the walk before Bullet's step places such a body from
  // it without reading the transform again. Then the turn the write-back last worked out.
  alignas(64) unsigned long long seenVersion = ~0ull;
  unsigned long long seenStep = ~0ull;
  Vector3 seenPosition;
  Quaternion seenRotation;
  Quaternion readRotation;

  // Fourth line: read only when something changed, or for a body a joint may hold.
  alignas(64) std::unique_ptr<btCompoundShape> compound;
  int proxyId = 0;                  // its broadphase id, kept while it is free (Bullet orders a pair's bodies by it)
  unsigned long long heldPass = 0;  // the joint pass (Impl::jointPass) that last found a joint holding it
  bool shapeDirty = true;
  // Its join order, the order of the world's body list (found there by halves as it leaves).
  unsigned long long serial = 0;
  bool useGravity = true;
  bool gravityKept = false;
  bool factorsKept = false;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
  RigidbodyConstraints factorsFrom = RigidbodyConstraints::None;  // the factors were last set from

  std::vector<ColliderRecord*> children;  // in compound order
  // The colliders that move with this body (triggers included), and of those the solid ones that
  // are parts of its compound, each in join order: a body's own colliders are found without a
  // walk over every collider in the world.
  std::vector<ColliderRecord*> owned, solid;
  Vector3 movePosition;
  Quaternion moveRotation;
  // The gravity last handed to the body and its inverse mass then (Bullet scales one by the other).
  btScalar gravityInvMass = 0;
  btScalar gravitySet[3] = {0, 0, 0};

  BodyRecord() = default;
  // The body goes before its compound, which it may still point at.
  ~BodyRecord() { rb.reset(); }
};

struct JointConfig {
  BodyRecord* a = nullptr;
  BodyRecord* b = nullptr;
  Vector3 anchor, axis, swingAxis, connectedAnchor;
  bool autoAnchor = true;
  float lowTwist = 0, highTwist = 0, swing1 = 0, swing2 = 0;
  bool enableCollision = false;
  bool operator==(const JointConfig&) const = default;
};

struct JointRecord {
  CharacterJoint* joint = nullptr;
  std::unique_ptr<btConeTwistConstraint> constraint;
  JointConfig built;
  Rigidbody* connected = nullptr;  // the connected body the joint was last built with
  bool everConnected = false;
};

// Adds our layer matrix to Bullet's own pair rules, asked afresh every step.
class LayerDispatcher : public btCollisionDispatcher {
 public:
  LayerDispatcher(btCollisionConfiguration* config, const PhysicsWorld* world)
      : btCollisionDispatcher(config), world_(world) {}
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override;

 private:
  const PhysicsWorld* world_;
};

int LayerOf(const btCollisionObject* object);
// Bullet's own box for a sphere centred at `at` (btSphereShape::getAabb: its margin is its
// radius), worked out without the shape or the object.
inline void SphereBox(const btVector3& at, btScalar radius, btVector3& low, btVector3& high) {
  const btVector3 extent(radius, radius, radius);
  low = at - extent;
  high = at + extent;
}

inline int PairedLayer(const btCollisionObject& object) { return object.getUserIndex2(); }
inline void SetPairedLayer(btCollisionObject& object, int layer) { object.setUserIndex2(layer); }

// Keeps pairs of ignored layers out of the dynamics world's pair cache altogether: such a pair
// is never made, so the step neither files nor turns it away again. (Bullet's own group and mask
// test comes first.) It reads the layer each object's pairs were made for, which the object keeps
// as its user index 2 (SetPairedLayer); the step compares it with the object's layer and re-pairs
// an object whose layer changed.
class LayerPairFilter : public btOverlapFilterCallback {
 public:
  explicit LayerPairFilter(const PhysicsWorld* world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;

 private:
  const PhysicsWorld* world_;
};

// Bullet's dynamics world, less two passes that change nothing for our bodies. Our own drag
// replaces Bullet's damping (every body's damping is zero), and damping by zero scales each
// velocity by pow(1, dt), exactly 1. And only a body with a motion threshold for continuous
// collision uses the move the step would predict for it before the contacts are solved; none of
// ours has one. A body that joins with damping or a threshold of its own is still stepped the
// usual way (Special below).
//
// It also removes a body in constant time: Bullet finds a leaving body in its list of moving bodies
// by a search from the front (a sea of fish emptied is quadratic). Each body keeps its place in
// that list as its user index 3, and leaves it just as Bullet's own removal would (the last
// body takes its place), so the list's order stays Bullet's own.
class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  // A body with damping or a motion threshold of its own; such a body is looked for as it joins
  // (one given either later must leave and join again), and while none is in the world the two
  // passes read neither. The validation build checks the bodies against that.
  static bool Special(const btRigidBody& body) {
    return body.getLinearDamping() != 0 || body.getAngularDamping() != 0 || body.getCcdSquareMotionThreshold() != 0;
  }
  bool Plain() const { return special_.empty(); }

 protected:
  void predictUnconstraintMotion(btScalar timeStep) override;
  void createPredictiveContacts(btScalar timeStep) override;

 private:
  void NoteJoined(btRigidBody* body);
  std::vector<const btRigidBody*> special_;  // the bodies in the world that joined special
};

}  // namespace deepcast::detail

namespace deepcast {

struct PhysicsWorld::Impl {
  explicit Impl(const PhysicsWorld* owner)
      : owner(owner),
        dispatcher(&config, owner),
        pairFilter(owner),
        world(&dispatcher, &broadphase, &solver, &config),
        queryDispatcher(&queryConfig),
        queryBroadphase(&queryPairs),
        query(&queryDispatcher, &queryBroadphase, &queryConfig) {
    // The query world only answers questions, so its broadphase keeps no pairs: a moved object
    // is not tested against the others (Bullet's default), and nothing piles up in a pair cache
    // that no step ever cleans. Its boxes may also run ahead of the shapes, which spares
    // re-filing a swimming collider in the tree nearly every step.
    queryBroadphase.m_deferedcollide = true;
    queryBroadphase.setVelocityPrediction(kQueryPrediction);
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
  }
  static constexpr btScalar kQueryPrediction = 0;

  const PhysicsWorld* owner;
  btDefaultCollisionConfiguration config;
  detail::LayerDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  detail::LayerPairFilter pairFilter;
  detail::StepWorld world;
  // The world's gravity at the last step, which the bodies were handed.
  btScalar gravitySeen[3] = {0, 0, 0};
  bool gravityKept = false;
  // The layer matrix the pair cache was last brought in line with (PhysicsWorld::layersVersion_).
  unsigned long long pairedLayers = 0;

  btDefaultCollisionConfiguration queryConfig;
  btCollisionDispatcher queryDispatcher;
  btNullPairCache queryPairs;
  btDbvtBroadphase queryBroadphase;
  btCollisionWorld query;

  // In the order the components joined, so every pass runs in the same order each run.
  // A body that leaves empties its slot (a sea losing fish would otherwise shift the whole list
  // once per fish); the list closes up, in order, before the next walk (CompactBodies, at the
  // top of Refresh, which every step and query runs first), so every walk but the validation
  // build's sees it whole.
  detail::BodySlab bodySlab;  // before the records, which give their bodies back to it
  std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
  std::vector<unsigned long long> bodySerials_;  // each slot's serial, holes included: rising
  unsigned long long bodySerials = 0;            // the last serial given to a joining body
  size_t bodyHoles = 0;
  void CompactBodies();
  // A collider that leaves empties its slot (a sea losing fish would otherwise shift the whole
  // list once per fish); the list closes up before its next walk (CompactColliders), so every
  // walk but the validation build's sees it whole.
  std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
  std::vector<unsigned long long> colliderSerials_;  // each slot's serial, holes included: rising
  size_t colliderHoles = 0;
  void CompactColliders();
  std::vector<std::unique_ptr<detail::JointRecord>> joints;
  // Some body may need its compound rebuilt or its settings looked at again (a body joined, a
  // collider joined or left one, or a Rigidbody setter ran): until then Refresh passes the bodies by.
  bool bodiesToCheck = true;
  // SceneObject::layersVersion() when the step last compared the bodies' layers with those their
  // pairs were made for: no object changed layer since, and none of them need be read.
  unsigned long long bodyLayersSeen = ~0ull;
  // What Refresh's walk over the colliders depends on, besides each collider's transform: as of
  // these, every collider was last found accounted for (the walk would pass each by), so while
  // none of them has moved since, and no transform has moved but by the step's write-back of its
  // bodies, which leaves them accounted for (see OnFixedStep), the walk is left out.
  struct Settled {
    unsigned long long colliders = ~0ull, bodies = ~0ull, hierarchy = ~0ull, layers = ~0ull, settings = ~0ull,
                       moves = ~0ull;
    bool operator==(const Settled&) const = default;
  };
  Settled settled;
  // Whether the walk passes `c` by: built, its body found as of the versions it was found at, not
  // moved since it was last looked at (or moved only with its body, by the step), its trigger
  // flag and settings those it was built with.
  static bool AccountedFor(const detail::ColliderRecord& c, bool regrouped, unsigned long long pose, bool trigger,
                           const Collider::ShapeKey& key);
  // As of these (SetBodyPoses), every body's transform was at the pose version its record keeps
  // (poseVersion): while none has moved since, the step need not read each transform's version.
  struct BodyPoses {
    unsigned long long bodies = ~0ull, hierarchy = ~0ull, moves = ~0ull;
    bool operator==(const BodyPoses&) const = default;
  };
  BodyPoses bodyPoses;
  BodyPoses PosesNow() const { return {bodiesVersion, Transform::hierarchyVersion(), Transform::movesVersion()}; }
  Settled Now() const {
    return {collidersVersion,
            bodiesVersion,
            Transform::hierarchyVersion(),
            SceneObject::layersVersion(),
            ShapeSettings::version(),
            Transform::movesVersion()};
  }
  // Colliders built with belowBody: without any, the step moves only colliders on their bodies'
  // own objects, which it leaves accounted for (MovedWithBody), and need not walk the colliders.
  size_t collidersBelowBodies = 0;
  unsigned long long colliderSerials = 0;  // the last serial given to a joining collider
  unsigned long long bodiesVersion = 0;    // bumped when a body joins or leaves
  unsigned long long steps = 0;            // fixed steps begun
  // Transform::movesVersion() when Refresh's walk over the colliders last read the poses of the
  // bodies it met (BodyRecord::seenVersion), nothing having moved while it walked, at step
  // `seenMovesStep`: while it still stands, each of those poses is its transform's.
  unsigned long long seenMoves = ~0ull, seenMovesStep = ~0ull;
  unsigned long long collidersVersion = 0;  // bumped when a collider joins or leaves
  unsigned long long builtVersion = 0;      // bumped when a collider's query object is made or dropped
  // The colliders built as triggers, in collider order, as of the two versions above: most of a
  // sea's colliders are solid, and the step asks only the triggers what they touch.
  std::vector<detail::ColliderRecord*> triggers;
  unsigned long long triggersColliders = ~0ull, triggersBuilt = ~0ull;
  const std::vector<detail::ColliderRecord*>& Triggers();
  // Per trigger (as Triggers() lists them), how many colliders it touched at the last step: one
  // that touched a good share of them all (the sea's water) walks ById() rather than the tree.
  std::vector<size_t> triggerTouched;
  // False: every trigger asks the tree (the walk's answers are the same; a test compares them).
  bool walkTriggers = true;
  // Every collider with a query object, by instance id, as of the two versions above: a walk
  // over it finds a trigger's overlaps already in the order the pairs are kept in, and reads the
  // records one after another rather than through the tree's nodes and Bullet's objects.
  //
  // Beside each, what the walk asks of every collider, so that over a sea it reads this list and
  // no record: the collider, the body it moves with and the built shape's kind and radius (all
  // set as it is built, so kept until the list is remade), its centre (written by Place along with
  // the record's, through the record's `byIdSlot`) and its object's layer (as of
  // SceneObject::layersVersion() `byIdLayers`, read again from the records after any change).
  struct IdEntry {
    uint64_t id;
    detail::ColliderRecord* record;
    Collider* collider = nullptr;
    const detail::BodyRecord* owner = nullptr;
    Vector3 center;
    float radius = 0;
    int layer = 0;
    bool sphere = false;
  };
  std::vector<IdEntry> byId;
  unsigned long long byIdColliders = ~0ull, byIdBuilt = ~0ull, byIdLayers = ~0ull;
  const std::vector<IdEntry>& ById();
  // Place's note of a collider's new centre in its entry of the list, while the list holds it.
  void NoteCentre(const detail::ColliderRecord& c) {
    if (c.byIdSlot < byId.size() && byId[c.byIdSlot].record == &c) byId[c.byIdSlot].center = c.built.center;
  }
  // The colliders a query's layer mask can see, as of a frame, a collider list and the objects'
  // layers.
  struct QueryLayers {
    int mask = 0;
    long long frame = -1;
    unsigned long long version = ~0ull;
    unsigned long long layers = ~0ull;  // SceneObject::layersVersion()
    std::vector<detail::ColliderRecord*> records;
  };
  std::vector<QueryLayers> queryLayers;
  std::vector<detail::ColliderRecord*>& CollidersIn(int layerMask);
  // The order bodies write back their poses in, parents first, and the depths and body list it
  // was made for. Each entry holds the body's Bullet body and transform beside its record, which
  // never change, so the write-back reads the record's second line alone.
  struct WriteBack {
    detail::BodyRecord* record;
    btRigidBody* rb;
    Transform* transform;
  };
  std::vector<WriteBack> order;
  // The world's gravity and what it says of this step, for HandOver.
  struct StepSeen {
    btVector3 gravity;
    bool gravityMoved, layersMoved, posesKept, finiteStep;
    float dt;
  };
  // Hands one body's settings, factors, gravity, forces and drag to its Bullet body before the
  // step: the whole of it, for a body that something touched (OnFixedStep passes the others by
  // with their drag alone).
  void HandOver(detail::BodyRecord& b, const StepSeen& s);
  // Bodies that can meet nothing solid step outside Bullet's world (FreeBodies.cpp).
  bool freeBodies = true;
  unsigned long long jointPass = 0;  // bumped by each HoldJointedBodies
  // What the bodies' freedom depends on, besides their layers and the matrix: the compounds
  // rebuilt (kinematic, solid parts) and the set of bodies the joints hold.
  unsigned long long rebuilds = 0, heldChanges = 0;
  size_t heldCount = 0;
  struct SortKey {
    unsigned long long bodies = ~0ull, rebuilds = ~0ull, held = ~0ull, layers = ~0ull, matrix = ~0ull;
    bool operator==(const SortKey&) const = default;
  };
  SortKey sorted;                // as of the last full sort
  unsigned freeLayers = 0;       // layers whose solid bodies were free then
  unsigned blockedLayers = 0;    // layers whose solid bodies stay in the world
  unsigned collidesOf[32] = {};  // per free or blocked layer, the layers it collides with
  size_t freeCount = 0;          // bodies stepped outside the world
  bool freeStepped = false;      // this step's sort has stepped them already
  // What SortFreeBodies found last: per layer, a box around every solid thing in Bullet's world
  // on that layer that a free body could run into.
  struct LayerBox {
    btVector3 low, high;
  };
  LayerBox partnerBoxes[32];
  unsigned partnerLayers = 0;
  // Brings every body a joint holds into Bullet's world before the joints are built.
  void HoldJointedBodies();
  // Before the step: bodies that can meet nothing solid this step leave Bullet's world; free
  // bodies that now might meet something join it.
  void SortFreeBodies(float dt);
  // Works out freeLayers, blockedLayers and collidesOf from the bodies (SortFreeBodies).
  void SortLayers();
  // The step Bullet would have given each free body.
  void StepFreeBodies(float dt);
  void EnterWorld(detail::BodyRecord& b);
  void LeaveWorld(detail::BodyRecord& b);
  std::vector<int> depths;
  unsigned long long orderBodies = ~0ull;
  unsigned long long depthsHierarchy = ~0ull;  // the hierarchy version the depths were read at

  struct TriggerPair {
    uint64_t first = 0, second = 0;  // the two colliders' instance ids, smaller first
    Ref<Collider> a, b;
    bool entered = false;               // new this step
    bool live = true;                   // false once it ended while this step's events were going out
    Ref<SceneObject> aObject, bObject;  // the objects a and b sit on, which hear of the pair
    bool SameKey(const TriggerPair& o) const { return first == o.first && second == o.second; }
    bool KeyBefore(const TriggerPair& o) const { return first != o.first ? first < o.first : second < o.second; }
  };
  // Current trigger overlaps, sorted by their ids. While `delivering`, ended ones are only marked.
  std::vector<TriggerPair> pairs;
  bool delivering = false;
  // `pairs` holds just what the last step found (`touching`), each pair the way round it was
  // found: false once a pair ended outside the step's own matching (RemoveCollider).
  bool pairsAsFound = false;
  bool pairsEntered = false;  // some pair in `pairs` began at the last step (its `entered` is set)
  // Kept from step to step so a settled scene steps without allocating.
  struct Touching {
    uint64_t first, second;
    Collider* a;
    Collider* b;
    size_t found;  // in the order found, so a pair found from both sides keeps its first way round
  };
  std::vector<Touching> touching;  // this step's overlaps, sorted by id, each once
  // As found, this step and the step before: one run per trigger, each run in id order.
  std::vector<Touching> found, lastFound;
  std::vector<size_t> runEnds;       // where each trigger's run in `found` ends
  std::vector<Touching> mergeSpare;  // the runs besides the longest, sorted together
  std::vector<TriggerPair> nextPairs, endedPairs;
  std::vector<const detail::ColliderRecord*> foundRecords;
  std::vector<const btCollisionObject*> candidates;  // FindTouching's broadphase hits (it calls no script)
  std::vector<const btDbvtNode*> nodeStack;          // BoxCandidatesOf's walk
  // Every query object whose box in the query tree meets [low, high], into `candidates`.
  void BoxCandidatesOf(const btVector3& low, const btVector3& high);

  detail::BodyRecord* RecordOf(const Rigidbody* body) const;
  // Whether the collider, its transform now at `pose`, sits on its body's own object and has not
  // moved since the step wrote the body back: the step moved it with its body, and there is
  // nothing to rebuild (as if Refresh had seen it at `pose`).
  static bool MovedWithBody(const detail::ColliderRecord& c, unsigned long long pose) {
    return c.owner && !c.belowBody && pose == c.owner->writtenVersion;
  }
  void DetachFromBody(detail::ColliderRecord& c);
  void RemoveFromWorlds(detail::ColliderRecord& c);
  // Moves the collider's query object (and its static object) to `shape`, its transform being at
  // `poseVersion`. A sphere's query object is moved later, as a query reads it (posePending).
  // Of `shape` only the centre and the turn are read: the sizes are those built (`built`).
  void Place(detail::ColliderRecord& c, const ColliderShape& shape, unsigned long long poseVersion);
  // Puts the query object where the record says it is (its pose made from `built` just as an
  // eager Place would have made it), before Bullet reads it; PlacePending does so for every one.
  void PlaceNow(const detail::ColliderRecord& c);
  void PlacePending();
  size_t posesPending = 0;  // records with posePending set
  // Colliders of one kind and size share one Bullet shape, which holds no pose: a sea of fish has
  // one sphere, and the step's box updates find its lines in the cache as they would in a world
  // made by hand. Kept by the bits of what the shape is made from, until no collider holds it.
  std::shared_ptr<btCollisionShape> SharedShape(const ColliderShape& shape);
  std::map<std::array<uint32_t, 6>, std::weak_ptr<btCollisionShape>> shapes;
  size_t shapesPruned = 0;  // how many were kept after the last clearing of shapes no collider holds
  void BuildCollider(detail::ColliderRecord& c, const ColliderShape& shape, bool trigger, detail::BodyRecord* body,
                     const btTransform& inBody);
  void RebuildCompound(detail::BodyRecord& b);
  // Places the objects of colliders moved since last placed; with `queryObjects` false only the
  // static objects (in the dynamics world), leaving the query objects for the queries to place.
  void PlaceQueryObjects(bool afterStep, bool queryObjects);
  // The validation build's check of each collider's kept placement and body (CacheCheck.cpp).
  std::string StaleRecords() const;
  // Every enabled collider in layerMask touching `self` (a query object of shape `shape`), once
  // each; `keep` turns candidates away before their shapes are tested. (WorldQueries.cpp only.)
  template <class Keep>
  void FindTouching(const btCollisionObject& self, const ColliderShape& shape, int layerMask,
                    std::vector<const detail::ColliderRecord*>& out, Keep&& keep);
  // The same answer (every layer), found by a walk over ById() instead of the tree, in id order.
  template <class Keep>
  void WalkTouching(const btCollisionObject& self, const ColliderShape& shape, std::vector<const IdEntry*>& out,
                    Keep&& keep);
  std::vector<const IdEntry*> foundEntries;  // WalkTouching's answer
  // Brings the object's broadphase pairs in line with its layer (now `layer`) and the matrix:
  // its pairs go, and those its layer may have come back, with nothing else changed.
  void Repair(btCollisionObject& object);
  // The same for every object in the dynamics world, after the matrix changed.
  void RepairAll();
  void DropJoint(detail::JointRecord& j);
  void BuildJoint(detail::JointRecord& j, const detail::JointConfig& config);
  void RefreshJoint(detail::JointRecord& j);
};

}  // namespace deepcast
