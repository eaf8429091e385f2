/*
 * Sets up the ad formats one after another and then keeps an ad loading for each full-screen
 * format. Set-up needs both a live manager and PrepareManager; these may come in either order, and
 * the later one starts DelayedAdLoad. Each format's set-up subscribes to the mediation client's
 * events, and from then on those events drive the work: a failed load is retried after a growing
 * wait, and a closed or undisplayable ad leads to the next load. Calls to the client sit behind
 * validity checks that need an ad unit ID and an initialized client.
 */
#include "services/ads/AdsManager.h"

#include <cmath>

#include "engine/clients/AdMediationClient.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Resources.h"
#include "services/common/RemoveOwnObject.h"

namespace deepcast {
namespace {

AdMediationClient* Mediation() { return AdMediationClient::current(); }

// The validity checks end with this test, so code that has passed one uses Mediation() without a
// null test of its own.
bool MediationReady() {
  AdMediationClient* client = Mediation();
  return client && client->IsInitialized();
}

// A pause between two set-ups that always lands in a later frame, even with a delay of 0.
Routine PauseBetweenSetUps(float seconds) {
  // Noted before the wait, so that a wait that ends within the same frame is recognised and
  // followed by one more frame.
  long long frame = Time::frameCount();
  co_await WaitForSeconds{seconds};
  if (Time::frameCount() == frame) co_await NextFrame{};
}

}  // namespace

void AdsManager::PrepareManager() {
  // Set before the instance is looked at, so a manager that wakes later finds it and starts its
  // own set-up.
  isReady = true;
  if (instance) instance->StartSetUp();
}

void AdsManager::Awake() {
  // The first manager stays. A second one leaves before it claims the instance or starts a set-up.
  if (instance && instance != this) {
    RemoveOwnObject(*this);
    return;
  }
  ValidateAdUnitIDObject();
  instance = this;
  if (isReady) StartSetUp();
}

void AdsManager::OnDestroy() {
  // The listeners capture this, so they must be gone before the manager is.
  subscriptions_.Clear();
  // A duplicate being destroyed must not clear the instance of the manager that stays.
  if (instance == this) instance = nullptr;
}

void AdsManager::StartSetUp() {
  // PrepareManager may be called again; a second run would add each listener twice and report each
  // payment twice.
  if (setUpStarted_) return;
  setUpStarted_ = true;
  StartRoutine(DelayedAdLoad());
}

void AdsManager::ValidateAdUnitIDObject() {
  // An ID object that is already assigned wins. Otherwise exactly one must be found; with none or
  // several the pointer stays null, the validity checks fail and no ads are set up.
  if (_adUnitIDs) return;
  auto found = Resources::LoadAll<KelvaneAdUnitID>();
  if (found.size() == 1) {
    _adUnitIDs = found.front();
  } else {
    Log::Error("[AdsManager] There should only be 1 Ad unit ID object");
  }
}

Routine AdsManager::DelayedAdLoad() {
  using SetUp = void (AdsManager::*)();
  // Indexed by the format codes of AdLoadingOrder (0 banner, 1 interstitial, 2 rewarded), so the
  // entries must keep this order.
  static constexpr SetUp kSetUps[] = {&AdsManager::InitializeBannerAds, &AdsManager::InitializeInterstitialAds,
                                      &AdsManager::InitializeRewardedAds};
  const auto order = static_cast<uint8_t>(_adLoadingOrder);
  const float pause = std::max(0.0f, delay);
  for (int step = 0; step < 3; ++step) {
    if (step > 0) co_await PauseBetweenSetUps(pause);
    // For Banner_Inter_Reward, 36 or 10 01 00 in bits, step 0 gives 36 & 3 = 0, step 1 gives 9 & 3
    // = 1 and step 2 gives 2 & 3 = 2. Two bits can also hold 3, which has no entry in the table.
    const int code = (order >> (2 * step)) & 3;
    if (code < 3) {
      (this->*kSetUps[code])();
    } else {
      Log::Warning("[AdsManager] Ad loading order {} has no format in step {}", static_cast<int>(order), step + 1);
    }
  }
  // Follows the third format without a further pause.
  if (_adUnitIDs && _adUnitIDs->hasPlayOn()) InitializePlayOnSDK();
}

// ---- validity ----

bool AdsManager::IsInterstitialValid() const {
  return _adUnitIDs && _adUnitIDs->HasInterstitialAdUnitID() && MediationReady();
}
bool AdsManager::IsRewardedValid() const { return _adUnitIDs && _adUnitIDs->HadRewardedAdUnitID() && MediationReady(); }
bool AdsManager::IsBannerValid() const { return _adUnitIDs && _adUnitIDs->HasBannerAdUnitID() && MediationReady(); }

bool AdsManager::IsInterstitialReady() {
  return IsInterstitialValid() && Mediation()->IsInterstitialReady(_adUnitIDs->interstitialAdUnitId());
}
bool AdsManager::IsRewardedReady() {
  return IsRewardedValid() && Mediation()->IsRewardedAdReady(_adUnitIDs->rewardedAdUnitId());
}

// ---- interstitials ----

void AdsManager::InitializeInterstitialAds() {
  // The client must be initialized by the time this step comes, since the set-up runs once per
  // manager.
  if (!IsInterstitialValid()) return;
  InterstitialCallbacks& events = Mediation()->interstitial;
  subscriptions_.Add(events.onAdLoaded,
                     [this](const std::string& id, const AdInfo& info) { OnInterstitialLoadedEvent(id, info); });
  subscriptions_.Add(events.onAdLoadFailed,
                     [this](const std::string& id, const AdError& error) { OnInterstitialLoadFailedEvent(id, error); });
  subscriptions_.Add(events.onAdDisplayFailed, [this](const std::string& id, const AdError& error, const AdInfo& info) {
    OnInterstitialDisplayFailedEvent(id, error, info);
  });
  subscriptions_.Add(events.onAdHidden,
                     [this](const std::string& id, const AdInfo& info) { OnInterstitialHiddenEvent(id, info); });
  subscriptions_.Add(events.onAdRevenuePaid,
                     [this](const std::string& id, const AdInfo& info) { OnRevenuePaid(id, info); });
  // Asked for only after the listeners are in place, so the outcome of the first load is not
  // missed.
  LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
  if (IsInterstitialValid()) Mediation()->LoadInterstitial(_adUnitIDs->interstitialAdUnitId());
}

bool AdsManager::ShowInterstitial() {
  if (!IsInterstitialValid()) return false;
  // Nothing to show yet: the load is for a later call, and false tells the caller that no ad came
  // up.
  if (!IsInterstitialReady()) {
    LoadInterstitial();
    return false;
  }
  // Stays up until the hidden or the display-failed event takes it down.
  if (_pannelLoading) _pannelLoading->SetActive(true);
  Mediation()->ShowInterstitial(_adUnitIDs->interstitialAdUnitId());
  return true;
}

// A success ends the run of failures, so the next failure waits 2 seconds again.
void AdsManager::OnInterstitialLoadedEvent(const std::string&, const AdInfo&) { retryAttempt_IS = 0; }

void AdsManager::OnInterstitialLoadFailedEvent(const std::string&, const AdError&) {
  // Counted before it is used, so failures in a row wait 2, 4, 8 and 16 seconds.
  ++retryAttempt_IS;
  Invoke([this] { LoadInterstitial(); }, std::exp2(static_cast<float>(retryAttempt_IS)));
}

void AdsManager::OnInterstitialDisplayFailedEvent(const std::string&, const AdError&, const AdInfo&) {
  if (_pannelLoading) _pannelLoading->SetActive(false);
  LoadInterstitial();
}

// Loading the next ad as soon as this one closes gives it the time until the next show to arrive.
void AdsManager::OnInterstitialHiddenEvent(const std::string&, const AdInfo&) {
  if (_pannelLoading) _pannelLoading->SetActive(false);
  LoadInterstitial();
}

// ---- rewarded videos ----

void AdsManager::InitializeRewardedAds() {
  if (!IsRewardedValid()) return;
  RewardedCallbacks& events = Mediation()->rewarded;
  subscriptions_.Add(events.onAdLoaded,
                     [this](const std::string& id, const AdInfo& info) { OnRewardedAdLoadedEvent(id, info); });
  subscriptions_.Add(events.onAdLoadFailed,
                     [this](const std::string& id, const AdError& error) { OnRewardedAdLoadFailedEvent(id, error); });
  subscriptions_.Add(events.onAdDisplayFailed, [this](const std::string& id, const AdError& error, const AdInfo& info) {
    OnRewardedAdDisplayFailedEvent(id, error, info);
  });
  subscriptions_.Add(events.onAdDisplayed,
                     [this](const std::string& id, const AdInfo& info) { OnRewardedAdDisplayedEvent(id, info); });
  subscriptions_.Add(events.onAdClicked,
                     [this](const std::string& id, const AdInfo& info) { OnRewardedAdClickedEvent(id, info); });
  subscriptions_.Add(events.onAdHidden,
                     [this](const std::string& id, const AdInfo& info) { OnRewardedAdHiddenEvent(id, info); });
  subscriptions_.Add(events.onAdReceivedReward,
                     [this](const std::string& id, const AdReward& reward, const AdInfo& info) {
                       OnRewardedAdReceivedRewardEvent(id, reward, info);
                     });
  subscriptions_.Add(events.onAdRevenuePaid,
                     [this](const std::string& id, const AdInfo& info) { OnRevenuePaid(id, info); });
  LoadRewardedAd();
}

void AdsManager::LoadRewardedAd() {
  if (IsRewardedValid()) Mediation()->LoadRewardedAd(_adUnitIDs->rewardedAdUnitId());
}

void AdsManager::ShowRewardedVideo(std::function<void()> onRewarded) {
  if (!IsRewardedValid()) return;
  if (!onRewarded) Log::Warning("[AdsManager] CANNOT show rewarded video without reward!");
  // The callback is dropped here, not kept for the video that is now being loaded.
  if (!IsRewardedReady()) {
    LoadRewardedAd();
    return;
  }
  // Stored only when a video is about to play; it replaces one left over from a video that ended
  // without a reward.
  _onRewarded = std::move(onRewarded);
  Mediation()->ShowRewardedAd(_adUnitIDs->rewardedAdUnitId());
}

void AdsManager::OnRewardedAdLoadedEvent(const std::string&, const AdInfo&) { retryAttempt_RV = 0; }

void AdsManager::OnRewardedAdLoadFailedEvent(const std::string&, const AdError&) {
  // Counted apart from the interstitials, so trouble with one format does not lengthen the other's
  // waits.
  ++retryAttempt_RV;
  Invoke([this] { LoadRewardedAd(); }, std::exp2(static_cast<float>(retryAttempt_RV)));
}

void AdsManager::OnRewardedAdDisplayFailedEvent(const std::string&, const AdError&, const AdInfo&) { LoadRewardedAd(); }
void AdsManager::OnRewardedAdDisplayedEvent(const std::string&, const AdInfo&) {}
void AdsManager::OnRewardedAdClickedEvent(const std::string&, const AdInfo&) {}
// The callback is left in place, so a reward event that arrives after the hiding still finds it.
void AdsManager::OnRewardedAdHiddenEvent(const std::string&, const AdInfo&) { LoadRewardedAd(); }

void AdsManager::OnRewardedAdReceivedRewardEvent(const std::string&, const AdReward&, const AdInfo&) {
  // Cleared before it runs, so a reward that asks for the next video keeps that one's callback.
  auto reward = std::move(_onRewarded);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly; a second
  // reward event then pays nothing.
  _onRewarded = nullptr;
  if (reward) reward();
}

// ---- banner ----

void AdsManager::InitializeBannerAds() {
  if (!IsBannerValid()) return;
  AdMediationClient* client = Mediation();
  client->CreateBanner(_adUnitIDs->bannerAdUnitId(), BannerPosition::BottomCenter);
  subscriptions_.Add(client->banner.onAdRevenuePaid,
                     [this](const std::string& id, const AdInfo& info) { OnRevenuePaid(id, info); });
  // Set before ShowBanner is called below, which would otherwise only note the wish again.
  _isBannerCreated = true;
  if (_showBannerOnLoad) ShowBanner();
}

void AdsManager::ShowBanner() {
  if (!IsBannerValid()) return;
  if (_isBannerCreated) {
    Mediation()->ShowBanner(_adUnitIDs->bannerAdUnitId());
  } else {
    // Remembers the wish until InitializeBannerAds has created the banner and shows it.
    _showBannerOnLoad = true;
  }
}

void AdsManager::HideBannder() {
  if (IsBannerValid()) Mediation()->HideBanner(_adUnitIDs->bannerAdUnitId());
}

// ---- revenue ----

void AdsManager::OnRevenuePaid(const std::string&, const AdInfo& adInfo) {
  // The listeners of all three formats end here. The hook is looked up at each payment, so it may
  // be set after the set-up; without one the payment is not passed on.
  if (sendAdData) sendAdData(adInfo);
}

}  // namespace deepcast
