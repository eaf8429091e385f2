#pragma once
// The eye the world is drawn from. In the side view it sits at negative z looking along +z at the
// sea plane z = 0. Screen points are pixels with the origin at the top left and y down, the way
// Input reports pointers; their z is the distance in front of the camera along its view.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace deepcast {

class Camera : public Component {
 public:
  static constexpr const char* kMainCameraTag = "MainCamera";

  int cullingMask = ~0;       // one bit per layer; all layers by default
  float fieldOfView = 60.0f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units, orthographic only
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
  float depth = 0;  // cameras draw in rising depth order
  // The pixel size drawn to; zero means the screen's size.
  Vector2 viewportSize{0, 0};

  // The first enabled camera tagged "MainCamera", else the first enabled camera; null without one.
  static Camera* main();
  // The same, among the cameras of `engine` (engine code asks its own engine).
  static Camera* MainOf(const Engine& engine);
  static std::vector<Camera*> allCameras();

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  bool DrawsLayer(int layer) const { return layer >= 0 && layer < 32 && (cullingMask & (1 << layer)) != 0; }

  // A point behind the camera gets a negative z (and a mirrored x, y), which the caller can test.
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  // The ray from the eye through a screen point (direction normalised).
  void ScreenPointToRay(const Vector2& screen, Vector3& origin, Vector3& direction) const;

 private:
  // Pixels per world unit at distance 1 (perspective) or everywhere (orthographic).
  float PixelScale() const;
};

}  // namespace deepcast
