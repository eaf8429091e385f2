#pragma once
// The interface's built-in pictures, drawn from code: "circle", "coin", "gear", "finger", "fish",
// "ring", "chevron" (pointing up the box), "glow" (a soft disc fading to clear) and "book". Any
// other name is drawn as a rounded card, so a picture the content names but the
// drawer does not know still shows where it sits.
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/render/DrawBatch.h"

namespace deepcast {

// Maps a point of an element's box (u, v in 0..1 from its bottom-left corner, v up) to screen
// pixels through the box's four projected corners.
struct BoxMap {
  Vector2 bottomLeft, bottomRight, topRight, topLeft;
  float width = 1, height = 1;  // the box's own size, so round things stay round

  Vector2 operator()(float u, float v) const {
    return bottomLeft + (bottomRight - bottomLeft) * u + (topLeft - bottomLeft) * v +
           (topRight - bottomRight - topLeft + bottomLeft) * (u * v);
  }
  // The part of the box from u0 to u1 and v0 to v1, as a box of its own.
  BoxMap Sub(float u0, float v0, float u1, float v1) const;
  float pixelWidth() const { return (bottomRight - bottomLeft).magnitude(); }
  float pixelHeight() const { return (topLeft - bottomLeft).magnitude(); }
};

bool IsBuiltInIcon(std::string_view name);
// Draws the named picture filling the box, tinted by `color`.
void DrawIcon(std::string_view name, const BoxMap& box, const Color& color, DrawBatch& batch);
// A card with rounded corners (radius as a fraction of the box's smaller side).
void DrawRoundedBox(const BoxMap& box, float cornerFraction, const Color& color, DrawBatch& batch);

}  // namespace deepcast
