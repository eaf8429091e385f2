/*
 * Keeps the sea stocked by answering a returned fish with a draw from its tier's pool. Chests
 * travel in pairs: each is drawn with a mover, set down at the mover's place, roped to it and
 * linked in both directions, and a mover still swimming free goes back along with its chest.
 * Chests of every tier share one pool of movers. The pool publishes itself through instance, which
 * fish use to list themselves.
 */
#include "game/sea/FishPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/round/FishingHook.h"
#include "game/sea/Chest.h"
#include "game/sea/ChestMover.h"
#include "game/sea/RopeBridge.h"

namespace deepcast {

namespace {
constexpr float kLineShowDelay = 2.0f;

// Movers of tier-1 chests swim in row 13; the other tiers use the row of their number.
int32_t MoverRow(int32_t chestTier) { return chestTier == 1 ? 13 : chestTier; }

bool OnTheHook(const Fish* fish) {
  if (!FishingHook::instance) return false;
  const auto& caught = FishingHook::instance->hookedFish;
  return std::any_of(caught.begin(), caught.end(), [fish](const Ref<Fish>& f) { return f.get() == fish; });
}
}  // namespace

void FishPool::TieChestRope(SceneObject& chest, Transform& mover) {
  RopeBridge* rope = chest.GetComponentInChildren<RopeBridge>(true);
  if (!rope) {
    Log::Warning("[RopeBridge] chest {} carries no rope to tie", chest.name);
    return;
  }
  rope->StartPoint = &chest.transform();
  rope->EndPoint = &mover;
}

void FishPool::Awake() { instance = this; }

void FishPool::OnDestroy() {
  if (instance == this) instance = nullptr;
}

FishList* FishPool::FishTier(int32_t tier) {
  switch (tier) {
    case 1: return &oneTierFishList;
    case 2: return &twoTierFishList;
    case 3: return &threeTierFishList;
    case 4: return &fourTierFishList;
    case 5: return &fiveTierFishList;
    default: return nullptr;
  }
}

FishList* FishPool::ChestTier(int32_t tier) {
  switch (tier) {
    case 1: return &chestList_one;
    case 2: return &chestList_two;
    case 3: return &chestList_three;
    default: return nullptr;
  }
}

void FishPool::EnequeueFish(Fish* fish) {
  if (!fish) return;
  SceneObject& object = fish->sceneObject();
  const int32_t tier = fish->fishType.tier;
  if (FishList* pool = FishTier(tier)) pool->EnqueueFish(&object);

  if (auto* chest = object.GetComponent<Chest>()) {
    Fish* mover = chest->chestMover.get();
    // A free mover goes back with its chest; one on the hook is sold on its own.
    if (mover && mover->sceneObject().activeInHierarchy() && !OnTheHook(mover)) {
      // Queued before the DequeueChest below, so this mover is already available to lead the next
      // chest. An inactive mover is left out.
      chestMover.EnqueueFish(&mover->sceneObject());
    }
    if (FishList* chests = ChestTier(chest->chestTier)) chests->EnqueueFish(&object);
    DequeueChest(chest->chestTier, poolParent.get());
  }

  if (object.GetComponent<ChestMover>()) chestMover.EnqueueFish(&object);

  // Drawing comes after queuing, so a valid tier has something waiting: with A queued and B
  // returned, A comes out; with none queued, B itself does. A tier outside 1 to 5 has no pool and
  // draws nothing.
  DequeueFish(tier, poolParent.get());
}

void FishPool::DequeueFish(int32_t tier, Transform* parent) {
  if (FishList* pool = FishTier(tier)) pool->DequeueFish(parent);
}

void FishPool::DequeueChest(int32_t tier, Transform* parent) {
  FishList* chests = ChestTier(tier);
  if (!chests) {
    Log::Warning("[FishPool] no chest pool for chest tier {}", tier);
    return;
  }
  SceneObject* chestObject = chests->DequeueFish(parent);
  if (!chestObject) return;
  Chest* chest = chestObject->GetComponent<Chest>();
  if (!chest) {
    Log::Warning("[FishPool] {} in chest pool {} carries no chest", chestObject->name, tier);
    return;
  }

  SceneObject* moverObject = chestMover.DequeueFish(parent);
  if (!moverObject) return;
  Fish* mover = moverObject->GetComponent<Fish>();
  chest->chestMover = mover;

  // Each pool picked its own spawn point, so the two could start far apart. Moved together they
  // start at distance 0, and the tow begins only when the mover is more than chestPullDist away.
  chestObject->transform().SetPosition(moverObject->transform().position());
  TieChestRope(*chestObject, moverObject->transform());
  if (auto* lead = moverObject->GetComponent<ChestMover>()) lead->chest = chest;

  StartRoutine(ShowLineLater(chest));
  chestObject->transform().SetLocalEulerAngles(Vector3(0.0f, 180.0f, 0.0f));
  // A reused chest comes back with its line hidden, because deleteConnect switched it off at the
  // catch.
  if (chest->line) chest->line->SetEnabled(true);

  if (mover) mover->usingMapDataNumber = MoverRow(tier);
}

// The Ref reads as empty if the chest is destroyed during the wait, and the routine then ends
// without touching it.
Routine FishPool::ShowLineLater(Ref<Chest> chest) {
  co_await WaitForSeconds{kLineShowDelay};
  if (chest && chest->line) chest->line->SetEnabled(true);
}

}  // namespace deepcast
