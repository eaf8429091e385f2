/*
 * Plays clips through AudioSource components and checks position, state and the voices handed to
 * the backend. Frames advance the positions by game time, and AudioSystem gathers the playing
 * sources into voices with a gain, a position and an id. No sound device is needed, because the
 * harness runs on the silent backend. Clips are tested on their own first, including ones whose
 * samples are made on demand. The listener volume is static, so tests that change it set it back
 * to 1.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SilentAudioBackend.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// A silent clip: only its length matters to positions.
AudioClipPtr ClipOf(float seconds, const char* name = "clip") {
  // The clip is mono at 100 samples a second, so 0.5 seconds becomes 50 samples. Fractions of a
  // sample are cut off.
  return AudioClip::Create(name, std::vector<float>(static_cast<size_t>(seconds * 100), 0.0f), 1, 100);
}

class AudioSourceTest : public ::testing::Test {
 protected:
  // The clip is given after the component has been added, so playback begins when a test calls
  // Play.
  AudioSource* MakeSource(float clipSeconds, bool loop = false) {
    auto* s = h.Create("Speaker")->AddComponent<AudioSource>();
    s->clip = ClipOf(clipSeconds);
    s->loop = loop;
    return s;
  }
  test::Harness h;
};

TEST(AudioClip, LengthIsFramesOverRate) {
  // 200 samples in two channels are 100 frames, and at 100 frames a second that is one second.
  // Frame 99 is the last; reading frame 100 gives silence.
  auto clip = AudioClip::Create("stereo", std::vector<float>(200, 0.1f), 2, 100);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 100);
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  EXPECT_FLOAT_EQ(clip->Sample(99, 1), 0.1f);
  EXPECT_FLOAT_EQ(clip->Sample(100, 0), 0.0f);
}

// A rendered clip knows its length at once and makes its samples once, on the first read or when
// asked ahead; readers on several threads at the same moment all see the one rendering.
TEST(AudioClip, RenderedClipMakesItsSamplesOnceWhenFirstRead) {
  // Atomic because the rendering may run on any of the reader threads.
  std::atomic<int> renders{0};
  auto clip = AudioClip::CreateRendered("tone", 2, 100, 50, [&renders] {
    ++renders;
    // 50 frames of two channels need 100 samples. The ramp gives each sample its own value, so a
    // read from the wrong place would show.
    std::vector<float> s(100);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>(i) / 100.0f;
    return s;
  });
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 50);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  EXPECT_EQ(renders, 0);
  EXPECT_FALSE(clip->samplesMade());
  std::vector<std::thread> readers;
  std::vector<float> seen(4);
  for (size_t k = 0; k < seen.size(); ++k) {
    // Even readers ask for the rendering first and read raw sample 99; odd ones read frame 49,
    // channel 1, which is the same sample: 49 * 2 + 1 = 99. Each thread writes its own element,
    // and k is copied because the loop variable moves on.
    readers.emplace_back([&, k] { seen[k] = k % 2 ? clip->Sample(49, 1) : (clip->Render(), clip->samples()[99]); });
  }
  for (auto& r : readers) r.join();
  EXPECT_EQ(renders, 1);
  EXPECT_TRUE(clip->samplesMade());
  for (float v : seen) EXPECT_FLOAT_EQ(v, 0.99f);
  EXPECT_FLOAT_EQ(clip->Sample(50, 0), 0.0f);
}

TEST(AudioClip, RenderedClipOfTheWrongSizeStaysSilentAtItsLength) {
  // The callback returns 10 samples where 40 frames were promised. The length was already given
  // out, so the clip becomes 40 samples of silence and none of the 10 are used.
  auto clip = AudioClip::CreateRendered("short", 1, 100, 40, [] { return std::vector<float>(10, 0.5f); });
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->samples(), std::vector<float>(40, 0.0f));
  EXPECT_EQ(clip->frames(), 40);
  // Three channels or a rate of zero are refused at creation, before any rendering.
  EXPECT_FALSE(AudioClip::CreateRendered("none", 3, 100, 40, [] { return std::vector<float>(); }));
  EXPECT_FALSE(AudioClip::CreateRendered("none", 1, 0, 40, [] { return std::vector<float>(); }));
}

TEST(AudioClip, RejectsDataThatCannotPlay) {
  struct Case {
    size_t samples;
    int channels, frequency;
  };
  // These are too many channels, a zero rate, and 11 samples that don't divide into stereo frames.
  for (const Case& c : {Case{10, 3, 100}, Case{10, 1, 0}, Case{11, 2, 100}}) {
    LogCapture log;
    EXPECT_FALSE(AudioClip::Create("bad", std::vector<float>(c.samples), c.channels, c.frequency));
    EXPECT_TRUE(log.Contains("[Audio] Clip 'bad'"));
  }
}

TEST_F(AudioSourceTest, PositionRunsWithGameTimeTimesPitch) {
  AudioSource* s = MakeSource(10);
  s->pitch = 2.0f;
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // 60 frames are one second of game time, and pitch 2 doubles the distance covered in the clip.
  h.Frames(60);
  EXPECT_NEAR(s->time(), 2.0f, 1e-4f);
}

TEST_F(AudioSourceTest, PlayStartsWhereTimeWasSetAndSeeksWhilePlaying) {
  AudioSource* s = MakeSource(10);
  s->SetTime(3.0f);
  s->Play();
  EXPECT_FLOAT_EQ(s->time(), 3.0f);
  h.Frames(30);
  EXPECT_NEAR(s->time(), 3.5f, 1e-4f);
  s->SetTime(8.0f);
  h.Frames(6);
  EXPECT_NEAR(s->time(), 8.1f, 1e-4f);
  s->SetTime(42.0f);  // past the end of the playing clip
  EXPECT_FLOAT_EQ(s->time(), 10.0f);
  // A time set for the next clip is that clip's, whatever plays now.
  s->clip = ClipOf(60);
  // The new clip has been assigned but the old one is still playing. The time is therefore not cut
  // to the old clip's 10 seconds, and it is where the next Play starts.
  s->SetTime(42.0f);
  s->Play();
  EXPECT_FLOAT_EQ(s->time(), 42.0f);
}

TEST_F(AudioSourceTest, ANonLoopingClipStopsAtItsEndAndRewinds) {
  AudioSource* s = MakeSource(1);
  s->Play();
  // 59 frames are just short of the one second length, and two more take it past the end. The
  // source then drops its playing clip as well as its position.
  h.Frames(59);
  EXPECT_TRUE(s->isPlaying());
  h.Frames(2);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_FALSE(s->playingClip());
}

TEST_F(AudioSourceTest, ALoopingClipWraps) {
  AudioSource* s = MakeSource(1, true);
  s->Play();
  // 90 frames are 1.5 seconds, which wraps to 0.5 in a one second clip.
  h.Frames(90);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
}

TEST_F(AudioSourceTest, PauseHoldsThePositionStopRewinds) {
  AudioSource* s = MakeSource(10);
  s->Play();
  h.Frames(30);
  s->Pause();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(s->isPaused());
  h.Frames(30);
  // The 30 paused frames add nothing, so the position after resuming is 60 frames, not 90.
  EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
  s->UnPause();
  h.Frames(30);
  EXPECT_NEAR(s->time(), 1.0f, 1e-4f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayOneShotLeavesTheClipAlone) {
  AudioSource* s = MakeSource(10);
  s->Play();
  h.Frames(6);
  s->PlayOneShot(ClipOf(0.5f, "blip"), 0.5f);
  EXPECT_EQ(s->oneShotCount(), 1);
  // The one-shot lasts 0.5 s, or 30 frames. It is still counted after 24 and gone after 36, while
  // the main clip has run 6 + 24 + 12 = 42 frames, or 0.7 s.
  h.Frames(24);
  EXPECT_EQ(s->oneShotCount(), 1);
  h.Frames(12);
  EXPECT_EQ(s->oneShotCount(), 0);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_NEAR(s->time(), 0.7f, 1e-4f);
  EXPECT_EQ(s->playingClip(), s->clip);
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenEnabledAndDisablingStops) {
  auto* obj = h.Create("Speaker");
  // The object is inactive while the clip is assigned, so that activating it is the moment play on
  // awake finds something to play.
  obj->SetActive(false);
  auto* s = obj->AddComponent<AudioSource>();
  s->clip = ClipOf(5);
  obj->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  h.Frames(10);
  s->SetEnabled(false);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
}

TEST_F(AudioSourceTest, PlayWithoutAClipOrWhileInactiveLogsAndStaysQuiet) {
  auto* s = h.Create("Speaker")->AddComponent<AudioSource>();
  LogCapture log;
  s->Play();
  EXPECT_TRUE(log.Contains("has no clip to play"));
  s->clip = ClipOf(1);
  // An inactive object takes neither a clip nor a one-shot. Both calls are logged and leave no
  // state behind.
  s->sceneObject().SetActive(false);
  s->Play();
  s->PlayOneShot(ClipOf(1));
  EXPECT_TRUE(log.Contains("is inactive and cannot play"));
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->oneShotCount(), 0);
}

TEST_F(AudioSourceTest, ACopyStartsQuiet) {
  AudioSource* s = MakeSource(10);
  // The copy carries a clip, so with play on awake left on it would start by itself and hide
  // whether the playing state had been copied.
  s->playOnAwake = false;
  s->Play();
  h.Frames(10);
  auto* copy = Instantiate(*s);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->isPlaying());
  EXPECT_FLOAT_EQ(copy->time(), 0.0f);
  EXPECT_EQ(copy->clip, s->clip);
  copy->Play();
  h.Frames(6);
  EXPECT_NEAR(copy->time(), 0.1f, 1e-4f);
  EXPECT_EQ(h.engine().System<AudioSystem>().sourceCount(), 2);
}

TEST_F(AudioSourceTest, VoicesCarrySourceGroupAndListenerGain) {
  auto master = std::make_shared<AudioMixerGroup>("Master", 0.5f);
  auto music = std::make_shared<AudioMixerGroup>("Music", 0.5f, master);
  AudioSource* s = MakeSource(10);
  s->volume = 0.8f;
  s->mixerGroup = music;
  s->Play();
  h.Frames(1);
  auto& system = h.engine().System<AudioSystem>();
  auto* silent = dynamic_cast<SilentAudioBackend*>(&system.backend());
  ASSERT_TRUE(silent);
  ASSERT_EQ(silent->voices().size(), 1u);
  // The gain is the product along the chain: 0.8 for the source, 0.5 for Music and 0.5 for its
  // parent Master, which makes 0.2.
  EXPECT_FLOAT_EQ(silent->voices()[0].gain, 0.2f);
  EXPECT_EQ(silent->voices()[0].clip, s->clip);
  EXPECT_NEAR(silent->voices()[0].position, s->time(), 1e-6);

  s->mute = true;
  h.Frames(1);
  EXPECT_FLOAT_EQ(silent->voices()[0].gain, 0.0f);
  s->mute = false;
  AudioListener::SetVolume(0.0f);
  const float before = s->time();
  h.Frames(6);
  AudioListener::SetVolume(1.0f);
  // The listener is already back at full volume, but no frame has run since, so the backend still
  // holds the voice from the silenced frames.
  EXPECT_FLOAT_EQ(silent->voices()[0].gain, 0.0f);
  EXPECT_NEAR(s->time() - before, 0.1f, 1e-4f);  // silenced, the clip still moves on
}

TEST_F(AudioSourceTest, AJumpGivesTheVoiceANewIdAndPauseWithdrawsIt) {
  AudioSource* s = MakeSource(10);
  s->Play();
  h.Frames(1);
  auto& system = h.engine().System<AudioSystem>();
  ASSERT_EQ(system.voices().size(), 1u);
  // The id tells the backend whether a voice simply continues. It holds over ordinary frames and
  // changes on a seek or a resume, where carrying on from the old position would be wrong.
  const uint64_t first = system.voices()[0].id;
  h.Frames(3);
  EXPECT_EQ(system.voices()[0].id, first);
  s->SetTime(5.0f);
  h.Frames(1);
  const uint64_t sought = system.voices()[0].id;
  EXPECT_NE(sought, first);
  s->Pause();
  h.Frames(1);
  EXPECT_TRUE(system.voices().empty());
  s->UnPause();
  h.Frames(1);
  ASSERT_EQ(system.voices().size(), 1u);
  EXPECT_NE(system.voices()[0].id, sought);
}

TEST(AudioListener, VolumeIsClampedToZeroToOne) {
  for (auto [in, out] : {std::pair{-1.0f, 0.0f}, {0.25f, 0.25f}, {3.0f, 1.0f}}) {
    AudioListener::SetVolume(in);
    EXPECT_FLOAT_EQ(AudioListener::volume(), out);
  }
  // The volume is shared by the whole process and would otherwise carry over into later tests.
  AudioListener::SetVolume(1.0f);
}

}  // namespace
}  // namespace deepcast
