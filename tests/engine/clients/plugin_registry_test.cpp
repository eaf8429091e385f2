/*
 * Tests a static registry that hands out shared objects by name and type, and an ad revenue module
 * found through it. The module lets a listener receive revenue from three groups of ads as plain
 * fields, without touching the client's own events.
 */
#include <gtest/gtest.h>

#include "engine/clients/AdMediationRevenueModule.h"
#include "engine/clients/PluginRegistry.h"
#include "tests/support/RecordingAdMediationClient.h"

namespace deepcast {
namespace {

struct Widget {
  int value = 0;
};

class Plugins : public ::testing::Test {
 protected:
  // Entries are static and would otherwise carry over into the next test.
  void TearDown() override { PluginRegistry::Clear(); }
};

TEST_F(Plugins, FindsByNameAndTypeOnly) {
  auto widget = std::make_shared<Widget>(Widget{7});
  PluginRegistry::Register("Widget", widget);
  EXPECT_EQ(PluginRegistry::Find<Widget>("Widget"), widget);
  // The right name with the wrong type gives null and not a miscast pointer.
  EXPECT_EQ(PluginRegistry::Find<int>("Widget"), nullptr);
  EXPECT_EQ(PluginRegistry::Find<Widget>("Gadget"), nullptr);
  EXPECT_TRUE(PluginRegistry::Contains("Widget"));

  PluginRegistry::Unregister("Widget");
  EXPECT_EQ(PluginRegistry::Find<Widget>("Widget"), nullptr);
}

TEST_F(Plugins, AdModuleHandsEveryGroupsRevenueOnAsFields) {
  RecordingAdMediationClient client;
  // The module is tied to this client, so events raised on the client below must reach handlers
  // added through the module.
  RegisterAdMediationRevenueModule(client);
  auto module = PluginRegistry::Find<AdRevenueModule>(kAdRevenueModulePlugin);
  ASSERT_TRUE(module);
  EXPECT_EQ(module->adInfoType(), std::type_index(typeid(AdInfo)));

  std::vector<std::string> heard;
  auto note = [&](const std::string& id, const AdRevenueFields& f) {
    heard.push_back(id + " " + f.networkName + " " + f.adFormat + " " + std::to_string(f.revenue));
  };
  // The same handler is added once per group; three raises must therefore give three lines, with
  // none crossing into another group.
  module->AddRevenuePaidHandler(AdCallbackGroup::Interstitial, note);
  module->AddRevenuePaidHandler(AdCallbackGroup::Rewarded, note);
  module->AddRevenuePaidHandler(AdCallbackGroup::Banner, note);

  // The revenues are exact binary fractions, so std::to_string prints them without rounding: 0.5
  // becomes 0.500000.
  client.interstitial.onAdRevenuePaid.Invoke("is-1", AdInfo{"is-1", "INTER", "Net", "", 0.5});
  client.rewarded.onAdRevenuePaid.Invoke("rv-1", AdInfo{"rv-1", "REWARDED", "Net", "", 0.25});
  client.banner.onAdRevenuePaid.Invoke("bn-1", AdInfo{"bn-1", "BANNER", "Net", "", 0.125});
  EXPECT_EQ(heard, (std::vector<std::string>{"is-1 Net INTER 0.500000", "rv-1 Net REWARDED 0.250000",
                                             "bn-1 Net BANNER 0.125000"}));
}

}  // namespace
}  // namespace deepcast
