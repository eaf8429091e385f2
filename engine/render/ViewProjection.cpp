/*
 * Builds the maps that take a point from an object's space to the world and from there to the
 * screen. Setup reads the camera once, and ToView and ToScreen then work from the stored values,
 * so it has to run again after the camera changes.
 */
#include "engine/render/ViewProjection.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace deepcast {

Affine Affine::FromPose(const Vector3& position, const Quaternion& rotation, const Vector3& scale) {
  return {rotation * Vector3(scale.x, 0, 0), rotation * Vector3(0, scale.y, 0), rotation * Vector3(0, 0, scale.z),
          position};
}

Affine Affine::FromTransform(const Transform& transform) {
  const Affine local = FromPose(transform.localPosition(), transform.localRotation(), transform.localScale());
  const Transform* parent = transform.parent();
  return parent ? FromTransform(*parent) * local : local;
}

void ViewProjection::Setup(const Camera& camera) {
  const Transform& eye = camera.transform();
  const Quaternion inverse = Quaternion::Inverse(eye.rotation());
  worldToView_ = Affine::FromPose({}, inverse, Vector3::one());
  // Moving by the eye's position comes before the turn, so the offset is turned too: an unrotated
  // eye at z = -10 gives t.z = 10.
  worldToView_.t = inverse * (-eye.position());

  // The same lens as the camera's own conversions, so a drawn point lands where
  // WorldToScreenPoint says and the pointer's world position matches what the player sees.
  const float halfHeight = 0.5f * static_cast<float>(camera.pixelHeight());
  orthographic_ = camera.orthographic;
  if (orthographic_) {
    scale_ = halfHeight / Mathf::Max(camera.orthographicSize, Mathf::kEpsilon);
  } else {
    // At 60 degrees and 1080 pixels this is 540 / tan(30°), about 935. The clamp keeps the tangent
    // above zero and finite.
    scale_ = halfHeight / std::tan(Mathf::Clamp(camera.fieldOfView, 1e-3f, 179.0f) * 0.5f * Mathf::kDeg2Rad);
  }
  centreX_ = 0.5f * static_cast<float>(camera.pixelWidth());
  centreY_ = halfHeight;
  nearClip_ = Mathf::Max(camera.nearClipPlane, 1e-3f);
  farClip_ = Mathf::Max(camera.farClipPlane, nearClip_);
}

}  // namespace deepcast
