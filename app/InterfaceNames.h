#pragma once
// The interface names scripts and the state dump speak: the objects a script can press and the
// text labels the dump reports. These are part of the scripting contract; add, never rename.
#include <array>
#include <string_view>

namespace deepcast {

// StartButton and TouchToStartPanel are two names of the one tap-to-start control.
inline constexpr std::array<std::string_view, 21> kInterfaceObjectNames = {
    "StartButton",
    "TouchToStartPanel",
    "TouchField",
    "TouchToPullButton",
    "UpgradeButton",
    "CloseUpgradeButton",
    "UpgradePanel",
    "LineUpgradeButton",
    "CountUpgradeButton",
    "SpeedUpgradeButton",
    "ChallengeSuccessPanel",
    "SuccessCloseButton",
    "SettingButton",
    "SettingPanel",
    "SoundSlider",
    "HapticSlider",
    "CPButton",
    "CollectionButton",
    "CollectionPanel",
    "CloseCollectionButton",
    "GuideHand",
};

inline constexpr std::array<std::string_view, 20> kLabelNames = {
    "MoneyText",       "HookedCountText", "DepthText",       "ChallengeText",       "RewardText",
    "VersionText",     "LineLevelText",   "LinePriceText",   "CountLevelText",      "CountPriceText",
    "SpeedLevelText",  "SpeedPriceText",  "SoundHandleText", "HapticHandleText",    "LineEffectText",
    "CountEffectText", "SpeedEffectText", "MaxDepthText",    "CollectionCountText", "DeepestText",
};

inline bool IsLabelName(std::string_view name) {
  for (std::string_view n : kLabelNames) {
    if (n == name) return true;
  }
  return false;
}

// Any name a script may use: an interface object or a label.
inline bool IsKnownInterfaceName(std::string_view name) {
  for (std::string_view n : kInterfaceObjectNames) {
    if (n == name) return true;
  }
  for (std::string_view n : kLabelNames) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace deepcast
