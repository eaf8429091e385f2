#pragma once
// The screen area the player touches during a round. It reports whether a
// finger is down, starts the reel-in on a press in the water, and turns the
// finger's drag into a virtual joystick that steers the hook while reeling.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

namespace deepcast {

class FishingLogic;

class FixedTouchField : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  Vector2 TouchDist;   // screen pixels moved since the last physics step; zero while no finger is down
  Vector2 PointerOld;  // screen pixels, the pointer at the last physics step (or at the press)
  int PointerId = 0;
  bool Pressed = false;  // a finger is down on the field
  Ref<Transform> hook;   // moved by the steering
  Ref<FishingLogic> logic;
  Ref<SceneObject> joystick_Background;
  Ref<SceneObject> joystick_Handle;
  float hookMoveSpeed = 1.0f;  // units per 0.02 s step at full deflection
  Ref<RectTransform> canvas;   // the joystick is placed in this rect's local coordinates
  Ref<Camera> newCamera;       // used for the screen-to-rect conversion

 private:
  Vector2 touchStartPoint;    // canvas units, the joystick's centre
  Vector2 currentTouchPoint;  // canvas units, the finger's last point that converted
  Vector2 joystickDir;        // canvas units, the deflection from the centre

 public:
  int clampDist = 130;  // canvas units the handle may stray from the centre

  void OnPointerDown(const PointerEventData& eventData) override;
  void OnPointerUp(const PointerEventData& eventData) override;
  void HideJoystick();
  void UpgradeHookMoveSpeed(float value);

  void Start() override;
  void FixedUpdate() override;

 private:
  bool ToCanvas(Vector2 screenPoint, Vector2& local) const;
  static void Place(const Ref<SceneObject>& element, Vector2 p);
};

}  // namespace deepcast
