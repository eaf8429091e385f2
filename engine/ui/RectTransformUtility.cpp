/*
 * Casts a line through a screen point, meets it with the plane of an interface rect and expresses
 * the hit in the rect's local coordinates. The containment test builds on that conversion, and
 * both sync the element's chain first, so they read current positions.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace deepcast::RectTransformUtility {

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* /*camera*/,
                                        Vector2& localPoint) {
  localPoint = Vector2::zero();
  rect.SyncChain();
  // Used as it stands without a canvas: world units count as pixels, with y flipped to point up.
  Vector3 origin(screenPoint.x, static_cast<float>(Screen::height()) - screenPoint.y, 0);
  Vector3 direction = Vector3::forward();
  const Canvas* canvas = rect.RootCanvas();
  const bool throughEye = canvas && canvas->EffectiveCamera();
  if (canvas && !canvas->ScreenRay(screenPoint, origin, direction)) return false;

  const Transform& t = rect.transform();
  const Vector3 scale = t.lossyScale();
  if (std::abs(scale.x) <= Mathf::kEpsilon || std::abs(scale.y) <= Mathf::kEpsilon) return false;
  const Vector3 normal = t.forward();
  const float facing = Vector3::Dot(direction, normal);
  // Scaled by the direction's length, so the edge-on test does not depend on the ray being
  // normalised.
  if (std::abs(facing) <= Mathf::kEpsilon * direction.magnitude()) return false;
  // Counted in lengths of the direction: a plane 10 away along its normal with facing 0.5 is met
  // at 20.
  const float along = Vector3::Dot(t.position() - origin, normal) / facing;
  // An overlay's line has no eye, so a plane on either side of it is fine.
  if (throughEye && along <= 0) return false;
  const Vector3 local = t.InverseTransformPoint(origin + direction * along);
  localPoint = {local.x, local.y};
  return true;
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
  Vector2 local;
  // The result must be tested first: a failed conversion leaves (0, 0), which a rect with a
  // centred pivot contains.
  return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) && rect.rect().Contains(local);
}

}  // namespace deepcast::RectTransformUtility
