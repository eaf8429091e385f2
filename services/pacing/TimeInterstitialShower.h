#pragma once
// Read by: the content's service adapters (the rod's pacing front), the ad test panel, and tests.
//
// Keeps interstitials apart in time: the wait counts from the end of the last ad the player sat
// through (a closed interstitial or a granted reward), on the real clock, which the game's time
// scale does not touch.
#include <string>

#include "engine/clients/AdInfo.h"
#include "engine/clients/ClientEvent.h"
#include "engine/core/Component.h"

namespace deepcast {

class TimeInterstitialShower : public Component {
 public:
  static inline TimeInterstitialShower* instance = nullptr;

  float interval = 0;   // seconds from the last reset before the next interstitial may show
  float lastShown = 0;  // the clock at the last reset

  void SetInterval(float newInterval);
  bool CheckTime();
  bool CheckTimeAndShowInterstitial();
  void ResetTime();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void ResetTime(const std::string& adUnitId, const AdInfo& adInfo);
  void ResetTime(const std::string& adUnitId, const AdReward& reward, const AdInfo& adInfo);

  ClientSubscriptions subscriptions_;
};

}  // namespace deepcast
