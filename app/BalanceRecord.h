#pragma once
// What a balance run keeps of one autoplay session, by watching the game's own state (never
// what the bot meant to do): a sample every 10 game seconds (money, money earned, upgrade
// levels, stage, fish caught by tier) and the events a designer asks about: each purchase, each
// challenge cleared, the first catch of each species and each dive with its deepest point and
// its haul.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace deepcast {

class BalanceRecord {
 public:
  static constexpr double kSampleSeconds = 10.0;

  // Once before the first frame and after every frame.
  void Observe(const GameSession& session);
  // After the last frame: the closing sample, when the run did not end on one.
  void Finish();

  const nlohmann::ordered_json& timeline() const { return timeline_; }
  const nlohmann::ordered_json& events() const { return events_; }

 private:
  struct Hooked {
    int species = 0;
    int tier = 0;
    int cost = 0;
  };
  struct Levels {
    int line = 0, count = 0, speed = 0;
  };
  void Sample(double t, int64_t money, const Levels& levels, int stage);

  bool seen_ = false;
  long long lastSampleFrame_ = -1;
  long long lastFrames_ = 0;
  int64_t lastMoney_ = 0;
  int64_t earned_ = 0;
  Levels lastLevels_;
  int lastPrices_[3] = {0, 0, 0};
  int lastStage_ = 1;
  bool lastPanel_ = false;
  bool lastTargetChallenge_ = false;
  bool lastIsStart_ = false;
  float diveDeepest_ = 0;  // metres below the surface, this dive
  std::vector<Hooked> lastHooked_;
  std::map<int, int> byTier_;
  std::set<int> speciesSeen_;

  nlohmann::ordered_json timeline_ = nlohmann::ordered_json::array();
  nlohmann::ordered_json events_ = nlohmann::ordered_json::array();
};

}  // namespace deepcast
