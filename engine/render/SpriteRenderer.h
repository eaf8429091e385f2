#pragma once
// A flat tinted shape in the object's xy plane, centred on the object. The shape is drawn from
// code (no image files): a rectangle, a disc, or a vertical gradient from `color` to `gradientEnd`.
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/Renderer.h"

namespace deepcast {

// Glow: an ellipse of `color` at its centre fading to clear at its edge (a pool of light, a halo).
enum class SpriteShape { Rect, Circle, Gradient, RoundedRect, Triangle, Glow };

class SpriteRenderer : public Renderer {
 public:
  Color color = Color::white();  // tint; multiplied with the material colour when drawn
  Vector2 size{1, 1};            // local units, before the transform's scale
  SpriteShape shape = SpriteShape::Rect;
  Color gradientEnd = Color::black();  // Gradient only: the colour at the bottom edge
  bool flipX = false;
  bool flipY = false;

  Bounds bounds() const override;
};

}  // namespace deepcast
