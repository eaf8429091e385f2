#pragma once
// The three upgrades money buys: a longer line, more fish per hook, faster steering. Each
// record keeps its level, its price and its labels (what the next level gives, as the player
// feels it, among them), and greys its button out while the player cannot afford it. Loading a
// save re-applies every stored level in one go.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingRod.h"
#include "game/round/FixedTouchField.h"

namespace deepcast {

class Upgrades : public Component {
 public:
  class IUpgrade {
   public:
    virtual ~IUpgrade() = default;
    virtual void SetText() = 0;
    virtual void ChangeUpgradeCost() = 0;
    virtual void CheckingCover() = 0;
    virtual void ChangeCurrentLevel(int level) = 0;
    virtual void UpgradeStat() = 0;
  };

  // What the three kinds share: level, price, labels and cover. Each kind adds the object it
  // acts on and how a level changes it.
  class UpgradeRecord : public IUpgrade {
   public:
    int32_t currentLevel = 0;
    int32_t maxLevel;                        // the last level that can be bought
    float upgradeValue;                      // what one level adds to the effect
    int32_t upgradeNeedyCost;                // price of the next level
    int32_t upgradeCostIncreaseValue;        // price rise per level
    float upgradeCostIncreaseValueMultifly;  // applied to the raised price at each purchase
    Ref<Text> levelText;
    Ref<Text> needyCostText;
    Ref<SceneObject> cover;      // shown while the wallet cannot pay and a level is left
    Ref<Text> effectText;        // what the next level gives; "MAX" at the last level
    Ref<SceneObject> priceIcon;  // the coin beside the price, hidden with it at the last level

    // What one more level would give, from the effect now: "42 M → 46 M", "3 → 4 fish", "+15 %".
    virtual std::string NextEffect() const = 0;
    bool AtMax() const { return currentLevel == maxLevel; }

    void SetText() override;
    void ChangeUpgradeCost() override;
    void CheckingCover() override;

   protected:
    UpgradeRecord(int32_t maxLevel, float upgradeValue, int32_t upgradeNeedyCost, int32_t upgradeCostIncreaseValue)
        : maxLevel(maxLevel),
          upgradeValue(upgradeValue),
          upgradeNeedyCost(upgradeNeedyCost),
          upgradeCostIncreaseValue(upgradeCostIncreaseValue),
          upgradeCostIncreaseValueMultifly(1.0f) {}
  };

  class RangeUpgrade : public UpgradeRecord {
   public:
    Ref<FishingRod> rod;
    RangeUpgrade() : UpgradeRecord(20, 4.3f, 20, 40) {}
    // The line as the depth it reaches: straight below the rod tip, in whole metres.
    std::string NextEffect() const override;
    void ChangeCurrentLevel(int level) override;
    void UpgradeStat() override;
  };

  class CountUpgrade : public UpgradeRecord {
   public:
    Ref<FishingHook> hook;
    CountUpgrade() : UpgradeRecord(10, 1.0f, 50, 80) {}
    std::string NextEffect() const override;  // the fish the hook holds
    void ChangeCurrentLevel(int level) override;
    void UpgradeStat() override;
  };

  class MovementUpgrade : public UpgradeRecord {
   public:
    Ref<FixedTouchField> touchField;
    MovementUpgrade() : UpgradeRecord(10, 0.007f, 30, 60) {}
    std::string NextEffect() const override;  // the steering speed's rise on today's, in per cent
    void ChangeCurrentLevel(int level) override;
    void UpgradeStat() override;
  };

  static inline Upgrades* instance = nullptr;

  Ref<FishingHook> hook;            // gets the capacity of a purchase
  Ref<FishingRod> rod;              // gets the line of a purchase
  Ref<FixedTouchField> touchField;  // gets the steering speed of a purchase
  Ref<SceneObject> upgradePanel;
  Ref<SceneObject> upgradeTap;  // opens the panel
  Ref<SceneObject> closeTap;    // closes it
  Ref<SceneObject> tapToStartText;
  RangeUpgrade lineLengthUpgrade;
  CountUpgrade hookMaxUpgrade;
  MovementUpgrade hookMoveSpeedUpgrade;

  // Which upgrade a tap on a card was for: 0 line, 1 hook, 2 reel.
  Event<int> OnPurchased;  // a level was bought
  Event<int> OnRefused;    // the wallet could not pay, or no level is left

  // The line's end depth now, in metres below the surface (the rod tip is above it).
  float LineDepth() const;

  void UpgradeLineLength();
  void UpgradeHookMaxCount();
  void UpgradeHookMoveSpeed();
  void UpgradeHookMaxCountFree();  // the developer key: a capacity level without paying
  void OnMoneyChange();            // refreshes the three covers
  void OnClickUpgradeButton();     // opens or closes the panel
  void ResetUpgrades();            // levels back to 0; prices and effects stay

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  enum class Payment { Paid, Free };
  // A purchase of one level on `record`, with `apply` putting one level of its effect on
  // this component's own targets.
  template <class Apply>
  void Buy(UpgradeRecord& record, Payment payment, Apply apply);
  int CardOf(const UpgradeRecord& record) const;
};

}  // namespace deepcast
