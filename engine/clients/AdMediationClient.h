#pragma once
// Read by: services/ (Orvella start-up, AdsManager, TimeInterstitialShower, the analytics tracker
// through the plug-in registry), the program that installs a client, and tests.
//
// The ad mediation client: interstitial, rewarded and banner ads from one SDK, with the user's
// consent flags and revenue callbacks. Only the operations the service layer uses are here.
// Every callback is raised on the main thread.
#include <string>
#include <vector>

#include "engine/clients/AdInfo.h"
#include "engine/clients/ClientEvent.h"

namespace deepcast {

struct InterstitialCallbacks {
  ClientEvent<const std::string&, const AdInfo&> onAdLoaded;
  ClientEvent<const std::string&, const AdError&> onAdLoadFailed;
  ClientEvent<const std::string&, const AdError&, const AdInfo&> onAdDisplayFailed;
  ClientEvent<const std::string&, const AdInfo&> onAdHidden;
  ClientEvent<const std::string&, const AdInfo&> onAdRevenuePaid;
};

struct RewardedCallbacks {
  ClientEvent<const std::string&, const AdInfo&> onAdLoaded;
  ClientEvent<const std::string&, const AdError&> onAdLoadFailed;
  ClientEvent<const std::string&, const AdError&, const AdInfo&> onAdDisplayFailed;
  ClientEvent<const std::string&, const AdInfo&> onAdDisplayed;
  ClientEvent<const std::string&, const AdInfo&> onAdClicked;
  ClientEvent<const std::string&, const AdInfo&> onAdHidden;
  ClientEvent<const std::string&, const AdReward&, const AdInfo&> onAdReceivedReward;
  ClientEvent<const std::string&, const AdInfo&> onAdRevenuePaid;
};

struct BannerCallbacks {
  ClientEvent<const std::string&, const AdInfo&> onAdRevenuePaid;
};

class AdMediationClient {
 public:
  virtual ~AdMediationClient() = default;

  // The client the services talk to, installed by the program (the sandbox) or a test (a fake).
  // Not owned; null means there is no ad SDK in this build.
  static AdMediationClient* current() { return current_; }
  static void SetCurrent(AdMediationClient* client) { current_ = client; }

  // Start-up. Raised once, when the client is ready.
  ClientEvent<const SdkConfiguration&> onSdkInitialized;
  virtual void SetSdkKey(const std::string& sdkKey) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;

  // Consent and privacy.
  virtual void SetHasUserConsent(bool hasUserConsent) = 0;
  virtual void SetDoNotSell(bool doNotSell) = 0;
  // The audience network's native data-processing settings, which travel with this SDK's
  // adapters: the options alone, or with a country and a state code.
  virtual void SetDataProcessingOptions(const std::vector<std::string>& options) = 0;
  virtual void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) = 0;

  // Interstitials.
  virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;
  InterstitialCallbacks interstitial;

  // Rewarded ads.
  virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
  RewardedCallbacks rewarded;

  // Banner: created hidden.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
  BannerCallbacks banner;

 private:
  static inline AdMediationClient* current_ = nullptr;
};

}  // namespace deepcast
