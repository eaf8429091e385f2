/*
 * Checks the sandbox ad settings one after another and returns a message for the first unusable
 * value, or an empty string when they pass.
 */
#include "engine/clients/AdSandboxSettings.h"

#include <fmt/format.h>

#include <cmath>

namespace deepcast {
namespace {

// Both ends are accepted, so 0 and 3600 pass.
bool Seconds(float value) { return std::isfinite(value) && value >= 0 && value <= 3600; }

}  // namespace

std::string AdSandboxSettings::Validate() const {
  // NaN compares false with both bounds, so without the isfinite test it would pass as a valid
  // rate.
  if (!std::isfinite(fillRate) || fillRate < 0 || fillRate > 1) {
    return fmt::format("ad fill rate {} is not between 0 and 1", fillRate);
  }
  if (!Seconds(latencySeconds)) return fmt::format("ad latency {} s is not between 0 and 3600", latencySeconds);
  if (!Seconds(initDelaySeconds))
    return fmt::format("ad start-up delay {} s is not between 0 and 3600", initDelaySeconds);
  if (!Seconds(closeButtonDelaySeconds)) {
    return fmt::format("ad close-button delay {} s is not between 0 and 3600", closeButtonDelaySeconds);
  }
  if (!Seconds(headlessCloseSeconds)) {
    return fmt::format("headless ad length {} s is not between 0 and 3600", headlessCloseSeconds);
  }
  if (!Seconds(audioAdSeconds)) return fmt::format("audio ad length {} s is not between 0 and 3600", audioAdSeconds);
  // Revenues have no upper limit, so only isfinite stops infinity here.
  for (double revenue : {interstitialRevenue, rewardedRevenue, bannerRevenue}) {
    if (!std::isfinite(revenue) || revenue < 0) return fmt::format("ad revenue {} is not a positive amount", revenue);
  }
  return {};
}

}  // namespace deepcast
