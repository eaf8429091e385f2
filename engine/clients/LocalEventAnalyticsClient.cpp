/*
 * Writes events as JSON lines and answers the dependency check with a preset result from a real
 * worker thread. Checks that are not waited for are kept in checks_ until the destructor joins
 * them.
 */
#include "engine/clients/LocalEventAnalyticsClient.h"

namespace deepcast {

LocalEventAnalyticsClient::LocalEventAnalyticsClient() : LocalEventAnalyticsClient(Options{}) {}

LocalEventAnalyticsClient::LocalEventAnalyticsClient(Options options)
    : options_(options),
      log_("analytics/events.jsonl"),
      app_(std::make_shared<EventAnalyticsApp>(EventAnalyticsApp{"[DEFAULT]"})) {}

LocalEventAnalyticsClient::~LocalEventAnalyticsClient() {
  // Destroying a joinable std::thread ends the program. The list is swapped out first so that the
  // joins do not hold the mutex.
  std::vector<std::thread> running;
  {
    std::lock_guard lock(threadsMutex_);
    running.swap(checks_);
  }
  for (auto& t : running) {
    if (t.joinable()) t.join();
  }
}

void LocalEventAnalyticsClient::CheckAndFixDependenciesAsync(CheckCompletion onComplete) {
  log_.RefreshClock();
  const DependencyStatus result = options_.checkResult;
  // The worker owns its result and callback and does not capture this.
  std::thread worker([result, done = std::move(onComplete)] {
    if (done) done(result);
  });
  if (options_.waitForCheck) {
    worker.join();
    return;
  }
  std::lock_guard lock(threadsMutex_);
  checks_.push_back(std::move(worker));
}

std::shared_ptr<const EventAnalyticsApp> LocalEventAnalyticsClient::DefaultInstance() { return app_; }

void LocalEventAnalyticsClient::LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) {
  nlohmann::ordered_json params = nlohmann::ordered_json::array();
  for (const auto& p : parameters) {
    nlohmann::ordered_json value;
    if (const auto* text = std::get_if<std::string>(&p.value)) {
      value = *text;
    } else {
      value = std::get<double>(p.value);
    }
    // Parameters become pairs in an array, so order and repeated names survive: ["level", 3.0].
    params.push_back(nlohmann::ordered_json::array({p.name, value}));
  }
  log_.Append({{"name", name}, {"params", params}});
}

void LocalEventAnalyticsClient::LogEvent(const std::string& name) { LogEvent(name, {}); }

}  // namespace deepcast
