/*
 * Combines a graphic's own colour with its groups' fade and tests pointer hits by rectangle;
 * without a RectTransform there is no hit, and raycastTarget is not consulted here.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace deepcast {

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::GroupAlpha(sceneObject()); }

Color Graphic::EffectiveColor() const { return {color.r, color.g, color.b, EffectiveAlpha()}; }

bool Graphic::Raycast(Vector2 screenPoint) const {
  const RectTransform* rt = GetComponent<RectTransform>();
  return rt && RectTransformUtility::RectangleContainsScreenPoint(*rt, screenPoint);
}

}  // namespace deepcast
