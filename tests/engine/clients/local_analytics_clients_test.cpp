/*
 * Runs the local analytics and attribution clients against a temporary data directory and reads
 * back the JSON lines they write. The event, activation and optional clients share events.jsonl,
 * the last two marking their lines with a client field, while attribution has a file of its own.
 * The tests also pin down when completion callbacks arrive: on another thread, at once, or at the
 * end of the frame.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/clients/LocalActivationAnalyticsClient.h"
#include "engine/clients/LocalAttributionClient.h"
#include "engine/clients/LocalEventAnalyticsClient.h"
#include "engine/clients/LocalOptionalAnalytics.h"
#include "engine/clients/PluginRegistry.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

class LocalClients : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetConsole(false);
    // Sends the clients' files to this test's own directory, so line counts start from zero.
    Application::SetDataDirectory(dir.path());
  }
  void TearDown() override {
    Application::ResetForTesting();
    // The plugin registry and the resources are static, so what one test installs would be visible
    // to the next.
    PluginRegistry::Clear();
    Resources::Clear();
    Log::SetConsole(true);
  }
  std::vector<nlohmann::json> Lines(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.path() / "analytics" / file);
    // One JSON value per line. A missing file gives an empty list, and a malformed line throws,
    // which fails the test.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  testing::TempDir dir;
};

TEST_F(LocalClients, EventClientAppendsNameAndOrderedParams) {
  {
    LocalEventAnalyticsClient client;
    // Fixes the clock so that the "t" field of the first line can be compared exactly.
    Time::SetRealtime(12.5);
    client.LogEvent("Try", {{"Stage", std::string("Stage 001")}});
    client.LogEvent("ad_impression", {{"ad_platform", std::string("MAX")}, {"value", 0.25}});
    client.LogEvent(client.AppOpenEventName());
  }
  LocalEventAnalyticsClient reopened;  // a later run appends
  reopened.LogEvent("Clear", {{"Stage", std::string("Stage 001")}});

  const auto lines = Lines("events.jsonl");
  ASSERT_EQ(lines.size(), 4u);
  // Parameters are written as an array of pairs, since a JSON object would not preserve their
  // order.
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"t": 12.5, "name": "Try", "params": [["Stage", "Stage 001"]]})"));
  EXPECT_EQ(lines[1]["params"], nlohmann::json::parse(R"([["ad_platform", "MAX"], ["value", 0.25]])"));
  EXPECT_EQ(lines[2]["name"], "app_open");
  EXPECT_EQ(lines[2]["params"], nlohmann::json::array());
  EXPECT_EQ(lines[3]["name"], "Clear");
  // The clock is static and TearDown does not reset it.
  Time::SetRealtime(0);
}

TEST_F(LocalClients, DependencyCheckCompletesOnAnotherThread) {
  const auto main = std::this_thread::get_id();
  std::thread::id completedOn;
  // Starts at a status that neither half expects, so a callback that did not run is noticed. The
  // thread check alone would miss that, as an empty thread id also differs from the main one.
  DependencyStatus seen = DependencyStatus::UnavailableOther;
  {
    LocalEventAnalyticsClient waiting;
    waiting.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
      completedOn = std::this_thread::get_id();
      seen = s;
    });
    // Checked straight after the call with no join: with default options the call returns once the
    // callback has finished, though it ran on another thread.
    EXPECT_NE(completedOn, main);
    EXPECT_EQ(seen, DependencyStatus::Available);
  }
  // Declared outside the client's scope because the worker may write to it as late as the client's
  // destruction.
  std::atomic<bool> done{false};
  {
    LocalEventAnalyticsClient concurrent({DependencyStatus::UnavailableUpdateRequired, false});
    concurrent.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
      seen = s;
      done = true;
    });
  }  // the client waits for its worker before it goes
  EXPECT_TRUE(done);
  EXPECT_EQ(seen, DependencyStatus::UnavailableUpdateRequired);
  EXPECT_EQ(DependencyStatusName(seen), "UnavailableUpdateRequired");
}

TEST_F(LocalClients, AttributionRecordsRevenueAndEventsButNeverTheSecret) {
  const std::string secret = "0123456789abcdef0123456789abcdef";
  LogCapture log;
  {
    LocalAttributionClient client({"kelvanegm_0a1b2c3d", secret});
    client.SetCustomUserId("0cc175b9c0f1b6a831c399e269772661");
    client.Initialize();
    AttributionAdRevenue record("AppLovin", "USD", 0.01);
    record.adUnitId = "is-1";
    record.network = "SandboxNetwork";
    record.placement = "home";
    client.AdRevenue(record);
    client.Event("IS_3");
  }
  const auto lines = Lines("attribution.jsonl");
  // Setting the user id and initialising write one line each, so revenue is the third line and the
  // event the fourth.
  ASSERT_EQ(lines.size(), 4u);
  nlohmann::json revenue = lines[2];
  // The clock is not fixed in this test, so the time is removed before the exact comparison.
  revenue.erase("t");
  EXPECT_EQ(revenue, nlohmann::json::parse(R"({"kind": "revenue", "platform": "AppLovin", "currency": "USD",
      "revenue": 0.01, "adUnitId": "is-1", "network": "SandboxNetwork", "placement": "home"})"));
  EXPECT_EQ(lines[3]["kind"], "event");
  EXPECT_EQ(lines[3]["name"], "IS_3");
  EXPECT_TRUE(lines[3].contains("t"));

  const auto text = Files::ReadAllText(dir.path() / "analytics" / "attribution.jsonl");
  ASSERT_TRUE(text);
  // Searches the raw text and not the parsed fields, so the secret would be found wherever it was
  // written.
  EXPECT_EQ(text->find(secret), std::string::npos);
  EXPECT_FALSE(log.Contains(secret));
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(LocalClients, AttributionWithoutCredentialsWarnsAndStillRecords) {
  LogCapture log;
  LocalAttributionClient client;
  client.Initialize();
  client.Event("RV_1");
  EXPECT_TRUE(log.Contains("[Attribution] No API key and secret are set"));
  // Missing credentials cost a warning and no data: the start and the event are both on file.
  EXPECT_EQ(Lines("attribution.jsonl").size(), 2u);
}

TEST_F(LocalClients, ActivationStartsCompletesAndRecordsTaggedLines) {
  LocalActivationAnalyticsClient client;
  int completions = 0;
  client.Init([&] { ++completions; });
  EXPECT_TRUE(client.IsInitialized());
  EXPECT_EQ(completions, 1);  // outside a frame it answers at once
  client.ActivateApp();
  const auto lines = Lines("events.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["client"], "activation");
  EXPECT_EQ(lines[1]["name"], "activate_app");

  // This option makes Init throw. The client must then still report itself as not initialised.
  LocalActivationAnalyticsClient missing({true});
  EXPECT_THROW(missing.Init([] {}), std::runtime_error);
  EXPECT_FALSE(missing.IsInitialized());
}

TEST_F(LocalClients, ActivationInsideAFrameAnswersAtTheFrameEnd) {
  test::Harness h;
  LocalActivationAnalyticsClient client;
  int completions = 0;
  struct Starter : Component {
    LocalActivationAnalyticsClient* client = nullptr;
    int* completions = nullptr;
    void Update() override {
      if (!client) return;
      // The callback copies the counter's pointer. The client pointer is cleared next, so later
      // updates do not call Init again.
      client->Init([c = completions] { ++*c; });
      client = nullptr;
      // Still zero inside Update, because the answer is held until the frame ends; outside a frame
      // it came at once.
      EXPECT_EQ(*completions, 0);
    }
  };
  h.Build([&](Scene& s) {
    auto* starter = s.CreateObject("Starter")->AddComponent<Starter>();
    starter->client = &client;
    starter->completions = &completions;
  });
  h.Frames(1);
  EXPECT_EQ(completions, 1);
}

TEST_F(LocalClients, OptionalAnalyticsPlugInMakesItsObjectAndRecordsItsStart) {
  test::Harness h;
  InstallLocalOptionalAnalytics();
  auto plugin = PluginRegistry::Find<OptionalAnalyticsClient>(kOptionalAnalyticsPlugin);
  ASSERT_TRUE(plugin);
  EXPECT_FALSE(plugin->HasLiveObject());

  // The plugin names the resource to load, and the template found there builds the live object.
  // Installing the plugin creates no object by itself, hence the earlier check.
  auto made = Resources::Load<AnalyticsObjectTemplate>(plugin->resourceName());
  ASSERT_TRUE(made);
  made->build(*h.scene().CreateObject(plugin->resourceName()));
  EXPECT_TRUE(plugin->HasLiveObject());
  // Writes the single line expected below; installing the plugin and building its object record
  // nothing.
  plugin->Initialize();
  const auto lines = Lines("events.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["client"], "optional");
}

}  // namespace
}  // namespace deepcast
