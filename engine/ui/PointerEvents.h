#pragma once
// What the interface system hands to a component when a pointer acts on it, and the handler
// interfaces a component implements beside Component to receive it:
//   class FixedTouchField : public Component, public IPointerDownHandler, public IPointerUpHandler
// The system looks for handlers on the object under the pointer and then up its parents, and
// calls every active, enabled handler on the first object that has one.
#include "engine/math/Vector2.h"

namespace deepcast {

class SceneObject;

struct PointerEventData {
  Vector2 position;       // screen pixels, top-left, y down
  Vector2 pressPosition;  // where this pointer went down
  int pointerId = 0;
  SceneObject* pointerPress = nullptr;  // the object that took the press, if any
  Vector2 delta;                        // movement since the last event of this pointer (drags)
  SceneObject* hitObject = nullptr;     // what lies under the pointer now, if anything
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// Up reaches the handler found from the object the pointer went down on, wherever it goes up.
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// A click is a down and an up that both land on the same handler.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// Moves of a held pointer reach the handler found from where it went down.
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& eventData) = 0;
};

}  // namespace deepcast
