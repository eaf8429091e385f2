/*
 * Runs an EventsManager in a harness scene against recording clients and checks what it starts,
 * how often and in what order. Starting takes both a live manager and a PrepareManager call, and
 * these may come in either order. The manager then starts the activation client, the event tracker
 * and the optional analytics client, and a failure in the first must not hold back the others. The
 * tests read the result from the recorded calls, the number of dependency checks and the log.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "service_clients_fixture.h"
#include "services/analytics/EventsManager.h"
#include "tests/support/RecordingOptionalAnalyticsClient.h"

namespace deepcast {
namespace {

// Marks the object the optional client's template makes.
class RecordedAnalyticsMarker : public Component {};

// Holds the scene harness and an optional client that stays unregistered until a test calls
// InstallOptional, so the default case is a build without that client.
class Manager : public test::ServiceClientsTest {
 protected:
  EventsManager* Create(const std::string& name = "EventsManager") {
    EventsManager* made = nullptr;
    h.Build([&](Scene& s) { made = s.CreateObject(name)->AddComponent<EventsManager>(); });
    return made;
  }
  // Two registrations are needed: the plugin is the client itself, and the template makes its
  // scene object when none is live. That object takes the resource's name, which is how the tests
  // find it.
  void InstallOptional() {
    PluginRegistry::Register<OptionalAnalyticsClient>(kOptionalAnalyticsPlugin, optional);
    Resources::Register("RecordedAnalytics", std::make_shared<AnalyticsObjectTemplate>(AnalyticsObjectTemplate{
                                                 [](SceneObject& o) { o.AddComponent<RecordedAnalyticsMarker>(); }}));
  }

  test::Harness h;
  std::shared_ptr<RecordingOptionalAnalyticsClient> optional = std::make_shared<RecordingOptionalAnalyticsClient>();
};

TEST_F(Manager, StaysIdleUntilPreparedThenStartsOnce) {
  EventsManager* manager = Create();
  EXPECT_EQ(EventsManager::instance, manager);
  EXPECT_TRUE(activation.calls.empty());
  // The tracker begins its start with a dependency check, so zero checks means that it hasn't been
  // started.
  EXPECT_EQ(events.checkCount(), 0);

  EventsManager::PrepareManager();
  // The repeat is deliberate: one Init and one check below show that later calls are ignored.
  EventsManager::PrepareManager();
  EXPECT_EQ(activation.calls, std::vector<std::string>{"Init"});
  EXPECT_EQ(events.checkCount(), 1);
}

TEST_F(Manager, PreparedBeforeCreationStartsAtCreation) {
  // No manager exists yet, so the request has to be remembered until one is created.
  EventsManager::PrepareManager();
  Create();
  EXPECT_EQ(activation.calls, std::vector<std::string>{"Init"});
  EXPECT_EQ(events.checkCount(), 1);
}

TEST_F(Manager, ASecondManagerRemovesItsObjectAndStartsNothing) {
  EventsManager::PrepareManager();
  EventsManager* first = Create();
  Ref<SceneObject> second = &Create("EventsManager (1)")->sceneObject();
  h.Frames(1);
  EXPECT_FALSE(second);
  EXPECT_EQ(EventsManager::instance, first);
  // The request to start still stands when the duplicate appears, so only its being second keeps
  // these counts at one.
  EXPECT_EQ(activation.calls.size(), 1u);
  EXPECT_EQ(events.checkCount(), 1);
}

TEST_F(Manager, StartsActivationThenTrackerThenLooksForTheOptionalClient) {
  LogCapture log;
  Create();
  EventsManager::PrepareManager();
  EXPECT_EQ(activation.calls, std::vector<std::string>{"Init"});
  // The check is left unfinished here, which shows that the search for the optional client doesn't
  // wait for it.
  EXPECT_EQ(events.pendingChecks(), 1);
  EXPECT_EQ(log.Count("GameAnalytics not integrated"), 1);

  // ActivateApp has to wait for this completion, so it is missing from the calls checked above.
  activation.Complete();
  EXPECT_EQ(activation.calls, (std::vector<std::string>{"Init", "ActivateApp"}));
}

TEST_F(Manager, AlreadyStartedActivationClientIsOnlyActivated) {
  // A client that is already initialised must not get a second Init, so the manager goes straight
  // to ActivateApp.
  activation.initialized = true;
  Create();
  EventsManager::PrepareManager();
  EXPECT_EQ(activation.calls, std::vector<std::string>{"ActivateApp"});
}

TEST_F(Manager, ActivationThatThrowsIsLoggedAndTheRestStarts) {
  activation.throwOnInit = true;
  InstallOptional();
  // With a live object the template isn't used, and the single initialise call below comes from
  // the normal path after the failure.
  optional->liveObject = true;
  LogCapture log;
  Create();
  EventsManager::PrepareManager();
  ASSERT_GE(log.entries().size(), 2u);
  // The exception is logged first, with its own text, and the manager's warning follows. The
  // checks use positions, so an extra log line before these would break them.
  EXPECT_EQ(log.entries()[0].level, LogLevel::Exception);
  EXPECT_EQ(log.entries()[0].text, "activation client missing");
  EXPECT_EQ(log.entries()[1].text, "Failed to initialize Facebook SDK");
  EXPECT_EQ(log.entries()[1].level, LogLevel::Warning);
  EXPECT_EQ(events.checkCount(), 1);
  EXPECT_EQ(optional->initializeCount, 1);
}

TEST_F(Manager, ActivationCompletionThatFindsItNotStartedWarns) {
  // Init is recorded but leaves the client uninitialised. The completion has to look at that state
  // again and warn instead of activating.
  activation.initializeOnInit = false;
  LogCapture log;
  Create();
  EventsManager::PrepareManager();
  activation.Complete();
  EXPECT_EQ(log.Count("Failed to Initialize the Facebook SDK"), 1);
  EXPECT_EQ(activation.calls, std::vector<std::string>{"Init"});
}

TEST_F(Manager, OptionalClientIsMadeFromItsTemplateWhenNoneIsLive) {
  InstallOptional();
  Create();
  EventsManager::PrepareManager();
  SceneObject* made = h.engine().FindObject("RecordedAnalytics");
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->GetComponent<RecordedAnalyticsMarker>());
  EXPECT_EQ(optional->initializeCount, 1);
}

TEST_F(Manager, LiveOptionalClientIsOnlyInitialised) {
  InstallOptional();
  optional->liveObject = true;
  Create();
  EventsManager::PrepareManager();
  EXPECT_FALSE(h.engine().FindObject("RecordedAnalytics"));
  EXPECT_EQ(optional->initializeCount, 1);
}

TEST_F(Manager, ResumingActivatesAStartedClientOnly) {
  Create();
  // PrepareManager is never called in this test, so any recorded call could come only from the
  // pause handling.
  h.engine().SetApplicationPaused(false);
  EXPECT_TRUE(activation.calls.empty());
  activation.initialized = true;
  // Going into pause does nothing even for a started client. Activation belongs to the return from
  // it.
  h.engine().SetApplicationPaused(true);
  EXPECT_TRUE(activation.calls.empty());
  h.engine().SetApplicationPaused(false);
  EXPECT_EQ(activation.calls, std::vector<std::string>{"ActivateApp"});
}

TEST_F(Manager, ForwardsStageAndCustomEventsToItsTracker) {
  // The manager hasn't been prepared, yet the events go out, because the tracker sends freely
  // until its start begins.
  EventsManager* manager = Create();
  manager->TryStage(5, "Stage");
  manager->ClearStage(6, "Stage");
  manager->LogCustomEvent("custom", nullptr);
  EXPECT_EQ(events.names(), (std::vector<std::string>{"Try", "Clear", "custom"}));
}

}  // namespace
}  // namespace deepcast
