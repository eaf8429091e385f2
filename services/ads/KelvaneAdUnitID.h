#pragma once
// Read by: AdsManager, and the content that registers the one asset of a build.
//
// The ad settings asset: ad unit ids per format and platform, and the audio-ad settings. This
// desktop build plays the Android side (the AOS_ fields); the iOS_ fields travel in the asset
// for the other build and nothing here reads them.
#include <string>

#include "engine/clients/AudioAdClient.h"

namespace deepcast {

struct PlayOnLogoOffset {
  int x = 0;
  int y = 150;
};

class KelvaneAdUnitID {
 public:
  bool iOS_has_IS = true;
  std::string iOS_IS_AdUnitID;
  bool iOS_has_RV = true;
  std::string iOS_RV_AdUnitID;
  bool iOS_has_BN = true;
  std::string iOS_BN_AdUnitID;
  bool AOS_has_IS = true;
  std::string AOS_IS_AdUnitID;
  bool AOS_has_RV = true;
  std::string AOS_RV_AdUnitID;
  bool AOS_has_BN = true;
  std::string AOS_BN_AdUnitID;
  bool has_PlayOn = true;
  std::string AOS_PlayOnGameKey;
  std::string iOS_PlayOnGameKey;
  std::string iOS_store_id;
  bool shouldShowLogoAfterInterstitial = false;
  int interstitialDisplayCount = -1;  // an audio logo ad after every N interstitials; off below 1
  AudioAdLogoAnchor playOnLogoAnchor = AudioAdLogoAnchor::TopLeft;
  PlayOnLogoOffset playOnLogoOffset;
  int playOnLogoSize = 64;
  AudioAdLogLevel playOnLogLevel = AudioAdLogLevel::None;

  const std::string& interstitialAdUnitId() const { return AOS_IS_AdUnitID; }
  const std::string& rewardedAdUnitId() const { return AOS_RV_AdUnitID; }
  const std::string& bannerAdUnitId() const { return AOS_BN_AdUnitID; }
  bool hasInterstitial() const { return AOS_has_IS; }
  bool hasRewarded() const { return AOS_has_RV; }
  bool hasBanner() const { return AOS_has_BN; }
  bool hasPlayOn() const { return has_PlayOn; }
  const std::string& playOnKey() const { return AOS_PlayOnGameKey; }

  bool HasInterstitialAdUnitID() const { return hasInterstitial() && !interstitialAdUnitId().empty(); }
  bool HadRewardedAdUnitID() const { return hasRewarded() && !rewardedAdUnitId().empty(); }
  bool HasBannerAdUnitID() const { return hasBanner() && !bannerAdUnitId().empty(); }
};

}  // namespace deepcast
