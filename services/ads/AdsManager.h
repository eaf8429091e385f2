#pragma once
// Read by: the start-up (Orvella: PrepareManager, privacyString, sendAdData), the interstitial
// pacing, the ad test panel, the content's service adapters, and tests.
//
// The one front through which the game shows ads: interstitials, rewarded videos and a banner
// from the ad mediation client, and audio logo ads from the audio-ad client. Does nothing until
// the start-up declares the services ready (PrepareManager).
#include <functional>
#include <memory>
#include <string>

#include "engine/clients/AdInfo.h"
#include "engine/clients/AudioAdClient.h"
#include "engine/clients/ClientEvent.h"
#include "engine/core/Component.h"
#include "services/ads/AdLoadingOrder.h"
#include "services/ads/KelvaneAdUnitID.h"

namespace deepcast {

class AdMediationClient;

class AdsManager : public Component {
 public:
  static inline AdsManager* instance = nullptr;
  static inline std::string privacyString;                      // US privacy string for the audio ads
  static inline std::function<void(const AdInfo&)> sendAdData;  // the revenue hook
  static inline bool isReady = false;

  bool _showBannerOnLoad = false;
  AdLoadingOrder _adLoadingOrder = AdLoadingOrder::Banner_Inter_Reward;
  float delay = 3.0f;  // seconds between two set-ups (0 to 30)
  Ref<SceneObject> _pannelLoading;
  std::shared_ptr<KelvaneAdUnitID> _adUnitIDs;
  std::function<void()> _onRewarded;
  bool _isBannerCreated = false;
  int retryAttempt_IS = 0;
  int retryAttempt_RV = 0;
  std::shared_ptr<AudioAdUnit> _adUnit;
  int _adCount = 0;

  static void PrepareManager();

  bool IsInterstitialReady();
  bool IsRewardedReady();
  bool ShowInterstitial();
  void ShowRewardedVideo(std::function<void()> onRewarded);
  void ShowBanner();
  void HideBannder();
  bool CustomShowAudioAd();
  void CloseAudioAd();

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  Routine DelayedAdLoad();
  void ValidateAdUnitIDObject();
  bool IsInterstitialValid() const;
  bool IsRewardedValid() const;
  bool IsBannerValid() const;
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void InitializeBannerAds();
  void LoadInterstitial();
  void LoadRewardedAd();
  void InitializePlayOnSDK();
  void OnPlayOnInitialized();
  bool ShowAudioAd();
  void OnRevenuePaid(const std::string& adUnitId, const AdInfo& adInfo);

  void OnInterstitialLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const AdError& error);
  void OnInterstitialDisplayFailedEvent(const std::string& adUnitId, const AdError& error, const AdInfo& adInfo);
  void OnInterstitialHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdLoadedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const AdError& error);
  void OnRewardedAdDisplayFailedEvent(const std::string& adUnitId, const AdError& error, const AdInfo& adInfo);
  void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdClickedEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdHiddenEvent(const std::string& adUnitId, const AdInfo& adInfo);
  void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const AdReward& reward, const AdInfo& adInfo);
  void OnAfterInterstitialHidden(const std::string& adUnitId, const AdInfo& adInfo);

  void StartSetUp();

  // Listeners this manager holds on the clients; a copy starts with none.
  ClientSubscriptions subscriptions_;
  bool setUpStarted_ = false;
};

}  // namespace deepcast
