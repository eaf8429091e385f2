/*
 * Simulates an ad network with timers, a seeded random fill and simple screens. A full-screen ad
 * goes from Load through a delay to FinishLoad, which marks its unit's slot; Show then uses up the
 * slot and fills showing_, and Close empties it and posts the final events. Only one full-screen
 * ad can be active, while banners keep their own state by unit id. InitializeSdk has to complete
 * first, or loads and banner creation are ignored. Results reach listeners through dispatcher_
 * rather than from inside the call that caused them.
 */
#include "engine/clients/SandboxAdMediationClient.h"

#include "engine/clients/SandboxAdScreens.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace deepcast {
namespace {

const char* FormatOf(bool interstitial) { return interstitial ? "INTER" : "REWARDED"; }

// The reference is reset even when the object is already gone, so calling this twice is harmless.
void DestroyIfAlive(Ref<SceneObject>& object) {
  if (object) Destroy(object.get());
  object.Reset();
}

}  // namespace

SandboxAdMediationClient::SandboxAdMediationClient(AdSandboxSettings settings) : settings_(std::move(settings)) {
  if (std::string problem = settings_.Validate(); !problem.empty()) {
    Log::Warning("[AdSandbox] {}; the default ad settings are used", problem);
    settings_ = AdSandboxSettings{};
  }
  // Seeded after validation, so rejected settings also lose their seed. The same seed and order of
  // loads repeat the same fills.
  fill_.seed(settings_.seed);
}

SandboxAdMediationClient::~SandboxAdMediationClient() {
  DestroyIfAlive(showing_.screen);
  for (auto& [id, banner] : banners_) DestroyIfAlive(banner.strip);
}

// ---- start-up and consent ----

void SandboxAdMediationClient::SetSdkKey(const std::string& sdkKey) { sdkKey_ = sdkKey; }
void SandboxAdMediationClient::SetUserId(const std::string& userId) { userId_ = userId; }

void SandboxAdMediationClient::InitializeSdk() {
  // A second call during or after start-up does nothing, so onSdkInitialized is raised once.
  if (initializing_ || initialized_) return;
  initializing_ = true;
  if (sdkKey_.empty()) Log::Warning("[AdSandbox] Starting without an SDK key");
  dispatcher_.After(settings_.initDelaySeconds, [this] {
    initializing_ = false;
    // Set before the event is raised, so a listener can load ads straight from its handler.
    initialized_ = true;
    Log::Info("[AdSandbox] Initialized");
    onSdkInitialized.Invoke(SdkConfiguration{true, "US"});
  });
}

void SandboxAdMediationClient::SetHasUserConsent(bool hasUserConsent) { hasUserConsent_ = hasUserConsent; }
void SandboxAdMediationClient::SetDoNotSell(bool doNotSell) { doNotSell_ = doNotSell; }
// The sandbox serves no audience-network ads; the options have nothing to change here.
void SandboxAdMediationClient::SetDataProcessingOptions(const std::vector<std::string>&) {}
void SandboxAdMediationClient::SetDataProcessingOptions(const std::vector<std::string>&, int, int) {}

// Attaches the dispatcher even when the answer is false; callers must return on false.
bool SandboxAdMediationClient::Started(const char* what) {
  dispatcher_.Attach();
  if (initialized_) return true;
  Log::Warning("[AdSandbox] {} before the SDK is initialised; ignored", what);
  return false;
}

AdInfo SandboxAdMediationClient::MakeInfo(Kind kind, const std::string& adUnitId) const {
  const bool inter = kind == Kind::Interstitial;
  return AdInfo{adUnitId, FormatOf(inter), settings_.networkName, "",
                inter ? settings_.interstitialRevenue : settings_.rewardedRevenue};
}

// ---- full-screen ads ----

bool SandboxAdMediationClient::IsInterstitialReady(const std::string& id) { return interstitials_[id].loaded; }
// Looking up an unknown unit creates an empty slot, which reads as not ready.
bool SandboxAdMediationClient::IsRewardedAdReady(const std::string& id) { return rewardeds_[id].loaded; }
void SandboxAdMediationClient::LoadInterstitial(const std::string& id) { Load(Kind::Interstitial, id); }
void SandboxAdMediationClient::LoadRewardedAd(const std::string& id) { Load(Kind::Rewarded, id); }
void SandboxAdMediationClient::ShowInterstitial(const std::string& id) { Show(Kind::Interstitial, id); }
void SandboxAdMediationClient::ShowRewardedAd(const std::string& id) { Show(Kind::Rewarded, id); }

void SandboxAdMediationClient::Load(Kind kind, const std::string& adUnitId) {
  if (!Started("An ad load")) return;
  Slot& slot = SlotsOf(kind)[adUnitId];
  if (slot.loading || slot.loaded) return;  // one ad per unit at a time, as the real network
  slot.loading = true;
  // The id is captured by value and the slot is looked up again later, so no reference is held
  // across the delay.
  dispatcher_.After(settings_.latencySeconds, [this, kind, adUnitId] { FinishLoad(kind, adUnitId); });
}

void SandboxAdMediationClient::FinishLoad(Kind kind, const std::string& adUnitId) {
  Slot& slot = SlotsOf(kind)[adUnitId];
  // Both flags are settled before any listener runs, so a failure handler can call Load again at
  // once without being stopped by the loading check.
  slot.loading = false;
  // The draw runs from 0 up to but not including 1. With a fillRate of 0.75, a draw of 0.5 fills
  // and one of 0.75 does not; a rate of 0 never fills.
  const bool filled = std::uniform_real_distribution<float>(0.0f, 1.0f)(fill_) < settings_.fillRate;
  slot.loaded = filled;
  auto& loaded = kind == Kind::Interstitial ? interstitial.onAdLoaded : rewarded.onAdLoaded;
  auto& failed = kind == Kind::Interstitial ? interstitial.onAdLoadFailed : rewarded.onAdLoadFailed;
  if (filled) {
    loaded.Invoke(adUnitId, MakeInfo(kind, adUnitId));
  } else {
    failed.Invoke(adUnitId, AdError{204, "No fill"});
  }
}

void SandboxAdMediationClient::Show(Kind kind, const std::string& adUnitId) {
  dispatcher_.Attach();
  AdInfo info = MakeInfo(kind, adUnitId);
  Slot& slot = SlotsOf(kind)[adUnitId];
  // A refused show leaves the slot as it was, so an ad that was loaded while another is on screen
  // can still be shown later.
  if (!initialized_ || !slot.loaded || showing_.active) {
    AdError error{-23, showing_.active ? "Another ad is on screen" : "No ad is loaded"};
    auto& failed = kind == Kind::Interstitial ? interstitial.onAdDisplayFailed : rewarded.onAdDisplayFailed;
    // The captured reference is to a member event, not to a local, so it remains valid after Show
    // returns, as long as the client lives.
    dispatcher_.Post([&failed, adUnitId, error, info] { failed.Invoke(adUnitId, error, info); });
    return;
  }
  // Used up at show time, so the next ad for this unit can be loaded while this one is still on
  // screen.
  slot.loaded = false;
  showing_ = Showing{true, false, kind, adUnitId, info, {}, {}};
  Log::Info("[AdSandbox] Showing {} {}", kind == Kind::Interstitial ? "interstitial" : "rewarded ad", adUnitId);
  if (SandboxAdScreens::CanShow()) {
    // CreateCard also receives showing_.closeButton, which the timer below uses to reveal the
    // button.
    showing_.screen = SandboxAdScreens::CreateCard(
        kind == Kind::Interstitial ? "Interstitial" : "Rewarded video", [this] { TapShowingAd(); },
        [this] { CloseShowingAd(); }, showing_.closeButton);
    // Until this timer fires, closable is false and Close ignores requests.
    dispatcher_.After(settings_.closeButtonDelaySeconds, [this] {
      showing_.closable = true;
      if (showing_.closeButton) showing_.closeButton->SetActive(true);
    });
  } else {
    // With no screen there is nobody to press a button, so the timer closes the ad itself and the
    // usual closing events still follow.
    dispatcher_.After(settings_.headlessCloseSeconds, [this] {
      showing_.closable = true;
      Close();
    });
  }
  // Only a rewarded ad reports being displayed, and that is posted ahead of its revenue.
  if (kind == Kind::Rewarded) {
    dispatcher_.Post([this, adUnitId, info] { rewarded.onAdDisplayed.Invoke(adUnitId, info); });
  }
  auto& revenue = kind == Kind::Interstitial ? interstitial.onAdRevenuePaid : rewarded.onAdRevenuePaid;
  // Revenue is posted when the ad is shown and does not depend on how or when it closes.
  dispatcher_.Post([&revenue, adUnitId, info] { revenue.Invoke(adUnitId, info); });
}

void SandboxAdMediationClient::TapShowingAd() {
  // Taps on an interstitial raise no event.
  if (!showing_.active || showing_.kind != Kind::Rewarded) return;
  dispatcher_.Post([this, id = showing_.adUnitId, info = showing_.info] { rewarded.onAdClicked.Invoke(id, info); });
}

void SandboxAdMediationClient::CloseShowingAd() { Close(); }

void SandboxAdMediationClient::Close() {
  // Also makes a repeated close harmless, since the first one resets showing_.
  if (!showing_.active || !showing_.closable) return;
  DestroyIfAlive(showing_.screen);
  // The copy outlives the reset. With showing_ already empty when the events are raised, an
  // onAdHidden handler can show another loaded ad.
  const Showing shown = showing_;
  showing_ = Showing{};
  Log::Info("[AdSandbox] Closed {}", shown.adUnitId);
  // Sitting through a rewarded ad to its close button earns the reward, just before it hides.
  if (shown.kind == Kind::Rewarded) {
    dispatcher_.Post([this, shown] {
      rewarded.onAdReceivedReward.Invoke(shown.adUnitId, AdReward{"reward", 1}, shown.info);
      rewarded.onAdHidden.Invoke(shown.adUnitId, shown.info);
    });
  } else {
    dispatcher_.Post([this, shown] { interstitial.onAdHidden.Invoke(shown.adUnitId, shown.info); });
  }
}

// ---- banner ----

void SandboxAdMediationClient::CreateBanner(const std::string& adUnitId, BannerPosition) {
  // A banner requested too early is not remembered; a later ShowBanner finds nothing and only
  // warns.
  if (!Started("A banner")) return;
  banners_[adUnitId].created = true;
}

void SandboxAdMediationClient::ShowBanner(const std::string& adUnitId) {
  dispatcher_.Attach();
  auto it = banners_.find(adUnitId);
  if (it == banners_.end() || !it->second.created) {
    Log::Warning("[AdSandbox] Banner {} was never created", adUnitId);
    return;
  }
  Banner& state = it->second;
  // Revenue is paid for each change from hidden to visible: show, show, hide, show pays twice.
  if (state.visible) return;
  state.visible = true;
  // A strip hidden earlier is reused. Without a screen the banner still counts as visible and
  // pays, but has no strip.
  if (state.strip) {
    state.strip->SetActive(true);
  } else if (SandboxAdScreens::CanShow()) {
    state.strip = SandboxAdScreens::CreateBannerStrip();
  }
  AdInfo info{adUnitId, "BANNER", settings_.networkName, "", settings_.bannerRevenue};
  dispatcher_.Post([this, adUnitId, info] { banner.onAdRevenuePaid.Invoke(adUnitId, info); });
}

void SandboxAdMediationClient::HideBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) return;
  // The entry and its strip are kept for the next ShowBanner.
  it->second.visible = false;
  if (it->second.strip) it->second.strip->SetActive(false);
}

// Reads the flags rather than the strips, so it also answers correctly without a screen.
bool SandboxAdMediationClient::isBannerVisible() const {
  for (const auto& [id, b] : banners_) {
    if (b.visible) return true;
  }
  return false;
}

}  // namespace deepcast
