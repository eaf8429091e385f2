/*
 * Follows interstitial, rewarded and banner ads through loading, showing, paying and closing, by
 * comparing the recorded callback lines with an exact list. Order matters in those lists, since a
 * game acts on it, for instance on the reward coming before the ad is hidden. Without a canvas an
 * ad closes itself after a delay; with one it puts up a placeholder card that waits for its
 * button. The last tests cover validation of the settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "tests/engine/clients/ad_sandbox_fixture.h"

namespace deepcast::testing {
namespace {

using Lines = std::vector<std::string>;

TEST_F(AdSandboxTest, InitialisesOnceAfterItsDelay) {
  client = std::make_unique<SandboxAdMediationClient>(QuickSettings());
  Record();
  client->SetSdkKey("key");
  client->SetUserId("user-1");
  client->SetHasUserConsent(true);
  client->InitializeSdk();
  client->InitializeSdk();
  Run(0.4f);
  EXPECT_FALSE(client->IsInitialized());
  Run(0.2f);
  EXPECT_TRUE(client->IsInitialized());
  // Runs on well past the delay, so that a second start caused by the repeated call would show up
  // as a second line.
  Run(2);
  EXPECT_EQ(events, Lines{"sdk initialised"});
  EXPECT_EQ(client->userId(), "user-1");
  EXPECT_TRUE(client->hasUserConsent());
}

TEST_F(AdSandboxTest, LoadsBeforeTheStartAreIgnoredWithAWarning) {
  client = std::make_unique<SandboxAdMediationClient>(QuickSettings());
  Record();
  LogCapture log;
  client->LoadInterstitial("is-1");
  Run(2);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(log.Contains("before the SDK is initialised"));
}

TEST_F(AdSandboxTest, LoadsAnswerAfterTheLatencyAtTheFillRate) {
  Start();
  client->LoadInterstitial("is-1");
  client->LoadInterstitial("is-1");  // already loading: one answer
  Run(0.9f);
  EXPECT_TRUE(events.empty());
  // 0.9 + 0.2 = 1.1 s crosses the 1 s latency, so the answer falls between the two checks.
  Run(0.2f);
  EXPECT_EQ(events, Lines{"inter loaded is-1"});
  EXPECT_TRUE(client->IsInterstitialReady("is-1"));
  // Readiness is kept by kind of ad as well as by id: loading an interstitial does not make a
  // rewarded ad ready.
  EXPECT_FALSE(client->IsRewardedAdReady("is-1"));

  AdSandboxSettings never = QuickSettings();
  never.fillRate = 0;
  Start(never);
  client->LoadRewardedAd("rv-1");
  client->LoadInterstitial("is-1");
  Run(1.1f);
  // Both loads fail after the same latency, and the answers come in the order of the requests. The
  // extra parentheses keep the commas of the braced list from splitting the macro's arguments.
  EXPECT_EQ(events, (Lines{"reward load failed rv-1", "inter load failed is-1 204"}));
  EXPECT_FALSE(client->IsRewardedAdReady("rv-1"));
}

TEST_F(AdSandboxTest, FillRateIsTheShareOfLoadsThatFill) {
  AdSandboxSettings quarter = QuickSettings();
  quarter.fillRate = 0.25f;
  quarter.latencySeconds = 0;
  Start(quarter);
  int filled = 0;
  constexpr int kLoads = 400;
  for (int i = 0; i < kLoads; ++i) {
    client->LoadInterstitial("is-1");
    engine.Tick(0.05f);
    if (client->IsInterstitialReady("is-1")) {
      ++filled;
      // An ad left in stock would still be ready in the next round and be counted again.
      client->ShowInterstitial("is-1");  // spends it
      client->CloseShowingAd();
      // Longer than the 2 s after which an ad closes itself, so nothing is showing when the next
      // load begins.
      Run(2.1f);
    }
  }
  // About 100 of the 400 loads should fill; the tolerance accepts 76 to 124, nearly three standard
  // deviations either way.
  EXPECT_NEAR(filled / double(kLoads), 0.25, 0.06);
}

TEST_F(AdSandboxTest, HeadlessInterstitialPaysThenClosesItselfAndCallbacksWaitForTheFrame) {
  Start();
  client->LoadInterstitial("is-1");
  Run(1.1f);
  events.clear();
  client->ShowInterstitial("is-1");
  EXPECT_TRUE(events.empty());  // delivered in the frame, never from inside the call
  EXPECT_TRUE(client->isShowingAd());
  // The ad leaves the stock as soon as it is shown, before any callback has been delivered.
  EXPECT_FALSE(client->IsInterstitialReady("is-1"));
  engine.Tick(0.05f);
  EXPECT_EQ(events, Lines{"inter revenue is-1 INTER"});
  Run(2);
  EXPECT_EQ(events, (Lines{"inter revenue is-1 INTER", "inter hidden is-1"}));
  EXPECT_FALSE(client->isShowingAd());
}

TEST_F(AdSandboxTest, RewardedAdReportsEveryStepAndGrantsTheRewardBeforeHiding) {
  Start();
  client->LoadRewardedAd("rv-1");
  Run(1.1f);
  events.clear();
  client->ShowRewardedAd("rv-1");
  // The tap comes before a frame has run, yet its line must follow those for display and revenue:
  // callbacks keep the order in which they were caused.
  client->TapShowingAd();
  Run(2.1f);
  EXPECT_EQ(events, (Lines{"reward displayed rv-1", "reward revenue rv-1 REWARDED", "reward clicked rv-1",
                           "reward granted rv-1", "reward hidden rv-1"}));
}

TEST_F(AdSandboxTest, ShowingWithNothingLoadedOrAnotherAdUpFailsTheDisplay) {
  Start();
  client->ShowInterstitial("is-1");
  engine.Tick(0.05f);
  EXPECT_EQ(events, Lines{"inter display failed is-1"});

  client->LoadInterstitial("is-1");
  client->LoadRewardedAd("rv-1");
  Run(1.1f);
  client->ShowInterstitial("is-1");
  client->ShowRewardedAd("rv-1");
  engine.Tick(0.05f);
  // The interstitial holds the screen, so the rewarded ad is refused. The failure is the last line
  // because it was requested second.
  EXPECT_EQ(events.back(), "reward display failed rv-1");
  EXPECT_TRUE(client->IsRewardedAdReady("rv-1"));  // still there for later
}

TEST_F(AdSandboxTest, PlaceholderCardClosesOnlyByItsButtonOnceItIsUp) {
  // With a canvas present the 2 s automatic close does not apply: the ad is still up after 2.5 s
  // below.
  AddCanvas();
  Start();
  client->LoadInterstitial("is-1");
  Run(1.1f);
  events.clear();
  client->ShowInterstitial("is-1");
  SceneObject* card = Find("Advertisement");
  ASSERT_NE(card, nullptr);
  // A Ref turns empty when its object is destroyed, which a raw pointer cannot show. It is checked
  // at the end to prove that the card is gone.
  Ref<SceneObject> cardRef(card);
  SceneObject* close = Find("AdClose");
  ASSERT_NE(close, nullptr);
  EXPECT_FALSE(close->activeSelf());
  Run(2.5f);
  client->CloseShowingAd();  // too early: the button is not up yet
  EXPECT_TRUE(client->isShowingAd());
  // 2.5 + 1 = 3.5 s is past the 3 s button delay.
  Run(1);
  EXPECT_TRUE(close->activeSelf());
  EXPECT_EQ(events, Lines{"inter revenue is-1 INTER"});

  close->GetComponent<Button>()->Press();
  engine.Tick(0.05f);
  EXPECT_EQ(events.back(), "inter hidden is-1");
  EXPECT_FALSE(cardRef);
}

TEST_F(AdSandboxTest, BannerShowsAStripAndPaysEachTimeItIsShown) {
  AddCanvas();
  Start();
  LogCapture log;
  client->ShowBanner("bn-1");
  EXPECT_TRUE(log.Contains("[AdSandbox] Banner bn-1 was never created"));
  client->CreateBanner("bn-1", BannerPosition::BottomCenter);
  EXPECT_FALSE(client->isBannerVisible());
  client->ShowBanner("bn-1");
  client->ShowBanner("bn-1");  // already up: no second impression
  engine.Tick(0.05f);
  SceneObject* strip = Find("AdBanner");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->activeSelf());
  client->HideBanner("bn-1");
  // Hiding switches the strip off and keeps the object, so the same pointer is good for the checks
  // after the second show.
  EXPECT_FALSE(strip->activeSelf());
  EXPECT_FALSE(client->isBannerVisible());
  client->ShowBanner("bn-1");
  engine.Tick(0.05f);
  EXPECT_TRUE(strip->activeSelf());
  // Three shows of a created banner give two payments: the repeat while it was up adds none, and
  // showing it again after a hide does.
  EXPECT_EQ(events, (Lines{"banner revenue bn-1 BANNER", "banner revenue bn-1 BANNER"}));
}

TEST(AdSandboxSettings, RejectsValuesOutsideTheirRange) {
  // An empty string means the settings are valid, and the defaults have to pass.
  EXPECT_EQ(AdSandboxSettings{}.Validate(), "");
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float fill, latency;
    const char* says;
  };
  // NaN compares false with everything, so a plain test for below 0 or above 1 would let it
  // through. Infinity is a separate case because latency has no upper bound to catch it.
  const Case cases[] = {{-0.1f, 1, "fill rate"}, {1.5f, 1, "fill rate"}, {nan, 1, "fill rate"},
                        {0.5f, -1, "latency"},   {0.5f, inf, "latency"}, {0.5f, nan, "latency"}};
  for (const Case& c : cases) {
    AdSandboxSettings s;
    s.fillRate = c.fill;
    s.latencySeconds = c.latency;
    EXPECT_NE(s.Validate().find(c.says), std::string::npos) << c.fill << " " << c.latency;
  }
}

TEST_F(AdSandboxTest, BadSettingsFallBackToTheDefaultsWithAWarning) {
  AdSandboxSettings bad;
  bad.fillRate = 7;
  LogCapture log;
  SandboxAdMediationClient sandbox(bad);
  // The fallback is compared with a default-constructed struct, so the test holds if the default
  // fill rate is changed.
  EXPECT_FLOAT_EQ(sandbox.settings().fillRate, AdSandboxSettings{}.fillRate);
  EXPECT_TRUE(log.Contains("ad fill rate 7 is not between 0 and 1"));
}

}  // namespace
}  // namespace deepcast::testing
