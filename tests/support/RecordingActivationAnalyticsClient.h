#pragma once
// Read by: tests of the services.
//
// An activation analytics client that writes down its calls ("Init", "ActivateApp") and keeps
// the start's completion for the test to run.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/clients/ActivationAnalyticsClient.h"

namespace deepcast {

class RecordingActivationAnalyticsClient : public ActivationAnalyticsClient {
 public:
  std::vector<std::string> calls;
  std::vector<std::string>* journal = nullptr;  // another fake's call list, to see the order across clients
  bool initialized = false;
  bool throwOnInit = false;
  bool initializeOnInit = true;  // Init marks the client initialised (the completion still waits)
  std::function<void()> completion;

  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> onInitComplete) override {
    Note("Init");
    if (throwOnInit) throw std::runtime_error("activation client missing");
    if (initializeOnInit) initialized = true;
    completion = std::move(onInitComplete);
  }
  void ActivateApp() override { Note("ActivateApp"); }

  void Complete() {
    auto done = std::move(completion);
    completion = nullptr;
    if (done) done();
  }

 private:
  void Note(const std::string& call) {
    calls.push_back(call);
    if (journal) journal->push_back("activation " + call);
  }
};

}  // namespace deepcast
