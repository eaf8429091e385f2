/*
 * Drives a sandbox audio ad client through simulated frames and watches one logo unit go from
 * being fetched to available, playing and available again. The fixture's Run moves the time on, so
 * delays and ad lengths are tested by running to just before and just after each limit. A unit is
 * held by shared pointer and may outlive the client that made it.
 */
#include <gtest/gtest.h>

#include "engine/clients/SandboxAudioAdClient.h"
#include "tests/engine/clients/ad_sandbox_fixture.h"

namespace deepcast::testing {
namespace {

class AudioSandboxTest : public AdSandboxTest {
 protected:
  // A started client with one logo unit; with no latency a finished ad is replaced at once.
  void StartAudio() {
    AdSandboxSettings s = QuickSettings();
    s.latencySeconds = 0;
    s.audioAdSeconds = 5;
    audio = std::make_unique<SandboxAudioAdClient>(s);
    audio->onInitializationFinished.AddListener([this] { ++finished; });
    unit = audio->CreateAdUnit(AudioAdUnitType::AudioLogoAd);
    audio->Initialize("game-key", "");
    // Covers the 0.5 s start delay, with 0.2 s left for the first fetch, which has no latency
    // here.
    Run(0.7f);
  }
  // Playing: shown and not yet back in stock.
  bool Playing() const { return !unit->IsAdAvailable(); }

  std::unique_ptr<SandboxAudioAdClient> audio;
  std::shared_ptr<AudioAdUnit> unit;
  int finished = 0;
};

TEST_F(AudioSandboxTest, InitialisesAfterItsDelayAndStocksItsUnits) {
  AdSandboxSettings s = QuickSettings();
  audio = std::make_unique<SandboxAudioAdClient>(s);
  audio->onInitializationFinished.AddListener([this] { ++finished; });
  unit = audio->CreateAdUnit(AudioAdUnitType::AudioLogoAd);
  audio->Initialize("game-key", "");
  // The repeated call must not start a second countdown: the finished count below stays at 1.
  audio->Initialize("game-key", "");
  Run(0.4f);
  EXPECT_FALSE(audio->IsInitialized());
  Run(0.2f);
  EXPECT_TRUE(audio->IsInitialized());
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(unit->IsAdAvailable());  // fetching
  // Fetching begins once the client is initialised and takes the 1 s latency of QuickSettings.
  Run(1.1f);
  EXPECT_TRUE(unit->IsAdAvailable());
  audio->SetUsPrivacyString("1---");
  audio->SetGdprConsent(true);
  EXPECT_EQ(audio->usPrivacyString(), "1---");
  EXPECT_TRUE(audio->gdprConsent());
}

TEST_F(AudioSandboxTest, AdPlaysWithItsLogoForItsLengthThenTheNextIsFetched) {
  // The logo needs a canvas to be drawn on; the tests without one check playback alone.
  AddCanvas();
  StartAudio();
  ASSERT_TRUE(unit->IsAdAvailable());
  unit->SetLogo(AudioAdLogoAnchor::BottomRight, 10, 20, 96);
  unit->ShowAd();
  EXPECT_TRUE(Playing());
  ASSERT_NE(Find("AudioAdLogo"), nullptr);
  Run(4.9f);
  EXPECT_TRUE(Playing());
  // 4.9 + 0.2 = 5.1 s passes the 5 s ad length. With zero latency the replacement is in stock by
  // then.
  Run(0.2f);
  EXPECT_FALSE(Playing());
  EXPECT_EQ(Find("AudioAdLogo"), nullptr);
}

TEST_F(AudioSandboxTest, PauseHoldsTheAdAndCloseEndsItAtOnce) {
  StartAudio();
  unit->ShowAd();
  Run(2);
  audio->OnApplicationPause(true);
  Run(10);
  EXPECT_TRUE(Playing());
  audio->OnApplicationPause(false);
  // The 10 paused seconds do not count: 2 + 2.9 = 4.9 s played, and the next 0.2 s ends the ad.
  Run(2.9f);
  EXPECT_TRUE(Playing());
  Run(0.2f);
  EXPECT_FALSE(Playing());

  unit->ShowAd();
  unit->CloseAd();
  // One frame is run after the close so that the next ad can arrive.
  engine.Tick(0.05f);
  EXPECT_TRUE(unit->IsAdAvailable());
}

TEST_F(AudioSandboxTest, UnitOutlivingItsClientDoesNothing) {
  StartAudio();
  audio.reset();
  unit->ShowAd();
  unit->CloseAd();
  // The stock seen before the client went is unchanged, so ShowAd did not spend it.
  EXPECT_TRUE(unit->IsAdAvailable());
}

}  // namespace
}  // namespace deepcast::testing
