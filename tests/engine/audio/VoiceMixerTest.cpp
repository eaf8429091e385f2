/*
 * Checks a mixer by giving it voices with SetVoices, pulling frames with Mix and comparing the
 * output to values worked out by hand. The clips are synthetic: a ramp turns the read position
 * into a value, and a constant leaves gain, looping and clipping as the causes of change. The
 * mixer keeps state between buffers, so the tests on cursor and gain depend on the order of
 * SetVoices and Mix calls. Output rates are 1000 Hz, which makes one frame a millisecond.
 */
#include <gtest/gtest.h>

#include "engine/audio/VoiceMixer.h"

namespace deepcast {
namespace {

// A mono clip whose sample n is n × step, so a read position shows up as a value.
AudioClipPtr Ramp(int frames, int frequency, float step = 0.01f) {
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = static_cast<float>(i) * step;
  return AudioClip::Create("ramp", std::move(samples), 1, frequency);
}

AudioClipPtr Constant(int frames, float value) {
  return AudioClip::Create("dc", std::vector<float>(static_cast<size_t>(frames), value), 1, 1000);
}

std::vector<float> MixFrames(VoiceMixer& mixer, int frames) {
  // Mix counts in frames, but the buffer holds interleaved samples, so its size is frames times
  // channels: 10 stereo frames need 20 floats.
  std::vector<float> out(static_cast<size_t>(frames * mixer.outputChannels()));
  mixer.Mix(out.data(), frames);
  return out;
}

TEST(VoiceMixer, ScalesByGainAndCopiesMonoToBothChannels) {
  VoiceMixer mixer(1000, 2);
  mixer.SetVoices({{.id = 1, .clip = Constant(100, 0.5f), .gain = 0.5f}});
  // 0.5 × 0.5 = 0.25 from the very first frame: a new voice starts at its own gain and does not
  // ramp up from zero.
  for (float v : MixFrames(mixer, 10)) EXPECT_FLOAT_EQ(v, 0.25f);
}

TEST(VoiceMixer, PitchAndSampleRateSetTheReadSpeed) {
  struct Case {
    int clipRate;
    float pitch;
    float valuePerOutputFrame;
  };
  // The 500 Hz clip advances half a sample per output frame, so frame 1 must read 0.005, between
  // samples 0 and 0.01. The fastest case reaches sample 38 of 100, well short of the clip's end.
  for (const Case& c : {Case{1000, 1.0f, 0.01f}, Case{1000, 2.0f, 0.02f}, Case{500, 1.0f, 0.005f}}) {
    VoiceMixer mixer(1000, 1);
    mixer.SetVoices({{.id = 1, .clip = Ramp(100, c.clipRate), .pitch = c.pitch}});
    auto out = MixFrames(mixer, 20);
    for (int f = 0; f < 20; ++f) EXPECT_NEAR(out[static_cast<size_t>(f)], c.valuePerOutputFrame * f, 1e-5f);
  }
}

TEST(VoiceMixer, KeepsItsOwnCursorUntilTheVoiceIdChanges) {
  VoiceMixer mixer(1000, 1);
  auto clip = Ramp(1000, 1000, 0.001f);
  mixer.SetVoices({{.id = 1, .clip = clip}});
  MixFrames(mixer, 10);
  // The game's once-a-frame position lags the device; the same id carries on regardless.
  mixer.SetVoices({{.id = 1, .clip = clip, .position = 0.5}});
  // Ten frames were read, so the cursor stands at sample 10, worth 0.010. Jumping to 0.5 s would
  // read sample 500, worth 0.500.
  EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.010f, 1e-5f);
  // A new id is a jump: it starts where it was told.
  mixer.SetVoices({{.id = 2, .clip = clip, .position = 0.5}});
  EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.500f, 1e-5f);
}

TEST(VoiceMixer, AClipEndsInSilenceUnlessItLoops) {
  for (bool loop : {false, true}) {
    VoiceMixer mixer(1000, 1);
    mixer.SetVoices({{.id = 1, .clip = Constant(4, 0.5f), .loop = loop}});
    auto out = MixFrames(mixer, 8);
    for (int f = 0; f < 8; ++f) {
      const float expected = (f < 4 || loop) ? 0.5f : 0.0f;
      EXPECT_NEAR(out[static_cast<size_t>(f)], expected, 1e-6f) << "frame " << f << " loop " << loop;
    }
  }
}

TEST(VoiceMixer, AGainChangeRampsAcrossOneBuffer) {
  VoiceMixer mixer(1000, 1);
  auto clip = Constant(100, 1.0f);
  mixer.SetVoices({{.id = 1, .clip = clip, .gain = 1.0f}});
  // Settles the voice at gain 1, so that the next buffer has a value to ramp from.
  MixFrames(mixer, 4);
  mixer.SetVoices({{.id = 1, .clip = clip, .gain = 0.0f}});
  auto out = MixFrames(mixer, 4);
  // The step is 1/4 and is applied before the first frame: 0.75, 0.5, 0.25, 0. The target is
  // reached on the last frame of the buffer.
  EXPECT_NEAR(out[0], 0.75f, 1e-6f);
  EXPECT_NEAR(out[1], 0.5f, 1e-6f);
  EXPECT_NEAR(out[3], 0.0f, 1e-6f);
}

TEST(VoiceMixer, VoicesAddUpAndTheSumIsClipped) {
  VoiceMixer mixer(1000, 2);
  mixer.SetVoices({{.id = 1, .clip = Constant(10, 0.3f)}, {.id = 2, .clip = Constant(10, 0.2f)}});
  EXPECT_NEAR(MixFrames(mixer, 1)[0], 0.5f, 1e-6f);
  mixer.SetVoices({{.id = 3, .clip = Constant(10, 0.8f)}, {.id = 4, .clip = Constant(10, 0.8f)}});
  // 0.8 + 0.8 = 1.6 is held at 1. Voices 1 and 2 are gone, as the new list replaces the old one.
  EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[1], 1.0f);
}

TEST(VoiceMixer, StereoClipsKeepTheirSidesAndFoldDownForMono) {
  auto clip = AudioClip::Create("lr", {0.2f, 0.6f, 0.2f, 0.6f}, 2, 1000);
  VoiceMixer stereo(1000, 2);
  stereo.SetVoices({{.id = 1, .clip = clip}});
  auto out = MixFrames(stereo, 1);
  EXPECT_FLOAT_EQ(out[0], 0.2f);
  EXPECT_FLOAT_EQ(out[1], 0.6f);
  VoiceMixer mono(1000, 1);
  mono.SetVoices({{.id = 1, .clip = clip}});
  // The mono fold is the average, (0.2 + 0.6) / 2 = 0.4, and not the sum.
  EXPECT_FLOAT_EQ(MixFrames(mono, 1)[0], 0.4f);
}

}  // namespace
}  // namespace deepcast
