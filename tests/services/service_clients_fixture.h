/*
 * Gives a service test a known starting point. SetUp first clears the static state that an earlier
 * test may have left, then points the application at a temporary directory and makes the fixture's
 * own members the current store and clients. These are handed over as plain pointers to members,
 * so TearDown unsets them before the members are destroyed. A derived fixture that swaps in
 * another client does so after the base SetUp and undoes its own part before the base TearDown.
 */
#pragma once
// Recording fakes of every outside client, installed for one test, and the class-wide state of
// the start-up and analytics put back as a fresh launch has it.
#include <gtest/gtest.h>

#include <optional>

#include "engine/clients/AdMediationClient.h"
#include "engine/clients/PluginRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/StartupRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Resources.h"
#include "services/ServiceSettings.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/EventsManager.h"
#include "services/analytics/SingularAdDataSender.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/support/Harness.h"
#include "tests/support/RecordingActivationAnalyticsClient.h"
#include "tests/support/RecordingAdMediationClient.h"
#include "tests/support/RecordingAttributionClient.h"
#include "tests/support/RecordingEventAnalyticsClient.h"

namespace deepcast::test {

// Runs at both ends of a test, so managers, counters and clients of one test do not reach the
// next.
inline void ResetServiceStatics() {
  Log::SetEnabled(true);
  AdsManager::instance = nullptr;
  AdsManager::isReady = false;
  AdsManager::privacyString = "";
  AdsManager::sendAdData = nullptr;
  EventsManager::instance = nullptr;
  EventsManager::isReady = false;
  SingularAdDataSender::IS_COUNT = 0;
  SingularAdDataSender::RV_COUNT = 0;
  PluginRegistry::Clear();
  Resources::Clear();
  AdMediationClient::SetCurrent(nullptr);
  AttributionClient::SetCurrent(nullptr);
  EventAnalyticsClient::SetCurrent(nullptr);
  ActivationAnalyticsClient::SetCurrent(nullptr);
  ServiceSettings::SetCurrentForTesting(std::nullopt);
}

class ServiceClientsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    ResetServiceStatics();
    Application::SetDataDirectory(dir.path());
    std::string error;
    Files::WriteAllTextAtomic(dir / "machine-id", "0123456789abcdef0123456789abcdef\n", &error);
    Application::SetMachineIdFileForTesting(dir / "machine-id");
    PreferenceStore::SetCurrent(&prefs);
    AdMediationClient::SetCurrent(&mediation);
    AttributionClient::SetCurrent(&attribution);
    EventAnalyticsClient::SetCurrent(&events);
    ActivationAnalyticsClient::SetCurrent(&activation);
    // One list for the mediation, attribution and activation calls, to see their order.
    attribution.journal = &mediation.calls;
    // The fakes prefix what they add here, so Init reads "activation Init" beside the mediation's
    // bare "InitializeSdk".
    activation.journal = &mediation.calls;
  }
  void TearDown() override {
    // Unset separately because ResetServiceStatics leaves the store alone, and prefs dies with the
    // fixture.
    PreferenceStore::SetCurrent(nullptr);
    ResetServiceStatics();
    Application::ResetForTesting();
    Log::SetConsole(true);
  }

  // Declared first and so destroyed last, after the store and the clients below.
  deepcast::testing::TempDir dir;
  PreferenceStore prefs{""};
  RecordingAdMediationClient mediation;
  RecordingAttributionClient attribution;
  RecordingEventAnalyticsClient events;
  RecordingActivationAnalyticsClient activation;
};

}  // namespace deepcast::test
