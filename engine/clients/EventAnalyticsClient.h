#pragma once
// Read by: services/ EventTracker (stage, ad-revenue, app-open and custom events), the program
// that installs a client, and tests.
//
// The event analytics client. Every named event goes through it. Its dependency check is the one
// callback of any client that does not come back on the main thread: the completion runs on a
// worker thread, so whatever it touches must be safe to touch from there.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace deepcast {

// 0 means the client can be used; every other value names what is missing.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavailableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdating = 5,
  UnavailableUpdateRequired = 6,
  UnavailableOther = 7,
};

// The client's own name for a status ("UnavailableMissing").
std::string_view DependencyStatusName(DependencyStatus status);

// One event parameter: a text or a number, sent as given.
struct EventParameter {
  std::string name;
  std::variant<std::string, double> value;
  bool operator==(const EventParameter&) const = default;
};

// The client's default application instance.
struct EventAnalyticsApp {
  std::string name;
};

class EventAnalyticsClient {
 public:
  virtual ~EventAnalyticsClient() = default;

  // Installed by the program (the sandbox) or a test (a fake). Not owned; null: no event client.
  static EventAnalyticsClient* current() { return current_; }
  static void SetCurrent(EventAnalyticsClient* client) { current_ = client; }

  using CheckCompletion = std::function<void(DependencyStatus)>;
  // Runs `onComplete` once, on a worker thread, when the check is over.
  virtual void CheckAndFixDependenciesAsync(CheckCompletion onComplete) = 0;
  virtual std::shared_ptr<const EventAnalyticsApp> DefaultInstance() = 0;

  // Fire and forget; safe from any thread.
  virtual void LogEvent(const std::string& name, const std::vector<EventParameter>& parameters) = 0;
  virtual void LogEvent(const std::string& name) = 0;

  // The client's standard name for the app-open event.
  virtual std::string AppOpenEventName() const = 0;

 private:
  static inline EventAnalyticsClient* current_ = nullptr;
};

}  // namespace deepcast
