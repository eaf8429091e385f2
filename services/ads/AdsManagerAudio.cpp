// The audio logo ads of AdsManager: the audio-ad client's start, the after-interstitial schedule
// and the game's own requests.
#include "engine/clients/AdMediationClient.h"
#include "engine/core/Log.h"
#include "services/ads/AdsManager.h"

namespace deepcast {

void AdsManager::InitializePlayOnSDK() {
  AudioAdClient* audio = AudioAdClient::current();
  if (!audio) {
    Log::Warning("[AdsManager] No audio-ad client in this build");
    return;
  }
  // Subscribed before Initialize, so a completion raised during that call still reaches
  // OnPlayOnInitialized.
  subscriptions_.Add(audio->onInitializationFinished, [this] { OnPlayOnInitialized(); });
  _adUnit = audio->CreateAdUnit(AudioAdUnitType::AudioLogoAd);
  audio->Initialize(_adUnitIDs->AOS_PlayOnGameKey, "");
}

void AdsManager::OnPlayOnInitialized() {
  AudioAdClient* audio = AudioAdClient::current();
  if (!audio || !_adUnitIDs) return;
  audio->SetGdprConsent(true);
  audio->SetUsPrivacyString(privacyString);
  // The default count of -1 keeps the schedule off even when the flag is set; hidden interstitials
  // are then not listened to at all.
  if (_adUnitIDs->shouldShowLogoAfterInterstitial && _adUnitIDs->interstitialDisplayCount >= 1) {
    if (AdMediationClient* mediation = AdMediationClient::current()) {
      subscriptions_.Add(mediation->interstitial.onAdHidden,
                         [this](const std::string& id, const AdInfo& info) { OnAfterInterstitialHidden(id, info); });
    }
  }
  audio->SetLogLevel(_adUnitIDs->playOnLogLevel);
  if (_adUnit) {
    _adUnit->SetLogo(_adUnitIDs->playOnLogoAnchor, _adUnitIDs->playOnLogoOffset.x, _adUnitIDs->playOnLogoOffset.y,
                     _adUnitIDs->playOnLogoSize);
  }
}

// Tests the count as it stood before this interstitial: with a setting of 3, the values 0, 3 and 6
// ask for an audio ad, while 1, 2, 4 and 5 do not. The counter moves on even when no ad was
// available, so a missed turn waits for the next multiple.
void AdsManager::OnAfterInterstitialHidden(const std::string&, const AdInfo&) {
  const int shown = _adCount;
  ++_adCount;
  const int every = _adUnitIDs ? _adUnitIDs->interstitialDisplayCount : 0;
  // The lower bound is tested first because a remainder by 0 is undefined.
  if (every >= 1 && shown % every == 0) ShowAudioAd();
}

// True means only that ShowAd was called; the checks run left to right, so _adUnit is tested
// before it is used.
bool AdsManager::ShowAudioAd() {
  AudioAdClient* audio = AudioAdClient::current();
  if (!audio || !audio->IsInitialized() || !_adUnit || !_adUnit->IsAdAvailable()) return false;
  _adUnit->ShowAd();
  return true;
}

bool AdsManager::CustomShowAudioAd() {
  // With the automatic schedule on, the audio ad belongs to it.
  if (_adUnitIDs && _adUnitIDs->shouldShowLogoAfterInterstitial) return false;
  return ShowAudioAd();
}

void AdsManager::CloseAudioAd() {
  if (_adUnit) _adUnit->CloseAd();
}

void AdsManager::OnApplicationPause(bool paused) {
  if (AudioAdClient* audio = AudioAdClient::current()) audio->OnApplicationPause(paused);
}

}  // namespace deepcast
