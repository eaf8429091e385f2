#pragma once
// The hook: catches fish that touch it while the player reels with a finger
// down, up to its capacity; slows near the end of the line; eases the hook
// camera's zoom; writes the depth label; and sells the catch when the rod
// reloads. It also holds the player's money, the wallet of the whole game.
#include <cstdint>
#include <deque>
#include <memory>
#include <queue>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Text.h"
#include "game/round/FishingRod.h"
#include "game/round/FixedTouchField.h"
#include "game/sea/Fish.h"

namespace deepcast {

class FishingHook : public Component {
 public:
  static inline FishingHook* instance = nullptr;

  Event<> OnMoneyChangeEvent;  // raised after every change of money
  Event<Fish&> OnFishHooked;   // a fish has just been caught
  // A sale, once its fish are paid for and before they leave the hook: each fish in catch order,
  // with its trophy (none when the sale could not make one).
  Event<const std::vector<std::pair<Fish*, SceneObject*>>&> OnFishSold;
  std::vector<Ref<Fish>> hookedFish;  // on the hook, in the order caught
  std::queue<int32_t> moneyQueue;     // prices waiting for their floating labels
  Ref<SceneObject> sellParticle;      // template of the sale effect
  Ref<Transform> sellParticleParent;  // where the sale effect appears
  Ref<Rigidbody> rigid;
  Ref<Transform> canvas;
  Ref<SceneObject> moneyTextPrefab;  // template of a floating "+price" label
  Ref<Transform> moneyTextSpawnTransform;
  Vector2 moneyTextSpawnMinOffset;               // lower corner of a label's random local position
  Vector2 moneyTextSpawnMaxOffset;               // upper corner
  std::vector<Ref<Transform>> hookedTransforms;  // hook points; at least one
  Ref<SkinnedMeshRenderer> fishingRodSkinned;    // blend shape 1 is the bent rod
  Ref<VirtualCamera> cinemachineCamera;          // the hook camera; its follow offset is the zoom
  Ref<Transform> startPoint;                     // where the line is measured from
  Ref<Transform> hook;
  Ref<FishingRod> rod;
  Ref<Transform> playerModel;
  Ref<SceneObject> upgradeButton;
  Ref<Text> depthText;
  Ref<FixedTouchField> touchField;
  Ref<ParticleSystem> catchRingParticle;
  Ref<SceneObject> fishSkinPrefab;  // template of a trophy: mesh renderer + mesh filter
  Ref<Transform> fishSkinPoint1;    // where a trophy first shows
  Ref<Transform> fishSkinPoint2;    // the height a trophy rises to (y only)

 private:
  float currentHookZoomSpeed = 0.0f;  // the zoom-out now, easing towards the target

 public:
  float targetHookZoomOffset = 0.0f;  // 15 while thrown, 7 in the water, 0 after the sale
  float minDrag = 1.0f;
  float maxDrag = 6.5f;                         // drag the hook eases to near the end of the line
  float dragSpeed = 1.0f;                       // per second
  float fishingHookScaleUpgradeValue = 0.007f;  // hook growth per capacity upgrade, each axis

 private:
  int32_t maxHookableCount = 2;  // raised only by UpgradeHookMaxCount

 public:
  int32_t currentHookedCount = 0;
  Ref<Text> moneyText;
  Ref<Text> HookedCount;  // the catch-count label
  bool fullHooked = false;
  bool inTheOcean = false;
  int32_t money = 0;

  void SellFish();
  void UpgradeHookMaxCount(float value);
  void GetMoney(int amount);
  bool UseMoney(int amount);
  void ChangeMoney(int value);

  // Read-only views of the private state, for the interface and the tests.
  int32_t hookCapacity() const { return maxHookableCount; }
  float hookZoom() const { return currentHookZoomSpeed; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void OnTriggerStay(Collider& other) override;

 private:
  // The trophies one sale made, in catch order, waiting for their turn on screen.
  struct SaleDisplay {
    Ref<FishingHook> hook;
    std::deque<Ref<SceneObject>> fishSkins;
  };
  Routine spawnMoneyText(std::shared_ptr<SaleDisplay> sale);
  SceneObject* MakeTrophy(Fish& fish);
  void ShowMoney();
};

}  // namespace deepcast
