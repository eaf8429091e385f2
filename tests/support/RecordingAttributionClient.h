#pragma once
// Read by: tests of the services.
//
// An attribution client that writes down its calls ("SetCustomUserId <id>", "Initialize",
// "Event IS_3") and keeps every revenue record.
#include <string>
#include <vector>

#include "engine/clients/AttributionClient.h"

namespace deepcast {

class RecordingAttributionClient : public AttributionClient {
 public:
  std::vector<std::string> calls;
  std::vector<std::string>* journal = nullptr;  // another fake's call list, to see the order across clients
  std::vector<AttributionAdRevenue> revenues;
  std::vector<std::string> eventNames;

  void SetCustomUserId(const std::string& userId) override { Note("SetCustomUserId " + userId); }
  void Initialize() override { Note("Initialize"); }
  void AdRevenue(const AttributionAdRevenue& record) override {
    revenues.push_back(record);
    Note("AdRevenue");
  }
  void Event(const std::string& name) override {
    eventNames.push_back(name);
    Note("Event " + name);
  }

 private:
  void Note(const std::string& call) {
    calls.push_back(call);
    if (journal) journal->push_back("attribution " + call);
  }
};

}  // namespace deepcast
