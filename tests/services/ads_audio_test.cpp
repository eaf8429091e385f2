// Audio logo ads: the audio-ad client's start, the after-interstitial schedule, the game's
// own requests and the pause notification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/services/ads_fixture.h"

namespace deepcast::test {
namespace {

// Checks which audio-ad calls the ad manager makes, and in what order, by reading the log of a
// recording fake. Settings go into the shared ids first, then the fixture builds and sets up a
// manager, and the client's initialisation event is raised by hand where a test needs a started
// client. Interstitial closes, direct requests and engine pauses are then the input.
class AdsAudioTest : public AdsTest {
 protected:
  // A ready manager whose audio-ad client has finished its start.
  AdsManager* MakeWithAudio(bool afterInterstitial, int every) {
    ids->shouldShowLogoAfterInterstitial = afterInterstitial;
    ids->interstitialDisplayCount = every;
    AdsManager* manager = MakeReadyManager();
    audio.onInitializationFinished.Invoke();
    return manager;
  }
  void CloseInterstitial() { mediation.RaiseInterstitialHidden("is-1"); }
};

TEST_F(AdsAudioTest, StartsAfterTheLastFormatAndConfiguresOnceInitialised) {
  ids->playOnLogoAnchor = AudioAdLogoAnchor::BottomRight;
  ids->playOnLogoOffset = {12, 34};
  ids->playOnLogoSize = 80;
  ids->playOnLogLevel = AudioAdLogLevel::Debug;
  AdsManager::privacyString = "1---";
  AdsManager* manager = MakeReadyManager();
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"CreateAdUnit AudioLogoAd", "Initialize key []"}));
  EXPECT_EQ(manager->_adUnit, audio.lastUnit);

  // Before this event the log holds just the unit's creation and the client's start; the consent,
  // log level and logo calls follow it. The whole log is compared, so an extra or reordered call
  // fails too.
  audio.onInitializationFinished.Invoke();
  EXPECT_EQ(audio.calls,
            (std::vector<std::string>{"CreateAdUnit AudioLogoAd", "Initialize key []", "SetGdprConsent true",
                                      "SetUsPrivacyString 1---", "SetLogLevel 2", "unit SetLogo 8 12 34 80"}));
}

TEST_F(AdsAudioTest, NotStartedWithoutPlayOn) {
  ids->has_PlayOn = false;
  MakeReadyManager();
  EXPECT_TRUE(audio.calls.empty());
}

TEST_F(AdsAudioTest, EverySecondInterstitialScheduleShowsAfterCloses1And3And5) {
  AdsManager* manager = MakeWithAudio(true, 2);
  std::vector<int> shownAfterEachClose;
  for (int close = 1; close <= 5; ++close) {
    CloseInterstitial();
    shownAfterEachClose.push_back(audio.Count("unit ShowAd"));
  }
  // The total rises at closes 1, 3 and 5, when 0, 2 and 4 closes came before, the multiples of the
  // interval 2.
  EXPECT_EQ(shownAfterEachClose, (std::vector<int>{1, 1, 2, 2, 3}));
  EXPECT_EQ(manager->_adCount, 5);
  EXPECT_FALSE(manager->CustomShowAudioAd());  // the schedule owns the audio ad
  EXPECT_EQ(audio.Count("unit ShowAd"), 3);
}

TEST_F(AdsAudioTest, ScheduleIsNeverSubscribedBelowOne) {
  for (int every : {-1, 0}) {
    SCOPED_TRACE(every);
    ResetStatics();
    h.engine().ResetActiveScene();
    audio.calls.clear();
    // Read after the scene reset and before the new manager exists, so the check below measures
    // what this manager adds, whatever the shared fake still holds from the pass before.
    const int hiddenListeners = mediation.interstitial.onAdHidden.listenerCount();
    AdsManager* manager = MakeWithAudio(true, every);
    // The manager's own reload listener, and nothing for the schedule.
    EXPECT_EQ(mediation.interstitial.onAdHidden.listenerCount(), hiddenListeners + 1);
    for (int close = 0; close < 3; ++close) CloseInterstitial();
    EXPECT_EQ(audio.Count("unit ShowAd"), 0);
    EXPECT_EQ(manager->_adCount, 0);
  }
}

TEST_F(AdsAudioTest, GameRequestShowsOnlyWhenAnAdIsAvailable) {
  AdsManager* manager = MakeWithAudio(false, -1);
  EXPECT_TRUE(manager->CustomShowAudioAd());
  EXPECT_EQ(audio.Count("unit ShowAd"), 1);
  audio.lastUnit->available = false;
  EXPECT_FALSE(manager->CustomShowAudioAd());
  // Made available again, so the uninitialised client is the one reason left for the next refusal.
  audio.lastUnit->available = true;
  audio.initialized = false;
  EXPECT_FALSE(manager->CustomShowAudioAd());
  EXPECT_EQ(audio.Count("unit ShowAd"), 1);
  // The close still reaches the unit although the client counts as uninitialised here.
  manager->CloseAudioAd();
  EXPECT_EQ(audio.calls.back(), "unit CloseAd");
}

TEST_F(AdsAudioTest, PauseAndResumeReachTheAudioClient) {
  MakeWithAudio(false, -1);
  h.engine().SetApplicationPaused(true);
  h.engine().SetApplicationPaused(false);
  EXPECT_EQ(audio.Count("OnApplicationPause true"), 1);
  EXPECT_EQ(audio.Count("OnApplicationPause false"), 1);
}

}  // namespace
}  // namespace deepcast::test
