#pragma once
// Read by: the program (it installs one as AdMediationClient::current() in the desktop build) and
// tests.
//
// The local ad network a player of the desktop build meets. It reports itself initialised a
// moment after InitializeSdk, fills loads after a latency at the configured fill rate, shows a
// full-screen placeholder ad that the player closes (one that closes itself when there is no
// interface to show it on), shows a banner strip, and raises every callback with an ad-info
// record, always on the main thread.
#include <map>
#include <random>
#include <string>

#include "engine/clients/AdMediationClient.h"
#include "engine/clients/AdSandboxSettings.h"
#include "engine/clients/SandboxDispatcher.h"
#include "engine/core/Object.h"

namespace deepcast {

class SceneObject;

class SandboxAdMediationClient : public AdMediationClient {
 public:
  explicit SandboxAdMediationClient(AdSandboxSettings settings = {});
  ~SandboxAdMediationClient() override;

  const AdSandboxSettings& settings() const { return settings_; }

  void SetSdkKey(const std::string& sdkKey) override;
  void SetUserId(const std::string& userId) override;
  void InitializeSdk() override;
  bool IsInitialized() const override { return initialized_; }
  void SetHasUserConsent(bool hasUserConsent) override;
  void SetDoNotSell(bool doNotSell) override;
  void SetDataProcessingOptions(const std::vector<std::string>& options) override;
  void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override;

  bool IsInterstitialReady(const std::string& adUnitId) override;
  void LoadInterstitial(const std::string& adUnitId) override;
  void ShowInterstitial(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  void ShowRewardedAd(const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;

  // What a test or the autoplay bot may look at.
  bool isShowingAd() const { return showing_.active; }
  bool isBannerVisible() const;
  const std::string& userId() const { return userId_; }
  bool hasUserConsent() const { return hasUserConsent_; }
  bool doNotSell() const { return doNotSell_; }
  // Closes the ad on screen as its close button would, once the button is up.
  void CloseShowingAd();
  // Taps the ad on screen (a rewarded ad reports the click).
  void TapShowingAd();

 private:
  enum class Kind { Interstitial, Rewarded };
  struct Slot {
    bool loading = false;
    bool loaded = false;
  };
  struct Showing {
    bool active = false;
    bool closable = false;
    Kind kind = Kind::Interstitial;
    std::string adUnitId;
    AdInfo info;
    Ref<SceneObject> screen;
    Ref<SceneObject> closeButton;
  };
  struct Banner {
    bool created = false;
    bool visible = false;
    Ref<SceneObject> strip;
  };

  void Load(Kind kind, const std::string& adUnitId);
  void Show(Kind kind, const std::string& adUnitId);
  void FinishLoad(Kind kind, const std::string& adUnitId);
  void Close();
  AdInfo MakeInfo(Kind kind, const std::string& adUnitId) const;
  std::map<std::string, Slot>& SlotsOf(Kind kind) { return kind == Kind::Interstitial ? interstitials_ : rewardeds_; }
  bool Started(const char* what);

  AdSandboxSettings settings_;
  SandboxDispatcher dispatcher_;
  std::mt19937 fill_;
  std::string sdkKey_, userId_;
  bool hasUserConsent_ = false, doNotSell_ = false;
  bool initializing_ = false, initialized_ = false;
  std::map<std::string, Slot> interstitials_, rewardeds_;
  std::map<std::string, Banner> banners_;
  Showing showing_;
};

}  // namespace deepcast
