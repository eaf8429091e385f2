#include "engine/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/math/Wide.h"

namespace deepcast {
namespace {
// A write of the very bits already held changes no world pose, so nothing kept needs forgetting;
// the version still moves, as physics reads any write as a move by hand.
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Through a plain root (origin, unturned, scale 1) every product with one of its zero parts is a
// zero, which leaves a nonzero finite number as it was, while a zero part comes out +0 wherever the
// sum it ends in starts from +0. Worked through the formulas, for finite values:
//  - a world position is the local one plus +0 (the root's +0 position is added last);
//  - a position or rotation with no −0 part comes out with the same bits both ways.
// A non-finite part turns those zeros into NaNs, and a −0 may come out either way: such values
// take the long way.
bool Finite(const Vector3& v) {
  const wide::f4::V lanes = wide::f4::Set(v.x, v.y, v.z, 0.0f);
  return wide::f4::Bits(wide::f4::Equal(wide::f4::Sub(lanes, lanes), wide::f4::Splat(0.0f))) == 0xFu;
}
bool PassesPlainly(float x, float y, float z, float w) {
  namespace f4 = wide::f4;
  const f4::V lanes = f4::Set(x, y, z, w);
  const f4::V zero = f4::Splat(0.0f);
  const unsigned finite = f4::Bits(f4::Equal(f4::Sub(lanes, lanes), zero));
  const unsigned negativeZero = f4::Bits(f4::Equal(lanes, zero)) & f4::Bits(lanes);  // zero with the sign set
  return finite == 0xFu && negativeZero == 0;
}
bool PassesPlainly(const Vector3& v) { return PassesPlainly(v.x, v.y, v.z, 0.0f); }
bool PassesPlainly(const Quaternion& q) { return PassesPlainly(q.x, q.y, q.z, q.w); }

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

void Transform::SetLocalRotation(const Quaternion& q) {
  const Quaternion n = q.normalized();
  if (SameBits(n, localRotation_)) {
    ++ownVersion_;
    ++movesVersion_;
    return;
  }
  localRotation_ = n;
  inverseLocalKept_ = false;
  Touch(Part::kRotation);
}
void Transform::SetLocalScale(const Vector3& s) {
  if (SameBits(s, localScale_)) {
    ++ownVersion_;
    ++movesVersion_;
    return;
  }
  localScale_ = s;
  Touch(Part::kScale);
}

void Transform::ForgetWorldPose() {
  if (!cachedBelow_) return;
  cachedBelow_ = positionKept_ = rotationKept_ = inverseKept_ = positionIsLocal_ = rotationIsLocal_ = false;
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

bool Transform::WorkOutPlain() const {
  const bool plain = SameBits(localPosition_, Vector3()) && SameBits(localRotation_, Quaternion::identity()) &&
                     SameBits(localScale_, Vector3(1, 1, 1));
  plainState_ = plain ? kPlain : kNotPlain;
  return plain;
}

Vector3 Transform::WorkOutPosition() const {
  positionKept_ = true;
  NoteCached();
  const Vector3& p = localPosition_;
  const bool plainRoot = parent_->PlainRoot();
  positionIsLocal_ = plainRoot && PassesPlainly(p);
  if (positionIsLocal_) return p;
  worldPosition_ = plainRoot && Finite(p) ? Vector3(p.x + 0.0f, p.y + 0.0f, p.z + 0.0f) : parent_->TransformPoint(p);
  return worldPosition_;
}

Quaternion Transform::WorkOutRotation() const {
  rotationKept_ = true;
  NoteCached();
  rotationIsLocal_ = PassesPlainly(localRotation_) && parent_->PlainRoot();
  if (rotationIsLocal_) return localRotation_;
  worldRotation_ = parent_->rotation() * localRotation_;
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

// Below a plain root the world pose just written is the one a read would work out, so it is kept
// at once: a fish is turned, and put where physics says, every frame, and read in between.
inline void Transform::PutPlainPosition(const Vector3& p) {
  SetLocalPosition(p);
  positionKept_ = positionIsLocal_ = true;  // p plus +0 is p, with no −0 in p
  NoteCached();
}

inline void Transform::PutPlainRotation(const Quaternion& q) {
  SetLocalRotation(q);
  if (PassesPlainly(localRotation_)) {  // scaled to unit length, it may not be
    rotationKept_ = rotationIsLocal_ = true;
    NoteCached();
  }
}

void Transform::SetPosition(const Vector3& p) {
  if (!parent_) {
    SetLocalPosition(p);
  } else if (parent_->PlainRoot() && PassesPlainly(p)) {
    PutPlainPosition(p);
  } else {
    SetLocalPosition(parent_->InverseTransformPoint(p));
  }
}

void Transform::SetRotation(const Quaternion& q) {
  if (!parent_) {
    SetLocalRotation(q);
  } else if (parent_->PlainRoot() && PassesPlainly(q)) {
    PutPlainRotation(q);
  } else {
    SetLocalRotation(parent_->InverseRotation() * q);
  }
}

// Physics puts every moving body's transform where the step left it: one look at the root for both.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  if (parent_ && parent_->PlainRoot() && PassesPlainly(p) && PassesPlainly(q)) {
    PutPlainPosition(p);
    PutPlainRotation(q);
    return;
  }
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
