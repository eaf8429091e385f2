// The ad test panel's buttons.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "services/ads/AdTestScript.h"
#include "services/pacing/TimeInterstitialShower.h"
#include "tests/services/ads_fixture.h"

namespace deepcast::test {
namespace {

// The pacing instance is static and outlasts a test, so it is cleared both before and after each
// one. The first click below depends on finding none.
class AdTestPanel : public AdsTest {
 protected:
  AdTestPanel() { TimeInterstitialShower::instance = nullptr; }
  ~AdTestPanel() override { TimeInterstitialShower::instance = nullptr; }
  AdTestScript panel;
};

TEST_F(AdTestPanel, InterstitialButtonComplainsUnlessThePacingShowsOne) {
  LogCapture log;
  panel.OnClickIS();  // no pacing at all
  EXPECT_EQ(log.Count("Calling interstital too frequently, try again later"), 1);

  MakeReadyManager();
  TimeInterstitialShower* pacing = nullptr;
  h.Build([&](Scene& s) { pacing = s.CreateObject("Pacing")->AddComponent<TimeInterstitialShower>(); });
  // This frame enables the pacing, which starts its wait. The frame after the ad is marked ready
  // lets time pass, as the interval check is strict and fails at zero elapsed seconds.
  h.Frames(1);
  mediation.ready["is-1"] = true;
  h.Frames(1);
  panel.OnClickIS();
  EXPECT_EQ(mediation.calls.back(), "ShowInterstitial is-1");
  // Still the one complaint from the first click, so the click that showed the ad added none.
  EXPECT_EQ(log.Count("Calling interstital too frequently, try again later"), 1);
  // Far more than the time since the wait began, so the next click is refused on pacing alone.
  pacing->interval = 1000;
  panel.OnClickIS();
  EXPECT_EQ(log.Count("Calling interstital too frequently, try again later"), 2);
}

TEST_F(AdTestPanel, RewardedAndBannerButtonsGoToTheAdManager) {
  MakeReadyManager();
  mediation.ready["rv-1"] = true;
  LogCapture log;
  panel.OnClickRV();
  EXPECT_EQ(mediation.calls.back(), "ShowRewardedAd rv-1");
  // The message doesn't stop the ad: the show call above has reached the client even though no
  // reward was given.
  EXPECT_TRUE(log.Contains("[AdsManager] CANNOT show rewarded video without reward!"));
  panel.OnClickBanner();
  EXPECT_EQ(mediation.calls.back(), "ShowBanner bn-1");
  panel.PurchaseItem();
  EXPECT_EQ(log.Count("Purchasing is not enabled"), 1);
}

}  // namespace
}  // namespace deepcast::test
