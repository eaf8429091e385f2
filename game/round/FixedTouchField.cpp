#include "game/round/FixedTouchField.h"

#include "engine/core/Assert.h"
#include "engine/core/Time.h"
#include "engine/platform/Input.h"
#include "engine/ui/RectTransformUtility.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"

namespace deepcast {
namespace {
constexpr float kStepsPerSecond = 50.0f;  // hookMoveSpeed is tuned per 0.02 s step
constexpr float kVerticalShare = 0.5f;    // the hook steers up and down at half speed
}  // namespace

bool FixedTouchField::ToCanvas(Vector2 screenPoint, Vector2& local) const {
  local = Vector2::zero();
  if (!canvas) return false;
  return RectTransformUtility::ScreenPointToLocalPointInRectangle(*canvas, screenPoint, newCamera.get(), local);
}

void FixedTouchField::Place(const Ref<SceneObject>& element, Vector2 p) {
  if (element) element->transform().SetLocalPosition(Vector3(p.x, p.y, 0.0f));
}

void FixedTouchField::OnPointerDown(const PointerEventData& eventData) {
  Pressed = true;
  PointerOld = eventData.position;
  if (logic && logic->enablePulling) logic->StartPull();
  // No joystick unless this press finds reeling under way (a press in the air only marks the finger).
  if (!FishingLogic::instance || !FishingLogic::instance->pulling) return;

  Vector2 p;
  if (ToCanvas(Input::mousePosition(), p)) Place(joystick_Background, p);
  Place(joystick_Handle, p);
  if (joystick_Background) joystick_Background->SetActive(true);
  if (joystick_Handle) joystick_Handle->SetActive(true);
  touchStartPoint = p;
}

void FixedTouchField::OnPointerUp(const PointerEventData&) {
  Pressed = false;
  HideJoystick();
}

void FixedTouchField::HideJoystick() {
  if (joystick_Background) joystick_Background->SetActive(false);
  if (joystick_Handle) joystick_Handle->SetActive(false);
}

void FixedTouchField::UpgradeHookMoveSpeed(float value) { hookMoveSpeed += value; }

void FixedTouchField::Start() {
  CheckWired("[FixedTouchField]", name(),
             {{"hook", bool(hook)}, {"logic", bool(logic)}, {"canvas", bool(canvas)}, {"newCamera", bool(newCamera)}});
}

void FixedTouchField::FixedUpdate() {
  if (!Pressed) {
    TouchDist = Vector2::zero();
    return;
  }
  const Vector2 m = Input::mousePosition();
  TouchDist = m - PointerOld;
  PointerOld = m;

  // A point that does not convert keeps the joystick on the last one that did.
  Vector2 q;
  if (ToCanvas(m, q)) {
    currentTouchPoint = q;
  } else {
    q = currentTouchPoint;
  }
  joystickDir = q - touchStartPoint;
  const float dist = (touchStartPoint - q).magnitude();
  const float clamp = static_cast<float>(clampDist);
  if (dist > clamp) {
    Place(joystick_Handle, touchStartPoint + joystickDir / ((dist - clamp) / clamp + 1.0f));
  } else {
    Place(joystick_Handle, currentTouchPoint);
  }

  if (!FishingLogic::instance || !FishingLogic::instance->pulling) return;
  if (!FishingHook::instance || !FishingHook::instance->inTheOcean || !hook) return;
  // Only the direction counts: any deflection steers at full speed.
  const Vector2 d = joystickDir.normalized();
  const float k = hookMoveSpeed * Time::fixedDeltaTime() * kStepsPerSecond;
  hook->Translate(hook->TransformDirection(Vector3(d.x * k, d.y * kVerticalShare * k, 0.0f)));
}

}  // namespace deepcast
