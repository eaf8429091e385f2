// The validation build's check (DEEPCAST_VALIDATE_CACHES): every kept answer the engine core
// holds is worked out again from scratch and compared, bit for bit, at the end of each frame.
#include <cstring>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"

namespace deepcast {
namespace {
// Stricter than ==: 0.0 and -0.0 differ, while a NaN matches the same NaN. Types with padding
// bytes do not belong here, as their padding would be compared too.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Multiplies local rotations down from the root and reads no kept world rotation, so a wrong one
// higher up cannot hide a wrong one below.
Quaternion FreshRotation(const Transform& t) {
  return t.parent() ? FreshRotation(*t.parent()) * t.localRotation() : t.localRotation();
}
}  // namespace

// Returns the first mismatch found, or an empty string. A kept value is compared only while its
// stamp or flag claims it is current; an outdated one is no fault.
std::string Engine::StaleCacheOf(const SceneObject& o) {
  if (o.activeStamp_ == SceneObject::activity_ && o.activeHierarchyStamp_ == Transform::hierarchyVersion()) {
    bool active = true;
    for (const SceneObject* a = &o; a; a = a->ParentObject()) active = active && a->activeSelf_;
    if (active != o.activeCached_) return o.name + ": kept activeInHierarchy";
  }
#ifdef DEEPCAST_VALIDATE_CACHES
  for (const SceneObject::FoundComponent& f : o.found_) {
    if (f.fresh && f.version == o.componentsVersion_ && f.fresh(o) != f.component) {
      return o.name + ": a kept GetComponent answer";
    }
  }
#endif
  const Transform& t = o.transform();
  // Comparing the two truths catches both mistakes: marked plain with a moved, turned or scaled
  // local pose, and marked not plain with an untouched one.
  if (t.plainState_ != Transform::kPlainUnknown &&
      (t.plainState_ == Transform::kPlain) !=
          (SameBits(t.localPosition_, Vector3()) && SameBits(t.localRotation_, Quaternion::identity()) &&
           SameBits(t.localScale_, Vector3(1, 1, 1)))) {
    return o.name + ": kept plain root";
  }
  if (!t.parent_) return {};
  // With positionIsLocal_ set, the local position itself serves as the kept world answer, so that
  // is the value to compare.
  if (t.positionKept_ && !SameBits(t.positionIsLocal_ ? t.localPosition_ : t.worldPosition_,
                                   t.parent_->TransformPoint(t.localPosition_))) {
    return o.name + ": kept world position";
  }
  const Quaternion rotation = FreshRotation(t);
  if (t.rotationKept_ && !SameBits(t.rotationIsLocal_ ? t.localRotation_ : t.worldRotation_, rotation)) {
    return o.name + ": kept world rotation";
  }
  if (t.inverseKept_ && !SameBits(t.inverseRotation_, Quaternion::Inverse(rotation))) {
    return o.name + ": kept inverse world rotation";
  }
  if (t.inverseLocalKept_ && !SameBits(t.inverseLocal_, Quaternion::Inverse(t.localRotation_))) {
    return o.name + ": kept inverse local rotation";
  }
  if ((t.positionIsLocal_ && !t.positionKept_) || (t.rotationIsLocal_ && !t.rotationKept_)) {
    return o.name + ": a world pose read as the local one without being kept";
  }
  if ((t.positionKept_ || t.rotationKept_ || t.inverseKept_) && !t.cachedBelow_) {
    return o.name + ": a kept pose it would not forget";
  }
  // The flags have to be unbroken up the chain for a change above to reach a kept pose. If a
  // grandchild has cachedBelow_, its parent needs both flags, and the parent's own cachedBelow_
  // then demands the same of the next one up.
  if (t.cachedBelow_ && !(t.parent_->cachedBelow_ && t.parent_->keptBelow_)) {
    return o.name + ": a kept pose its parent would not forget";
  }
  return {};
}

// Stops at the first fault, looking through the scene objects before the registry, the routines
// and the systems. Either scene may be absent.
std::string Engine::StaleCache() const {
  for (const Scene* scene : {persistent_.get(), active_.get()}) {
    if (!scene) continue;
    for (const auto& o : scene->objects()) {
      if (std::string fault = StaleCacheOf(*o); !fault.empty()) return fault;
    }
  }
  if (std::string fault = registry_.StaleEntry(); !fault.empty()) return fault;
  if (std::string fault = routines_.StaleEntry(); !fault.empty()) return fault;
  for (const EngineSystem* s : systemOrder_) {
    if (std::string fault = s->StaleCache(); !fault.empty()) return fault;
  }
  return {};
}

}  // namespace deepcast
