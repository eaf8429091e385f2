#pragma once
// Read by: services/ EventsManager, the program that installs a client, and tests.
//
// The activation analytics client: it is started once and told each time the application
// becomes active. Callbacks come back on the main thread.
#include <functional>

namespace deepcast {

class ActivationAnalyticsClient {
 public:
  virtual ~ActivationAnalyticsClient() = default;

  // Installed by the program (the sandbox) or a test (a fake). Not owned; null: no client.
  static ActivationAnalyticsClient* current() { return current_; }
  static void SetCurrent(ActivationAnalyticsClient* client) { current_ = client; }

  virtual bool IsInitialized() const = 0;
  // Starts the client; `onInitComplete` runs later. May throw (a std::exception) when the
  // client cannot start at all.
  virtual void Init(std::function<void()> onInitComplete) = 0;
  virtual void ActivateApp() = 0;

 private:
  static inline ActivationAnalyticsClient* current_ = nullptr;
};

}  // namespace deepcast
