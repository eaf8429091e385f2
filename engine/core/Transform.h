#pragma once
// Position, rotation and scale of a scene object, relative to its parent.
// World position and rotation are kept once worked out, until this transform or one above it
// moves or changes parent (see engine/core/README.md).
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class Transform : public Component {
 public:
  Transform() = default;
  // A copy keeps the local pose only; the hierarchy is rebuilt by Instantiate.
  Transform(const Transform& other);

  // Local pose.
  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  // Inline, as physics writes every moving body's position back through it after each step. A
  // write of the very bits already held forgets nothing kept; the version still moves, as physics
  // reads any write as a move by hand.
  void SetLocalPosition(const Vector3& p) {
    if (std::memcmp(&p, &localPosition_, sizeof(Vector3)) == 0) {
      ++ownVersion_;
      ++movesVersion_;
      return;
    }
    localPosition_ = p;
    Touch(Part::kPosition);
  }
  void SetLocalRotation(const Quaternion& q);
  void SetLocalScale(const Vector3& s);
  void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

  // World pose.
  Vector3 position() const {
    if (!parent_ || positionIsLocal_) return localPosition_;
    return positionKept_ ? worldPosition_ : WorkOutPosition();
  }
  Quaternion rotation() const {
    if (!parent_ || rotationIsLocal_) return localRotation_;
    return rotationKept_ ? worldRotation_ : WorkOutRotation();
  }
  Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  Vector3 lossyScale() const { return parent_ ? Mul(parent_->lossyScale(), localScale_) : localScale_; }
  void SetPosition(const Vector3& p);
  void SetRotation(const Quaternion& q);
  void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
  // SetPosition, then poseVersion(): for a root (a fish), SetLocalPosition and its own version,
  // without the calls and the walk up the parents.
  unsigned long long SetPositionForVersion(const Vector3& p) {
    if (parent_) {
      SetPosition(p);
      return poseVersion();
    }
    SetLocalPosition(p);
    return ownVersion_;
  }

  Vector3 forward() const { return rotation() * Vector3::forward(); }
  Vector3 right() const { return rotation() * Vector3::right(); }
  Vector3 up() const { return rotation() * Vector3::up(); }

  Vector3 TransformPoint(const Vector3& local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
      p = t->localPosition_ + t->localRotation_ * Mul(t->localScale_, p);
    return p;
  }
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const;
  void Translate(const Vector3& delta) { SetPosition(position() + delta); }
  void Rotate(const Vector3& eulerDegrees);  // about local axes
  void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3::up());

  // Hierarchy.
  Transform* parent() const { return parent_; }
  Transform& root();
  // worldPositionStays: keep the world pose (local pose is recomputed) or keep
  // the local pose (the object jumps with its new parent).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform& other) const;  // true for itself, as scripts expect
  Transform* Find(std::string_view path) const;  // "child/grandchild"

  // Bumped whenever this transform or an ancestor moves; physics uses it to
  // notice hand-made moves.
  unsigned long long poseVersion() const {
    unsigned long long v = ownVersion_;
    for (const Transform* p = parent_; p; p = p->parent_) v += p->ownVersion_;
    return v;
  }
  // Bumped whenever any transform anywhere changes parent; physics uses it to know that the body
  // a collider hangs from is still the one it found.
  static unsigned long long hierarchyVersion() { return hierarchyVersion_; }
  // Bumped with every bump of any transform's poseVersion(): while it stands still, nothing moved.
  static unsigned long long movesVersion() { return movesVersion_; }

 private:
  friend class SceneObject;
  friend class Scene;
  friend class Engine;  // the validation build's cache check
  // A write of the pose: everything below forgets its kept pose, and of this transform's own only
  // what the part written feeds (its world position does not depend on its own turn or scale, nor
  // its world rotation on its own position or scale). A new parent forgets the lot.
  enum class Part { kPosition, kRotation, kScale };
  void Touch(Part part) {
    ++ownVersion_;
    ++movesVersion_;
    plainState_ = kPlainUnknown;
    if (!cachedBelow_) return;
    if (part == Part::kPosition) positionKept_ = positionIsLocal_ = false;
    if (part == Part::kRotation) rotationKept_ = rotationIsLocal_ = inverseKept_ = false;
    if (!keptBelow_) return;
    keptBelow_ = false;
    for (Transform* c : children_) c->ForgetWorldPose();
  }
  void Touch() {
    ++ownVersion_;
    ++movesVersion_;
    plainState_ = kPlainUnknown;
    ForgetWorldPose();
  }
  static Vector3 Mul(const Vector3& a, const Vector3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  Vector3 WorkOutPosition() const;
  Quaternion WorkOutRotation() const;
  // World poses are kept once worked out, until this transform or one above it moves or changes
  // parent. `cachedBelow_` marks the transforms holding a kept pose and every one above them, so
  // a move walks down only as far as there is something to forget; `keptBelow_` marks those with
  // a child so marked, so a move of one that alone holds a kept pose (a fish whose skin and mouth
  // nobody asks about) does not load its children to find nothing there.
  void ForgetWorldPose();
  void NoteCached() const;
  // Quaternion::Inverse of rotation() and of localRotation_, kept the same way.
  Quaternion InverseRotation() const {
    if (!parent_) return InverseLocalRotation();
    return inverseKept_ ? inverseRotation_ : WorkOutInverseRotation();
  }
  Quaternion WorkOutInverseRotation() const;
  Quaternion InverseLocalRotation() const;
  // A root at the origin, unturned and at scale 1 (the sea's life, under which every fish swims):
  // a pose without a negative zero or a non-finite part passes through it both ways with the very
  // bits it had, so its children skip the arithmetic (Transform.cpp shows why). Kept until the
  // root's own pose is written.
  bool PlainRoot() const { return !parent_ && (plainState_ != kPlainUnknown ? plainState_ == kPlain : WorkOutPlain()); }
  static constexpr uint8_t kPlainUnknown = 0, kPlain = 1, kNotPlain = 2;
  bool WorkOutPlain() const;
  // The local pose written below a plain root, with the world pose it gives kept.
  void PutPlainPosition(const Vector3& p);
  void PutPlainRotation(const Quaternion& q);
  std::vector<Transform*> children_;
  // What a move and a world-pose read touch fills one cache line of its own, 64 bytes: a sea of
  // fish moves every transform twice a frame and reads its pose and scale in between, and each
  // line more is one more miss per fish for every walk over them. A fish's world pose is its local
  // one (`positionIsLocal_`, `rotationIsLocal_`), so only a transform under a turned or moved
  // parent reads the next line.
  alignas(64) Transform* parent_ = nullptr;
  unsigned long long ownVersion_ = 0;  // every bump of it bumps movesVersion_ too
  mutable bool positionKept_ = false, rotationKept_ = false, inverseKept_ = false, cachedBelow_ = false;
  // Kept, and the very bits of localPosition_ / localRotation_ (never set without the kept flag).
  mutable bool positionIsLocal_ = false, rotationIsLocal_ = false;
  mutable bool keptBelow_ = false;
  mutable uint8_t plainState_ = kPlainUnknown;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
  mutable Vector3 worldPosition_{};
  mutable Quaternion worldRotation_{};
  mutable bool inverseLocalKept_ = false;  // until localRotation_ is written
  mutable Quaternion inverseRotation_{}, inverseLocal_{};
  static inline unsigned long long hierarchyVersion_ = 0;
  static inline unsigned long long movesVersion_ = 0;
};

// Asked for every component several times a frame; the walk up the parents is redone only after
// some object anywhere has been switched on or off or has changed parent. Defined here, where
// both classes are complete whichever header came first.
inline bool SceneObject::activeInHierarchy() const {
  if (activeStamp_ == activity_ && activeHierarchyStamp_ == Transform::hierarchyVersion()) return activeCached_;
  return WorkOutActive();
}

}  // namespace deepcast
