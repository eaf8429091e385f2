/*
 * Bridges the ad client's revenue events to the analytics: a handler added here is wrapped to
 * receive AdRevenueFields instead of AdInfo, then attached to the event of the chosen callback
 * group.
 */
#include "engine/clients/AdMediationRevenueModule.h"

#include "engine/clients/PluginRegistry.h"

namespace deepcast {

std::type_index AdMediationRevenueModule::adInfoType() const { return typeid(AdInfo); }

void AdMediationRevenueModule::AddRevenuePaidHandler(AdCallbackGroup group, RevenueHandler handler) {
  // The wrapper owns its handler and captures nothing of this module.
  auto forward = [handler = std::move(handler)](const std::string& adUnitId, const AdInfo& info) {
    handler(adUnitId, AdRevenueFields{info.networkName, info.adFormat, info.revenue});
  };
  switch (group) {
    case AdCallbackGroup::Interstitial: client_->interstitial.onAdRevenuePaid.AddListener(forward); break;
    case AdCallbackGroup::Rewarded: client_->rewarded.onAdRevenuePaid.AddListener(forward); break;
    case AdCallbackGroup::Banner: client_->banner.onAdRevenuePaid.AddListener(forward); break;
  }
}

void RegisterAdMediationRevenueModule(AdMediationClient& client) {
  PluginRegistry::Register<AdRevenueModule>(kAdRevenueModulePlugin, std::make_shared<AdMediationRevenueModule>(client));
}

}  // namespace deepcast
