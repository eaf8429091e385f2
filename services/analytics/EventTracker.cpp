/*
 * Shapes the game's events and hands them to the analytics client once that client is usable.
 * Starting up launches an asynchronous dependency check; on success its completion stores the app
 * handle, opens the gate, hooks one revenue handler to the ad module and logs the app-open event.
 * The senders test the gate, fetch the current client and drop the event silently if either is
 * lacking, so nothing is queued for later. The app handle and the ad info type share one mutex,
 * while the gate is an atomic.
 */
#include "services/analytics/EventTracker.h"

#include <cstdlib>
#include <exception>
#include <vector>

#include <fmt/format.h>

#include "engine/clients/PluginRegistry.h"
#include "engine/core/Log.h"

namespace deepcast {
namespace {

// "{0} {1:000}": the number with at least three digits, zeros on the left, sign in front.
std::string StageText(const std::string& stageName, int stageNum) {
  // Widened before taking the absolute value, because the magnitude of the smallest int does not
  // fit in an int.
  const long long magnitude = std::llabs(static_cast<long long>(stageNum));
  // "Stage" with 7 gives "Stage 007", with -5 "Stage -005" and with 1234 "Stage 1234".
  return fmt::format("{} {}{:03}", stageName, stageNum < 0 ? "-" : "", magnitude);
}

}  // namespace

void EventTracker::initialize() {
  _isFirebaseReady.store(false, std::memory_order_release);
  EventAnalyticsClient* client = EventAnalyticsClient::current();
  if (!client) {
    Log::Error("Could not resolve all Firebase dependencies: {0}",
               DependencyStatusName(DependencyStatus::UnavailableMissing));
    return;
  }
  // The completion runs on a worker thread and may outlive the manager that owns this tracker.
  std::weak_ptr<EventTracker> weak = weak_from_this();
  client->CheckAndFixDependenciesAsync([weak, client](DependencyStatus status) {
    // The locked pointer keeps the tracker alive until this callback ends; if its owner has
    // already let go, the result is dropped. This relies on the tracker being held by a
    // shared_ptr.
    auto self = weak.lock();
    if (!self) return;
    if (status != DependencyStatus::Available) {
      Log::Error("Could not resolve all Firebase dependencies: {0}", DependencyStatusName(status));
      return;
    }
    {
      // The lock must end before OnFirebaseInitialized, which takes the same non-recursive mutex.
      std::lock_guard lock(self->handlesMutex_);
      self->_app = client->DefaultInstance();
    }
    self->OnFirebaseInitialized(*client);
  });
}

void EventTracker::OnFirebaseInitialized(EventAnalyticsClient& client) {
  // Opened before the revenue handlers are added, since TrackAdRevenue drops whatever arrives
  // while the gate is shut. The release store pairs with the acquire load in isReady.
  _isFirebaseReady.store(true, std::memory_order_release);

  if (auto module = PluginRegistry::Find<AdRevenueModule>(kAdRevenueModulePlugin); !module) {
    Log::Warning("Max SDK not integrated");
  } else {
    try {
      {
        std::lock_guard lock(handlesMutex_);
        adInfoType = module->adInfoType();
      }
      std::weak_ptr<EventTracker> weak = weak_from_this();
      AdRevenueModule::RevenueHandler handler = [weak](const std::string& adUnitId, const AdRevenueFields& info) {
        if (auto self = weak.lock()) self->TrackAdRevenue(adUnitId, info);
      };
      module->AddRevenuePaidHandler(AdCallbackGroup::Interstitial, handler);
      module->AddRevenuePaidHandler(AdCallbackGroup::Rewarded, handler);
      module->AddRevenuePaidHandler(AdCallbackGroup::Banner, handler);
    } catch (const std::exception& e) {
      // A failure while hooking up the ad module costs only revenue tracking: the gate stays open
      // and the app-open event is still sent.
      Log::Exception("{}", e.what());
    }
  }

  client.LogEvent(client.AppOpenEventName());
}

void EventTracker::TrackAdRevenue(const std::string&, const AdRevenueFields& adInfo) {
  if (!isReady()) return;
  EventAnalyticsClient* client = EventAnalyticsClient::current();
  if (!client) return;
  client->LogEvent("ad_impression", {{"ad_platform", std::string("MAX")},
                                     {"ad_source", adInfo.networkName},
                                     {"ad_format", adInfo.adFormat},
                                     {"currency", std::string("USD")},
                                     {"value", adInfo.revenue}});
}

void EventTracker::TryStage(int stageNum, const std::string& stageName) { SendStageEvent("Try", stageNum, stageName); }

void EventTracker::ClearStage(int stageNum, const std::string& stageName) {
  SendStageEvent("Clear", stageNum, stageName);
}

void EventTracker::SendStageEvent(const std::string& eventName, int stageNum, const std::string& stageName) {
  if (!isReady()) return;
  EventAnalyticsClient* client = EventAnalyticsClient::current();
  if (!client) return;
  // The stage name serves both as the parameter's key and inside its value: TryStage(7, "Stage")
  // sends "Try" with "Stage" set to "Stage 007".
  client->LogEvent(eventName, {{stageName, StageText(stageName, stageNum)}});
}

void EventTracker::LogCustomEvent(const std::string& eventName, const std::map<std::string, std::string>* parameters) {
  if (!isReady()) return;
  EventAnalyticsClient* client = EventAnalyticsClient::current();
  if (!client) return;
  if (!parameters) {
    client->LogEvent(eventName);
    return;
  }
  std::vector<EventParameter> list;
  list.reserve(parameters->size());
  for (const auto& [name, value] : *parameters) list.push_back({name, value});
  client->LogEvent(eventName, list);
}

std::optional<std::type_index> EventTracker::foundAdInfoType() const {
  std::lock_guard lock(handlesMutex_);
  return adInfoType;
}

std::shared_ptr<const EventAnalyticsApp> EventTracker::app() const {
  std::lock_guard lock(handlesMutex_);
  return _app;
}

}  // namespace deepcast
