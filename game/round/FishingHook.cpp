/*
 * Trigger contacts fill hookedFish while the player reels, until the capacity is met. The rod's
 * reload then calls SellFish, which pays for the whole catch in one go, saves it and empties the
 * hook. Only the display is spread over time: spawnMoneyText works through moneyQueue and the
 * sale's trophies at a fixed pace and never touches the wallet. GetMoney, UseMoney and ChangeMoney
 * change the money and end in ShowMoney, which tells the listeners.
 */
#include "game/round/FishingHook.h"

#include <cmath>
#include <string>

#include "engine/anim/Tween.h"
#include "engine/core/Assert.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Saturating.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/progress/ChallengeManager.h"
#include "game/progress/DataManager.h"
#include "game/round/CinemachineController.h"
#include "game/round/FishingLogic.h"
#include "game/sea/FishPool.h"

namespace deepcast {

namespace {
constexpr float kDragZone = 0.8f;  // of the line, beyond which the hook slows
constexpr float kZoomRate = 0.5f;  // of the remaining zoom per second
constexpr float kBaseCameraDistance = -10.0f;
const Vector3 kTrophyParking{0.0f, 10000.0f, 0.0f};  // out of sight until its turn
constexpr float kTrophyScale = 4.0f;
constexpr float kTrophyRiseSeconds = 1.0f;
constexpr float kLabelLifeSeconds = 1.5f;
constexpr float kLabelInterval = 0.3f;
constexpr float kSellParticleLife = 5.0f;
// Equal to CinemachineController::kPlayerViewPriority, so the hook view drops below the player
// camera once the sale is done.
constexpr int kHandBackPriority = 1;

void SetColliders(Fish& fish, bool on) {
  for (Collider* c : fish.sceneObject().GetComponentsInChildren<Collider>(true)) c->SetEnabled(on);
}

std::shared_ptr<ChallengeManager::IChallenge> CurrentChallenge() {
  return ChallengeManager::instance ? ChallengeManager::instance->currentChallenge : nullptr;
}
}  // namespace

void FishingHook::Awake() { instance = this; }

void FishingHook::Start() {
  CheckWired("[FishingHook]", name(),
             {{"rigid", bool(rigid)},
              {"hook", bool(hook)},
              {"rod", bool(rod)},
              {"startPoint", bool(startPoint)},
              {"hookedTransforms", !hookedTransforms.empty() && hookedTransforms.front()}});
}

void FishingHook::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FishingHook::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();

  const FishingLogic* logic = FishingLogic::instance;
  // enablePulling holds only until StartPull clears it, so this braking acts on a hook waiting in
  // the water, not on one being reeled in. With maxLine 50 it begins beyond 40.
  if (logic && logic->enablePulling && rigid && startPoint && hook && rod &&
      Vector3::Distance(startPoint->position(), hook->position()) > rod->maxLine * kDragZone) {
    const float drag = rigid->drag();
    rigid->SetDrag(drag + (maxDrag - drag) * Mathf::Clamp01(dragSpeed * dt));
  }

  // Covers a fraction of the gap each step, so the zoom slows as it nears the target; the clamp
  // keeps a long step from overshooting. From 0 towards 15, a 0.02 s step adds 0.15 and puts the
  // camera at z -10.15.
  currentHookZoomSpeed += (targetHookZoomOffset - currentHookZoomSpeed) * Mathf::Clamp01(dt * kZoomRate);
  if (cinemachineCamera) cinemachineCamera->followOffset.z = kBaseCameraDistance - currentHookZoomSpeed;

  if (depthText && hook) {
    const float y = hook->position().y;
    // The cast drops the fraction, so a y of -3.9 reads "3 M".
    depthText->text = y < 0.0f ? std::to_string(static_cast<long long>(std::fabs(y))) + " M" : "0 M";
  }

  // The hook lives in the sea's plane; only a stray z is put back.
  const Vector3 p = transform().position();
  if (p.z != 0.0f) transform().SetPosition(Vector3(p.x, p.y, 0.0f));
}

// Stay, unlike an enter event, repeats while the contact lasts, so a fish already touching the
// hook is caught as soon as the finger goes down. The same repetition is why a fish already hooked
// has to be turned away.
void FishingHook::OnTriggerStay(Collider& other) {
  Fish* fish = other.sceneObject().GetComponent<Fish>();
  if (!fish) return;
  if (currentHookedCount >= maxHookableCount) return;
  if (!touchField || !touchField->Pressed) return;
  if (fish->hooked) return;
  if (!FishingLogic::instance || !FishingLogic::instance->pulling) return;
  if (hookedTransforms.empty()) {
    Log::Warning("[FishingHook] the hook has no hook points to hang a fish from");
    return;
  }

  hookedFish.emplace_back(fish);
  // Points are drawn independently, so several fish may share one.
  const int point = Random::Range(0, static_cast<int>(hookedTransforms.size()));
  fish->Hooked(hookedTransforms[static_cast<size_t>(point)].get());

  ++currentHookedCount;
  if (catchRingParticle) catchRingParticle->Play();
  // With a capacity of 2 the first fish shows "(1 / 2)" and the second "MAX!". The full flag also
  // makes the rod reel faster, until SellFish clears it.
  if (currentHookedCount < maxHookableCount) {
    if (HookedCount) {
      HookedCount->text = "(" + std::to_string(currentHookedCount) + " / " + std::to_string(maxHookableCount) + ")";
    }
  } else {
    fullHooked = true;
    if (HookedCount) HookedCount->text = "MAX!";
  }

  // Stays off while the fish hangs on the hook; SellFish switches the colliders back on before the
  // fish is used again.
  SetColliders(*fish, false);
  OnFishHooked.Invoke(*fish);
}

// Builds a still copy of the fish's look from the template. Returns null when the template or the
// fish's skinned renderer is missing; the fish is still paid for, only without a trophy.
SceneObject* FishingHook::MakeTrophy(Fish& fish) {
  auto* skin = fish.sceneObject().GetComponentInChildren<SkinnedMeshRenderer>(true);
  if (!fishSkinPrefab || !skin) {
    Log::Warning("[FishingHook] no trophy for {}: the trophy template or the fish's look is missing",
                 fish.sceneObject().name);
    return nullptr;
  }
  SceneObject* trophy = Instantiate(*fishSkinPrefab, kTrophyParking, Quaternion::identity());
  if (!trophy) return nullptr;
  trophy->SetActive(true);

  if (auto* look = trophy->GetComponent<MeshRenderer>()) look->materials = skin->materials;
  if (auto* filter = trophy->GetComponent<MeshFilter>()) filter->sharedMesh = skin->sharedMesh;

  Transform& t = trophy->transform();
  const Transform& skinTransform = skin->transform();
  // The skin's x scale stands for all three axes, so the skin is taken to be scaled evenly. A fish
  // at scale 1 with a skin at 0.5 gives a trophy at 2.
  t.SetLocalScale(fish.transform().localScale() * (kTrophyScale * skinTransform.localScale().x));
  t.Rotate(skinTransform.localEulerAngles());
  t.Rotate(Vector3(0.0f, 180.0f, 0.0f));
  return trophy;
}

void FishingHook::SellFish() {
  auto sale = std::make_shared<SaleDisplay>();
  sale->hook = this;

  if (rigid) rigid->SetVelocity(rigid->velocity() * 0.5f);
  if (upgradeButton) upgradeButton->SetActive(true);
  if (depthText) depthText->sceneObject().SetActive(false);
  if (touchField) touchField->HideJoystick();
  targetHookZoomOffset = 0.0f;
  // StartPull switched gravity off for the reel-in.
  if (rigid) rigid->SetUseGravity(true);
  fullHooked = false;

  // The pool reads hookedFish while we sell, so walk a copy.
  const std::vector<Ref<Fish>> sold = hookedFish;
  std::vector<std::pair<Fish*, SceneObject*>> paid;
  for (const Ref<Fish>& ref : sold) {
    Fish* fish = ref.get();
    if (!fish) continue;
    // Copied before the fish goes back to the pool, while it still has the look it was caught
    // with.
    SceneObject* trophy = MakeTrophy(*fish);
    if (trophy) sale->fishSkins.emplace_back(trophy);
    // Entered even when the trophy is null, so listeners of OnFishSold see every fish that was
    // paid for.
    paid.emplace_back(fish, trophy);
    if (auto challenge = CurrentChallenge()) challenge->ChangeChallengeProgress(fish->fishType);
    const int32_t price = fish->fishType.cost;
    moneyQueue.push(price);
    if (FishPool::instance) FishPool::instance->EnequeueFish(fish);
    GetMoney(price);
    SetColliders(*fish, true);
    fish->SellFish();
  }

  // Progress is added per fish above, but completion is tested once, after the whole catch has
  // been counted.
  if (auto challenge = CurrentChallenge()) challenge->CheckingChallengeClear();
  if (!paid.empty()) OnFishSold.Invoke(paid);

  currentHookedCount = 0;
  hookedFish.clear();
  if (HookedCount) HookedCount->text.clear();
  // What the sale paid is kept at once: a game that ends without a pause keeps it.
  if (DataManager::instance) DataManager::instance->SaveProgress();

  // The wallet is already full and saved here; the routine only shows what was earned.
  StartRoutine(spawnMoneyText(sale));

  if (fishingRodSkinned) fishingRodSkinned->SetBlendShapeWeight(1, 0.0f);
  if (playerModel) playerModel->SetRotation(Quaternion::Euler(0.0f, 90.0f, 0.0f));
  if (CinemachineController::instance && CinemachineController::instance->cvc_Hook) {
    CinemachineController::instance->cvc_Hook->Priority = kHandBackPriority;
  }
}

// The sale is held by value in the routine, which keeps its trophies reachable after SellFish has
// returned. One price is shown every 0.3 s, so the fourth fish appears after 0.9 s, while the
// first trophy is still rising.
Routine FishingHook::spawnMoneyText(std::shared_ptr<SaleDisplay> sale) {
  while (!moneyQueue.empty()) {
    SceneObject* label = nullptr;
    if (moneyTextPrefab && moneyTextSpawnTransform) {
      label = Instantiate(*moneyTextPrefab, moneyTextSpawnTransform.get());
      if (label) {
        label->SetActive(true);
        const float x = Random::Range(moneyTextSpawnMinOffset.x, moneyTextSpawnMaxOffset.x);
        const float y = Random::Range(moneyTextSpawnMinOffset.y, moneyTextSpawnMaxOffset.y);
        label->transform().SetLocalPosition(Vector3(x, y, 0.0f));
      }
    }

    if (!sale->fishSkins.empty()) {
      Ref<SceneObject> trophy = sale->fishSkins.front();
      sale->fishSkins.pop_front();
      if (trophy) {
        // A template that carries these would leave the trophy acting as a fish that can be
        // caught.
        if (auto* behaviour = trophy->GetComponent<Fish>()) Destroy(behaviour);
        if (auto* collider = trophy->GetComponent<Collider>()) Destroy(collider);
        Transform& t = trophy->transform();
        if (fishSkinPoint1) t.SetPosition(fishSkinPoint1->position());
        // Without a second point the trophy stays at its own height, but the tween still runs its
        // second and then removes it.
        const float top = fishSkinPoint2 ? fishSkinPoint2->position().y : t.position().y;
        Tween::MoveY(t, top, kTrophyRiseSeconds).SetEase(Ease::Linear).OnComplete([trophy] {
          if (trophy) Destroy(trophy.get());
        });
      }
    }

    const int32_t price = moneyQueue.front();
    // Popped whether or not a label could be made; otherwise the loop would never end without a
    // label template.
    moneyQueue.pop();
    if (label) {
      if (auto* text = label->GetComponentInChildren<Text>(true)) text->text = "+" + std::to_string(price);
      Destroy(label, kLabelLifeSeconds);
    }

    co_await WaitForSeconds{kLabelInterval};
  }
}

void FishingHook::UpgradeHookMaxCount(float value) {
  // The fraction is cut off, so 1.0 adds one fish and 0.9 would add none, while the hook grows
  // either way.
  maxHookableCount += static_cast<int32_t>(value);
  const float g = fishingHookScaleUpgradeValue;
  transform().SetLocalScale(transform().localScale() + Vector3(g, g, g));
}

void FishingHook::ShowMoney() {
  if (moneyText) moneyText->text = std::to_string(money);
  OnMoneyChangeEvent.Invoke();
}

void FishingHook::GetMoney(int amount) {
  if (sellParticle) {
    const Vector3 at = sellParticleParent ? sellParticleParent->position() : transform().position();
    if (SceneObject* effect = Instantiate(*sellParticle, at, Quaternion::identity())) {
      effect->SetActive(true);
      Destroy(effect, kSellParticleLife);
    }
  }
  // Stops at the integer limit instead of wrapping to a negative balance.
  money = SaturatingAdd(money, amount);
  ShowMoney();
}

// Spending the exact balance is allowed: 50 from 50 leaves 0. When the money falls short nothing
// changes and no event is raised, so the caller must check the result.
bool FishingHook::UseMoney(int amount) {
  if (money < amount) return false;
  money -= amount;
  ShowMoney();
  return true;
}

// Replaces the balance outright, without the sale effect that GetMoney plays.
void FishingHook::ChangeMoney(int value) {
  money = value;
  ShowMoney();
}

}  // namespace deepcast
