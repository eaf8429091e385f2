/*
 * Follows an EventTracker from before its start until after its destruction, with recording
 * clients in place of the real ones. Events go out freely before initialize, are dropped while the
 * dependency check runs, and go out again once it succeeds; a failed check silences the tracker
 * for good. Success also subscribes to ad revenue, which is turned into ad_impression events, and
 * sends open_app. The check may complete on a worker thread or after the tracker has gone, so
 * several tests deal with threads and lifetime.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/clients/AdMediationRevenueModule.h"
#include "service_clients_fixture.h"
#include "services/analytics/EventTracker.h"
#include "tests/support/RecordingAdRevenueModule.h"

namespace deepcast {
namespace {

using Params = std::vector<EventParameter>;

// The ad module is registered only by the tests that ask for it. The tracker is held by a shared
// pointer so that a test can drop it while a check or a handler is still outstanding.
class Tracker : public test::ServiceClientsTest {
 protected:
  void SetUp() override {
    test::ServiceClientsTest::SetUp();
    tracker = std::make_shared<EventTracker>();
  }
  void InstallAdModule() { PluginRegistry::Register<AdRevenueModule>(kAdRevenueModulePlugin, module); }

  std::shared_ptr<EventTracker> tracker;
  std::shared_ptr<RecordingAdRevenueModule> module = std::make_shared<RecordingAdRevenueModule>();
};

TEST_F(Tracker, StageValueHasAtLeastThreeDigitsAndTheNameIsTheArgument) {
  struct Case {
    int stageNum;
    const char* stageName;
    const char* value;
  };
  // The number is padded to three digits but never cut: 7 becomes "007" and 1000 stays "1000". The
  // stage name is both the parameter's key and the start of its value, so 3 with "Level" gives
  // Level = "Level 003".
  const Case cases[] = {{0, "Stage", "Stage 000"},     {7, "Stage", "Stage 007"},     {42, "Stage", "Stage 042"},
                        {1000, "Stage", "Stage 1000"}, {1234, "Stage", "Stage 1234"}, {3, "Level", "Level 003"}};
  for (const Case& c : cases) {
    // Each case must begin with an empty record, as the size check expects exactly its own two
    // events.
    events.Clear();
    tracker->TryStage(c.stageNum, c.stageName);
    tracker->ClearStage(c.stageNum, c.stageName);
    const auto sent = events.events();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "Try");
    EXPECT_EQ(sent[1].name, "Clear");
    for (const auto& e : sent) EXPECT_EQ(e.parameters, (Params{{c.stageName, std::string(c.value)}})) << c.value;
  }
}

TEST_F(Tracker, SendsBeforeTheStartDropsWhileTheCheckRunsSendsAfterIt) {
  tracker->TryStage(1, "Stage");
  tracker->initialize();
  EXPECT_FALSE(tracker->isReady());
  // These three are lost, not queued: "Stage 002" and "custom" don't turn up after the check
  // completes.
  tracker->TryStage(2, "Stage");
  tracker->ClearStage(2, "Stage");
  tracker->LogCustomEvent("custom", nullptr);

  events.CompleteChecks(DependencyStatus::Available);
  tracker->TryStage(3, "Stage");

  const auto sent = events.events();
  ASSERT_EQ(events.names(), (std::vector<std::string>{"Try", "open_app", "Try"}));
  EXPECT_EQ(sent[0].parameters, (Params{{"Stage", std::string("Stage 001")}}));
  // open_app goes out with no parameter list at all, which is not the same as an empty one.
  EXPECT_FALSE(sent[1].parameters.has_value());
  EXPECT_EQ(sent[2].parameters, (Params{{"Stage", std::string("Stage 003")}}));
  EXPECT_EQ(tracker->app()->name, "recorded");
}

TEST_F(Tracker, FailedCheckSilencesTheRestOfTheRun) {
  InstallAdModule();
  LogCapture log;
  tracker->initialize();
  events.CompleteChecks(DependencyStatus::UnavailableMissing);

  tracker->TryStage(1, "Stage");
  tracker->ClearStage(1, "Stage");
  tracker->LogCustomEvent("custom", nullptr);
  // The failed check left nothing subscribed, so this impression finds no handler.
  module->Raise(AdCallbackGroup::Interstitial, "is-1", {"net", "INTER", 0.1});

  EXPECT_TRUE(events.names().empty());
  EXPECT_EQ(module->HandlerCount(AdCallbackGroup::Interstitial), 0);
  ASSERT_EQ(log.Count("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
  EXPECT_EQ(log.entries().back().level, LogLevel::Error);
}

TEST_F(Tracker, CheckCompletingOnAWorkerWiresRevenueOfAllThreeFormats) {
  InstallAdModule();
  tracker->initialize();
  // The assertions follow without any wait, so this call has to return after the worker has
  // finished.
  events.CompleteChecksOnWorker(DependencyStatus::Available);

  EXPECT_TRUE(tracker->isReady());
  // The order of subscription is checked too, not just that all three groups are there.
  EXPECT_EQ(module->order(), (std::vector<AdCallbackGroup>{AdCallbackGroup::Interstitial, AdCallbackGroup::Rewarded,
                                                           AdCallbackGroup::Banner}));
  EXPECT_EQ(tracker->foundAdInfoType(), std::type_index(typeid(AdInfo)));

  // Removes the open_app sent at the start, so that the impression is the one event left to check.
  events.Clear();
  module->Raise(AdCallbackGroup::Banner, "bn-1", {"SandboxNetwork", "BANNER", 0.25});
  const auto sent = events.events();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].name, "ad_impression");
  // The platform and currency are fixed, and the rest comes from the raised impression. The value
  // stays a number while the others are strings, and the list is compared in order.
  EXPECT_EQ(sent[0].parameters, (Params{{"ad_platform", std::string("MAX")},
                                        {"ad_source", std::string("SandboxNetwork")},
                                        {"ad_format", std::string("BANNER")},
                                        {"currency", std::string("USD")},
                                        {"value", 0.25}}));
}

TEST_F(Tracker, RevenueArrivingWhileTheWorkerSubscribesIsSafe) {
  // Uses the module built on the mediation client instead of the recording one, so that the worker
  // subscribes to the same event that this thread raises.
  RegisterAdMediationRevenueModule(mediation);
  tracker->initialize();
  std::thread worker = events.StartCompletingOnWorker(DependencyStatus::Available);
  // Whatever lands before the flag and the handler are in place is lost, never half-handled.
  const AdInfo paid = RecordingAdMediationClient::Info("is-1", "INTER");
  for (int i = 0; i < 200; ++i) mediation.interstitial.onAdRevenuePaid.Invoke("is-1", paid);
  // The join has to come before the clear, or the worker could still add open_app to the emptied
  // record.
  worker.join();

  // How many of the 200 impressions got through depends on timing, so they are thrown away and
  // only one raised after the join is checked.
  events.Clear();
  mediation.interstitial.onAdRevenuePaid.Invoke("is-1", paid);
  EXPECT_EQ(events.names(), std::vector<std::string>{"ad_impression"});
}

TEST_F(Tracker, WithoutTheAdModuleWarnsAndStillOpens) {
  LogCapture log;
  tracker->initialize();
  events.CompleteChecks(DependencyStatus::Available);
  EXPECT_EQ(log.Count("Max SDK not integrated"), 1);
  EXPECT_EQ(events.names(), std::vector<std::string>{"open_app"});
  EXPECT_FALSE(tracker->foundAdInfoType().has_value());
}

TEST_F(Tracker, WiringThatThrowsIsLoggedAndTheAppStillOpens) {
  // The first subscription succeeds and the next one throws. That leaves one interstitial handler
  // and no rewarded one: what was wired before the error stays.
  module->throwAfter = 1;
  InstallAdModule();
  LogCapture log;
  tracker->initialize();
  events.CompleteChecks(DependencyStatus::Available);
  EXPECT_TRUE(log.Contains("ad module half there"));
  EXPECT_EQ(module->HandlerCount(AdCallbackGroup::Interstitial), 1);
  EXPECT_EQ(module->HandlerCount(AdCallbackGroup::Rewarded), 0);
  EXPECT_EQ(events.names(), std::vector<std::string>{"open_app"});
}

TEST_F(Tracker, CustomEventsTellAnEmptyMapFromNone) {
  const std::map<std::string, std::string> none;
  // The entries are written as b, a, but a std::map iterates by key, so the event lists a first.
  const std::map<std::string, std::string> two{{"b", "2"}, {"a", "1"}};
  tracker->LogCustomEvent("no_map", nullptr);
  tracker->LogCustomEvent("empty_map", &none);
  tracker->LogCustomEvent("two", &two);
  const auto sent = events.events();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_FALSE(sent[0].parameters.has_value());
  ASSERT_TRUE(sent[1].parameters.has_value());
  // A null map gives no parameter list, while an empty map gives a list with nothing in it.
  EXPECT_TRUE(sent[1].parameters->empty());
  EXPECT_EQ(sent[2].parameters, (Params{{"a", std::string("1")}, {"b", std::string("2")}}));
}

TEST_F(Tracker, ACheckOutlivingItsTrackerDoesNothing) {
  InstallAdModule();
  tracker->initialize();
  // The check is still pending here. Its completion must neither keep the tracker alive nor touch
  // it, so there is no open_app and no subscription.
  tracker.reset();
  events.CompleteChecksOnWorker(DependencyStatus::Available);
  EXPECT_TRUE(events.names().empty());
  EXPECT_EQ(module->HandlerCount(AdCallbackGroup::Interstitial), 0);
}

TEST_F(Tracker, RevenueAfterTheTrackerIsGoneIsIgnored) {
  InstallAdModule();
  tracker->initialize();
  events.CompleteChecks(DependencyStatus::Available);
  // Unlike the test above, the revenue handlers are already wired when the tracker goes, so a
  // handler that runs later has to notice that its tracker no longer exists.
  tracker.reset();
  events.Clear();
  module->Raise(AdCallbackGroup::Rewarded, "rv-1", {"net", "REWARDED", 0.1});
  EXPECT_TRUE(events.names().empty());
}

}  // namespace
}  // namespace deepcast
