/*
 * Turns the changing state of a running game into a timeline of samples and a list of events. Each
 * Observe call reads the current values, compares them with those remembered from the call before,
 * and infers purchases, sales, first catches and cleared stages from the differences; then it
 * stores the current values for the next call. Skipping frames would therefore blur or lose
 * events.
 */
#include "app/BalanceRecord.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Transform.h"
#include "engine/platform/PreferenceStore.h"
#include "game/progress/ChallengeManager.h"
#include "game/progress/Upgrades.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"
#include "game/sea/Fish.h"

namespace deepcast {
namespace {

// 10 s at 60 frames a second, so a sample every 600 frames.
const long long kSampleFrames = std::llround(BalanceRecord::kSampleSeconds * GameSession::kFramesPerSecond);

double Rounded(double v, double step) { return std::round(v / step) * step; }

// JSON object keys are strings, so tier 2 with 5 fish becomes "2": 5.
nlohmann::ordered_json Counts(const std::map<int, int>& counts) {
  nlohmann::ordered_json out = nlohmann::ordered_json::object();
  for (auto [key, n] : counts) out[std::to_string(key)] = n;
  return out;
}

}  // namespace

void BalanceRecord::Sample(double t, int64_t money, const Levels& levels, int stage) {
  nlohmann::ordered_json s = nlohmann::ordered_json::object();
  s["t"] = Rounded(t, 0.001);
  s["money"] = money;
  s["earned"] = earned_;
  s["levels"] = {{"line", levels.line}, {"count", levels.count}, {"speed", levels.speed}};
  s["stage"] = stage;
  s["byTier"] = Counts(byTier_);
  timeline_.push_back(std::move(s));
}

void BalanceRecord::Observe(const GameSession& session) {
  const FishingHook* hook = FishingHook::instance;
  const Upgrades* upgrades = Upgrades::instance;
  const ChallengeManager* challenge = ChallengeManager::instance;
  const FishingRod* rod = FishingLogic::instance ? FishingLogic::instance->fishingRod.get() : nullptr;
  // The state after `frames` frames is the state at game time frames / 60.
  const long long frames = session.gameFrames();
  const double t = static_cast<double>(frames) / GameSession::kFramesPerSecond;

  std::vector<Hooked> hooked;
  if (hook) {
    for (const Ref<Fish>& f : hook->hookedFish) {
      if (f) hooked.push_back({f->fishType.fishNumber, f->fishType.tier, f->fishType.cost});
    }
  }
  // When the hook or the upgrades are absent the last known values are used again, so no false
  // change is seen.
  const int64_t money = hook ? hook->money : lastMoney_;
  Levels levels = lastLevels_;
  int prices[3] = {lastPrices_[0], lastPrices_[1], lastPrices_[2]};
  if (upgrades) {
    levels = {upgrades->lineLengthUpgrade.currentLevel, upgrades->hookMaxUpgrade.currentLevel,
              upgrades->hookMoveSpeedUpgrade.currentLevel};
    prices[0] = upgrades->lineLengthUpgrade.upgradeNeedyCost;
    prices[1] = upgrades->hookMaxUpgrade.upgradeNeedyCost;
    prices[2] = upgrades->hookMoveSpeedUpgrade.upgradeNeedyCost;
  }
  const int stage = PreferenceStore::Current().GetInt(ChallengeManager::kChallengeNum, lastStage_);
  const bool panel = challenge && challenge->challengeSuccessPanelOn;
  const bool target = challenge && challenge->currentChallenge &&
                      challenge->currentChallenge->GetChallengeType() == ChallengeManager::challengeType::catchTarget;
  const bool isStart = rod && rod->isStart;
  // World y falls with depth, so y = -35 gives 35 m.
  const float depth = hook ? -hook->transform().position().y : 0.0f;

  // The first call only sets the values to compare with: money already held isn't earned, and
  // levels already owned aren't purchases.
  if (seen_) {
    const int64_t change = money - lastMoney_;
    // Only rises are added; spending must not lower the earnings.
    if (change > 0) earned_ += change;
    const int level[3] = {levels.line, levels.count, levels.speed};
    const int lastLevel[3] = {lastLevels_.line, lastLevels_.count, lastLevels_.speed};
    const char* names[3] = {"line", "count", "speed"};
    for (int i = 0; i < 3; ++i) {
      // One event per level gained: from 2 to 4 gives events for 3 and 4, without a price, as only
      // the price of level 3 was seen.
      for (int l = lastLevel[i] + 1; l <= level[i]; ++l) {
        nlohmann::ordered_json e = {
            {"t", Rounded(t, 0.001)}, {"kind", "purchase"}, {"upgrade", names[i]}, {"level", l}};
        // Bought one at a time: the price is the one shown before the purchase.
        if (level[i] == lastLevel[i] + 1) e["price"] = lastPrices_[i];
        events_.push_back(std::move(e));
      }
    }
    if (isStart && lastIsStart_) diveDeepest_ = std::max(diveDeepest_, depth);
    // The sale empties the hook; what hung on it the frame before was sold.
    if (hooked.empty() && !lastHooked_.empty()) {
      for (const Hooked& h : lastHooked_) {
        ++byTier_[h.tier];
        if (speciesSeen_.insert(h.species).second) {
          events_.push_back({{"t", Rounded(t, 0.001)}, {"kind", "first"}, {"species", h.species}, {"tier", h.tier}});
        }
      }
    }
    // The haul comes from the frame before, when the fish still hung on the hook.
    if (lastIsStart_ && !isStart) {
      // The reload at the rod tip ends the dive and sells its catch in the same step.
      int value = 0;
      nlohmann::ordered_json tiers = nlohmann::ordered_json::object();
      std::map<int, int> haul, species;
      for (const Hooked& h : lastHooked_) {
        value += h.cost;
        ++haul[h.tier];
        ++species[h.species];
      }
      events_.push_back({{"t", Rounded(t, 0.001)},
                         {"kind", "sale"},
                         {"value", value},
                         {"fish", static_cast<int>(lastHooked_.size())},
                         {"deepest", Rounded(diveDeepest_, 0.1)},
                         {"line", Rounded(rod ? rod->maxLine : 0.0f, 0.01)},
                         {"lineLevel", levels.line},
                         {"capacity", hook ? hook->hookCapacity() : 0},
                         {"byTier", Counts(haul)},
                         {"bySpecies", Counts(species)}});
    }
    // Closing the success panel pays the reward and, after a target challenge, moves the stage on.
    if (lastPanel_ && !panel) {
      // The stage and the challenge type are those from before the panel opened; the reward is
      // this frame's change in money, or 0 if it fell.
      events_.push_back({{"t", Rounded(t, 0.001)},
                         {"kind", "stage"},
                         {"stage", lastStage_},
                         {"challenge", lastTargetChallenge_ ? "catchTarget" : "catchAnyTarget"},
                         {"reward", std::max<int64_t>(0, change)}});
    }
  }
  // A new dive starts its maximum afresh from the depth at which it begins.
  if (!lastIsStart_ && isStart) diveDeepest_ = depth;
  seen_ = true;
  lastMoney_ = money;
  lastLevels_ = levels;
  std::copy(prices, prices + 3, lastPrices_);
  // hooked is moved from here and must not be read below.
  lastHooked_ = std::move(hooked);
  // The stage a cleared challenge belongs to is the one before the panel closed.
  if (!panel) lastStage_ = stage;
  if (!panel) lastTargetChallenge_ = target;
  lastPanel_ = panel;
  lastIsStart_ = isStart;
  lastFrames_ = frames;
  // Frame 0 counts too. The second test keeps a frame that is observed twice from being sampled
  // twice.
  if (frames % kSampleFrames == 0 && frames != lastSampleFrame_) {
    Sample(t, money, levels, stage);
    lastSampleFrame_ = frames;
  }
}

void BalanceRecord::Finish() {
  // Nothing was seen, or the last frame already has its sample; a run of 605 frames gets its
  // closing one here.
  if (!seen_ || lastFrames_ == lastSampleFrame_) return;
  Sample(static_cast<double>(lastFrames_) / GameSession::kFramesPerSecond, lastMoney_, lastLevels_, lastStage_);
  lastSampleFrame_ = lastFrames_;
}

}  // namespace deepcast
