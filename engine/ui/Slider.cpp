/*
 * Keeps a slider's value within its limits, shows it through the anchors of the fill and handle,
 * and turns pointer input back into a value. Pointer positions pass through FollowPointer() and
 * the normalised value to Set(), which stores, redraws and then notifies. A whole-number slider
 * with two positions acts as a switch, flipped by a tap or dragged.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace deepcast {

float Slider::Clean(float v) const {
  // The limits may be given in either order.
  const float lo = Mathf::Min(minValue, maxValue);
  const float hi = Mathf::Max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

// Cleaned on reading too, so limits changed after the value was stored still apply.
float Slider::value() const { return Clean(value_); }

bool Slider::Set(float v, bool notify) {
  const float next = Clean(v);
  const bool changed = next != value();
  value_ = next;
  UpdateVisuals();
  // Listeners run last, when value() and the visuals already show the new value.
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
    // Moved back by its own width's share, so at either end its edge meets the track's.
    const float shift = (0.5f - t) * handle->sizeDelta.x;
    const Vector2 at = handle->anchoredPosition();
    if (at.x != shift) handle->SetAnchoredPosition({shift, at.y});
  }
}

bool Slider::isSwitch() const { return wholeNumbers && Mathf::Abs(maxValue - minValue) == 1.0f; }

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
  // The track is the handle's parent when that has a RectTransform, otherwise the slider's own
  // rect.
  const Rect r = area->rect();
  // The handle's centre travels the track less the handle's width.
  const float handleWidth = handleRect ? Mathf::Clamp(handleRect->sizeDelta.x, 0.0f, r.width) : 0.0f;
  const float travel = r.width - handleWidth;
  // A handle as wide as the track leaves no travel to divide by.
  if (travel <= 0) return;
  // On a 400 wide track with a 40 wide handle, a point 200 from the left gives (200 - 20) / 360 =
  // 0.5. Points past the ends are held to the limits by Clean().
  SetNormalizedValue((local.x - r.xMin() - 0.5f * handleWidth) / travel);
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
  dragged_ = false;
  // A switch waits for the tap to end (it flips) or for a drag (it follows the finger).
  if (!isSwitch()) FollowPointer(eventData.position);
}

void Slider::OnDrag(const PointerEventData& eventData) {
  // A drag event without movement must not set dragged_, or the tap would no longer flip a switch.
  if (eventData.delta.x == 0 && eventData.delta.y == 0) return;
  dragged_ = true;
  FollowPointer(eventData.position);
}

void Slider::OnPointerClick(const PointerEventData&) {
  // A drag that ends on the slider can arrive as a click as well; dragged_ keeps it from flipping
  // the switch the finger has just set.
  if (!isSwitch() || dragged_ || !IsInteractable()) return;
  SetValue(value() == maxValue ? minValue : maxValue);
}

}  // namespace deepcast
