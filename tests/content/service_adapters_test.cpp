// The game's service fronts, answered by the live publisher managers.
#include <gtest/gtest.h>

#include <memory>

#include "content/ServiceAdapters.h"
#include "engine/core/Time.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/EventsManager.h"
#include "services/pacing/TimeInterstitialShower.h"
#include "tests/support/Harness.h"
#include "tests/support/RecordingAdMediationClient.h"
#include "tests/support/RecordingEventAnalyticsClient.h"

namespace deepcast {
namespace {

// Puts recording clients behind the ad and analytics fronts for one test. The clients, managers
// and fronts are reached through static state, so each test has to start and end with it cleared.
class ServiceAdaptersTest : public ::testing::Test {
 protected:
  ServiceAdaptersTest() {
    Clear();
    AdMediationClient::SetCurrent(&mediation);
    EventAnalyticsClient::SetCurrent(&analytics);
    InstallServiceAdapters();
  }
  // The body runs before the members are destroyed, so the static pointers to the two recording
  // clients are dropped while those clients still exist.
  ~ServiceAdaptersTest() override {
    GameServices::Reset();
    AdMediationClient::SetCurrent(nullptr);
    EventAnalyticsClient::SetCurrent(nullptr);
    Clear();
  }
  static void Clear() {
    AdsManager::instance = nullptr;
    AdsManager::isReady = false;
    TimeInterstitialShower::instance = nullptr;
    EventsManager::instance = nullptr;
    EventsManager::isReady = false;
  }

  test::Harness h;
  RecordingAdMediationClient mediation;
  RecordingEventAnalyticsClient analytics;
};

// With the fronts installed but no manager built, questions are answered with false and a stage
// event is dropped before it reaches the client.
TEST_F(ServiceAdaptersTest, FrontsAnswerNoUntilTheManagersExist) {
  EXPECT_FALSE(GameServices::CheckTime());
  EXPECT_FALSE(GameServices::CheckTimeAndShowInterstitial());
  EXPECT_FALSE(GameServices::IsInterstitialReady());
  GameServices::TryStage(1, "Stage");
  EXPECT_TRUE(analytics.names().empty());
}

TEST_F(ServiceAdaptersTest, FrontsReachTheLiveManagers) {
  auto ids = std::make_shared<KelvaneAdUnitID>();
  ids->AOS_IS_AdUnitID = "is-1";
  ids->has_PlayOn = false;
  // Filled in by the build callback, because the test later drives this component's clock
  // directly.
  TimeInterstitialShower* pacing = nullptr;
  h.Build([&](Scene& s) {
    SceneObject* services = s.CreateObject("Services");
    auto* ads = services->AddComponent<AdsManager>();
    ads->_adUnitIDs = ids;
    ads->delay = 0;
    pacing = services->AddComponent<TimeInterstitialShower>();
    pacing->interval = 30;
    services->AddComponent<EventsManager>();
  });
  AdsManager::PrepareManager();
  h.Frames(3);

  mediation.ready["is-1"] = true;
  EXPECT_TRUE(GameServices::IsInterstitialReady());
  Time::SetRealtime(100);
  // Restarts the 30 second interval at 100. No time has passed at the first check, so both fronts
  // refuse although an ad is ready; at 131, 31 seconds have passed and both agree.
  pacing->ResetTime();
  EXPECT_FALSE(GameServices::CheckTime());
  EXPECT_FALSE(GameServices::CheckTimeAndShowInterstitial());
  Time::SetRealtime(131);
  EXPECT_TRUE(GameServices::CheckTime());
  EXPECT_TRUE(GameServices::CheckTimeAndShowInterstitial());
  // The recorded call carries the ad unit id set above, which shows that the request went through
  // the manager to the client.
  EXPECT_EQ(mediation.calls.back(), "ShowInterstitial is-1");

  // Before the analytics start, stage events go straight to the event client.
  GameServices::TryStage(3, "Stage");
  GameServices::ClearStage(4, "Stage");
  EXPECT_EQ(analytics.names(), (std::vector<std::string>{"Try", "Clear"}));
}

}  // namespace
}  // namespace deepcast
