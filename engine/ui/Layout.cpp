/*
 * Turns corner, edge and inset placements into a RectTransform's anchors, pivot, size and
 * position, written through one shared helper, and compares finished screen rects. SafeArea
 * converts the screen's pixel insets to canvas units and hands them to Fill. Anchors are fractions
 * of the parent, so a placement follows the parent's size.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Canvas.h"

namespace deepcast::Layout {
namespace {

// +1 where moving inwards from a point at `a` (0..1) goes the positive way, -1 the negative way.
float InwardSign(float a) { return a > 0.75f ? -1.0f : 1.0f; }

void SetIfChanged(RectTransform& e, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 sizeDelta,
                  Vector2 position) {
  e.anchorMin = anchorMin;
  e.anchorMax = anchorMax;
  e.pivot = pivot;
  e.sizeDelta = sizeDelta;
  // Reading anchoredPosition() syncs the element, so the four fields above must already hold their
  // new values.
  if (e.anchoredPosition() != position) e.SetAnchoredPosition(position);
}

}  // namespace

void Pin(RectTransform& element, Vector2 at, Vector2 inward, Vector2 size) {
  // Pinned at (1, 1) with inward (20, 30), the offset is (-20, -30); an axis at exactly 0.5 keeps
  // the sign given.
  const Vector2 offset(at.x == 0.5f ? inward.x : inward.x * InwardSign(at.x),
                       at.y == 0.5f ? inward.y : inward.y * InwardSign(at.y));
  SetIfChanged(element, at, at, at, size, offset);
}

void SpanWidth(RectTransform& element, Vector2 at, float inward, float height, float left, float right) {
  const float y = at.y == 0.5f ? inward : inward * InwardSign(at.y);
  // Stretched across: the width is the parent's less both insets; the pivot's x sits halfway
  // between the insets' ends.
  SetIfChanged(element, {0, at.y}, {1, at.y}, {0.5f, at.y}, {-(left + right), height}, {0.5f * (left - right), y});
}

void Edges(RectTransform& element, Vector2 anchorMin, Vector2 anchorMax, Vector2 offsetMin, Vector2 offsetMax,
           Vector2 pivot) {
  // Under stretched anchors the size may be negative: offsets (100, -110) and (-145, 0) give
  // (-245, 110), which at pivot (0, 0.5) puts the position at (100, -55).
  const Vector2 size = offsetMax - offsetMin;
  SetIfChanged(element, anchorMin, anchorMax, pivot, size, offsetMin + Vector2(size.x * pivot.x, size.y * pivot.y));
}

void Fill(RectTransform& element, const Insets& insets) {
  // Unequal insets move the centre by half their difference: top 50 and bottom 10 shift it 20
  // down.
  SetIfChanged(element, {0, 0}, {1, 1}, {0.5f, 0.5f}, {-(insets.left + insets.right), -(insets.top + insets.bottom)},
               {0.5f * (insets.left - insets.right), 0.5f * (insets.bottom - insets.top)});
}

bool Overlap(const Rect& a, const Rect& b) {
  // Strict comparisons leave rects that merely touch apart, and an empty rect overlaps nothing,
  // even inside another.
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax() && a.width > 0 &&
         a.height > 0 && b.width > 0 && b.height > 0;
}

bool Inside(const Rect& inner, const Rect& outer, float slack) {
  return inner.xMin() >= outer.xMin() - slack && inner.yMin() >= outer.yMin() - slack &&
         inner.xMax() <= outer.xMax() + slack && inner.yMax() <= outer.yMax() + slack;
}

std::optional<Rect> ScreenRectOf(const RectTransform& element) {
  // ScreenRect() returns a rect without a canvas too, so the absence has to be caught here.
  if (!element.RootCanvas()) return std::nullopt;
  return element.ScreenRect();
}

}  // namespace deepcast::Layout

namespace deepcast {

void SafeArea::Apply() {
  auto* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Canvas* canvas = rt->RootCanvas();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  const Screen::Insets s = Screen::safeAreaInsets();
  // At scale 2 a 90 pixel inset becomes 45 units, 73 with the default margin; a scale of zero
  // leaves just the margin.
  auto side = [&](int pixels) { return margin + (scale > 0 ? static_cast<float>(pixels) / scale : 0.0f); };
  Layout::Fill(*rt, {side(s.left), side(s.top), side(s.right), side(s.bottom)});
}

}  // namespace deepcast
