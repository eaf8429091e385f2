#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace deepcast {

float Slider::Clean(float v) const {
  const float lo = Mathf::Min(minValue, maxValue);
  const float hi = Mathf::Max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::value() const { return Clean(value_); }

bool Slider::Set(float v, bool notify) {
  const float next = Clean(v);
  const bool changed = next != value();
  value_ = next;
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(next);
  return changed;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

float Slider::normalizedValue() const { return Mathf::InverseLerp(minValue, maxValue, value()); }

void Slider::SetNormalizedValue(float t) { SetValue(Mathf::Lerp(minValue, maxValue, t)); }

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = t;
  }
  if (RectTransform* handle = handleRect.get()) {
    handle->anchorMin.x = t;
    handle->anchorMax.x = t;
  }
}

void Slider::FollowPointer(Vector2 screenPoint) {
  if (!IsInteractable()) return;
  const RectTransform* area = nullptr;
  if (const RectTransform* handle = handleRect.get()) {
    if (Transform* parent = handle->transform().parent()) area = parent->sceneObject().GetComponent<RectTransform>();
  }
  if (!area) area = GetComponent<RectTransform>();
  if (!area) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*area, screenPoint, nullptr, local)) return;
  const Rect r = area->rect();
  if (r.width <= 0) return;
  SetNormalizedValue((local.x - r.xMin()) / r.width);
}

void Slider::OnPointerDown(const PointerEventData& eventData) { FollowPointer(eventData.position); }

void Slider::OnDrag(const PointerEventData& eventData) { FollowPointer(eventData.position); }

}  // namespace deepcast
