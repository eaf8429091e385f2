#pragma once
// Read by: the content's scene set-up, which installs these into GameServices, and tests.
//
// The game reaches the publisher services only through the small fronts of
// game/round/ServiceLinks.h. These adapters answer them from the live service managers,
// looked up at every call, so a manager that comes or goes later is still found; without one
// they answer "no" and do nothing, as an empty front does.
#include <string>

#include "game/round/ServiceLinks.h"

namespace deepcast {

class LiveInterstitialPacing : public InterstitialPacing {
 public:
  bool CheckTime() override;
  bool CheckTimeAndShowInterstitial() override;
};

class LiveInterstitialAds : public InterstitialAds {
 public:
  bool IsInterstitialReady() override;
};

class LiveStageEvents : public StageEvents {
 public:
  void TryStage(int stageNum, const std::string& stageName) override;
  void ClearStage(int stageNum, const std::string& stageName) override;
};

// Points GameServices at one shared set of the adapters above.
void InstallServiceAdapters();

}  // namespace deepcast
