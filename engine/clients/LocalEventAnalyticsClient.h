#pragma once
// Read by: the program that installs the desktop build's clients, and tests.
//
// The event analytics client of the desktop build: every event lands in
// <data dir>/analytics/events.jsonl as {"t", "name", "params"}. Its dependency check really runs
// on a worker thread. By default the caller waits for that thread before going on, which keeps
// scripted runs repeatable; with waitForCheck off the check completes whenever the thread does.
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/clients/EventAnalyticsClient.h"
#include "engine/clients/JsonLinesLog.h"

namespace deepcast {

class LocalEventAnalyticsClient : public EventAnalyticsClient {
 public:
  struct Options {
    DependencyStatus checkResult = DependencyStatus::Available;
    bool waitForCheck = true;
  };

  LocalEventAnalyticsClient();
  explicit LocalEventAnalyticsClient(Options options);
  ~LocalEventAnalyticsClient() override;  // waits for a check still running

  void CheckAndFixDependenciesAsync(CheckCompletion onComplete) override;
  std::shared_ptr<const EventAnalyticsApp> DefaultInstance() override;
  void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) override;
  void LogEvent(const std::string& name) override;
  std::string AppOpenEventName() const override { return "app_open"; }

  const std::filesystem::path& logPath() const { return log_.path(); }

 private:
  Options options_;
  JsonLinesLog log_;
  std::shared_ptr<const EventAnalyticsApp> app_;
  std::mutex threadsMutex_;
  std::vector<std::thread> checks_;
};

}  // namespace deepcast
