#include "game/round/FishingRod.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/PreferenceStore.h"
#include "game/progress/ChallengeManager.h"
#include "game/round/CinemachineController.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"
#include "game/round/FixedTouchField.h"
#include "game/round/ServiceLinks.h"

namespace deepcast {
namespace {
// Within this distance of the tip the hook is home: reloads while reeling, left alone when idle.
constexpr float kHomeDistance = 1.5f;
constexpr float kIdlePullScale = 15.0f;
constexpr float kOutOfWaterBoost = 3.5f;  // a full hook or one out of the water comes up faster
}  // namespace

Vector3 FishingRod::HookPosition() const { return hookRigid->transform().position(); }

Vector3 FishingRod::AimAt(const Ref<Transform>& target) const {
  if (!target) return Vector3::zero();
  return (target->position() - HookPosition()).normalized();
}

bool FishingRod::Wired() const { return hookRigid && pivot && fishingHook && touchField; }

void FishingRod::Start() {
  CheckWired("[FishingRod]", name(),
             {{"hookRigid", bool(hookRigid)},
              {"pivot", bool(pivot)},
              {"fishingHook", bool(fishingHook)},
              {"touchField", bool(touchField)}});
}

Routine FishingRod::ReleaseHook() {
  if (!Wired()) {
    Log::Warning("[FishingRod] the hook, its rigid body, the pivot or the touch field is not wired; no cast");
    co_return;
  }
  // The routine belongs to FishingLogic, so it may outlive this rod.
  const Ref<FishingRod> self(this);
  if (CinemachineController::instance && CinemachineController::instance->cvc_Hook) {
    CinemachineController::instance->cvc_Hook->Priority = CinemachineController::kHookViewPriority;
  }
  if (upgradePanel) upgradePanel->SetActive(false);
  if (upgradeButton) upgradeButton->SetActive(false);
  if (depthText) depthText->SetActive(true);
  hookRigid->SetUseGravity(true);
  GameServices::TryStage(PreferenceStore::Current().GetInt("ChallengeNum", 0), "Stage");
  co_await WaitForSeconds{0.2f};

  if (!self || !Wired()) co_return;
  {
    const Vector3 u = AimAt(throwTarget1);
    hookRigid->SetIsKinematic(false);
    hookRigid->SetVelocity(Vector3::zero());
    hookRigid->SetDrag(0.05f);
    hookRigid->AddForce(Vector3(400.0f * u.x, 400.0f * u.y, 0.0f), ForceMode::Force);
    isStart = true;
    fishingHook->targetHookZoomOffset = 15.0f;
  }
  co_await WaitForSeconds{0.45f};

  if (!self || !Wired()) co_return;
  {
    // Normalised in three dimensions, so an aim point off the plane gives a shorter push.
    const Vector3 u = AimAt(throwTarget2);
    hookRigid->SetIsKinematic(false);
    hookRigid->SetDrag(0.5f);
    hookRigid->AddForce(Vector3(900.0f * u.x, 900.0f * u.y, 0.0f), ForceMode::Force);
  }
}

void FishingRod::FixedUpdate() {
  if (!Wired()) return;  // said once, at Start
  const Vector3 tip = pivot->position();
  const float d = Vector3::Distance(tip, hookRigid->position());
  // The line pulls towards the tip as seen in the sea plane (z = 0), where the hook lives.
  const Vector3 u = (fishingHook->transform().position() - Vector3(tip.x, tip.y, 0.0f)).normalized();

  if (isStart) {
    if (d > maxLine) hookRigid->SetVelocity(-u * lineForce);
  } else if (d > kHomeDistance) {
    hookRigid->AddForce(-u * lineForce * kIdlePullScale, ForceMode::Acceleration);
  }

  FishingLogic* logic = FishingLogic::instance;
  if (!logic || !logic->pulling) return;
  if (d < kHomeDistance) {
    ReloadHook();
    return;
  }
  if (!touchField->Pressed) return;

  const float t = Mathf::Clamp01(pullingSpeed * Time::fixedDeltaTime());
  currentPullingForece = Mathf::Clamp(currentPullingForece + (maxPullingForce - currentPullingForece) * t,
                                      minPullingForce, maxPullingForce);
  float speed = currentPullingForece;
  if (fishingHook->fullHooked || !fishingHook->inTheOcean) speed *= kOutOfWaterBoost;
  hookRigid->SetVelocity(-u * speed);
}

void FishingRod::ReloadHook() {
  isStart = false;
  if (FishingLogic::instance) FishingLogic::instance->pulling = false;
  if (rodAnimator) rodAnimator->SetTrigger("Reload");
  if (fishingHook) fishingHook->SellFish();
  currentpullCount += 1;
  // Stops at the first test that fails, so the ads are asked only when the pacing allows.
  if (GameServices::CheckTime() && currentpullCount >= playAdsPullCount && GameServices::IsInterstitialReady()) {
    StartRoutine(StartIsAd());
  } else {
    TapToStartUIOnOff();
  }
}

Routine FishingRod::StartIsAd() {
  co_await WaitForSeconds{2.0f};
  GameServices::CheckTimeAndShowInterstitial();
  // Reset whether or not an ad was shown: the attempt is what counts.
  currentpullCount = 0;
  TapToStartUIOnOff();
}

void FishingRod::UpgradeLineLength(float value) { maxLine += value; }

void FishingRod::TapToStartUIOnOff() {
  // The challenge's success panel brings its own tap-to-start prompt when it closes.
  if (ChallengeManager::instance && ChallengeManager::instance->challengeSuccessPanelOn) return;
  if (touchToStartPanel) touchToStartPanel->SetActive(!touchToStartPanel->activeSelf());
}

}  // namespace deepcast
