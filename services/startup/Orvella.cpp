/*
 * Runs start-up in two stages joined by a callback. initialize, reached through the start-up
 * registry, configures the clients and starts mediation; OnMaxSdkInitialized does the rest once
 * mediation reports back. The static privacyString_ carries the consent result from
 * PrepareSettings to AdsManager, so that step runs first.
 */
#include "services/startup/Orvella.h"

#include "engine/clients/AdMediationClient.h"
#include "engine/clients/AttributionClient.h"
#include "engine/core/Log.h"
#include "engine/core/StartupRegistry.h"
#include "services/ServiceSettings.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/EventsManager.h"
#include "services/analytics/SingularAdDataSender.h"
#include "services/startup/CustomUser.h"

namespace deepcast {
namespace {
// Stands in for the engine attribute that runs a static method after the first scene loads.
const bool kRegistered = (Orvella::RegisterStartup(), true);
}  // namespace

void Orvella::RegisterStartup() { StartupRegistry::Register("Orvella.AfterSceneLoad", &Orvella::AfterSceneLoad); }

void Orvella::AfterSceneLoad() { initialize(); }

void Orvella::initialize() {
  (void)kRegistered;
  Log::Info("[ORVELLA] Initialize..");
  if (AttributionClient* attribution = AttributionClient::current()) {
    attribution->SetCustomUserId(CustomUser::ID());
  } else {
    Log::Warning("[ORVELLA] No attribution client in this build");
  }

  AdMediationClient* mediation = AdMediationClient::current();
  if (!mediation) {
    Log::Warning("[ORVELLA] No ad mediation client in this build; ads and analytics stay idle");
    // Returning here also skips attribution's Initialize, which is called only from the mediation
    // callback.
    return;
  }
  // Replaced rather than added, so a second start-up in one process never answers twice.
  if (sdkListener_ != 0) mediation->onSdkInitialized.RemoveListener(sdkListener_);
  // Added before InitializeSdk, so a notification raised during that call is not missed.
  sdkListener_ = mediation->onSdkInitialized.AddListener(&Orvella::OnMaxSdkInitialized);

  const std::string& sdkKey = ServiceSettings::Current().adsSdkKey;
  // An empty key only earns a warning; the client is started all the same.
  if (sdkKey.empty()) Log::Warning("[ORVELLA] The ad mediation client starts without an SDK key");
  mediation->SetSdkKey(sdkKey);
  mediation->SetUserId(CustomUser::ID());
  mediation->InitializeSdk();
}

void Orvella::PrepareSettings(const SdkConfiguration&) {
  if (AdMediationClient* mediation = AdMediationClient::current()) {
    mediation->SetHasUserConsent(true);
    mediation->SetDoNotSell(false);
    mediation->SetDataProcessingOptions({});
  }
  privacyString_ = "1---";
}

void Orvella::OnMaxSdkInitialized(const SdkConfiguration& configuration) {
  PrepareSettings(configuration);
  if (AttributionClient* attribution = AttributionClient::current()) attribution->Initialize();
  // Both static fields are filled before PrepareManager, so the manager finds them set.
  AdsManager::privacyString = privacyString_;
  AdsManager::sendAdData = &SingularAdDataSender::SendAdData;
  AdsManager::PrepareManager();
  EventsManager::PrepareManager();
  Log::Info("[ORVELLA] Disable logger");
  // Comes last so the messages above still get out; if mediation never reports ready, the log
  // stays on.
  Log::SetEnabled(false);
}

}  // namespace deepcast
