#pragma once
// Read by: the sandbox ad clients, the program's command line (--ad-fill, --ad-latency), and tests.
//
// How the local ad network of the desktop build behaves.
#include <cstdint>
#include <string>

namespace deepcast {

struct AdSandboxSettings {
  float fillRate = 0.9f;                 // share of loads that get an ad, 0..1 (--ad-fill)
  float latencySeconds = 1.0f;           // time a load takes (--ad-latency)
  float initDelaySeconds = 1.5f;         // until the SDK reports itself initialised
  float closeButtonDelaySeconds = 3.0f;  // the placeholder's close button appears after this
  float headlessCloseSeconds = 2.0f;     // without a screen the placeholder closes itself after this
  float audioAdSeconds = 5.0f;           // length of one audio logo ad
  double interstitialRevenue = 0.012;    // US dollars per impression
  double rewardedRevenue = 0.025;
  double bannerRevenue = 0.0008;
  std::string networkName = "Sandbox";
  uint32_t seed = 1;  // for the fill draws, apart from the game's generator

  // Empty when every value is usable, else a message naming the first bad one.
  std::string Validate() const;
};

}  // namespace deepcast
