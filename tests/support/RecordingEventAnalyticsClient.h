#pragma once
// Read by: tests of the services and of the clients.
//
// An event analytics client that writes down every event and holds the dependency check open
// until the test completes it, on the test's thread or on a real worker thread. Safe to log to
// from any thread.
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/clients/EventAnalyticsClient.h"

namespace deepcast {

class RecordingEventAnalyticsClient : public EventAnalyticsClient {
 public:
  struct Logged {
    std::string name;
    // Empty when the event was sent without parameters (not with an empty list).
    std::optional<std::vector<EventParameter>> parameters;
  };

  void CheckAndFixDependenciesAsync(CheckCompletion onComplete) override {
    std::lock_guard lock(mutex_);
    ++checks_;
    pending_.push_back(std::move(onComplete));
  }
  std::shared_ptr<const EventAnalyticsApp> DefaultInstance() override { return app_; }
  void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) override {
    std::lock_guard lock(mutex_);
    events_.push_back({name, parameters});
  }
  void LogEvent(const std::string& name) override {
    std::lock_guard lock(mutex_);
    events_.push_back({name, std::nullopt});
  }
  std::string AppOpenEventName() const override { return "open_app"; }

  // Completes every pending check with `status`, here.
  void CompleteChecks(DependencyStatus status) {
    for (auto& done : TakePending()) done(status);
  }
  // Completes every pending check on a worker thread, and waits for it.
  void CompleteChecksOnWorker(DependencyStatus status) {
    auto pending = TakePending();
    std::thread worker([&pending, status] {
      for (auto& done : pending) done(status);
    });
    worker.join();
  }
  // The same, but the test goes on at once and joins the returned thread itself.
  std::thread StartCompletingOnWorker(DependencyStatus status) {
    return std::thread([pending = TakePending(), status] {
      for (auto& done : pending) done(status);
    });
  }

  std::vector<Logged> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  std::vector<std::string> names() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& e : events_) out.push_back(e.name);
    return out;
  }
  int checkCount() const {
    std::lock_guard lock(mutex_);
    return checks_;
  }
  int pendingChecks() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(pending_.size());
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  std::vector<CheckCompletion> TakePending() {
    std::lock_guard lock(mutex_);
    auto out = std::move(pending_);
    pending_.clear();
    return out;
  }

  mutable std::mutex mutex_;
  std::vector<Logged> events_;
  std::vector<CheckCompletion> pending_;
  int checks_ = 0;
  std::shared_ptr<const EventAnalyticsApp> app_ = std::make_shared<EventAnalyticsApp>(EventAnalyticsApp{"recorded"});
};

}  // namespace deepcast
