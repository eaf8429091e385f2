#pragma once
// The autoplay summary's counters, taken by watching the game's own state after every frame
// (the wallet, the hook's catch, the upgrade levels, the challenge panel, the rod), never from
// what the bot meant to do.
#include <cstdint>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace deepcast {

class PlayRecord {
 public:
  // Call after each frame.
  void Observe(const GameSession& session);

  // The summary in the scripting format; wallSeconds is left out when negative.
  nlohmann::ordered_json Summary(double simulatedSeconds, double wallSeconds) const;

  int fishCaught() const { return fishCaught_; }
  int rounds() const { return rounds_; }
  int stagesCleared() const { return stagesCleared_; }
  int upgradesBought() const { return line_ + count_ + speed_; }

 private:
  bool seen_ = false;
  int64_t lastMoney_ = 0;
  std::vector<int> lastHooked_;           // species on the hook
  std::vector<int> lastHookedTier_;       // their tiers (0: chests and their movers)
  std::vector<int> hooked_, hookedTier_;  // Observe's room for this frame's, swapped with the last
  int lastLine_ = 0, lastCount_ = 0, lastSpeed_ = 0;
  bool lastPanel_ = false;
  bool lastIsStart_ = false;
  AdCounts ads_;

  int fishCaught_ = 0;
  std::map<int, int> fishBySpecies_;
  std::map<int, int> fishByTier_;
  int64_t moneyEarned_ = 0, moneySpent_ = 0;
  int line_ = 0, count_ = 0, speed_ = 0;
  int stagesCleared_ = 0;
  int rounds_ = 0;
};

}  // namespace deepcast
