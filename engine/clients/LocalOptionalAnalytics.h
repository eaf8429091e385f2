#pragma once
// Read by: the program that installs the desktop build's plug-ins, and tests.
//
// The optional analytics client of the desktop build, shipped as a plug-in: a scene component
// (its main type, kept across scene changes), the object template that makes it, and the
// plug-in face the events manager finds by name. Its start is recorded in
// <data dir>/analytics/events.jsonl, marked "client": "optional".
#include <memory>
#include <string>

#include "engine/clients/JsonLinesLog.h"
#include "engine/clients/OptionalAnalyticsClient.h"
#include "engine/core/Component.h"

namespace deepcast {

class LocalGameAnalytics : public Component {
 public:
  void Awake() override;
};

class LocalOptionalAnalyticsClient : public OptionalAnalyticsClient {
 public:
  LocalOptionalAnalyticsClient();
  std::string resourceName() const override { return "GameAnalytics"; }
  bool HasLiveObject() const override;
  void Initialize() override;

 private:
  JsonLinesLog log_;
};

// Registers the object template in Resources and the plug-in in the registry.
void InstallLocalOptionalAnalytics();

}  // namespace deepcast
