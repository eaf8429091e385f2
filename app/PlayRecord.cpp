#include "app/PlayRecord.h"

#include <cmath>

#include "game/progress/ChallengeManager.h"
#include "game/progress/Upgrades.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"

namespace deepcast {
namespace {

// A level that went down (the developer reset) buys nothing; one that went up bought the rise.
int Rise(int before, int now) { return now > before ? now - before : 0; }

}  // namespace

void PlayRecord::Observe(const GameSession& session) {
  ads_ = session.ads();
  const FishingHook* hook = FishingHook::instance;
  const Upgrades* upgrades = Upgrades::instance;
  const ChallengeManager* challenge = ChallengeManager::instance;
  const FishingRod* rod = FishingLogic::instance ? FishingLogic::instance->fishingRod.get() : nullptr;

  // Filled in the room of the frame before last (swapped with it below): no lists made a frame.
  std::vector<int>& hooked = hooked_;
  std::vector<int>& hookedTier = hookedTier_;
  hooked.clear();
  hookedTier.clear();
  if (hook) {
    for (const Ref<Fish>& f : hook->hookedFish) {
      if (!f) continue;
      hooked.push_back(f->fishType.fishNumber);
      hookedTier.push_back(f->fishType.tier);
    }
  }
  const int64_t money = hook ? hook->money : lastMoney_;
  const int line = upgrades ? upgrades->lineLengthUpgrade.currentLevel : lastLine_;
  const int count = upgrades ? upgrades->hookMaxUpgrade.currentLevel : lastCount_;
  const int speed = upgrades ? upgrades->hookMoveSpeedUpgrade.currentLevel : lastSpeed_;
  const bool panel = challenge && challenge->challengeSuccessPanelOn;
  const bool isStart = rod && rod->isStart;

  if (seen_) {
    if (money > lastMoney_) moneyEarned_ += money - lastMoney_;
    if (money < lastMoney_) moneySpent_ += lastMoney_ - money;
    // The sale empties the hook in one step; what hung on it the frame before was sold.
    if (hooked.empty() && !lastHooked_.empty()) {
      for (size_t i = 0; i < lastHooked_.size(); ++i) {
        ++fishCaught_;
        ++fishBySpecies_[lastHooked_[i]];
        ++fishByTier_[lastHookedTier_[i]];
      }
    }
    line_ += Rise(lastLine_, line);
    count_ += Rise(lastCount_, count);
    speed_ += Rise(lastSpeed_, speed);
    // Closing the success panel is what pays the reward and moves the stage on.
    if (lastPanel_ && !panel) ++stagesCleared_;
    if (lastIsStart_ && !isStart) ++rounds_;
  }
  seen_ = true;
  lastMoney_ = money;
  lastHooked_.swap(hooked);
  lastHookedTier_.swap(hookedTier);
  lastLine_ = line;
  lastCount_ = count;
  lastSpeed_ = speed;
  lastPanel_ = panel;
  lastIsStart_ = isStart;
}

nlohmann::ordered_json PlayRecord::Summary(double simulatedSeconds, double wallSeconds) const {
  nlohmann::ordered_json species = nlohmann::ordered_json::object();
  for (auto [number, n] : fishBySpecies_) species[std::to_string(number)] = n;
  nlohmann::ordered_json tiers = nlohmann::ordered_json::object();
  for (auto [tier, n] : fishByTier_) tiers[std::to_string(tier)] = n;
  nlohmann::ordered_json s = nlohmann::ordered_json::object();
  s["simulatedSeconds"] = std::round(simulatedSeconds * 1000.0) / 1000.0;
  if (wallSeconds >= 0) s["wallSeconds"] = std::round(wallSeconds * 1000.0) / 1000.0;
  s["fishCaught"] = fishCaught_;
  s["fishBySpecies"] = species;
  s["moneyEarned"] = moneyEarned_;
  s["moneySpent"] = moneySpent_;
  s["upgradesBought"] = {{"line", line_}, {"count", count_}, {"speed", speed_}};
  s["stagesCleared"] = stagesCleared_;
  s["interstitialsShown"] = ads_.interstitialsShown;
  s["rewardedShown"] = ads_.rewardedShown;
  s["rounds"] = rounds_;
  s["finalMoney"] = lastMoney_;
  s["fishByTier"] = tiers;
  return s;
}

}  // namespace deepcast
