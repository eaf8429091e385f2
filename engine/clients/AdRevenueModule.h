#pragma once
// Read by: services/ EventTracker (the "ad_impression" events), the program that registers the
// ad module, and tests.
//
// The ad mediation client as the analytics see it: an optional module, looked up in the plug-in
// registry under kAdRevenueModulePlugin, that says what its ad-info record is and lets a handler
// hear every paid impression. The analytics never include the ad client itself.
#include <functional>
#include <string>
#include <typeindex>

namespace deepcast {

inline constexpr const char* kAdRevenueModulePlugin = "MaxSdk";

// What the analytics read from one ad-info record.
struct AdRevenueFields {
  std::string networkName;
  std::string adFormat;
  double revenue = 0;
};

enum class AdCallbackGroup { Interstitial, Rewarded, Banner };

class AdRevenueModule {
 public:
  using RevenueHandler = std::function<void(const std::string& adUnitId, const AdRevenueFields& info)>;
  virtual ~AdRevenueModule() = default;
  // The module's ad-info record type.
  virtual std::type_index adInfoType() const = 0;
  // Adds `handler` to the revenue-paid event of one callback group. Safe from a worker thread
  // while the main thread raises the event. May throw when the module is half there.
  virtual void AddRevenuePaidHandler(AdCallbackGroup group, RevenueHandler handler) = 0;
};

}  // namespace deepcast
