/*
 * Runs the stage challenges from setup to payout, keeping its progress in the preference store.
 * Start builds the challenge for the stored stage and then brings back any clear whose panel was
 * left open. A met goal leads the challenge to ShowChallengeSuccessPanel, which stores the reward;
 * CloseChallengeSuccessPanel moves the stage on, pays, and builds the next challenge. The stage
 * number changes only at that close or at a reset, so until then the store still names the cleared
 * stage.
 */
#include "game/progress/ChallengeManager.h"

#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/math/Saturating.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "game/progress/DataManager.h"
#include "game/progress/Upgrades.h"
#include "game/round/FishingHook.h"
#include "game/round/ServiceLinks.h"
#include "game/sea/Fish.h"

namespace deepcast {

namespace {
constexpr const char* kStageName = "Stage";
constexpr const char* kOutlineColor = "_Outline_Color";
// The marker outline pulses towards a warm orange (255, 178, 6) and fades, once a second.
constexpr Color kOutlinePulse{1.0f, 0.69803923f, 0.023529412f, 0.0f};
constexpr float kOutlinePulseSeconds = 1.0f;
constexpr int kDeveloperMoney = 1000;
}  // namespace

void ChallengeManager::Awake() {
  instance = this;
  PreferenceStore& prefs = PreferenceStore::Current();
  // The key marks that stage 0 has been reported as cleared, so later starts do not report it
  // again.
  if (!prefs.HasKey(kClearZero)) {
    GameServices::ClearStage(0, kStageName);
    prefs.SetInt(kClearZero, 1);
  }
  // The stage has to exist before Start, where GenerateNewChallenge reads it to choose the
  // challenge.
  if (!prefs.HasKey(kChallengeNum)) prefs.SetInt(kChallengeNum, 1);
  prefs.Save();
}

void ChallengeManager::Start() {
  challengeList.push_back(std::make_shared<CatchTarget>());
  // Comes before RestoreWaitingClear, which gives up when there is no current challenge.
  GenerateNewChallenge();
  RestoreWaitingClear();
  if (outlineMat) {
    Tween::BlendableColor(outlineMat, kOutlineColor, kOutlinePulse, kOutlinePulseSeconds)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .SetLink(sceneObject());
  }
}

void ChallengeManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ChallengeManager::Update() {
  // Developer keys, in this order when several go down in one frame.
  if (Input::GetKeyDown(KeyCode::Alpha1) && currentChallenge) currentChallenge->ChallengeSuccess();
  if (Input::GetKeyDown(KeyCode::Alpha2) && FishingHook::instance) FishingHook::instance->GetMoney(kDeveloperMoney);
  if (Input::GetKeyDown(KeyCode::Alpha3)) ResetValues();
  if (Input::GetKeyDown(KeyCode::Alpha5) && Upgrades::instance) Upgrades::instance->UpgradeHookMaxCountFree();
  if (Input::GetKeyDown(KeyCode::Alpha6) && DataManager::instance) DataManager::instance->ResetSaveData();
}

void ChallengeManager::GenerateNewChallenge() {
  if (fishObectParent) {
    // The previous model; one already on its way out (two challenges in one frame) is skipped.
    SceneObject& anchor = fishObectParent->sceneObject();
    for (Fish* f : anchor.GetComponentsInChildren<Fish>(true)) {
      SceneObject& model = f->sceneObject();
      // The anchor is skipped because the search can return a fish on the anchor itself, and
      // destroying that would take away the place for later models. The loop stops after one
      // model.
      if (&model == &anchor || model.destroyRequested()) continue;
      Destroy(&model);
      break;
    }
  }
  // Hidden before the new challenge is set up, since CatchAnyTarget shows it again in its
  // SetChallengeInit.
  if (catchAnyTargetImage) catchAnyTargetImage->SetActive(false);

  PreferenceStore& prefs = PreferenceStore::Current();
  const int stage = prefs.GetInt(kChallengeNum);
  // With 30 templates, stage 30 is the last with a target species and stage 31 asks for any fish.
  // Stages past the list do not advance, so the any-fish challenge repeats.
  if (stage > static_cast<int>(fishList2.size())) {
    currentChallenge = std::make_shared<CatchAnyTarget>();
  } else {
    currentChallenge = std::make_shared<CatchTarget>();
  }
  currentChallenge->SetChallengeInit();
  Log::Info("Current Stage : {}", prefs.GetInt(kChallengeNum));
}

void ChallengeManager::RestoreWaitingClear() {
  PreferenceStore& prefs = PreferenceStore::Current();
  if (!prefs.HasKey(kChallengeSuccessReward) || !currentChallenge) return;
  const int reward = prefs.GetInt(kChallengeSuccessReward);
  Log::Info("[ChallengeManager] A cleared challenge was not closed before the game ended; its reward {} waits again",
            reward);
  // The stage is the cleared one, set up afresh: as at its success, its markers go and the panel
  // shows its model.
  currentChallenge->DeleteParticle();
  // The cast gives null for a catch-any challenge, and the panel then shows its picture instead of
  // a model.
  auto* target = dynamic_cast<CatchTarget*>(currentChallenge.get());
  ShowChallengeSuccessPanel(reward, target ? target->fishObject.get() : nullptr);
}

void ChallengeManager::ShowChallengeSuccessPanel(int reward, SceneObject* model) {
  // One clear can come through here twice, from ChallengeSuccess and from CheckingChallengeClear.
  // The reward is assigned, not added, so the close still pays it once.
  currentReward = reward;
  PreferenceStore& prefs = PreferenceStore::Current();
  prefs.SetInt(kChallengeSuccessReward, reward);
  prefs.Save();
  if (tapToStartText) tapToStartText->SetActive(false);
  if (currentChallengeImage) currentChallengeImage->SetActive(false);
  if (upgradeButton) upgradeButton->SetActive(false);
  if (rewardText) rewardText->text = "+" + std::to_string(reward);

  if (model) {
    // Removes the copy from an earlier showing, so a repeated call leaves one model on the panel.
    if (fishObject) Destroy(fishObject.get());
    if (challengeSuccess_CatchAnyTargetImage) challengeSuccess_CatchAnyTargetImage->SetActive(false);
    // The panel gets its own copy, because the challenge's model is destroyed when the next
    // challenge is generated.
    fishObject = Instantiate(*model, challengeSuccess_TargetTransform.get());
  } else if (challengeSuccess_CatchAnyTargetImage) {
    challengeSuccess_CatchAnyTargetImage->SetActive(true);
  }

  if (challengeSuccessPanel) challengeSuccessPanel->SetActive(true);
  challengeSuccessPanelOn = true;
}

void ChallengeManager::CloseChallengeSuccessPanel() {
  // A panel that is not up has nothing to pay: a second close must not pay twice.
  if (!challengeSuccessPanelOn) return;
  PreferenceStore& prefs = PreferenceStore::Current();
  // Only a species challenge moves the stage on; the saturating add holds the number at its
  // maximum instead of wrapping.
  if (currentChallenge && currentChallenge->GetChallengeType() == challengeType::catchTarget) {
    prefs.SetInt(kChallengeNum, SaturatingAdd(prefs.GetInt(kChallengeNum), 1));
  }
  // The clear is spent with the same write that moves the stage on.
  prefs.DeleteKey(kChallengeSuccessReward);
  prefs.Save();
  if (FishingHook::instance) {
    FishingHook::instance->GetMoney(currentReward);
    // The reward is kept as soon as it is paid, as the stage is.
    if (DataManager::instance) DataManager::instance->SaveProgress();
  } else {
    Log::Warning("[ChallengeManager] There is no wallet to pay the reward {} into", currentReward);
  }
  if (fishObject) Destroy(fishObject.get());

  if (tapToStartText) tapToStartText->SetActive(true);
  if (currentChallengeImage) currentChallengeImage->SetActive(true);
  if (upgradeButton) upgradeButton->SetActive(true);
  if (challengeSuccessPanel) challengeSuccessPanel->SetActive(false);

  // Runs after the stage was stored above, so it builds the challenge for the new stage.
  GenerateNewChallenge();
  challengeSuccessPanelOn = false;
}

void ChallengeManager::ResetValues() {
  PreferenceStore& prefs = PreferenceStore::Current();
  prefs.SetInt(kChallengeNum, 1);
  prefs.SetInt(kCurrentCatchCount, 0);
  prefs.Save();
  // The markers are listed only in the challenge that made them, so they must go before
  // GenerateNewChallenge replaces it.
  if (currentChallenge) currentChallenge->DeleteParticle();
  GenerateNewChallenge();
  // Pays in the negative of the balance, so 250 becomes 250 - 250 = 0.
  if (FishingHook* wallet = FishingHook::instance) wallet->GetMoney(-wallet->money);
}

void ChallengeManager::NextStage() {
  // Reports the current number before raising it. This counter is separate from the stored stage
  // that selects challenges.
  GameServices::ClearStage(stageNum, kStageName);
  stageNum = SaturatingAdd(stageNum, 1);
}

void ChallengeManager::ChallengeChange() {
  // Sets the running challenge up again from the stored values, without replacing the object or
  // moving the stage.
  if (currentChallenge) currentChallenge->SetChallengeInit();
}

}  // namespace deepcast
