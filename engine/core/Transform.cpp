#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/SceneObject.h"

namespace deepcast {
namespace {
// A write of the very bits already held changes no world pose, so nothing kept needs forgetting;
// the version still moves, as physics reads any write as a move by hand.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

Vector3 Div(const Vector3& a, const Vector3& b) {
  auto safe = [](float n, float d) { return d == 0.f ? 0.f : n / d; };
  return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

Transform::Transform(const Transform& other)
    : Component(other),
      localPosition_(other.localPosition_),
      localRotation_(other.localRotation_),
      localScale_(other.localScale_) {}

void Transform::SetLocalPosition(const Vector3& p) {
  if (SameBits(p, localPosition_)) {
    ++ownVersion_;
    ++movesVersion_;
    return;
  }
  localPosition_ = p;
  Touch();
}
void Transform::SetLocalRotation(const Quaternion& q) {
  const Quaternion n = q.normalized();
  if (SameBits(n, localRotation_)) {
    ++ownVersion_;
    ++movesVersion_;
    return;
  }
  localRotation_ = n;
  inverseLocalKept_ = false;
  Touch();
}
void Transform::SetLocalScale(const Vector3& s) {
  if (SameBits(s, localScale_)) {
    ++ownVersion_;
    ++movesVersion_;
    return;
  }
  localScale_ = s;
  Touch();
}

void Transform::ForgetWorldPose() {
  if (!cachedBelow_) return;
  cachedBelow_ = positionKept_ = rotationKept_ = inverseKept_ = false;
  if (!keptBelow_) return;
  keptBelow_ = false;
  for (Transform* c : children_) c->ForgetWorldPose();
}

void Transform::NoteCached() const {
  if (cachedBelow_) return;
  cachedBelow_ = true;
  for (const Transform* p = parent_; p; p = p->parent_) {
    p->keptBelow_ = true;
    if (p->cachedBelow_) return;
    p->cachedBelow_ = true;
  }
}

Vector3 Transform::WorkOutPosition() const {
  worldPosition_ = parent_->TransformPoint(localPosition_);
  positionKept_ = true;
  NoteCached();
  return worldPosition_;
}

Quaternion Transform::WorkOutRotation() const {
  worldRotation_ = parent_->rotation() * localRotation_;
  rotationKept_ = true;
  NoteCached();
  return worldRotation_;
}

Quaternion Transform::WorkOutInverseRotation() const {
  inverseRotation_ = Quaternion::Inverse(rotation());
  inverseKept_ = true;
  NoteCached();
  return inverseRotation_;
}

Quaternion Transform::InverseLocalRotation() const {
  if (!inverseLocalKept_) {
    inverseLocal_ = Quaternion::Inverse(localRotation_);
    inverseLocalKept_ = true;
  }
  return inverseLocal_;
}

void Transform::SetPosition(const Vector3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }

void Transform::SetRotation(const Quaternion& q) { SetLocalRotation(parent_ ? parent_->InverseRotation() * q : q); }

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  SetPosition(p);
  SetRotation(q);
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  Vector3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  return Div(InverseLocalRotation() * (inParent - localPosition_), localScale_);
}

Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return InverseRotation() * world; }

void Transform::Rotate(const Vector3& eulerDegrees) {
  SetLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& up) {
  Vector3 dir = worldTarget - position();
  if (dir.sqrMagnitude() > 0) SetRotation(Quaternion::LookRotation(dir, up));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* p = newParent; p; p = p->parent_) {
    if (p == this) return;  // would make a cycle
  }
  Vector3 worldPos = position();
  Quaternion worldRot = rotation();
  Vector3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  ++hierarchyVersion_;
  if (worldPositionStays) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPos) : worldPos;
    localRotation_ = parent_ ? (parent_->InverseRotation() * worldRot).normalized() : worldRot;
    inverseLocalKept_ = false;
    localScale_ = parent_ ? Div(worldScale, parent_->lossyScale()) : worldScale;
  }
  Touch();
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_) {
    if (t == &other) return true;
  }
  return false;
}

Transform* Transform::Find(std::string_view path) const {
  const Transform* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : current->children_) {
      if (c->sceneObject().name == part) {
        next = c;
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Transform*>(current);
}

}  // namespace deepcast
