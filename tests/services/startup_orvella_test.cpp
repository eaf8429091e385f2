/*
 * Checks the launch that Orvella registers with StartupRegistry, by the order of the calls the
 * fakes write into one list. The first half runs with the registry: the user id goes to the
 * attribution and mediation clients and the mediation is started. The second half waits for
 * onSdkInitialized, which the test raises itself, and then declares consent and starts
 * attribution, ads and analytics in that order. Logging is switched off at the very end of the
 * second half.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/StartupRegistry.h"
#include "service_clients_fixture.h"
#include "services/startup/CustomUser.h"
#include "services/startup/Orvella.h"

namespace deepcast {

// Clears the static privacy string, which would otherwise carry "1---" from one test into the
// next.
struct OrvellaTestAccess {
  static void Reset() { Orvella::privacyString_.clear(); }
};

namespace {

// 86 characters, the length that IsValidAdsSdkKey accepts.
const std::string kSdkKey(86, 'K');

// Notes how many listeners the SDK-initialised notification had when the key arrived.
class KeyWatchingMediation : public RecordingAdMediationClient {
 public:
  // Stays at -1 when no key arrives at all, which a count of 0 could not tell apart from a key
  // without listeners.
  int listenersAtKey = -1;
  void SetSdkKey(const std::string& sdkKey) override {
    listenersAtKey = onSdkInitialized.listenerCount();
    // Still passed to the base, so the key keeps its place in the list of calls.
    RecordingAdMediationClient::SetSdkKey(sdkKey);
  }
};

class OrvellaStart : public test::ServiceClientsTest {
 protected:
  void SetUp() override {
    test::ServiceClientsTest::SetUp();
    AdMediationClient::SetCurrent(&watching);
    // The journals have to follow the swap of the client. The base SetUp tied them to
    // mediation.calls, and left there the attribution and activation calls would be missing from
    // the list that IndexOf searches.
    attribution.journal = &watching.calls;
    activation.journal = &watching.calls;
    OrvellaTestAccess::Reset();
    ServiceSettings settings;
    settings.adsSdkKey = kSdkKey;
    ServiceSettings::SetCurrentForTesting(settings);
    // Cleared before registering, because a name that is already present is not taken again and a
    // registry that has already run calls a new entry at once.
    StartupRegistry::ClearForTesting();
    Orvella::RegisterStartup();
  }
  void TearDown() override {
    watching.onSdkInitialized.RemoveAllListeners();
    StartupRegistry::ClearForTesting();
    OrvellaTestAccess::Reset();
    test::ServiceClientsTest::TearDown();
  }
  // Gives the position of the first exact match, or -1 when the call was never made. Tests compare
  // positions to prove an order.
  int IndexOf(const std::string& call) const {
    auto it = std::find(watching.calls.begin(), watching.calls.end(), call);
    return it == watching.calls.end() ? -1 : static_cast<int>(it - watching.calls.begin());
  }

  // The service managers as the splash scene holds them, with ad unit ids so the banner set-up
  // (first in the default order) shows when the ad manager is released.
  void BuildSplashManagers() {
    // Build holds back wake-up until the lambda returns, so the ad unit ids are in place before
    // AdsManager wakes.
    h.Build([&](Scene& s) {
      auto* ads = s.CreateObject("AdsManager")->AddComponent<AdsManager>();
      ads->_adUnitIDs = std::make_shared<KelvaneAdUnitID>();
      ads->_adUnitIDs->AOS_IS_AdUnitID = "is-1";
      ads->_adUnitIDs->AOS_RV_AdUnitID = "rv-1";
      ads->_adUnitIDs->AOS_BN_AdUnitID = "bn-1";
      ads->_adUnitIDs->has_PlayOn = false;
      s.CreateObject("EventsManager")->AddComponent<EventsManager>();
    });
  }

  test::Harness h;
  KeyWatchingMediation watching;
};

TEST_F(OrvellaStart, AfterTheFirstSceneHandsTheIdToBothClientsThenStartsTheMediation) {
  LogCapture log;
  StartupRegistry::RunAfterFirstSceneLoad();
  StartupRegistry::RunAfterFirstSceneLoad();  // once per run

  const std::string id = prefs.GetString("PREF_IDCU");
  ASSERT_EQ(id.size(), 32u);
  // Comparing the whole list checks the order across both clients and also that the second run
  // added nothing: four entries after two runs.
  EXPECT_EQ(watching.calls, (std::vector<std::string>{"attribution SetCustomUserId " + id, "SetSdkKey " + kSdkKey,
                                                      "SetUserId " + id, "InitializeSdk"}));
  // One listener is already there when the key arrives, so the start subscribes before it touches
  // the SDK and cannot miss an early report.
  EXPECT_EQ(watching.listenersAtKey, 1);
  EXPECT_EQ(log.Lines().front(), "[ORVELLA] Initialize..");
  EXPECT_EQ(log.entries().front().level, LogLevel::Info);
}

// The fake's InitializeSdk only notes the call and raises no event, so the report stays away
// however many frames pass.
TEST_F(OrvellaStart, WithoutTheInitialisedReportNothingElseStarts) {
  BuildSplashManagers();
  StartupRegistry::RunAfterFirstSceneLoad();
  h.Frames(10);

  EXPECT_EQ(IndexOf("SetHasUserConsent true"), -1);
  EXPECT_EQ(IndexOf("attribution Initialize"), -1);
  EXPECT_EQ(Orvella::privacyString(), "");
  EXPECT_FALSE(AdsManager::isReady);
  EXPECT_FALSE(EventsManager::isReady);
  EXPECT_EQ(events.checkCount(), 0);
  EXPECT_TRUE(Log::Enabled());
  // The stage events still reach the event client directly.
  EventsManager::instance->TryStage(2, "Stage");
  ASSERT_EQ(events.names(), std::vector<std::string>{"Try"});
}

TEST_F(OrvellaStart, InitialisedReportDeclaresConsentAndReleasesTheServicesInOrder) {
  BuildSplashManagers();
  StartupRegistry::RunAfterFirstSceneLoad();
  // Drops the calls of the first half, so the positions below count from the report on: consent is
  // 0 and the attribution start 3.
  watching.calls.clear();
  LogCapture log;

  // The flags hold whatever the record says.
  watching.onSdkInitialized.Invoke(SdkConfiguration{false, "ZZ"});

  const int consent = IndexOf("SetHasUserConsent true");
  const int doNotSell = IndexOf("SetDoNotSell false");
  const int options = IndexOf("SetDataProcessingOptions []");
  const int attributionStart = IndexOf("attribution Initialize");
  const int adsSetUp = IndexOf("CreateBanner bn-1 bottom");
  const int analyticsStart = IndexOf("activation Init");
  EXPECT_EQ(consent, 0);
  EXPECT_EQ(doNotSell, 1);
  EXPECT_EQ(options, 2);
  EXPECT_EQ(attributionStart, 3);
  // From here on only the order is fixed, as the ad set-up may make other calls in between. A
  // missing banner fails too, since IndexOf then gives -1, which is not greater than 3.
  EXPECT_GT(adsSetUp, attributionStart);
  EXPECT_GT(analyticsStart, adsSetUp);
  EXPECT_EQ(events.checkCount(), 1);

  EXPECT_EQ(Orvella::privacyString(), "1---");
  EXPECT_EQ(AdsManager::privacyString, "1---");
  EXPECT_TRUE(AdsManager::isReady);
  EXPECT_TRUE(EventsManager::isReady);
  ASSERT_TRUE(AdsManager::sendAdData);
  // Calls the hook by hand, without an ad being shown. The record has to come out as exactly one
  // revenue at the attribution client.
  AdsManager::sendAdData(AdInfo{"is-1", "INTER", "net", "home", 0.5});
  ASSERT_EQ(attribution.revenues.size(), 1u);
  EXPECT_EQ(attribution.revenues[0].platform, "AppLovin");

  // The last line there is, and the log stays silent after it, warnings and errors included.
  ASSERT_FALSE(log.entries().empty());
  EXPECT_EQ(log.entries().back().text, "[ORVELLA] Disable logger");
  EXPECT_EQ(log.entries().back().level, LogLevel::Info);
  EXPECT_FALSE(Log::Enabled());
  const size_t lines = log.entries().size();
  Log::Warning("[AdsManager] CANNOT show rewarded video without reward!");
  Log::Error("Could not resolve all Firebase dependencies: UnavailableOther");
  EXPECT_EQ(log.entries().size(), lines);
}

TEST_F(OrvellaStart, MissingSdkKeyIsSaidAndTheStartGoesOn) {
  // Replaces the key given in SetUp. This works after registration because the settings are read
  // when the start runs.
  ServiceSettings::SetCurrentForTesting(ServiceSettings{});
  LogCapture log;
  StartupRegistry::RunAfterFirstSceneLoad();
  EXPECT_TRUE(log.Contains("[ORVELLA] The ad mediation client starts without an SDK key"));
  // Three calls still come before it, as in a start with a key.
  EXPECT_EQ(IndexOf("InitializeSdk"), 3);
}

TEST_F(OrvellaStart, WithoutAMediationClientOnlyTheAttributionHearsOfTheUser) {
  // The start is already registered, so it still runs and hands the id to the attribution, then
  // stops for want of a mediation client.
  AdMediationClient::SetCurrent(nullptr);
  LogCapture log;
  StartupRegistry::RunAfterFirstSceneLoad();
  EXPECT_EQ(attribution.calls.size(), 1u);
  EXPECT_TRUE(log.Contains("[ORVELLA] No ad mediation client in this build"));
}

}  // namespace
}  // namespace deepcast
