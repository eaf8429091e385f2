#pragma once
// Read by: Orvella (PrepareManager), AdTestScript (TryStage/ClearStage), the content's adapter
// behind the game's stage-event front, and tests.
//
// The front of the analytics: stage tries and clears and custom events go to the tracker. It
// waits idle until the start-up declares the services ready, then starts the activation client,
// the tracker and, when it is part of the build, the optional analytics client.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "services/analytics/EventTracker.h"

namespace deepcast {

class EventsManager : public Component {
 public:
  static inline EventsManager* instance = nullptr;
  static inline bool isReady = false;

  EventsManager();
  EventsManager(const EventsManager& other);

  // Marks the services ready and starts the live manager, if there is one.
  static void PrepareManager();

  void TryStage(int stageNum, const std::string& stageName);
  void ClearStage(int stageNum, const std::string& stageName);
  // A null `parameters` sends the event without parameters; an empty map sends an empty list.
  void LogCustomEvent(const std::string& eventName, const std::map<std::string, std::string>* parameters);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool pauseStatus) override;

  const EventTracker& eventTracker() const { return *_eventTracker; }

 private:
  void Initialize();
  void OnFBInitialization();
  void StartOptionalAnalytics();

  // Shared so that a dependency check still running on its worker thread keeps it alive.
  std::shared_ptr<EventTracker> _eventTracker;
  bool initialized_ = false;
};

}  // namespace deepcast
