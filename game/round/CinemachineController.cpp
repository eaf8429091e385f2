/*
 * Steers the two views through the cameras' own fields: FollowHook and FollowPlayer both write the
 * hook camera's priority, so even the return to the pier needs cvc_Hook, and a call whose camera
 * is unwired logs a warning and changes nothing.
 */
#include "game/round/CinemachineController.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"

namespace deepcast {

void CinemachineController::Awake() { instance = this; }

void CinemachineController::Start() {
  CheckWired("[CinemachineController]", name(), {{"cvc_Hook", bool(cvc_Hook)}, {"cvc_Player", bool(cvc_Player)}});
}

void CinemachineController::OnDestroy() {
  // Cleared only by the current holder, so a controller that woke later keeps its registration.
  if (instance == this) instance = nullptr;
}

void CinemachineController::FollowHook() {
  if (!cvc_Hook) {
    Log::Warning("[CinemachineController] no hook camera to show");
    return;
  }
  cvc_Hook->Priority = kHookViewPriority;
}

void CinemachineController::FollowPlayer() {
  if (!cvc_Hook) {
    Log::Warning("[CinemachineController] no hook camera to hand back from");
    return;
  }
  cvc_Hook->Priority = kPlayerViewPriority;
}

void CinemachineController::ChangeFollow(Transform* target) {
  if (!cvc_Hook) {
    Log::Warning("[CinemachineController] no hook camera to retarget");
    return;
  }
  cvc_Hook->Follow = target;
}

void CinemachineController::ChnageOffset(const Vector3& offset) {
  if (!cvc_Player) {
    Log::Warning("[CinemachineController] no player camera to move");
    return;
  }
  cvc_Player->followOffset = offset;
}

}  // namespace deepcast
