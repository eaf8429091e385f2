// Interstitials, rewarded videos and the banner after set-up: showing, reloading, retrying.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "tests/services/ads_fixture.h"

namespace deepcast::test {
namespace {

// Steps frames until the client has seen one more `call`; the game time that took.
float SecondsUntilNext(Harness& h, const RecordingAdMediationClient& client, const std::string& call) {
  // The log keeps the calls of the set-up and of earlier retries, so the wait is for the count to
  // change, not for a first call.
  const int before = client.Count(call);
  const double start = Time::timeAsDouble();
  // The limit of 6000 frames turns a load that never comes into a returned time instead of an
  // endless loop.
  for (int frame = 0; frame < 60 * 100 && client.Count(call) == before; ++frame) h.Frames(1);
  return static_cast<float>(Time::timeAsDouble() - start);
}

struct RetryCase {
  const char* format;
  std::string loadCall;
  std::function<void(RecordingAdMediationClient&)> fail, succeed;
  // A pointer to member, because every case gets a new manager: the loop binds it to the current
  // one to read that format's own counter.
  int AdsManager::*counter;
};

TEST_F(AdsTest, FailedLoadsRetryAfterDoublingDelaysAndASuccessStartsOver) {
  const RetryCase cases[] = {
      {"interstitial", "LoadInterstitial is-1", [](auto& c) { c.RaiseInterstitialLoadFailed("is-1"); },
       [](auto& c) { c.RaiseInterstitialLoaded("is-1"); }, &AdsManager::retryAttempt_IS},
      {"rewarded", "LoadRewardedAd rv-1", [](auto& c) { c.RaiseRewardedLoadFailed("rv-1"); },
       [](auto& c) { c.RaiseRewardedLoaded("rv-1"); }, &AdsManager::retryAttempt_RV},
  };
  for (const RetryCase& c : cases) {
    SCOPED_TRACE(c.format);
    // The second format needs a fresh manager whose counter starts at zero, so the class-wide
    // state and the scene of the first are dropped. The recording client stays the same for both.
    ResetStatics();
    h.engine().ResetActiveScene();
    AdsManager* manager = MakeReadyManager();
    const float frame = Harness::kFrame;
    // Each failure is raised after the retry of the one before has gone out, so the waits are 2, 4
    // and 8 s in turn and the counter ends at 3.
    for (float expected : {2.0f, 4.0f, 8.0f}) {
      c.fail(mediation);
      // Time moves in whole frames here, so a retry can be seen a frame away from its exact
      // moment; the half frame on top absorbs rounding.
      EXPECT_NEAR(SecondsUntilNext(h, mediation, c.loadCall), expected, 1.5f * frame);
    }
    EXPECT_EQ(manager->*c.counter, 3);
    c.succeed(mediation);
    EXPECT_EQ(manager->*c.counter, 0);
    // After the success the wait is 2 s again, the first of the series, rather than a step beyond
    // 8.
    c.fail(mediation);
    EXPECT_NEAR(SecondsUntilNext(h, mediation, c.loadCall), 2.0f, 1.5f * frame);
  }
}

TEST_F(AdsTest, ShowInterstitialWithNothingLoadedStartsALoadAndReturnsFalse) {
  AdsManager* manager = MakeReadyManager();
  SceneObject* panel = h.Create("LoadingPanel");
  panel->SetActive(false);
  manager->_pannelLoading = panel;
  // Set-up may already have asked for loads, so the check below is for one more than this.
  const int loads = mediation.Count("LoadInterstitial is-1");

  EXPECT_FALSE(manager->IsInterstitialReady());
  EXPECT_FALSE(manager->ShowInterstitial());
  EXPECT_EQ(mediation.Count("LoadInterstitial is-1"), loads + 1);
  EXPECT_EQ(mediation.Count("ShowInterstitial is-1"), 0);
  // With no ad shown, no hidden or failed event would follow to take the panel down, so it must
  // not have come up.
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(AdsTest, LoadedInterstitialShowsWithThePanelUntilHiddenOrFailedThenReloads) {
  AdsManager* manager = MakeReadyManager();
  SceneObject* panel = h.Create("LoadingPanel");
  panel->SetActive(false);
  manager->_pannelLoading = panel;
  // The flag is set once and serves both endings below, so the second pass can show an ad without
  // a load event in between.
  mediation.ready["is-1"] = true;

  struct Ending {
    const char* name;
    std::function<void()> raise;
  };
  // Either way an interstitial can end, the manager must hide the panel and ask for the next ad. A
  // failed display that skipped this would leave the panel up with nothing loading.
  const Ending endings[] = {
      {"hidden", [&] { mediation.RaiseInterstitialHidden("is-1"); }},
      {"display failed",
       [&] {
         mediation.interstitial.onAdDisplayFailed.Invoke("is-1", AdError{-1, "x"},
                                                         RecordingAdMediationClient::Info("is-1", "INTER"));
       }},
  };
  for (const Ending& e : endings) {
    SCOPED_TRACE(e.name);
    EXPECT_TRUE(manager->IsInterstitialReady());
    EXPECT_TRUE(manager->ShowInterstitial());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(mediation.calls.back(), "ShowInterstitial is-1");
    e.raise();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(mediation.calls.back(), "LoadInterstitial is-1");
  }
}

TEST_F(AdsTest, ShowsNothingWhileTheClientIsNotInitialised) {
  AdsManager* manager = MakeReadyManager();
  // Both ads are marked ready, so the uninitialised client is the sole reason for the refusals
  // below.
  mediation.ready["is-1"] = mediation.ready["rv-1"] = true;
  mediation.initialized = false;
  // Drops the calls made by the set-up, so the empty log at the end speaks for the requests below
  // alone.
  mediation.calls.clear();
  EXPECT_FALSE(manager->IsInterstitialReady());
  EXPECT_FALSE(manager->IsRewardedReady());
  EXPECT_FALSE(manager->ShowInterstitial());
  manager->ShowRewardedVideo([] {});
  manager->ShowBanner();
  manager->HideBannder();
  EXPECT_TRUE(mediation.calls.empty());
}

TEST_F(AdsTest, RewardedVideoWithoutARewardWarnsAndStillShows) {
  AdsManager* manager = MakeReadyManager();
  mediation.ready["rv-1"] = true;
  LogCapture log;
  manager->ShowRewardedVideo(nullptr);
  EXPECT_EQ(log.Count("[AdsManager] CANNOT show rewarded video without reward!"), 1);
  EXPECT_EQ(mediation.calls.back(), "ShowRewardedAd rv-1");
  mediation.RaiseReward("rv-1");  // runs nothing
  EXPECT_FALSE(manager->_onRewarded);
}

TEST_F(AdsTest, RewardRunsTheCallbackOnceAndClearsIt) {
  AdsManager* manager = MakeReadyManager();
  mediation.ready["rv-1"] = true;
  int rewards = 0;
  manager->ShowRewardedVideo([&] { ++rewards; });
  mediation.RaiseReward("rv-1");
  // The second event finds the callback already cleared, so the count stays at 1.
  mediation.RaiseReward("rv-1");
  EXPECT_EQ(rewards, 1);

  // Closed without a reward: the callback waits for the next request to replace it.
  manager->ShowRewardedVideo([&] { rewards += 10; });
  mediation.rewarded.onAdHidden.Invoke("rv-1", RecordingAdMediationClient::Info("rv-1", "REWARDED"));
  EXPECT_TRUE(manager->_onRewarded);
  EXPECT_EQ(mediation.calls.back(), "LoadRewardedAd rv-1");
}

TEST_F(AdsTest, RewardedRequestWithNothingLoadedStartsALoadAndIsDropped) {
  AdsManager* manager = MakeReadyManager();
  int rewards = 0;
  const int loads = mediation.Count("LoadRewardedAd rv-1");
  manager->ShowRewardedVideo([&] { ++rewards; });
  EXPECT_EQ(mediation.Count("LoadRewardedAd rv-1"), loads + 1);
  EXPECT_EQ(mediation.Count("ShowRewardedAd rv-1"), 0);
  // A reward raised now shows that the dropped request left no callback behind that a later ad
  // could run.
  mediation.RaiseReward("rv-1");
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdsTest, BannerRequestedBeforeSetUpShowsWhenCreated) {
  AdsManager* manager = MakeManager([](AdsManager& m) { m._adLoadingOrder = AdLoadingOrder::Inter_Reward_Banner; });
  manager->ShowBanner();
  EXPECT_TRUE(manager->_showBannerOnLoad);
  manager->HideBannder();  // before the banner exists: asked anyway, the request stands
  // The whole log is compared: the early show request made no client call and left just the flag,
  // while the hide went straight through.
  EXPECT_EQ(mediation.calls, (std::vector<std::string>{"HideBanner bn-1"}));
  EXPECT_TRUE(manager->_showBannerOnLoad);

  AdsManager::PrepareManager();
  h.Frames(3);
  EXPECT_EQ(mediation.Matching("CreateBanner").size(), 1u);
  // The remembered request is carried out after the creation, as the last call of the set-up.
  EXPECT_EQ(mediation.calls.back(), "ShowBanner bn-1");
  EXPECT_TRUE(manager->_isBannerCreated);

  manager->HideBannder();
  manager->ShowBanner();
  // One show came from the creation and one from the direct request just made. The two hides
  // counted below are the early one and the one after the creation.
  EXPECT_EQ(mediation.Matching("ShowBanner"), (std::vector<std::string>{"ShowBanner bn-1", "ShowBanner bn-1"}));
  EXPECT_EQ(mediation.Count("HideBanner bn-1"), 2);
}

TEST_F(AdsTest, BannerStaysHiddenAfterCreationUnlessAsked) {
  MakeReadyManager();
  EXPECT_EQ(mediation.Count("CreateBanner bn-1 bottom"), 1);
  // No show request was made, so creating the banner must not show it; this is the counterpart of
  // the remembered request above.
  EXPECT_EQ(mediation.Matching("ShowBanner").size(), 0u);
}

}  // namespace
}  // namespace deepcast::test
