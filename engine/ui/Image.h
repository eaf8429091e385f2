#pragma once
// A picture on the canvas: a named sprite tinted by color, or a plain rectangle of color when the
// sprite name is empty.
#include <string>

#include "engine/ui/Graphic.h"

namespace deepcast {

class Image : public Graphic {
 public:
  std::string sprite;           // resource name; empty draws a solid rectangle
  float fillAmount = 1.0f;      // 0..1 of the width drawn, from the left (bars and timers)
  bool preserveAspect = false;  // fit the sprite inside the rect instead of stretching it
};

}  // namespace deepcast
