#pragma once
// Read by: the program that installs the desktop build's clients, and tests.
//
// The attribution client of the desktop build: revenue records and named events land in
// <data dir>/analytics/attribution.jsonl ({"kind": "revenue" | "event" | "user" | "start"}).
// The API key and secret are this client's own settings; the secret stays in memory, is never
// written to the log file and never reaches the game's log.
#include <string>

#include "engine/clients/AttributionClient.h"
#include "engine/clients/JsonLinesLog.h"

namespace deepcast {

struct AttributionCredentials {
  std::string apiKey;
  std::string secret;
};

class LocalAttributionClient : public AttributionClient {
 public:
  explicit LocalAttributionClient(AttributionCredentials credentials = {});

  void SetCustomUserId(const std::string& userId) override;
  void Initialize() override;
  void AdRevenue(const AttributionAdRevenue& record) override;
  void Event(const std::string& name) override;

  bool initialized() const { return initialized_; }

 private:
  AttributionCredentials credentials_;
  JsonLinesLog log_;
  bool initialized_ = false;
};

}  // namespace deepcast
