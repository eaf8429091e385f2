#pragma once
// The drawer's own copy of the camera's projection, worked out once a frame so that thousands of
// vertices cost a few multiplications each. It gives the same pixels as Camera::WorldToScreenPoint.
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class Camera;
class Transform;

// A 3 × 4 affine map: a linear part by columns plus a translation.
struct Affine {
  Vector3 c0{1, 0, 0}, c1{0, 1, 0}, c2{0, 0, 1};
  Vector3 t{};

  Vector3 Linear(const Vector3& v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
  Vector3 operator*(const Vector3& p) const { return Linear(p) + t; }
  Affine operator*(const Affine& o) const { return {Linear(o.c0), Linear(o.c1), Linear(o.c2), *this * o.t}; }

  static Affine FromPose(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  // The object's whole chain of parents, scale and all (a squashed parent shears its children
  // exactly as TransformPoint does).
  static Affine FromTransform(const Transform& transform);
};

class ViewProjection {
 public:
  // Eye space: x right, y up, z along the view. Pixels: origin top-left, y down.
  void Setup(const Camera& camera);

  const Affine& worldToView() const { return worldToView_; }
  Vector3 ToView(const Vector3& world) const { return worldToView_ * world; }
  // Only meaningful for points in front of the near plane (see InFront).
  Vector2 ToScreen(const Vector3& view) const {
    if (orthographic_) return {centreX_ + view.x * scale_, centreY_ - view.y * scale_};
    const float k = scale_ / view.z;
    return {centreX_ + view.x * k, centreY_ - view.y * k};
  }
  bool InFront(const Vector3& view) const { return view.z >= nearClip_ && view.z <= farClip_; }
  // How many pixels one world unit covers at this distance along the view.
  float PixelsPerUnit(float viewZ) const { return orthographic_ ? scale_ : scale_ / viewZ; }
  float width() const { return 2 * centreX_; }
  float height() const { return 2 * centreY_; }

 private:
  Affine worldToView_;
  float scale_ = 1, centreX_ = 0, centreY_ = 0, nearClip_ = 0.3f, farClip_ = 1000;
  bool orthographic_ = false;
};

}  // namespace deepcast
