/*
 * Turns canvas settings and the current screen size into one scale factor, and derives the canvas
 * size, the point conversions and the root pose from it. Sizes and conversions are worked out on
 * each call, so they follow a resized screen at once; the pose follows only when Refresh runs,
 * which ScreenRay does first. Two kinds of points are served: canvas points count from the
 * bottom-left with y up, reference points from the top-left with y down.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/InputSystem.h"
#include "engine/platform/Screen.h"
#include "engine/ui/UISystem.h"

namespace deepcast {
namespace {

Vector2 ScreenSize() { return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

void SetPoseIfChanged(Transform& t, const Vector3& position, const Quaternion& rotation, float scale) {
  // Writing an unchanged pose would still bump the pose version that physics watches.
  if (t.localPosition() != position) t.SetLocalPosition(position);
  if (t.localRotation() != rotation) t.SetLocalRotation(rotation);
  const Vector3 s(scale, scale, scale);
  if (t.localScale() != s) t.SetLocalScale(s);
}

}  // namespace

namespace {
// Routing needs the frame's pointer events moved in before it runs.
void EnsureSystems(Engine& engine) {
  engine.System<InputSystem>();
  engine.System<UISystem>();
}
}  // namespace

void Canvas::Awake() { EnsureSystems(engine()); }
void Canvas::OnEnable() { EnsureSystems(engine()); }

float Canvas::ScaleFactorFor(Vector2 reference, float match, CanvasScaleMode mode) {
  const Vector2 screen = ScreenSize();
  if (reference.x <= 0 || reference.y <= 0) return 1.0f;
  // A 1080 × 2400 screen and a 1080 × 1920 reference give min(1, 1.25) = 1, so the canvas grows to
  // 2400 units high.
  if (mode == CanvasScaleMode::Expand) return Mathf::Min(screen.x / reference.x, screen.y / reference.y);
  // Asked for many times a frame with the same few settings: the last answer is kept.
  struct Last {
    Vector2 screen, reference;
    float match;
    float factor;
  };
  // The screen size of -1 stands for no real size, so the first call computes; each thread keeps
  // its own entry and needs no lock.
  static thread_local Last last{{-1, -1}, {}, 0, 1};
  if (last.screen == screen && last.reference == reference && last.match == match) return last.factor;
  // A blend in log space treats doubling one side like halving the other.
  const float byWidth = std::log2(screen.x / reference.x);
  const float byHeight = std::log2(screen.y / reference.y);
  // Against 1080 × 1920, a 2160 × 1920 screen has logs 1 and 0; a match of 0.5 blends them to 0.5,
  // a factor of about 1.41.
  last = {screen, reference, match, std::exp2(Mathf::LerpUnclamped(byWidth, byHeight, Mathf::Clamp01(match)))};
  return last.factor;
}

float Canvas::scaleFactor() const { return ScaleFactorFor(referenceResolution, matchWidthOrHeight, scaleMode); }

Vector2 Canvas::size() const { return ScreenSize() / scaleFactor(); }

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint) const {
  const float s = scaleFactor();
  // Height is subtracted from because y turns over: at scale 2 on a screen 1000 pixels high,
  // canvas (10, 20) lands on pixel (20, 960).
  return {canvasPoint.x * s, static_cast<float>(Screen::height()) - canvasPoint.y * s};
}

Vector2 Canvas::ScreenToCanvas(Vector2 screenPoint) const {
  const float s = scaleFactor();
  return {screenPoint.x / s, (static_cast<float>(Screen::height()) - screenPoint.y) / s};
}

Vector2 Canvas::ReferenceToScreen(Vector2 referencePoint, Vector2 reference, float match, CanvasScaleMode mode) {
  const float s = ScaleFactorFor(reference, match, mode);
  // The reference canvas is centred on the screen; its y runs down like the screen's.
  const Vector2 centre = ScreenSize() * 0.5f;
  // With factor 0.5 on a 1000 × 960 screen, the corner (0, 0) of a 1080 × 1920 reference lands on
  // (230, 0).
  return centre + (referencePoint - reference * 0.5f) * s;
}

Vector2 Canvas::ScreenToReference(Vector2 screenPoint, Vector2 reference, float match, CanvasScaleMode mode) {
  const float s = ScaleFactorFor(reference, match, mode);
  const Vector2 centre = ScreenSize() * 0.5f;
  return reference * 0.5f + (screenPoint - centre) / s;
}

Vector2 Canvas::ReferenceToScreen(Vector2 referencePoint) const {
  return ReferenceToScreen(referencePoint, referenceResolution, matchWidthOrHeight, scaleMode);
}

Vector2 Canvas::ScreenToReference(Vector2 screenPoint) const {
  return ScreenToReference(screenPoint, referenceResolution, matchWidthOrHeight, scaleMode);
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent()) {
    if (t->sceneObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

Camera* Canvas::EffectiveCamera() const {
  return renderMode == CanvasRenderMode::ScreenSpaceCamera ? worldCamera.get() : nullptr;
}

void Canvas::Refresh() const {
  Transform& t = transform();
  const Vector2 half = size() * 0.5f;
  if (const Camera* camera = EffectiveCamera()) {
    const Transform& eye = camera->transform();
    // The height the camera sees at the canvas plane: a 60° view at distance 10 sees about 11.55
    // world units. Dividing by the canvas height gives world units per canvas unit.
    const float worldHeight =
        camera->orthographic ? 2.0f * camera->orthographicSize
                             : 2.0f * std::abs(planeDistance) * std::tan(camera->fieldOfView * 0.5f * Mathf::kDeg2Rad);
    SetPoseIfChanged(t, eye.position() + eye.forward() * planeDistance, eye.rotation(), worldHeight / (half.y * 2));
    return;
  }
  // Half the size times the factor is the screen's centre in pixels: (540, 960) on a 1080 × 1920
  // screen.
  SetPoseIfChanged(t, Vector3(half * scaleFactor()), Quaternion::identity(), scaleFactor());
}

bool Canvas::ScreenRay(Vector2 screenPoint, Vector3& origin, Vector3& direction) const {
  Refresh();
  if (const Camera* camera = EffectiveCamera()) {
    camera->ScreenPointToRay(screenPoint, origin, direction);
    return direction.sqrMagnitude() > 0;
  }
  origin = {screenPoint.x, static_cast<float>(Screen::height()) - screenPoint.y, 0};
  direction = Vector3::forward();
  return true;
}

}  // namespace deepcast
