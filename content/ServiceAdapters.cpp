/*
 * Forwards the game's pacing, advert and stage calls to whichever service manager instance exists
 * at that moment. The && tests return false before a null instance is touched, and stage events
 * are dropped when there is no manager.
 */
#include "content/ServiceAdapters.h"

#include "services/ads/AdsManager.h"
#include "services/analytics/EventsManager.h"
#include "services/pacing/TimeInterstitialShower.h"

namespace deepcast {

bool LiveInterstitialPacing::CheckTime() {
  return TimeInterstitialShower::instance && TimeInterstitialShower::instance->CheckTime();
}

bool LiveInterstitialPacing::CheckTimeAndShowInterstitial() {
  return TimeInterstitialShower::instance && TimeInterstitialShower::instance->CheckTimeAndShowInterstitial();
}

bool LiveInterstitialAds::IsInterstitialReady() {
  return AdsManager::instance && AdsManager::instance->IsInterstitialReady();
}

void LiveStageEvents::TryStage(int stageNum, const std::string& stageName) {
  if (EventsManager::instance) EventsManager::instance->TryStage(stageNum, stageName);
}

void LiveStageEvents::ClearStage(int stageNum, const std::string& stageName) {
  if (EventsManager::instance) EventsManager::instance->ClearStage(stageNum, stageName);
}

void InstallServiceAdapters() {
  // Static because GameServices keeps plain pointers to these objects after the function returns.
  // A repeated call stores the same addresses again.
  static LiveInterstitialPacing pacing;
  static LiveInterstitialAds ads;
  static LiveStageEvents events;
  GameServices::pacing = &pacing;
  GameServices::ads = &ads;
  GameServices::events = &events;
}

}  // namespace deepcast
