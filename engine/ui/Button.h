#pragma once
// A button: onClick is raised when a pointer goes down and up on it, while it is interactable.
#include "engine/core/Event.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Selectable.h"

namespace deepcast {

class Button : public Selectable, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  Event<> onClick;

  // Raises onClick as a click would, if the button is interactable.
  void Press();
  // A pointer is held on the button (drawing shows it pressed).
  bool pressed() const { return pressed_; }

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void OnPointerClick(const PointerEventData& eventData) override;
  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace deepcast
