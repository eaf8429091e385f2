#pragma once
// Laying an interface out so it holds on every screen shape: helpers that pin elements to their
// parent's edges and corners, a safe area to put edge-anchored elements in, and the questions a
// layout check asks (does a label's text fit, do two things overlap, is something on screen).
//
// The usual recipe for a widget: make it a child of the canvas's SafeArea (so it keeps clear of
// the screen's edges, notches and rounded corners), place it with Pin (a corner or an edge, an
// offset inwards, a size) or Span (stretched between two edges with insets), and give its labels
// boxes that their text may wrap and shrink into (Text::wrap, Text::minFontSize; TextLayout fits
// them). With the canvas in CanvasScaleMode::Expand the 1080 x 1920 reference always fits on the
// screen, so a layout that fits the reference fits every shape.
#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"
#include "engine/ui/RectTransform.h"

namespace deepcast {

class Text;

namespace Layout {

// Anchor and pivot points of a parent's rect (x right, y up, 0..1).
inline constexpr Vector2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1};
inline constexpr Vector2 kLeft{0, 0.5f}, kCentre{0.5f, 0.5f}, kRight{1, 0.5f};
inline constexpr Vector2 kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};

// Puts the element's `at` point (a corner, an edge's middle or the centre) on the same point of
// its parent, moved by `inward` canvas units towards the parent's middle (x from a left point to
// the right, from a right point to the left; y from a top point down, from a bottom point up; at
// a middle, plain x right and y up), at `size`.
void Pin(RectTransform& element, Vector2 at, Vector2 inward, Vector2 size);
// Stretches the element between its parent's left and right edges, `left` and `right` units in
// from them, at `height`, with its `at` point (kTop, kCentre or kBottom row) `inward` units in
// from that edge of the parent.
void SpanWidth(RectTransform& element, Vector2 at, float inward, float height, float left, float right);
// The general form: the element's lower-left corner `offsetMin` from its anchorMin point and its
// upper-right corner `offsetMax` from its anchorMax point (canvas units, y up), pivot `pivot`. A
// money label from 100 units in from the left edge to 145 short of the middle:
//   Edges(label, {0, 1}, {0.5f, 1}, {100, -110}, {-145, 0}, {0, 0.5f})
void Edges(RectTransform& element, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax,
           Vector2 pivot = {0.5f, 0.5f});
// The element covers the parent less these insets (canvas units).
struct Insets {
  float left = 0, top = 0, right = 0, bottom = 0;
};
void Fill(RectTransform& element, const Insets& insets);

// Screen rects (pixels, y down).
bool Overlap(const Rect& a, const Rect& b);
bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f);
// The element's rect on screen, or nothing when it is not on a canvas.
std::optional<Rect> ScreenRectOf(const RectTransform& element);

}  // namespace Layout

// Fills its parent (the canvas) less the screen's safe area and a margin of its own, so what is
// pinned to its edges never sits under a notch, a rounded corner or the gesture bar, nor touches
// the glass edge. Kept up to date in the late update, before the interface is laid out.
class SafeArea : public Component {
 public:
  float margin = 28.0f;  // canvas units on every side, beyond the screen's own safe-area insets
  void Awake() override { Apply(); }
  void LateUpdate() override { Apply(); }
  void Apply();
};

}  // namespace deepcast
