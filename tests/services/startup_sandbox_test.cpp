/*
 * Runs the start against the local clients in place of the recording fakes. The test makes them
 * current, builds a services object, runs the registry, steps through three seconds and then reads
 * the JSON lines the clients wrote under the temporary data directory. The order of those lines is
 * the evidence for the order of the start.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/clients/AdMediationRevenueModule.h"
#include "engine/clients/LocalActivationAnalyticsClient.h"
#include "engine/clients/LocalAttributionClient.h"
#include "engine/clients/LocalEventAnalyticsClient.h"
#include "engine/clients/LocalOptionalAnalytics.h"
#include "engine/clients/SandboxAdMediationClient.h"
#include "service_clients_fixture.h"
#include "services/startup/DontDestroyObj.h"
#include "services/startup/Orvella.h"

namespace deepcast {
namespace {

// The desktop build's own clients, end to end: launch, the mediation sandbox reports itself
// ready, and the analytics and attribution logs show the start.
class SandboxStart : public test::ServiceClientsTest {
 protected:
  // Reads one JSON document per line. A file that is not there gives an empty list, while a
  // malformed line throws and so fails the test.
  std::vector<nlohmann::json> Lines(const std::string& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.path() / "analytics" / file);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  static std::vector<std::string> Names(const std::vector<nlohmann::json>& lines, const char* key) {
    std::vector<std::string> out;
    // A line without the key still gives an entry, an empty string, so positions in the result
    // match those of the lines.
    for (const auto& l : lines) out.push_back(l.value(key, ""));
    return out;
  }
};

TEST_F(SandboxStart, LaunchReachesEveryLocalClient) {
  test::Harness h;
  SandboxAdMediationClient sandbox;
  LocalEventAnalyticsClient eventClient;
  LocalActivationAnalyticsClient activationClient;
  LocalAttributionClient attributionClient({"kelvanegm_0a1b2c3d", "0123456789abcdef0123456789abcdef"});
  AdMediationClient::SetCurrent(&sandbox);
  EventAnalyticsClient::SetCurrent(&eventClient);
  ActivationAnalyticsClient::SetCurrent(&activationClient);
  AttributionClient::SetCurrent(&attributionClient);
  RegisterAdMediationRevenueModule(sandbox);
  InstallLocalOptionalAnalytics();
  ServiceSettings::SetCurrentForTesting(ServiceSettings{std::string(86, 'k'), "", ""});
  StartupRegistry::ClearForTesting();
  // This only queues the start. It runs further down, once the scene is built and EventsManager
  // exists.
  Orvella::RegisterStartup();

  h.Build([](Scene& s) {
    SceneObject* services = s.CreateObject("Services");
    services->AddComponent<DontDestroyObj>();
    services->AddComponent<EventsManager>();
  });
  StartupRegistry::RunAfterFirstSceneLoad();
  // About 180 frames at the default step, enough for the sandbox to report and for the activation
  // client to reach its end of frame.
  h.Seconds(3);

  EXPECT_FALSE(Log::Enabled());
  EXPECT_TRUE(EventsManager::isReady);
  const auto events = Lines("events.jsonl");
  // The activation client answers at the end of the frame it was started in.
  EXPECT_EQ(Names(events, "name"), (std::vector<std::string>{"initialize", "app_open", "initialize", "activate_app"}));
  // Matches the names by position: the first and last lines belong to the activation client, so
  // its activate_app comes after the optional client's initialize.
  EXPECT_EQ(Names(events, "client"), (std::vector<std::string>{"activation", "", "optional", "activation"}));
  EXPECT_TRUE(h.engine().FindObject("GameAnalytics"));
  const auto attribution = Lines("attribution.jsonl");
  ASSERT_EQ(Names(attribution, "kind"), (std::vector<std::string>{"user", "start"}));
  EXPECT_EQ(attribution[0]["customUserId"], prefs.GetString("PREF_IDCU"));

  EventsManager::instance->TryStage(1, "Stage");
  // The stage number is padded to three digits, 1 becoming "001". The line is in the file with no
  // frame stepped since TryStage.
  EXPECT_EQ(Lines("events.jsonl").back()["params"], nlohmann::json::parse(R"([["Stage", "Stage 001"]])"));
  // The base TearDown does not clear the registry, so the entry is taken out here.
  StartupRegistry::ClearForTesting();
}

}  // namespace
}  // namespace deepcast
