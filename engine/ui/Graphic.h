#pragma once
// Something drawn on a canvas: the base of images and texts. Only graphics are hit by pointers;
// a button or a touch area needs one on its object or below it (a clear Image will do).
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace deepcast {

class Graphic : public Component {
 public:
  Color color = Color::white();
  bool raycastTarget = true;  // false: pointers pass through it to what lies below

  // color.a times the alpha of the canvas groups above.
  float EffectiveAlpha() const;
  Color EffectiveColor() const;
  // Whether a pointer at this screen point lands on the graphic's rect.
  bool Raycast(Vector2 screenPoint) const;
};

}  // namespace deepcast
