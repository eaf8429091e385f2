/*
 * Brings up the analytics clients once and passes the game's events on to the tracker. Start-up
 * needs both a live manager and the ready flag: Awake and PrepareManager each supply one and call
 * Initialize when the other is already there. The activation client, the tracker and the optional
 * client are then started in that order, and a missing activation client or a standard exception
 * from its Init does not hold back the other two. Later resumes report an activation again.
 */
#include "services/analytics/EventsManager.h"

#include <exception>

#include "engine/clients/ActivationAnalyticsClient.h"
#include "engine/clients/OptionalAnalyticsClient.h"
#include "engine/clients/PluginRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Resources.h"
#include "services/common/RemoveOwnObject.h"

namespace deepcast {

// Made with make_shared because the tracker takes weak pointers to itself for its callbacks.
EventsManager::EventsManager() : _eventTracker(std::make_shared<EventTracker>()) {}

// A copy is a new manager and gets its own tracker.
EventsManager::EventsManager(const EventsManager& other)
    : Component(other), _eventTracker(std::make_shared<EventTracker>()) {}

void EventsManager::PrepareManager() {
  // The flag is static and stays set, so a manager created later starts from its own Awake.
  isReady = true;
  if (instance) instance->Initialize();
}

void EventsManager::Awake() {
  // The first manager keeps the role; a second one leaves before it can start any client.
  if (instance && instance != this) {
    RemoveOwnObject(*this);
    return;
  }
  instance = this;
  if (isReady) Initialize();
}

void EventsManager::OnDestroy() {
  // A removed second copy also gets here, and it must not clear the pointer to the live manager.
  if (instance == this) instance = nullptr;
}

void EventsManager::Initialize() {
  // Whichever of creation and PrepareManager comes second starts the clients; never both.
  if (initialized_) return;
  // Set before the clients start, so a failed start is not tried again by this manager.
  initialized_ = true;

  ActivationAnalyticsClient* activation = ActivationAnalyticsClient::current();
  if (!activation) {
    // As good as a client that throws when it is started: it is simply not in this build.
    Log::Exception("[EventsManager] No activation analytics client in this build");
    Log::Warning("Failed to initialize Facebook SDK");
  } else if (activation->IsInitialized()) {
    activation->ActivateApp();
  } else {
    try {
      // The callback may come after this manager is destroyed; the Ref then tests false and the
      // call is skipped.
      Ref<EventsManager> self(this);
      activation->Init([self] {
        if (self) self->OnFBInitialization();
      });
    } catch (const std::exception& e) {
      Log::Exception("{}", e.what());
      Log::Warning("Failed to initialize Facebook SDK");
    }
  }

  _eventTracker->initialize();
  StartOptionalAnalytics();
}

void EventsManager::StartOptionalAnalytics() {
  auto plugin = PluginRegistry::Find<OptionalAnalyticsClient>(kOptionalAnalyticsPlugin);
  if (!plugin) {
    Log::Warning("GameAnalytics not integrated");
    return;
  }
  // The template is built only when the plugin has no live object yet, which avoids a second one
  // in the scene.
  if (!plugin->HasLiveObject()) {
    const std::string name = plugin->resourceName();
    // Resources says why when the template is missing; the client still starts.
    if (auto made = Resources::Load<AnalyticsObjectTemplate>(name); made && made->build) {
      SceneObject* obj = engine().activeScene().CreateObject(name);
      made->build(*obj);
    }
  }
  plugin->Initialize();
}

void EventsManager::OnApplicationPause(bool pauseStatus) {
  if (pauseStatus) return;
  ActivationAnalyticsClient* activation = ActivationAnalyticsClient::current();
  // Tested here as well so that a resume before the client is initialized passes without the
  // warning in OnFBInitialization.
  if (activation && activation->IsInitialized()) OnFBInitialization();
}

void EventsManager::OnFBInitialization() {
  ActivationAnalyticsClient* activation = ActivationAnalyticsClient::current();
  if (activation && activation->IsInitialized()) {
    activation->ActivateApp();
  } else {
    Log::Warning("Failed to Initialize the Facebook SDK");
  }
}

void EventsManager::TryStage(int stageNum, const std::string& stageName) {
  _eventTracker->TryStage(stageNum, stageName);
}

void EventsManager::ClearStage(int stageNum, const std::string& stageName) {
  _eventTracker->ClearStage(stageNum, stageName);
}

void EventsManager::LogCustomEvent(const std::string& eventName, const std::map<std::string, std::string>* parameters) {
  _eventTracker->LogCustomEvent(eventName, parameters);
}

}  // namespace deepcast
