// Interstitial pacing: the strict interval on the real clock and what restarts the wait.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Time.h"
#include "services/pacing/TimeInterstitialShower.h"
#include "tests/services/ads_fixture.h"

namespace deepcast::test {
namespace {

// The shower's instance is static, so it is cleared around each test. If one stayed, the next
// test's shower would count as a second one and remove itself.
class PacingTest : public AdsTest {
 protected:
  PacingTest() { TimeInterstitialShower::instance = nullptr; }
  ~PacingTest() override { TimeInterstitialShower::instance = nullptr; }

  TimeInterstitialShower* MakeShower(float interval) {
    TimeInterstitialShower* shower = nullptr;
    h.Build([&](Scene& s) {
      shower = s.CreateObject("Pacing")->AddComponent<TimeInterstitialShower>();
      // Set inside the callback, so the interval is in place before the shower is first enabled.
      shower->interval = interval;
    });
    h.Frames(1);  // first enable
    return shower;
  }
  // The clock at a whole number of seconds, and the last reset there.
  void ResetAt(TimeInterstitialShower& shower, double seconds) {
    // The clock must be set first, because ResetTime records whatever time it shows at that
    // moment.
    Time::SetRealtime(seconds);
    shower.ResetTime();
  }
};

// With an interval of 30 and a reset at 100, the clock at 130 gives exactly 30, which is not
// enough; 130.1 passes.
TEST_F(PacingTest, ComparesStrictly) {
  TimeInterstitialShower* shower = MakeShower(30);
  ResetAt(*shower, 100);
  Time::SetRealtime(130.0);
  EXPECT_FALSE(shower->CheckTime());
  Time::SetRealtime(130.1);
  EXPECT_TRUE(shower->CheckTime());
}

// An interval of 0 doesn't mean always: right after a reset 0 > 0 is false, and a hundredth of a
// second later the check passes.
TEST_F(PacingTest, ZeroIntervalPassesOnceAnyTimeHasGone) {
  TimeInterstitialShower* shower = MakeShower(0);
  ResetAt(*shower, 10);
  EXPECT_FALSE(shower->CheckTime());
  Time::SetRealtime(10.01);
  EXPECT_TRUE(shower->CheckTime());
}

TEST_F(PacingTest, WaitStartsWhenFirstEnabledOnTheRealClock) {
  Time::SetTimeScale(0);  // a paused game still counts real seconds
  TimeInterstitialShower* shower = MakeShower(1);
  // The wait begins at the moment of enabling and not at zero, so a new shower can't pass its
  // check at once.
  EXPECT_FLOAT_EQ(shower->lastShown, Time::realtimeSinceStartup());
  EXPECT_FALSE(shower->CheckTime());
  // Passes the interval of 1 second although the time scale is 0.
  h.Seconds(1.1f);
  EXPECT_TRUE(shower->CheckTime());
  // The time scale is global and would otherwise stay at zero for the tests that follow.
  Time::SetTimeScale(1);
}

TEST_F(PacingTest, OnlyAClosedInterstitialOrAGrantedRewardRestartsTheWait) {
  const AdInfo inter = RecordingAdMediationClient::Info("is-1", "INTER");
  const AdInfo reward = RecordingAdMediationClient::Info("rv-1", "REWARDED");
  struct Case {
    const char* name;
    std::function<void()> raise;
    bool resets;
  };
  // Each row raises one client event and says whether it restarts the wait. A rewarded ad counts
  // when its reward is granted, not when it is displayed or hidden, and an interstitial counts
  // when it closes.
  const Case cases[] = {
      {"interstitial hidden", [&] { mediation.interstitial.onAdHidden.Invoke("is-1", inter); }, true},
      {"reward granted", [&] { mediation.RaiseReward("rv-1"); }, true},
      {"interstitial display failed",
       [&] { mediation.interstitial.onAdDisplayFailed.Invoke("is-1", AdError{}, inter); }, false},
      {"interstitial loaded", [&] { mediation.interstitial.onAdLoaded.Invoke("is-1", inter); }, false},
      {"interstitial revenue", [&] { mediation.interstitial.onAdRevenuePaid.Invoke("is-1", inter); }, false},
      {"rewarded hidden", [&] { mediation.rewarded.onAdHidden.Invoke("rv-1", reward); }, false},
      {"rewarded displayed", [&] { mediation.rewarded.onAdDisplayed.Invoke("rv-1", reward); }, false},
  };
  TimeInterstitialShower* shower = MakeShower(30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts from the same reset at 100 and raises its event at 140, well past the
    // interval of 30.
    ResetAt(*shower, 100);
    Time::SetRealtime(140);
    c.raise();
    EXPECT_FLOAT_EQ(shower->lastShown, c.resets ? 140.0f : 100.0f);
    // After a restart 0 seconds have gone and the check fails; otherwise 40 seconds have gone and
    // it passes.
    EXPECT_EQ(shower->CheckTime(), !c.resets);
  }
}

TEST_F(PacingTest, ShowsThroughTheAdManagerOnlyOnceTheIntervalHasPassed) {
  TimeInterstitialShower* shower = MakeShower(30);
  EXPECT_FALSE(shower->CheckTimeAndShowInterstitial());  // no ad manager yet, and too soon anyway

  MakeReadyManager();
  ResetAt(*shower, 100);
  Time::SetRealtime(120);
  // The ad manager's set-up has already asked for a load, so later loads are counted from here and
  // not from zero.
  const int loads = mediation.Count("LoadInterstitial is-1");
  mediation.ready["is-1"] = true;
  // The ad is ready but only 20 of the 30 seconds have passed, so the request stops at the pacing
  // and never reaches the client.
  EXPECT_FALSE(shower->CheckTimeAndShowInterstitial());
  EXPECT_EQ(mediation.Count("ShowInterstitial is-1"), 0);

  Time::SetRealtime(131);
  mediation.ready["is-1"] = false;
  EXPECT_FALSE(shower->CheckTimeAndShowInterstitial());  // nothing loaded: a load starts
  EXPECT_EQ(mediation.Count("LoadInterstitial is-1"), loads + 1);
  // An attempt that showed nothing must not restart the wait, or the player's next chance would be
  // a full interval away.
  EXPECT_FLOAT_EQ(shower->lastShown, 100.0f);

  mediation.ready["is-1"] = true;
  EXPECT_TRUE(shower->CheckTimeAndShowInterstitial());
  EXPECT_EQ(mediation.Count("ShowInterstitial is-1"), 1);
  EXPECT_FLOAT_EQ(shower->lastShown, 100.0f);  // the reset waits for the close
}

TEST_F(PacingTest, SecondShowerRemovesItsOwnObject) {
  TimeInterstitialShower* first = MakeShower(30);
  // Taken while only the first shower is subscribed. The same number at the end shows that the
  // duplicate left no listener behind and took none of the first one's away.
  const int listeners = mediation.interstitial.onAdHidden.listenerCount();
  Ref<SceneObject> secondObject;
  h.Build([&](Scene& s) {
    secondObject = s.CreateObject("SecondPacing");
    secondObject->AddComponent<TimeInterstitialShower>()->interval = 5;
  });
  // The duplicate is inactive straight away, before the frames that destroy it.
  EXPECT_FALSE(secondObject->activeSelf());
  h.Frames(2);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(TimeInterstitialShower::instance, first);
  EXPECT_EQ(mediation.interstitial.onAdHidden.listenerCount(), listeners);
}

}  // namespace
}  // namespace deepcast::test
