#pragma once
// A slider from minValue at the left to maxValue at the right. A press or a drag puts the value
// under the pointer; onValueChanged is raised only when the value really changes. The handle
// stays wholly inside its track: its centre slides from half its width in from the left end to
// half its width in from the right, and the pointer's value is read the same way.
//
// A switch (whole numbers over a range of one, off and on) flips on a tap anywhere on it, as a
// switch does; dragging it still puts the value under the finger.
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace deepcast {

class RectTransform;

class Slider : public Selectable, public IPointerDownHandler, public IDragHandler, public IPointerClickHandler {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;  // the value snaps to integers (on/off switches)
  Event<float> onValueChanged;
  // Optional parts the slider moves: the fill stretches to the value, the handle sits on it.
  // The handle slides across its parent's rect, or the slider's own rect without a handle.
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;

  float value() const;
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // The value as 0..1 of the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnEnable() override { UpdateVisuals(); }
  void OnPointerDown(const PointerEventData& eventData) override;
  void OnDrag(const PointerEventData& eventData) override;
  void OnPointerClick(const PointerEventData& eventData) override;
  // Whole numbers over a range of exactly one: an on/off switch.
  bool isSwitch() const;

 private:
  float Clean(float v) const;
  bool Set(float v, bool notify);
  void UpdateVisuals();
  void FollowPointer(Vector2 screenPoint);
  float value_ = 0.0f;
  bool dragged_ = false;  // the present press has moved the value by dragging
};

}  // namespace deepcast
