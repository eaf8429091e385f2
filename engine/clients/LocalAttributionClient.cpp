/*
 * Turns each attribution call into one JSON line whose "kind" field tells the record types apart.
 * The credentials affect only a warning and one flag in the start line.
 */
#include "engine/clients/LocalAttributionClient.h"

#include "engine/core/Log.h"

namespace deepcast {

LocalAttributionClient::LocalAttributionClient(AttributionCredentials credentials)
    : credentials_(std::move(credentials)), log_("analytics/attribution.jsonl") {}

// No record method checks initialized_, so a user id set before Initialize is still written, ahead
// of the start line.
void LocalAttributionClient::SetCustomUserId(const std::string& userId) {
  log_.Append({{"kind", "user"}, {"customUserId", userId}});
}

void LocalAttributionClient::Initialize() {
  initialized_ = true;
  // The real service would refuse to start; this one still keeps its records on this machine.
  if (credentials_.apiKey.empty() || credentials_.secret.empty()) {
    Log::Warning("[Attribution] No API key and secret are set; records are kept on this machine only");
  }
  // Only the presence of the pair is written, not its values: a key with an empty secret gives
  // false.
  log_.Append({{"kind", "start"}, {"hasCredentials", !credentials_.apiKey.empty() && !credentials_.secret.empty()}});
}

void LocalAttributionClient::AdRevenue(const AttributionAdRevenue& record) {
  log_.Append({{"kind", "revenue"},
               {"platform", record.platform},
               {"currency", record.currency},
               {"revenue", record.revenue},
               {"adUnitId", record.adUnitId},
               {"network", record.network},
               {"placement", record.placement}});
}

void LocalAttributionClient::Event(const std::string& name) { log_.Append({{"kind", "event"}, {"name", name}}); }

}  // namespace deepcast
