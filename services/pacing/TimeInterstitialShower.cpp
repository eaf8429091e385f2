/*
 * Gates interstitials by elapsed time. Start opens the first wait and subscribes to two ad client
 * events; both handlers funnel into the public ResetTime, which moves lastShown. A request to show
 * an ad does not move it, so the wait restarts when the ad is hidden.
 */
#include "services/pacing/TimeInterstitialShower.h"

#include "engine/clients/AdMediationClient.h"
#include "engine/core/Time.h"
#include "services/ads/AdsManager.h"
#include "services/common/RemoveOwnObject.h"

namespace deepcast {

void TimeInterstitialShower::Awake() {
  // A second copy removes itself and leaves the first in place.
  if (instance && instance != this) {
    RemoveOwnObject(*this);
    return;
  }
  instance = this;
}

void TimeInterstitialShower::Start() {
  lastShown = Time::realtimeSinceStartup();
  AdMediationClient* client = AdMediationClient::current();
  // Without a client the wait still counts from Start.
  if (!client) return;
  subscriptions_.Add(client->interstitial.onAdHidden,
                     [this](const std::string& id, const AdInfo& info) { ResetTime(id, info); });
  subscriptions_.Add(client->rewarded.onAdReceivedReward, [this](const std::string& id, const AdReward& reward,
                                                                 const AdInfo& info) { ResetTime(id, reward, info); });
}

void TimeInterstitialShower::OnDestroy() {
  // The handlers capture this, so they must go before the object does.
  subscriptions_.Clear();
  if (instance == this) instance = nullptr;
}

void TimeInterstitialShower::SetInterval(float newInterval) { interval = newInterval; }

// Strictly less: with interval 30 and lastShown 100, a clock of exactly 130 still refuses.
bool TimeInterstitialShower::CheckTime() { return interval < Time::realtimeSinceStartup() - lastShown; }

bool TimeInterstitialShower::CheckTimeAndShowInterstitial() {
  if (!CheckTime()) return false;
  return AdsManager::instance ? AdsManager::instance->ShowInterstitial() : false;
}

void TimeInterstitialShower::ResetTime() { lastShown = Time::realtimeSinceStartup(); }
void TimeInterstitialShower::ResetTime(const std::string&, const AdInfo&) { ResetTime(); }
void TimeInterstitialShower::ResetTime(const std::string&, const AdReward&, const AdInfo&) { ResetTime(); }

}  // namespace deepcast
