/*
 * Carries a round from cast to reel-in by trading one flag for another: StartPull turns
 * enablePulling into pulling, which the rod reads each physics step and clears once the hook is
 * home.
 */
#include "game/round/FishingLogic.h"

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "game/round/FishingRod.h"

namespace deepcast {

void FishingLogic::Awake() { instance = this; }

void FishingLogic::Start() {
  CheckWired("[FishingLogic]", name(),
             {{"fishingRod", bool(fishingRod)}, {"hook", bool(hook)}, {"hookRigid", bool(hookRigid)}});
}

void FishingLogic::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FishingLogic::FishingStart() {
  if (!fishingRod) {
    Log::Warning("[FishingLogic] no rod to cast with");
    return;
  }
  if (rodAnimator) rodAnimator->SetTrigger("StartFishing");
  if (startButton) startButton->sceneObject().SetActive(false);
  StartRoutine(fishingRod->ReleaseHook());
}

void FishingLogic::StartPull() {
  // Cleared just below, so further presses do nothing until the flag is set again.
  if (!enablePulling) return;
  pulling = true;
  enablePulling = false;
  if (catchButton) catchButton->SetActive(false);
  // From zero the rod's next step lifts the speed straight to its minimum.
  if (fishingRod) fishingRod->currentPullingForece = 0;
  if (arrow) arrow->SetActive(true);
  if (fishingRodSkinned) fishingRodSkinned->SetBlendShapeWeight(1, 100);
  if (bubbleParticle) bubbleParticle->Stop();
  // Otherwise gravity would work against the speed the rod sets; SellFish restores it.
  if (hookRigid) hookRigid->SetUseGravity(false);
}

void FishingLogic::Catch() {
  if (catchButton) catchButton->SetActive(true);
  StartRoutine(disableSlider());
  // Takes effect at once, so Update stops steering the bar before the delayed slider appears.
  catching = false;
}

Routine FishingLogic::disableSlider() {
  co_await WaitForSeconds{1.0f};
  if (catchSlider) catchSlider->sceneObject().SetActive(true);
}

// Turns the bar's direction only at its ends; in between, at 0.5 for example, the last sign stays.
void FishingLogic::Update() {
  if (!catching || !catchSlider) return;
  const float value = catchSlider->value();
  if (value >= 1.0f) {
    catchBarMoveSpeed = -1.0f;
  } else if (value <= 0.0f) {
    catchBarMoveSpeed = 1.0f;
  }
}

}  // namespace deepcast
