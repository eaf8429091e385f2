#pragma once
// Read by: the ad mediation client and its users (services/ AdsManager, the pacing, the
// analytics tracker and the attribution sender).
//
// The records the ad mediation client passes with its callbacks.
#include <string>

namespace deepcast {

// One ad as the mediation client saw it. adFormat is "INTER", "REWARDED" or "BANNER".
struct AdInfo {
  std::string adUnitIdentifier;
  std::string adFormat;
  std::string networkName;
  std::string placement;
  double revenue = 0;  // US dollars for this impression
};

struct AdError {
  int code = 0;
  std::string message;
};

// What a rewarded ad grants; the game does not read it.
struct AdReward {
  std::string label;
  int amount = 0;
};

// Handed to the SDK-initialised notification.
struct SdkConfiguration {
  bool isSuccessfullyInitialized = true;
  std::string countryCode;
};

enum class BannerPosition { TopCenter, BottomCenter };

}  // namespace deepcast
