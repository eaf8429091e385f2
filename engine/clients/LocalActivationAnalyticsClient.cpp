/*
 * Writes start and activation lines to the event log and decides when the caller's completion
 * callback runs.
 */
#include "engine/clients/LocalActivationAnalyticsClient.h"

#include <stdexcept>

#include "engine/core/Engine.h"

namespace deepcast {

LocalActivationAnalyticsClient::LocalActivationAnalyticsClient() : LocalActivationAnalyticsClient(Options{}) {}

LocalActivationAnalyticsClient::LocalActivationAnalyticsClient(Options options)
    : options_(options), log_("analytics/events.jsonl") {}

void LocalActivationAnalyticsClient::Init(std::function<void()> onInitComplete) {
  // Thrown before the flag and the log line, so a failed start leaves IsInitialized false and the
  // callback unrun.
  if (options_.failToStart) throw std::runtime_error("[ActivationClient] The client is not part of this build");
  initialized_ = true;
  log_.Append({{"client", "activation"}, {"name", "initialize"}, {"params", nlohmann::ordered_json::array()}});
  if (!onInitComplete) return;
  // Within a frame the callback waits; otherwise it has already run when Init returns.
  if (Engine::HasCurrent() && Engine::Current().inFrame()) {
    Engine::Current().AtFrameEnd(std::move(onInitComplete));
  } else {
    onInitComplete();
  }
}

void LocalActivationAnalyticsClient::ActivateApp() {
  log_.Append({{"client", "activation"}, {"name", "activate_app"}, {"params", nlohmann::ordered_json::array()}});
}

}  // namespace deepcast
