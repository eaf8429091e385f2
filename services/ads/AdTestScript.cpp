/*
 * Forwards the test panel's buttons to the pacing, ads and events singletons, testing each for
 * null first because a scene may lack them.
 */
#include "services/ads/AdTestScript.h"

#include "engine/core/Log.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/EventsManager.h"
#include "services/pacing/TimeInterstitialShower.h"

namespace deepcast {

void AdTestScript::OnClickIS() {
  // A missing instance and a refused show both end in the log line below.
  if (TimeInterstitialShower::instance && TimeInterstitialShower::instance->CheckTimeAndShowInterstitial()) return;
  Log::Info("Calling interstital too frequently, try again later");
}

void AdTestScript::OnClickRV() {
  // With no reward callback AdsManager logs a warning, yet still plays a video that is ready.
  if (AdsManager::instance) AdsManager::instance->ShowRewardedVideo(nullptr);
}

void AdTestScript::OnClickBanner() {
  if (AdsManager::instance) AdsManager::instance->ShowBanner();
}

void AdTestScript::TryStage(int n) {
  if (EventsManager::instance) EventsManager::instance->TryStage(n, "Stage");
}

void AdTestScript::ClearStage(int n) {
  if (EventsManager::instance) EventsManager::instance->ClearStage(n, "Stage");
}

void AdTestScript::PurchaseItem() { Log::Info("Purchasing is not enabled"); }

}  // namespace deepcast
