// The validation build's check (DEEPCAST_VALIDATE_CACHES) of what the physics world keeps per
// collider: where its query object was placed, and the body it moves with. Each is worked out
// again from the collider as it is now and compared, bit for bit, while its key says it holds.
#include <cstring>
#include <string>

#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace deepcast {
namespace {
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

std::string PhysicsWorld::Impl::StaleRecords() const {
  const unsigned long long hierarchy = Transform::hierarchyVersion();
  // The body list's slots: each one's serial kept beside it, rising along the list so a leaving
  // body's slot is found by halves, and as many holes counted as there are empty slots.
  if (bodySerials_.size() != bodies.size()) return "the bodies' serials";
  size_t holes = 0;
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (i > 0 && bodySerials_[i] <= bodySerials_[i - 1]) return "the bodies' serials (not rising)";
    if (i + 1 == bodies.size() && bodySerials_[i] > bodySerials) return "the bodies' serials (past the last given)";
    if (!bodies[i]) {
      ++holes;
      continue;
    }
    if (bodies[i]->serial != bodySerials_[i]) return "the bodies' serials";
    if (bodies[i]->body->physicsRecord() != bodies[i].get()) return "a body's record";
  }
  if (holes != bodyHoles) return "the body list's holes";
  size_t pending = 0;
  for (const auto& record : colliders) {
    if (!record) continue;  // a slot left by a collider that left (CompactColliders)
    const detail::ColliderRecord& c = *record;
    const Collider& collider = *c.collider;
    const std::string& name = collider.sceneObject().name;
    // Only a sphere's query object, with no static object to stand beside it, waits to be moved.
    if (c.posePending) {
      ++pending;
      if (!c.query || c.fixed || c.built.kind != ColliderShape::Kind::Sphere)
        return name + ": a query object left behind";
    }
    // The body a collider moves with, kept until a body joins or leaves or a parent changes.
    if (c.ownerBodies == bodiesVersion && c.ownerHierarchy == hierarchy && c.attached != collider.attachedRigidbody()) {
      return name + ": the body its collider moves with";
    }
    // The copy of the query tree's box for the object, which only Place changes.
    if (c.query && c.FiledKnown()) {
      const auto* proxy = static_cast<const btDbvtProxy*>(c.query->getBroadphaseHandle());
      if (!proxy || !proxy->leaf || !SameBits(proxy->leaf->volume.Mins(), c.filedLow) ||
          !SameBits(proxy->leaf->volume.Maxs(), c.filedHigh)) {
        return name + ": the query tree's box for its collider";
      }
    }
    // The query object's place, kept while the transform's pose and the collider's own settings
    // are as they were (a change of settings is caught by the key at the next query or step).
    if (!c.query || c.placedVersion != c.transform->poseVersion() || !SameBits(collider.LocalShapeKey(), c.builtKey)) {
      continue;
    }
    const ColliderShape shape = collider.WorldShape();
    // A sphere's query object waiting to be moved (posePending) stands where it was; the record
    // says where it is.
    const Vector3 at = c.posePending ? c.built.center : detail::FromBt(c.query->getWorldTransform().getOrigin());
    if (!SameBits(shape.center, c.built.center) || !SameBits(shape.rotation, c.built.rotation) ||
        !SameBits(shape.center, at)) {
      return name + ": where its collider was placed";
    }
    // The object's turn, once moved, is the one made from the record's: what a query moving it
    // then (PlaceNow) would make.
    if (!c.posePending) {
      const btMatrix3x3 turn(detail::ToBt(c.built.rotation));
      const btMatrix3x3& basis = c.query->getWorldTransform().getBasis();
      for (int r = 0; r < 3; ++r) {
        if (!SameBits(turn[r], basis[r])) return name + ": the turn of its query object";
      }
    }
    if (c.fixed && !SameBits(at, detail::FromBt(c.fixed->getWorldTransform().getOrigin()))) {
      return name + ": where its static collider was placed";
    }
  }
  if (pending != posesPending) return "the count of query objects waiting to be moved";
  // The trigger pairs as the last step found them, each the way round it was found, and whether
  // one of them began then.
  if (pairsAsFound) {
    if (pairs.size() != touching.size()) return "the trigger pairs, as found";
    bool entered = false;
    for (size_t k = 0; k < pairs.size(); ++k) {
      const TriggerPair& p = pairs[k];
      if (p.first != touching[k].first || p.second != touching[k].second || !p.live)
        return "the trigger pairs, as found";
      if (p.a && p.b && (p.a.get() != touching[k].a || p.b.get() != touching[k].b)) {
        return "the trigger pairs, the way round they were found";
      }
      entered = entered || p.entered;
    }
    if (entered && !pairsEntered) return "the trigger pairs that began at the last step";
  }
  return {};
}

}  // namespace deepcast
