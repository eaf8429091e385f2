#pragma once
// Read by: the program that installs the desktop build's clients, and tests.
//
// The activation analytics client of the desktop build. It records its start and each
// activation in <data dir>/analytics/events.jsonl, marked "client": "activation" so the lines
// never pass for the event client's own. Its start completes at the end of the current frame
// (at once outside a frame), as the real one answers a little later on the main thread.
#include "engine/clients/ActivationAnalyticsClient.h"
#include "engine/clients/JsonLinesLog.h"

namespace deepcast {

class LocalActivationAnalyticsClient : public ActivationAnalyticsClient {
 public:
  struct Options {
    bool failToStart = false;  // Init throws, as a client missing from the build would
  };

  LocalActivationAnalyticsClient();
  explicit LocalActivationAnalyticsClient(Options options);

  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override;
  void ActivateApp() override;

 private:
  Options options_;
  JsonLinesLog log_;
  bool initialized_ = false;
};

}  // namespace deepcast
