/*
 * Finds the camera to draw from and converts between world space and screen pixels. Both
 * directions share PixelScale and the eye's transform, so they undo each other for points off the
 * eye's plane; ScreenPointToRay is built on the inverse one.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/platform/Screen.h"

namespace deepcast {

Camera* Camera::main() { return Engine::HasCurrent() ? MainOf(Engine::Current()) : nullptr; }

Camera* Camera::MainOf(const Engine& engine) {
  // Asked for several times a frame: walked in place, no list made.
  Camera* first = nullptr;
  // One walk serves both answers: the predicate notes the first camera it meets and accepts only a
  // tagged one.
  Camera* tagged = engine.registry().FindFirst<Camera>(false, [&first](Camera* c) {
    if (!first) first = c;
    return c->sceneObject().CompareTag(kMainCameraTag);
  });
  return tagged ? tagged : first;
}

std::vector<Camera*> Camera::allCameras() {
  if (!Engine::HasCurrent()) return {};
  return Engine::Current().FindObjectsOfType<Camera>();
}

// Each axis falls back to the screen on its own when the viewport is under one pixel there.
int Camera::pixelWidth() const { return viewportSize.x >= 1 ? static_cast<int>(viewportSize.x) : Screen::width(); }
int Camera::pixelHeight() const { return viewportSize.y >= 1 ? static_cast<int>(viewportSize.y) : Screen::height(); }
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

// For a height of 1920, an orthographic size of 5 gives 960 / 5 = 192 pixels per unit, and a 60
// degree view gives 960 / tan(30°), about 1663 at distance 1. The limits on size and angle keep
// the divisors above zero.
float Camera::PixelScale() const {
  const float halfHeight = 0.5f * static_cast<float>(pixelHeight());
  if (orthographic) return halfHeight / Mathf::Max(orthographicSize, Mathf::kEpsilon);
  const float tanHalf = std::tan(Mathf::Clamp(fieldOfView, 1e-3f, 179.0f) * 0.5f * Mathf::kDeg2Rad);
  return halfHeight / tanHalf;
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Transform& eye = transform();
  const Vector3 local = Quaternion::Inverse(eye.rotation()) * (world - eye.position());
  const float scale = PixelScale();
  float sx = local.x * scale, sy = local.y * scale;
  if (!orthographic) {
    // On the eye's own plane there is no projection; keep the point finite rather than dividing by zero.
    const float z = Mathf::Abs(local.z) < Mathf::kEpsilon ? Mathf::kEpsilon : local.z;
    sx /= z;
    sy /= z;
  }
  // Screen y grows downwards, so sy is subtracted. The z returned is the true distance, not the
  // adjusted divisor.
  return {0.5f * static_cast<float>(pixelWidth()) + sx, 0.5f * static_cast<float>(pixelHeight()) - sy, local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  const float scale = PixelScale();
  float lx = (screen.x - 0.5f * static_cast<float>(pixelWidth())) / scale;
  float ly = (0.5f * static_cast<float>(pixelHeight()) - screen.y) / scale;
  // Undoes the perspective divide, so with screen.z = 0 every pixel maps to the eye itself.
  if (!orthographic) {
    lx *= screen.z;
    ly *= screen.z;
  }
  const Transform& eye = transform();
  return eye.position() + eye.rotation() * Vector3(lx, ly, screen.z);
}

void Camera::ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const {
  if (orthographic) {
    // Orthographic rays are parallel: the origin moves with the pixel and the direction stays the
    // same.
    origin = ScreenToWorldPoint(Vector3(screen.x, screen.y, 0));
    direction = transform().forward();
    return;
  }
  origin = transform().position();
  direction = (ScreenToWorldPoint(Vector3(screen.x, screen.y, 1)) - origin).normalized();
}

}  // namespace deepcast
