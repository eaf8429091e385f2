/*
 * Checks when reloading the rod leads to an interstitial ad and when the tap-to-start prompt is
 * toggled. A reload asks the pacing service first, then its own count, then whether an ad is
 * loaded, and stops at the first no. A refusal toggles the prompt at once, while a pass waits
 * about two seconds, attempts the ad and then toggles. The fake services record each call, so the
 * tests compare the exact order.
 */
#include <gtest/gtest.h>

#include "tests/game/round/RoundScene.h"

namespace deepcast::test {
namespace {

using Calls = std::vector<std::string>;

// Reloads n times with the pacing interval not yet passed, then forgets those calls.
void ReloadWhilePacingHolds(RoundScene& r, int n) {
  // Still false on return, so a caller that wants the pacing to pass must set it afterwards. These
  // reloads count towards the five all the same.
  r.services.timePassed = false;
  for (int i = 0; i < n; ++i) r.rod->ReloadHook();
  r.services.calls.clear();
}

TEST(RodAdGate, AsksPacingCountAndAdsInOrderAndStopsAtTheFirstNo) {
  struct Case {
    const char* name;
    bool timePassed;
    int reloadsBefore;  // the reload under test is one more
    bool ready;
    Calls asked;
    bool ad;
  };
  const Case cases[] = {
      {"interval not passed", false, 10, true, {"CheckTime"}, false},
      {"fourth reload", true, 3, true, {"CheckTime"}, false},
      {"no interstitial loaded", true, 4, false, {"CheckTime", "IsInterstitialReady"}, false},
      {"fifth reload, all pass", true, 4, true, {"CheckTime", "IsInterstitialReady"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RoundScene r;
    r.Frame();
    ReloadWhilePacingHolds(r, c.reloadsBefore);
    r.services.timePassed = c.timePassed;
    r.services.interstitialReady = c.ready;
    // The earlier reloads toggle the prompt too, so its state here depends on how many ran and the
    // checks compare against it.
    const bool panelBefore = r.tapToStart->activeSelf();

    r.rod->ReloadHook();
    EXPECT_EQ(r.services.calls, c.asked);
    EXPECT_EQ(r.tapToStart->activeSelf(), c.ad ? panelBefore : !panelBefore) << "toggled at once without an ad";

    // 1.9 s and then 0.15 s more straddle the two-second wait. Without an ad the prompt has
    // already toggled and must not toggle again.
    r.h.Seconds(1.9f);
    EXPECT_EQ(r.tapToStart->activeSelf(), c.ad ? panelBefore : !panelBefore) << "hidden through the ad wait";
    r.h.Seconds(0.15f);
    EXPECT_EQ(r.tapToStart->activeSelf(), !panelBefore);
    Calls expected = c.asked;
    if (c.ad) expected.push_back("CheckTimeAndShowInterstitial");
    EXPECT_EQ(r.services.calls, expected);
  }
}

TEST(RodAdGate, TheCountRunsOnUntilAnAttemptAndRestartsAfterItShownOrNot) {
  RoundScene r;
  r.Frame();
  ReloadWhilePacingHolds(r, 6);
  r.services.timePassed = true;
  r.services.interstitialReady = true;
  r.rod->ReloadHook();  // the seventh: the first at which everything passes
  EXPECT_EQ(r.services.calls, (Calls{"CheckTime", "IsInterstitialReady"}));
  // Changed during the wait, after the gate has passed: the attempt is still made and still
  // restarts the count.
  r.services.timePassed = false;  // so the attempt itself shows nothing
  r.h.Seconds(2.05f);
  EXPECT_EQ(r.services.calls.back(), "CheckTimeAndShowInterstitial");

  // Counting again from zero: four reloads pass the pacing but not the count.
  r.services.timePassed = true;
  r.services.calls.clear();
  for (int i = 0; i < 4; ++i) r.rod->ReloadHook();
  EXPECT_EQ(r.services.calls, Calls(4, "CheckTime"));
  r.services.calls.clear();
  r.rod->ReloadHook();
  EXPECT_EQ(r.services.calls, (Calls{"CheckTime", "IsInterstitialReady"}));
}

TEST(RodAdGate, TheChallengeSuccessPanelHoldsBackTheTapToStartToggle) {
  for (const bool viaAd : {false, true}) {
    SCOPED_TRACE(viaAd ? "after the ad wait" : "at the reload");
    RoundScene r;
    r.Frame();
    if (viaAd) ReloadWhilePacingHolds(r, 4);
    r.services.timePassed = viaAd;
    r.services.interstitialReady = viaAd;
    r.challenges->challengeSuccessPanelOn = true;
    // Forced off so that any toggle, at the reload or after the wait, would show up as an active
    // prompt. The ad attempt itself is not held back.
    r.tapToStart->SetActive(false);
    r.rod->ReloadHook();
    r.h.Seconds(2.1f);
    EXPECT_FALSE(r.tapToStart->activeSelf());
    EXPECT_EQ(r.services.calls.back(), viaAd ? "CheckTimeAndShowInterstitial" : "CheckTime");
  }
}

}  // namespace
}  // namespace deepcast::test
