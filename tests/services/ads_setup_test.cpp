// Set-up of the ad formats: order, pauses, readiness in either order, settings lookup, singleton.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/services/ads_fixture.h"

namespace deepcast::test {
namespace {

// The set-up calls, one word each, in the order they reached the client.
std::vector<std::string> SetUps(const RecordingAdMediationClient& client) {
  // A prefix match at position 0 is enough, because recorded calls carry their arguments after the
  // name, as in "CreateBanner bn-1 bottom". Calls with other names are left out, so the result
  // holds nothing but set-ups.
  std::vector<std::string> out;
  for (const auto& call : client.calls) {
    if (call.rfind("CreateBanner", 0) == 0) out.emplace_back("banner");
    if (call.rfind("LoadInterstitial", 0) == 0) out.emplace_back("inter");
    if (call.rfind("LoadRewardedAd", 0) == 0) out.emplace_back("reward");
  }
  return out;
}

// With a delay of 3, the three formats are due at 0, 3 and 6 seconds. The checks fall at 0, 2.9,
// 3.1 and 6.1 seconds, just before or after each step.
TEST_F(AdsTest, LoadingOrdersSetUpFormatsInTheirOrderDelaySecondsApart) {
  struct Case {
    AdLoadingOrder order;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {AdLoadingOrder::Banner_Inter_Reward, {"banner", "inter", "reward"}},
      {AdLoadingOrder::Reward_Inter_Banner, {"reward", "inter", "banner"}},
      {AdLoadingOrder::Inter_Banner_Reward, {"inter", "banner", "reward"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    // The cases share one fixture, so the recorded calls and the manager's statics have to start
    // afresh, or a case would see the set-ups of the one before.
    mediation.calls.clear();
    ResetStatics();
    AdsManager* manager = MakeManager([&](AdsManager& m) {
      m._adLoadingOrder = c.order;
      m.delay = 3;
    });
    AdsManager::PrepareManager();
    // No frame has run yet, so the first format must be set up inside PrepareManager itself.
    EXPECT_EQ(SetUps(mediation), std::vector<std::string>(c.expected.begin(), c.expected.begin() + 1));
    h.Seconds(2.9f);
    EXPECT_EQ(SetUps(mediation).size(), 1u);
    h.Seconds(0.2f);
    EXPECT_EQ(SetUps(mediation), std::vector<std::string>(c.expected.begin(), c.expected.begin() + 2));
    h.Seconds(3.0f);
    EXPECT_EQ(SetUps(mediation), c.expected);
    // A manager left alive would make the next case's manager the second one, and a second manager
    // removes itself.
    Destroy(&manager->sceneObject());
  }
}

// A zero delay doesn't collapse the sequence into one call: the first format comes at once and
// each later one takes a frame of its own.
TEST_F(AdsTest, ZeroDelayStillSetsUpInOrderEachInALaterFrame) {
  MakeManager();
  AdsManager::PrepareManager();
  EXPECT_EQ(SetUps(mediation), (std::vector<std::string>{"banner"}));
  h.Frames(1);
  EXPECT_EQ(SetUps(mediation), (std::vector<std::string>{"banner", "inter"}));
  h.Frames(1);
  EXPECT_EQ(SetUps(mediation), (std::vector<std::string>{"banner", "inter", "reward"}));
  // More frames than there are formats show that the sequence ends after three and doesn't begin
  // again.
  h.Frames(5);
  EXPECT_EQ(SetUps(mediation).size(), 3u);
}

TEST_F(AdsTest, ReadyBeforeOrAfterCreationSetsUpExactlyOnce) {
  AdsManager::isReady = true;  // the start-up came first
  MakeManager();
  // The flag was set before creation, so this call must not start a second run. A repeat would
  // show as two banner creations and six set-ups.
  AdsManager::PrepareManager();
  h.Frames(5);
  EXPECT_EQ(mediation.Count("CreateBanner bn-1 bottom"), 1);
  EXPECT_EQ(SetUps(mediation).size(), 3u);
}

TEST_F(AdsTest, NothingIsSetUpUntilTheServicesAreReady) {
  MakeManager();
  h.Seconds(10);
  EXPECT_TRUE(mediation.calls.empty());
}

TEST_F(AdsTest, DisabledOrEmptyFormatsAndAnUninitialisedClientSetNothingUp) {
  // These are two separate ways to switch a format off: a false flag for the interstitial and an
  // empty ad unit ID for the rewarded ad. The banner keeps both and is still set up.
  ids->AOS_has_IS = false;
  ids->AOS_RV_AdUnitID = "";
  MakeReadyManager();
  EXPECT_EQ(SetUps(mediation), (std::vector<std::string>{"banner"}));

  ResetStatics();
  mediation.calls.clear();
  mediation.initialized = false;
  // Clearing the scene drops the first manager, so the next one is not taken for a duplicate.
  // Otherwise the empty call list would prove nothing about the uninitialised client.
  h.engine().ResetActiveScene();
  MakeReadyManager();
  EXPECT_TRUE(mediation.calls.empty());
}

TEST_F(AdsTest, SettingsAssetIsFoundOnlyWhenExactlyOneIsLoaded) {
  // The fixture's IDs are taken away so that the manager has to search the loaded resources. The
  // three blocks give it zero, one and two assets.
  auto make = [&] { return MakeManager([](AdsManager& m) { m._adUnitIDs = nullptr; }); };
  {
    LogCapture log;
    AdsManager* manager = make();
    EXPECT_EQ(manager->_adUnitIDs, nullptr);
    EXPECT_EQ(log.Count("[AdsManager] There should only be 1 Ad unit ID object"), 1);
    // Without settings, a show request is refused with false.
    EXPECT_FALSE(manager->ShowInterstitial());
    Destroy(&manager->sceneObject());
  }
  Resources::Register("AdUnits", ids);
  {
    AdsManager* manager = make();
    EXPECT_EQ(manager->_adUnitIDs, ids);
    Destroy(&manager->sceneObject());
  }
  // The two assets have different names, so it is their type that makes the search ambiguous. The
  // manager then takes neither of them and logs the same message as for none.
  Resources::Register("MoreAdUnits", std::make_shared<KelvaneAdUnitID>());
  {
    LogCapture log;
    AdsManager* manager = make();
    EXPECT_EQ(manager->_adUnitIDs, nullptr);
    EXPECT_EQ(log.Count("[AdsManager] There should only be 1 Ad unit ID object"), 1);
  }
}

TEST_F(AdsTest, SecondManagerRemovesItsOwnObjectAndStartsNothing) {
  AdsManager::isReady = true;
  AdsManager* first = MakeManager();
  h.Frames(3);
  // This is a copy, not a reference, so it stays as it was while the client goes on recording.
  const auto callsBefore = mediation.calls;

  AdsManager* second = MakeManager([](AdsManager&) {}, "SecondAds");
  // The Ref is taken while the object still exists. It tests false once the object is gone,
  // whereas the raw pointer would dangle.
  Ref<SceneObject> secondObject(&second->sceneObject());
  // The duplicate is switched off at once, but its object is destroyed only as the following
  // frames run.
  EXPECT_FALSE(secondObject->activeSelf());
  h.Frames(2);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(AdsManager::instance, first);
  EXPECT_EQ(mediation.calls, callsBefore);
}

TEST_F(AdsTest, RevenueOfEveryFormatReachesTheHookWhenSet) {
  MakeReadyManager();
  // Revenue raised with no hook set must pass without an error and leave no trace in the list
  // checked below.
  mediation.interstitial.onAdRevenuePaid.Invoke("is-1",
                                                RecordingAdMediationClient::Info("is-1", "INTER"));  // no hook yet
  std::vector<std::string> seen;
  AdsManager::sendAdData = [&](const AdInfo& info) { seen.push_back(info.adFormat + " " + info.adUnitIdentifier); };
  mediation.interstitial.onAdRevenuePaid.Invoke("is-1", RecordingAdMediationClient::Info("is-1", "INTER"));
  mediation.rewarded.onAdRevenuePaid.Invoke("rv-1", RecordingAdMediationClient::Info("rv-1", "REWARDED"));
  mediation.banner.onAdRevenuePaid.Invoke("bn-1", RecordingAdMediationClient::Info("bn-1", "BANNER"));
  EXPECT_EQ(seen, (std::vector<std::string>{"INTER is-1", "REWARDED rv-1", "BANNER bn-1"}));
}

TEST_F(AdsTest, DestroyedManagerLeavesTheClientsCallbacks) {
  AdsManager* manager = MakeReadyManager();
  // Makes sure there were listeners to begin with, or the zero counts below would hold even for a
  // manager that never subscribed.
  EXPECT_GT(mediation.interstitial.onAdLoaded.listenerCount(), 0);
  // The client outlives the manager, so any callback left behind would run on a destroyed
  // component.
  Destroy(&manager->sceneObject());
  h.Frames(1);
  EXPECT_EQ(AdsManager::instance, nullptr);
  EXPECT_EQ(mediation.interstitial.onAdLoaded.listenerCount(), 0);
  EXPECT_EQ(mediation.banner.onAdRevenuePaid.listenerCount(), 0);
}

}  // namespace
}  // namespace deepcast::test
