#pragma once
// The sea's pools: every sold fish goes back to the pool of its tier and a
// replacement of the same tier is drawn at once, usually the same fish. Chests
// are redrawn together with a mover. Also keeps the list of fish now in the sea.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/sea/Fish.h"
#include "game/sea/FishList.h"

namespace deepcast {

class Chest;

class FishPool : public Component {
 public:
  static inline FishPool* instance = nullptr;

  FishList oneTierFishList;
  FishList twoTierFishList;
  FishList threeTierFishList;
  FishList fourTierFishList;
  FishList fiveTierFishList;
  FishList chestList_one;
  FishList chestList_two;
  FishList chestList_three;
  FishList chestMover;
  Ref<Transform> poolParent;                 // parent of every drawn object
  std::vector<Ref<Fish>> generatedFishList;  // every enabled fish, in the order enabled

  // A drawn chest hangs from its mover by the first rope found on the chest or below it.
  static void TieChestRope(SceneObject& chest, Transform& mover);

  void EnequeueFish(Fish* fish);
  void DequeueFish(int32_t tier, Transform* poolParent);
  void DequeueChest(int32_t tier, Transform* poolParent);

  void Awake() override;
  void OnDestroy() override;

 private:
  FishList* FishTier(int32_t tier);
  FishList* ChestTier(int32_t tier);
  Routine ShowLineLater(Ref<Chest> chest);
};

}  // namespace deepcast
