#pragma once
// Read by: EventsManager (which owns it) and tests.
//
// Talks to the event analytics client and listens for the ad module's paid impressions. Every
// event is gated on the tracker being ready. The gate is cleared when the tracker starts and
// set again by the client's dependency check, whose completion arrives on a worker thread while
// the main thread keeps sending events, hence the atomic.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <typeindex>

#include "engine/clients/AdRevenueModule.h"
#include "engine/clients/EventAnalyticsClient.h"

namespace deepcast {

class EventTracker : public std::enable_shared_from_this<EventTracker> {
 public:
  EventTracker() = default;
  EventTracker(const EventTracker&) = delete;
  EventTracker& operator=(const EventTracker&) = delete;

  void initialize();
  void TryStage(int stageNum, const std::string& stageName);
  void ClearStage(int stageNum, const std::string& stageName);
  void LogCustomEvent(const std::string& eventName, const std::map<std::string, std::string>* parameters);

  bool isReady() const { return _isFirebaseReady.load(std::memory_order_acquire); }
  std::optional<std::type_index> foundAdInfoType() const;
  std::shared_ptr<const EventAnalyticsApp> app() const;

 private:
  void OnFirebaseInitialized(EventAnalyticsClient& client);
  void TrackAdRevenue(const std::string& adUnitId, const AdRevenueFields& adInfo);
  void SendStageEvent(const std::string& eventName, int stageNum, const std::string& stageName);

  mutable std::mutex handlesMutex_;  // adInfoType and _app are written by the worker thread
  std::optional<std::type_index> adInfoType;
  std::atomic<bool> _isFirebaseReady{true};
  std::shared_ptr<const EventAnalyticsApp> _app;
};

}  // namespace deepcast
