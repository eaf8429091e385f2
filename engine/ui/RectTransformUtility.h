#pragma once
// Conversions between screen points and interface rectangles.
#include "engine/math/Vector2.h"

namespace deepcast {

class Camera;
class RectTransform;

namespace RectTransformUtility {

// The screen point (pixels, top-left, y down) in `rect`'s local coordinates: relative to its pivot,
// y up, in canvas units before its scale. False, with localPoint set to (0, 0), when the point
// cannot be projected onto the rect's plane: the plane is edge-on to the line of sight, lies
// behind the camera, or the rect is scaled to nothing.
// The canvas the rect is drawn on knows the camera that sees it, and that camera is the one
// that counts; `camera` is taken for the call shape and is not needed.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, const Camera* camera,
                                        Vector2& localPoint);

bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera = nullptr);

}  // namespace RectTransformUtility
}  // namespace deepcast
