/*
 * Runs three upgrade records, for line length, hook capacity and hook speed, and shows each on a
 * card with its level, price and next effect. Progress enters by two paths: ChangeCurrentLevel
 * rebuilds price and effect from a stored level, while Buy takes one step at a time and settles
 * payment first. Both then refresh labels and covers. A save holds levels but no prices, so
 * loading has to work the prices out again.
 */
#include "game/progress/Upgrades.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/math/Saturating.h"
#include "engine/platform/Application.h"
#include "game/progress/DataManager.h"

namespace deepcast {

namespace {

constexpr int kFrameRate = 60;
// A tampered save could ask for billions of levels; beyond this many the effect stops
// growing instead of freezing the start-up.
constexpr int kMaxLevelSteps = 100000;

// Clamps before the cast, since converting a double outside the int32 range is undefined; both
// limits are exact in a double.
int32_t Saturate(double value) {
  return static_cast<int32_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// Prices are whole tens: the rounded value (halves to even) truncated toward zero.
int32_t RoundToTens(float product) { return Saturate(std::nearbyint(static_cast<double>(product))) / 10 * 10; }

// The sum is formed in 64 bits, so it stops at the int32 limit instead of wrapping: 2147483640 +
// 100 gives 2147483647.
int32_t AddPrice(int32_t price, int64_t rise) { return Saturate(static_cast<double>(price + rise)); }

int EffectSteps(int level) {
  if (level > kMaxLevelSteps) {
    Log::Warning("[Upgrades] level {} is applied as {} levels", level, kMaxLevelSteps);
    return kMaxLevelSteps;
  }
  return std::max(level, 0);
}

}  // namespace

// ---- records ----

void Upgrades::UpgradeRecord::SetText() {
  if (levelText) levelText->text = "LV. " + std::to_string(currentLevel);
  if (needyCostText) needyCostText->text = std::to_string(upgradeNeedyCost);
  if (effectText) effectText->text = AtMax() ? "MAX" : NextEffect();
  // Comes after the general labels because it replaces the level text set above.
  if (currentLevel == maxLevel) {
    if (levelText) levelText->text = "LV.MAX";
    if (needyCostText) needyCostText->sceneObject().SetActive(false);
    if (priceIcon) priceIcon->SetActive(false);
  }
}

namespace {

std::string Metres(float depth) {
  return std::to_string(static_cast<long long>(std::floor(std::max(depth, 0.0f)))) + " M";
}

// Depth is measured from the pivot's height: a maxLine of 30 with the pivot at y 2.5 gives 27.5,
// which Metres cuts to "27 M".
float LineDepthOf(const FishingRod& rod, float maxLine) {
  const float tip = rod.pivot ? rod.pivot->position().y : 0.0f;
  return maxLine - tip;
}

}  // namespace

std::string Upgrades::RangeUpgrade::NextEffect() const {
  if (!rod) return "";
  return Metres(LineDepthOf(*rod, rod->maxLine)) + " \u2192 " + Metres(LineDepthOf(*rod, rod->maxLine + upgradeValue));
}

std::string Upgrades::CountUpgrade::NextEffect() const {
  if (!hook) return "";
  const int32_t now = hook->hookCapacity();
  return std::to_string(now) + " \u2192 " + std::to_string(now + static_cast<int32_t>(upgradeValue)) + " fish";
}

std::string Upgrades::MovementUpgrade::NextEffect() const {
  // A speed of zero would divide by zero, so no text is shown. A step of 0.5 on a speed of 4 is
  // 12.5, shown as "+13 %".
  if (!touchField || touchField->hookMoveSpeed <= 0.0f) return "";
  const double rise = static_cast<double>(upgradeValue) / static_cast<double>(touchField->hookMoveSpeed) * 100.0;
  return "+" + std::to_string(static_cast<long long>(std::lround(rise))) + " %";
}

float Upgrades::LineDepth() const { return rod ? LineDepthOf(*rod, rod->maxLine) : 0.0f; }

// Adds the fixed rise before multiplying: 100 with a rise of 50 and a factor of 1.25 makes 187.5,
// rounded to 188 and cut to 180.
void Upgrades::UpgradeRecord::ChangeUpgradeCost() {
  const int32_t raised = AddPrice(upgradeNeedyCost, upgradeCostIncreaseValue);
  upgradeNeedyCost = RoundToTens(upgradeCostIncreaseValueMultifly * static_cast<float>(raised));
}

// Covers the card while money falls short, a missing wallet counting as 0. Money equal to the
// price, or a level at or above the maximum, leaves it uncovered.
void Upgrades::UpgradeRecord::CheckingCover() {
  if (!cover) return;
  const int32_t money = FishingHook::instance ? FishingHook::instance->money : 0;
  cover->SetActive(money < upgradeNeedyCost && currentLevel < maxLevel);
}

// Price and stat grow from where they stand, so a stored level belongs on a record still at its
// starting values. The level is widened to 64 bits before the multiplication.
void Upgrades::CountUpgrade::ChangeCurrentLevel(int level) {
  currentLevel = level;
  upgradeNeedyCost = AddPrice(upgradeNeedyCost, static_cast<int64_t>(level) * upgradeCostIncreaseValue);
  for (int i = 0, n = EffectSteps(level); i < n; ++i) UpgradeStat();
  SetText();
  CheckingCover();
}

void Upgrades::CountUpgrade::UpgradeStat() {
  if (hook) hook->UpgradeHookMaxCount(upgradeValue);
}

void Upgrades::RangeUpgrade::ChangeCurrentLevel(int level) {
  currentLevel = level;
  // The factor scales the whole rise once: level 3, a rise of 50 and a factor of 1.5 make 225, cut
  // to 220, so a price of 100 becomes 320.
  const auto rise = static_cast<float>(static_cast<int64_t>(level) * upgradeCostIncreaseValue);
  upgradeNeedyCost = AddPrice(upgradeNeedyCost, RoundToTens(rise * upgradeCostIncreaseValueMultifly));
  for (int i = 0, n = EffectSteps(level); i < n; ++i) UpgradeStat();
  SetText();
  CheckingCover();
}

void Upgrades::RangeUpgrade::UpgradeStat() {
  if (rod) rod->maxLine += upgradeValue;
}

void Upgrades::MovementUpgrade::ChangeCurrentLevel(int level) {
  currentLevel = level;
  upgradeNeedyCost = AddPrice(upgradeNeedyCost, static_cast<int64_t>(level) * upgradeCostIncreaseValue);
  for (int i = 0, n = EffectSteps(level); i < n; ++i) UpgradeStat();
  SetText();
  CheckingCover();
}

void Upgrades::MovementUpgrade::UpgradeStat() {
  if (touchField) touchField->hookMoveSpeed += upgradeValue;
}

// ---- the component ----

void Upgrades::Awake() {
  instance = this;
  Application::SetTargetFrameRate(kFrameRate);
}

void Upgrades::Start() {
  lineLengthUpgrade.SetText();
  hookMaxUpgrade.SetText();
  hookMoveSpeedUpgrade.SetText();
  OnMoneyChange();
}

void Upgrades::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Compares addresses, so the record must be this component's own member, not a copy; whatever
// matches neither of the first two is card 2.
int Upgrades::CardOf(const UpgradeRecord& record) const {
  if (&record == &lineLengthUpgrade) return 0;
  return &record == &hookMaxUpgrade ? 1 : 2;
}

// Payment comes first, so a refusal or a missing wallet leaves the record untouched. The next
// price is set only after the old one is paid, and the level rises before SaveProgress, which
// reads it live.
template <class Apply>
void Upgrades::Buy(UpgradeRecord& record, Payment payment, Apply apply) {
  // Equality, not an ordering: a stored level above the maximum keeps buying.
  if (record.currentLevel == record.maxLevel || record.currentLevel == std::numeric_limits<int32_t>::max()) {
    OnRefused.Invoke(CardOf(record));
    return;
  }
  if (payment == Payment::Paid) {
    if (!FishingHook::instance) {
      Log::Warning("[Upgrades] There is no wallet to pay for an upgrade");
      return;
    }
    if (!FishingHook::instance->UseMoney(record.upgradeNeedyCost)) {
      OnRefused.Invoke(CardOf(record));
      return;
    }
  }
  record.currentLevel = SaturatingAdd(record.currentLevel, 1);
  apply(record.upgradeValue);
  record.ChangeUpgradeCost();
  record.SetText();
  OnMoneyChange();
  // The level bought (and the money it cost) is kept at once.
  if (DataManager::instance) DataManager::instance->SaveProgress();
  OnPurchased.Invoke(CardOf(record));
}

void Upgrades::UpgradeLineLength() {
  Buy(lineLengthUpgrade, Payment::Paid, [this](float value) {
    if (rod) rod->UpgradeLineLength(value);
  });
}

void Upgrades::UpgradeHookMaxCount() {
  Buy(hookMaxUpgrade, Payment::Paid, [this](float value) {
    if (hook) hook->UpgradeHookMaxCount(value);
  });
}

void Upgrades::UpgradeHookMoveSpeed() {
  Buy(hookMoveSpeedUpgrade, Payment::Paid, [this](float value) {
    if (touchField) touchField->UpgradeHookMoveSpeed(value);
  });
}

// Free skips only the payment: the level, the next price and the save go on as in a paid purchase.
void Upgrades::UpgradeHookMaxCountFree() {
  Buy(hookMaxUpgrade, Payment::Free, [this](float value) {
    if (hook) hook->UpgradeHookMaxCount(value);
  });
}

void Upgrades::OnMoneyChange() {
  lineLengthUpgrade.CheckingCover();
  hookMaxUpgrade.CheckingCover();
  hookMoveSpeedUpgrade.CheckingCover();
}

void Upgrades::OnClickUpgradeButton() {
  if (!upgradePanel) return;
  upgradePanel->SetActive(!upgradePanel->activeSelf());
  // Read back after the toggle, so the branch follows the panel's new state.
  if (upgradePanel->activeSelf()) {
    if (upgradeTap) upgradeTap->SetActive(false);
    if (closeTap) closeTap->SetActive(true);
    if (tapToStartText && tapToStartText->activeSelf()) tapToStartText->SetActive(false);
  } else {
    if (upgradeTap) upgradeTap->SetActive(true);
    if (closeTap) closeTap->SetActive(false);
    if (tapToStartText) tapToStartText->SetActive(true);
  }
}

void Upgrades::ResetUpgrades() {
  lineLengthUpgrade.ChangeCurrentLevel(0);
  hookMaxUpgrade.ChangeCurrentLevel(0);
  hookMoveSpeedUpgrade.ChangeCurrentLevel(0);
  OnMoneyChange();
}

}  // namespace deepcast
