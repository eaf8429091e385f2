/*
 * Feeds paid impressions to SingularAdDataSender and checks what reaches the recording attribution
 * client. Each impression becomes one revenue record, and interstitial and rewarded ones also
 * raise a counter of their own. When a counter hits certain values, a milestone event follows the
 * record. The counters are static, so the expected numbers hold only if every test begins with
 * them at zero.
 */
#include <gtest/gtest.h>

#include "service_clients_fixture.h"
#include "services/analytics/SingularAdDataSender.h"

namespace deepcast {
namespace {

using AttributionSender = test::ServiceClientsTest;

// The format is the part that decides which counter moves; the other values are fillers.
AdInfo Paid(const std::string& format) { return AdInfo{"unit-" + format, format, "SandboxNetwork", "home", 0.02}; }

TEST_F(AttributionSender, EveryPaidAdBecomesARevenueRecord) {
  SingularAdDataSender::SendAdData(AdInfo{"is-1", "INTER", "SandboxNetwork", "level_end", 0.0125});
  ASSERT_EQ(attribution.revenues.size(), 1u);
  // Platform and currency are constants of the sender, while the amount, unit, network and
  // placement come from the ad info.
  AttributionAdRevenue expected("AppLovin", "USD", 0.0125);
  expected.adUnitId = "is-1";
  expected.network = "SandboxNetwork";
  expected.placement = "level_end";
  EXPECT_EQ(attribution.revenues[0], expected);
}

TEST_F(AttributionSender, InterstitialMilestonesAtThreeFiveAndTen) {
  for (int n = 1; n <= 12; ++n) {
    SingularAdDataSender::SendAdData(Paid("INTER"));
    // At n = 3 the last call is "Event IS_3"; at n = 4 it is the plain "AdRevenue" again.
    const bool milestone = n == 3 || n == 5 || n == 10;
    // The milestone follows the record of the same impression.
    EXPECT_EQ(attribution.calls.back(), milestone ? "Event IS_" + std::to_string(n) : "AdRevenue") << n;
  }
  EXPECT_EQ(attribution.eventNames, (std::vector<std::string>{"IS_3", "IS_5", "IS_10"}));
  EXPECT_EQ(SingularAdDataSender::IS_COUNT, 12);
  EXPECT_EQ(SingularAdDataSender::RV_COUNT, 0);
}

TEST_F(AttributionSender, RewardedMilestonesAtOneThreeAndTen) {
  SingularAdDataSender::SendAdData(Paid("REWARDED"));
  EXPECT_EQ(attribution.eventNames, std::vector<std::string>{"RV_1"});
  // One impression came before the loop, so these ten bring the total to 11, one past the last
  // milestone.
  for (int n = 2; n <= 11; ++n) SingularAdDataSender::SendAdData(Paid("REWARDED"));
  EXPECT_EQ(attribution.eventNames, (std::vector<std::string>{"RV_1", "RV_3", "RV_10"}));
  EXPECT_EQ(SingularAdDataSender::IS_COUNT, 0);
}

TEST_F(AttributionSender, BannerRevenueCountsNothing) {
  // Ten banners would pass every milestone of both counters if they were counted at all.
  for (int n = 0; n < 10; ++n) SingularAdDataSender::SendAdData(Paid("BANNER"));
  EXPECT_EQ(attribution.revenues.size(), 10u);
  EXPECT_TRUE(attribution.eventNames.empty());
  EXPECT_EQ(SingularAdDataSender::IS_COUNT, 0);
  EXPECT_EQ(SingularAdDataSender::RV_COUNT, 0);
}

}  // namespace
}  // namespace deepcast
