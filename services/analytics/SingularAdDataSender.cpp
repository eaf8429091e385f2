#include "services/analytics/SingularAdDataSender.h"

#include <fmt/format.h>

#include "engine/clients/AttributionClient.h"

namespace deepcast {

void SingularAdDataSender::SendAdData(const AdInfo& adInfo) {
  AttributionClient* client = AttributionClient::current();
  AttributionAdRevenue record("AppLovin", "USD", adInfo.revenue);
  record.adUnitId = adInfo.adUnitIdentifier;
  record.network = adInfo.networkName;
  record.placement = adInfo.placement;
  if (client) client->AdRevenue(record);

  // The counts go on without a client, so the milestones keep their meaning within the run.
  if (adInfo.adFormat == "REWARDED") {
    ++RV_COUNT;
    if (client && (RV_COUNT == 1 || RV_COUNT == 3 || RV_COUNT == 10)) client->Event(fmt::format("RV_{0}", RV_COUNT));
  } else if (adInfo.adFormat == "INTER") {
    ++IS_COUNT;
    if (client && (IS_COUNT == 3 || IS_COUNT == 5 || IS_COUNT == 10)) client->Event(fmt::format("IS_{0}", IS_COUNT));
  }
}

}  // namespace deepcast
