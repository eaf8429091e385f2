#pragma once
// Read by: tests of the services.
//
// An optional analytics plug-in that counts its starts and answers HasLiveObject as told.
#include <string>

#include "engine/clients/OptionalAnalyticsClient.h"

namespace deepcast {

class RecordingOptionalAnalyticsClient : public OptionalAnalyticsClient {
 public:
  bool liveObject = false;
  int initializeCount = 0;

  std::string resourceName() const override { return "RecordedAnalytics"; }
  bool HasLiveObject() const override { return liveObject; }
  void Initialize() override { ++initializeCount; }
};

}  // namespace deepcast
