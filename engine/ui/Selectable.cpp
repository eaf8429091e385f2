/*
 * Answers whether a widget accepts input, asking its canvas groups last.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace deepcast {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::GroupInteractable(sceneObject());
}

}  // namespace deepcast
