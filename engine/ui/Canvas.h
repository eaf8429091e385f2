#pragma once
// The root of an interface tree. Layouts are authored on a 1080 × 1920 portrait reference canvas;
// the canvas scales that to the screen, matching the screen's height by default so the whole
// portrait layout stays visible on any window (a wider window shows more canvas at the sides).
//
// Canvas units: origin at the canvas's bottom-left corner, y up. Screen pixels: origin top-left,
// y down. The canvas object should sit at the root of the scene: the canvas drives its own pose.
//   overlay: the interface's world is the screen itself, in pixels with y up, so the canvas
//            stands at the screen's centre scaled by scaleFactor;
//   camera:  the canvas faces worldCamera planeDistance units in front of it and fills its view.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"

namespace deepcast {

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };
// How the reference canvas is scaled to the screen:
//   MatchWidthOrHeight: by the screen's width, its height or a blend of the two (matchWidthOrHeight);
//   Expand: by whichever side is tighter, so the whole reference canvas lies on every screen and
//           the canvas only ever grows beyond it (taller on a long phone, wider on a tablet or in
//           landscape). A layout made for the reference then fits any shape; edge anchors spread it.
enum class CanvasScaleMode { MatchWidthOrHeight, Expand };

class Canvas : public Component {
 public:
  static constexpr Vector2 kReferenceResolution{1080, 1920};

  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;      // camera mode only; without one the canvas draws as an overlay
  float planeDistance = 10.0f;  // camera mode: world units in front of the camera
  int sortingOrder = 0;         // higher canvases draw over lower ones and are hit first
  Vector2 referenceResolution = kReferenceResolution;
  // 0 matches the screen's width, 1 its height; between the two, a blend in log space.
  float matchWidthOrHeight = 1.0f;
  CanvasScaleMode scaleMode = CanvasScaleMode::MatchWidthOrHeight;

  void Awake() override;
  void OnEnable() override;

  // Screen pixels per canvas unit.
  float scaleFactor() const;
  static float ScaleFactorFor(Vector2 reference, float match,
                              CanvasScaleMode mode = CanvasScaleMode::MatchWidthOrHeight);
  // The canvas's size in canvas units: the screen divided by scaleFactor.
  Vector2 size() const;

  Vector2 CanvasToScreen(Vector2 canvasPoint) const;
  Vector2 ScreenToCanvas(Vector2 screenPoint) const;
  // The reference canvas lies centred on the real one; points on it are top-left, y down.
  Vector2 ReferenceToScreen(Vector2 referencePoint) const;
  Vector2 ScreenToReference(Vector2 screenPoint) const;
  // The same for a canvas of the given settings, for callers that have no canvas at hand.
  static Vector2 ReferenceToScreen(Vector2 referencePoint, Vector2 reference, float match,
                                   CanvasScaleMode mode = CanvasScaleMode::MatchWidthOrHeight);
  static Vector2 ScreenToReference(Vector2 screenPoint, Vector2 reference, float match,
                                   CanvasScaleMode mode = CanvasScaleMode::MatchWidthOrHeight);

  // The camera that sees this canvas, or null when it draws as an overlay.
  Camera* EffectiveCamera() const;
  bool isRootCanvas() const;
  // Sets the canvas's pose from the screen size (and the camera).
  void Refresh() const;
  // The line through a screen point in the interface's world: the camera's ray, or for an
  // overlay a line along +z through the pixel. False when there is no line to follow.
  bool ScreenRay(Vector2 screenPoint, Vector3& origin, Vector3& direction) const;
};

}  // namespace deepcast
