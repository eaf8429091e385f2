#pragma once
// Read by: the program that registers the ad module as a plug-in, and tests.
//
// Offers the ad mediation client's revenue callbacks to the analytics through the plug-in
// registry, so that the analytics never name the ad client. The client's events take
// listeners from any thread, which is what lets the tracker subscribe from its worker thread.
#include <memory>

#include "engine/clients/AdMediationClient.h"
#include "engine/clients/AdRevenueModule.h"

namespace deepcast {

class AdMediationRevenueModule : public AdRevenueModule {
 public:
  explicit AdMediationRevenueModule(AdMediationClient& client) : client_(&client) {}
  std::type_index adInfoType() const override;
  void AddRevenuePaidHandler(AdCallbackGroup group, RevenueHandler handler) override;

 private:
  AdMediationClient* client_;  // not owned; the program keeps the client for the whole run
};

// Registers `client` as the ad module under kAdRevenueModulePlugin.
void RegisterAdMediationRevenueModule(AdMediationClient& client);

}  // namespace deepcast
