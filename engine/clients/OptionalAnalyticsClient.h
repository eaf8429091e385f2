#pragma once
// Read by: services/ EventsManager, the program that installs a plug-in, and tests.
//
// The optional analytics client. It is not linked in by name: the events manager looks it up
// in the plug-in registry under kOptionalAnalyticsPlugin and carries on without it.
#include <functional>
#include <string>

namespace deepcast {

class SceneObject;

inline constexpr const char* kOptionalAnalyticsPlugin = "GameAnalytics";

// The object template the client's package ships, kept in Resources under the client's
// resource name: it fills a fresh scene object with the client's components.
struct AnalyticsObjectTemplate {
  std::function<void(SceneObject&)> build;
};

class OptionalAnalyticsClient {
 public:
  virtual ~OptionalAnalyticsClient() = default;
  // Name of the object template in Resources, and of the object made from it.
  virtual std::string resourceName() const = 0;
  // A live scene object carrying the client's main component exists.
  virtual bool HasLiveObject() const = 0;
  virtual void Initialize() = 0;
};

}  // namespace deepcast
