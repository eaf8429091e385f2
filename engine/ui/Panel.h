#pragma once
// A container: an Image behind a group of widgets. Translucent white until the scene tints it, so
// a panel left untinted is still visible while the layout is being built.
#include "engine/ui/Image.h"

namespace deepcast {

class Panel : public Image {
 public:
  Panel() { color = Color(1, 1, 1, 100.0f / 255.0f); }
};

}  // namespace deepcast
