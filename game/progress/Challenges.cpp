// The two kinds of stage challenge: a number of one species, or a number of any fish.
#include <algorithm>
#include <limits>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/math/Saturating.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/progress/ChallengeManager.h"
#include "game/progress/UIManager.h"
#include "game/progress/Upgrades.h"
#include "game/round/ServiceLinks.h"
#include "game/sea/Fish.h"
#include "game/sea/FishPool.h"
#include "game/sea/TargetMarker.h"

namespace deepcast {

namespace {

constexpr const char* kStageName = "Stage";
// A model wider than this is shrunk to fit the challenge box in the interface.
constexpr float kModelFitWidth = 0.8f;
constexpr int32_t kRewardPerAnyFish = 45;

using CM = ChallengeManager;

// Lets rewards be multiplied in 64 bits and then held within int32, so a huge product stops at the
// limit instead of wrapping negative.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Later stages ask for fewer, rarer fish.
int32_t CatchAmountForStage(int stage) {
  // The tests run in order, each taking what the earlier ones left: stage 7 asks for 5, 8 to 13
  // for 4, 14 to 22 for 3, 23 and 24 for 1, 25 to 27 for 2, and 28 onwards for 1.
  if (stage < 8) return 5;
  if (stage <= 13) return 4;
  if (stage <= 22) return 3;
  if (stage <= 24) return 1;
  if (stage <= 27) return 2;
  return 1;
}

// The catch-any goal grows with the line: a longer line reaches more fish.
int32_t DrawGoal(int lineLevel) {
  if (lineLevel >= 0 && lineLevel <= 5) return Random::Range(5, 11);
  if (lineLevel >= 6 && lineLevel <= 10) return Random::Range(10, 16);
  if (lineLevel >= 11 && lineLevel <= 15) return Random::Range(15, 21);
  if (lineLevel >= 16 && lineLevel <= 20) return Random::Range(20, 25);
  // Levels outside 0 to 20 have no range to draw from and give 0.
  return 0;
}

void ShowLabel(int32_t count, int32_t goal) {
  if (UIManager::instance && UIManager::instance->challengeText) {
    UIManager::instance->challengeText->text = "(" + std::to_string(count) + " / " + std::to_string(goal) + ")";
  }
}

// A still copy for the interface: no lights, no gravity, no swimming, no animation.
void MakeDisplayModel(SceneObject& model) {
  model.SetActive(true);
  model.transform().SetLocalPosition(Vector3::zero());
  auto* skin = model.GetComponentInChildren<SkinnedMeshRenderer>(true);
  // Measured before any scaling; a model without a skinned mesh counts as width 0 and keeps its
  // size.
  const float width = skin ? skin->bounds().size.x : 0.0f;
  for (Light* light : model.GetComponentsInChildren<Light>(true)) light->SetEnabled(false);
  if (width > kModelFitWidth) {
    // The divisor is exactly 1 at the limit and grows from there, so there is no jump in size. A
    // model 1.8 wide is divided by 1.8 - 0.8 + 1 = 2 and ends up 0.9 wide.
    model.transform().SetLocalScale(model.transform().localScale() / (width - kModelFitWidth + 1.0f));
  }
  if (auto* body = model.GetComponentInChildren<Rigidbody>(true)) body->SetUseGravity(false);
  // The display copy carries the template's Fish component, which is switched off but not removed;
  // GenerateNewChallenge finds the old model by it.
  if (auto* fish = model.GetComponentInChildren<Fish>(true)) fish->SetEnabled(false);
  if (auto* animator = model.GetComponentInChildren<Animator>(true)) animator->SetEnabled(false);
}

}  // namespace

// ---- catch a species ----

void CM::CatchTarget::SetChallengeInit() {
  CM* manager = CM::instance;
  if (!manager) return;
  PreferenceStore& prefs = PreferenceStore::Current();
  catchAmount = 0;
  // The count comes from the store, so a restart in the middle of a stage continues where it was.
  currentCatchCount = prefs.GetInt(kCurrentCatchCount, 0);

  const int stage = prefs.GetInt(kChallengeNum);
  catchAmount = CatchAmountForStage(stage);
  // Stage n uses entry n - 1, so the range is tested before the list is indexed. An empty slot is
  // treated like a stage outside the list: a warning and no model or markers.
  if (stage < 1 || stage > static_cast<int>(manager->fishList2.size()) || !manager->fishList2[stage - 1]) {
    Log::Warning("[ChallengeManager] Stage {} has no target fish", stage);
    return;
  }
  SceneObject& original = *manager->fishList2[static_cast<size_t>(stage - 1)];
  const Fish* target = original.GetComponentInChildren<Fish>(true);
  if (!target) {
    Log::Warning("[ChallengeManager] The target {} of stage {} carries no fish", original.name, stage);
    return;
  }
  targetFishNumber = target->fishType.fishNumber;
  // Starting the product with a 64-bit 2 keeps all of it in 64 bits. A fish costing 30 at stage 3,
  // where 5 are asked for, gives 2 * 30 * 5 = 300.
  reward = Saturate(int64_t{2} * target->fishType.cost * catchAmount);
  ShowProgress();

  // Matters when the same challenge is set up again, as ChallengeChange does; a newly made
  // challenge has no model yet.
  if (fishObject) Destroy(fishObject.get());
  fishObject = Instantiate(original, manager->fishObjectParent.get());
  if (fishObject) MakeDisplayModel(*fishObject);

  // Comes after targetFishNumber is set, since the markers are matched against it.
  GenerateTargetMarker();
}

void CM::CatchTarget::GenerateTargetMarker() {
  CM* manager = CM::instance;
  // Marks the fish in the pool's list at the moment of the call; without a pool there is nothing
  // to mark.
  if (!manager || !FishPool::instance) return;
  // Copying markers wakes objects; walk a copy of the list they might change.
  const std::vector<Ref<Fish>> active = FishPool::instance->generatedFishList;
  for (const Ref<Fish>& ref : active) {
    Fish* fish = ref.get();
    if (!fish || fish->fishType.fishNumber != targetFishNumber) continue;
    auto* look = fish->sceneObject().GetComponentInChildren<SkinnedMeshRenderer>();
    if (!look) continue;
    SceneObject& carrier = look->sceneObject();
    // Copying the fish's own object would put a second swimming fish inside it.
    if (&carrier == &fish->sceneObject()) {
      Log::Warning("[ChallengeManager] {} keeps its look on its own object; it gets no marker", carrier.name);
      continue;
    }
    // Copies only the object carrying the mesh and hangs it under the fish, so the outline moves
    // along with it.
    SceneObject* marker = Instantiate(carrier, &fish->transform());
    if (!marker) continue;
    marker->AddComponent<TargetMarker>();
    if (auto* outline = marker->GetComponent<SkinnedMeshRenderer>(); outline && manager->outlineMat) {
      outline->SetSharedMaterial(manager->outlineMat);
    }
    if (manager->glowparticlePrefab) {
      if (SceneObject* glow = Instantiate(*manager->glowparticlePrefab, &marker->transform())) {
        glow->SetActive(true);
        if (auto* particles = glow->GetComponentInChildren<ParticleSystem>(true)) {
          // The glow grows with the fish: bounds of 2 by 1 give a start size of 2 + 1 + 1 = 4.
          particles->startSize = fish->fishType.boundSize.x + fish->fishType.boundSize.y + 1.0f;
        }
      }
    }
    // Remembered so that DeleteParticle can remove the marker when the challenge ends.
    targetMarkerList.emplace_back(marker);
  }
}

void CM::CatchTarget::ChangeChallengeProgress(FishType fish) {
  // Other species leave the count alone. The goal is not tested here, unlike in CatchAnyTarget;
  // that is left to CheckingChallengeClear.
  if (fish.fishNumber == targetFishNumber) {
    currentCatchCount = SaturatingAdd(currentCatchCount, 1);
    ShowProgress();
  }
  PreferenceStore& prefs = PreferenceStore::Current();
  prefs.SetInt(kCurrentCatchCount, currentCatchCount);
  prefs.Save();
}

bool CM::CatchTarget::CheckingChallengeClear() {
  if (currentCatchCount < catchAmount) return false;
  // This already zeroes the count and shows the panel; the call below shows it again with the same
  // reward and a fresh copy of the model. With the count at 0, another check returns false.
  ChallengeSuccess();
  if (CM::instance) CM::instance->ShowChallengeSuccessPanel(reward, fishObject.get());
  return true;
}

void CM::CatchTarget::ChallengeSuccess() {
  // Zeroed in memory and, below, in the store, so neither the next stage nor a restart inherits
  // the old count.
  currentCatchCount = 0;
  DeleteParticle();
  if (CM::instance) CM::instance->ShowChallengeSuccessPanel(reward, fishObject.get());
  PreferenceStore& prefs = PreferenceStore::Current();
  prefs.SetInt(kCurrentCatchCount, 0);
  prefs.Save();
  // The stored stage moves on only when the panel closes, so this still reports the stage just
  // cleared.
  GameServices::ClearStage(prefs.GetInt(kChallengeNum), kStageName);
}

void CM::CatchTarget::DeleteParticle() {
  for (const Ref<SceneObject>& marker : targetMarkerList) {
    // A marker is a child of its fish and may already have gone with it, so each reference is
    // tested first.
    if (marker) Destroy(marker.get());
  }
  targetMarkerList.clear();
}

void CM::CatchTarget::ShowProgress() const { ShowLabel(currentCatchCount, catchAmount); }

// ---- catch anything ----

void CM::CatchAnyTarget::SetChallengeInit() {
  if (CM::instance && CM::instance->catchAnyTargetImage) CM::instance->catchAnyTargetImage->SetActive(true);
  const int lineLevel = Upgrades::instance ? Upgrades::instance->lineLengthUpgrade.currentLevel : 0;
  PreferenceStore& prefs = PreferenceStore::Current();
  // The count and the goal are stored separately, so fish left over from a sale that met the last
  // goal count towards the new one.
  currentCatchAmount = prefs.HasKey(kCurrentCatchCountAny) ? prefs.GetInt(kCurrentCatchCountAny) : 0;
  // A stored goal is kept as it is, so a longer line changes the goal only at the next draw, after
  // ChallengeSuccess has deleted the key.
  if (prefs.HasKey(kCatchGoalAmountAny)) {
    catchGoalAmount = prefs.GetInt(kCatchGoalAmountAny);
  } else {
    catchGoalAmount = DrawGoal(lineLevel);
    prefs.SetInt(kCatchGoalAmountAny, catchGoalAmount);
    prefs.Save();
  }
  // A goal of 8 fish pays 45 * 8 = 360.
  reward = Saturate(int64_t{kRewardPerAnyFish} * catchGoalAmount);
  ShowProgress();
}

void CM::CatchAnyTarget::ChangeChallengeProgress(FishType) {
  currentCatchAmount = SaturatingAdd(currentCatchAmount, 1);
  ShowProgress();
  // The goal can be met in the middle of a sale; the rest of that sale counts afresh.
  CheckingChallengeClear();
  PreferenceStore& prefs = PreferenceStore::Current();
  prefs.SetInt(kCurrentCatchCountAny, currentCatchAmount);
  prefs.Save();
}

bool CM::CatchAnyTarget::CheckingChallengeClear() {
  if (currentCatchAmount < catchGoalAmount) return false;
  // The reset is made here because ChallengeSuccess does not touch the count; called directly by
  // the developer key, it leaves the count standing.
  currentCatchAmount = 0;
  ChallengeSuccess();
  if (CM::instance) CM::instance->ShowChallengeSuccessPanel(reward, nullptr);
  return true;
}

void CM::CatchAnyTarget::ChallengeSuccess() {
  PreferenceStore& prefs = PreferenceStore::Current();
  // Without the key, the next SetChallengeInit draws a new goal. A reward still waiting on the
  // panel is stored under its own key, so a restart that draws a new goal does not change it.
  prefs.DeleteKey(kCatchGoalAmountAny);
  prefs.Save();
  if (CM::instance) CM::instance->ShowChallengeSuccessPanel(reward, nullptr);
}

void CM::CatchAnyTarget::ShowProgress() const { ShowLabel(currentCatchAmount, catchGoalAmount); }

}  // namespace deepcast
