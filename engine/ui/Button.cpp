/*
 * Clicks and direct presses go through one interactability check, while the held flag follows
 * pointer down and up.
 */
#include "engine/ui/Button.h"

namespace deepcast {

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerDown(const PointerEventData&) { pressed_ = IsInteractable(); }

void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) { Press(); }

}  // namespace deepcast
