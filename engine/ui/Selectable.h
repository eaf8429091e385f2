#pragma once
// The common part of widgets the player works with (buttons, sliders): they can be switched off
// on their own or by a canvas group above them.
#include "engine/core/Component.h"

namespace deepcast {

class Selectable : public Component {
 public:
  bool interactable = true;

  // Interactable here and in every canvas group above, and active and enabled.
  bool IsInteractable() const;
};

}  // namespace deepcast
