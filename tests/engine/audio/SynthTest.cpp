/*
 * Renders short sounds with Synth and measures the samples, with no audio device involved. Notes
 * are added into one buffer of fixed length, an echo may be laid over it, and ToClip turns the
 * result into a clip with a limited peak. Most checks use the loudest sample in a stretch of the
 * buffer, so times have to be turned into sample indices through the rate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"

namespace deepcast {
namespace {

// The range runs up to but not including its end, which is cut to the buffer's size. An empty
// range gives 0.
float Peak(const std::vector<float>& samples, size_t from = 0, size_t to = SIZE_MAX) {
  float peak = 0;
  for (size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

TEST(Synth, NotesAreEqualTempered) {
  // Note 69 is 440 Hz and twelve steps double it. Note 60 is nine steps lower: 440 * 2^(-9/12) =
  // 261.63.
  EXPECT_FLOAT_EQ(Synth::NoteFrequency(69), 440.0f);
  EXPECT_FLOAT_EQ(Synth::NoteFrequency(81), 880.0f);
  EXPECT_NEAR(Synth::NoteFrequency(60), 261.63f, 0.01f);
}

TEST(Synth, EnvelopeRisesDecaysHoldsAndReleases) {
  const Envelope e{.attack = 0.1f, .decay = 0.2f, .sustain = 0.5f, .release = 0.4f};
  struct Case {
    float t, held, level;
  };
  // At 0.2 the decay from 1 to 0.5 is half done, giving 0.75. At 1.2 the release from 0.5 is half
  // done, giving 0.25. In the last case the key is let go at 0.05 with the level at 0.5, and 0.2 s
  // of the 0.4 s release leaves 0.25.
  for (const Case& c :
       {Case{0.05f, 1, 0.5f}, Case{0.1f, 1, 1.0f}, Case{0.2f, 1, 0.75f}, Case{0.6f, 1, 0.5f}, Case{1.2f, 1, 0.25f},
        Case{1.5f, 1, 0.0f}, Case{0.25f, 0.05f, 0.25f}}) {  // let go before the attack peaked: released from 0.5
    EXPECT_NEAR(e.Level(c.t, c.held), c.level, 1e-5f) << "t " << c.t << " held " << c.held;
  }
}

TEST(Synth, AToneHasItsPitch) {
  for (Waveform wave : {Waveform::Sine, Waveform::Triangle, Waveform::Square, Waveform::Saw}) {
    Synth synth(1.0f, 22050);
    synth.Add({.duration = 1.0f,
               .frequency = 441.0f,
               .gain = 0.5f,
               .wave = wave,
               .envelope = {.attack = 0.001f, .decay = 0, .sustain = 1, .release = 0}});
    int crossings = 0;
    const auto& s = synth.samples();
    // A wave changes sign twice in each period, so 441 Hz over one second gives about 882 changes.
    // The small margin allows for the edges of the buffer.
    for (size_t i = 1; i < s.size(); ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings, 882, 4) << static_cast<int>(wave);
    EXPECT_LE(Peak(s), 0.5f * 1.2f);  // band-limited: little overshoot
  }
}

TEST(Synth, ALoopWrapsNoteTailsToItsStart) {
  for (bool loops : {false, true}) {
    Synth synth(1.0f, 8000, loops);
    // The note runs from 0.9 to at least 1.1 s in a one second buffer. With looping on, the part
    // past the end is added at the start, where the first 400 samples must then be loud; otherwise
    // it is cut off.
    synth.Add({.start = 0.9f, .duration = 0.2f, .frequency = 200.0f, .gain = 0.5f});
    EXPECT_EQ(Peak(synth.samples(), 0, 400) > 0.1f, loops);
  }
}

TEST(Synth, EchoRepeatsTheSoundLaterAndQuieter) {
  Synth synth(1.0f, 8000);
  synth.Add({.duration = 0.05f, .frequency = 400.0f, .gain = 0.5f, .envelope = {.release = 0.01f}});
  // Half a second at 8000 samples a second puts the echo at sample 4000, at half the level. The
  // note is over by sample 480, so the stretch between the two must be silent.
  synth.Echo(0.5f, 0.0f, 0.5f);
  const float dry = Peak(synth.samples(), 0, 800);
  const float echo = Peak(synth.samples(), 4000, 4800);
  EXPECT_NEAR(echo, dry * 0.5f, 0.02f);
  EXPECT_LT(Peak(synth.samples(), 1000, 3900), 1e-6f);
}

TEST(Synth, ToClipLimitsThePeakAndLeavesQuietSoundsAlone) {
  Synth loud(0.1f, 8000);
  // A gain of 2 is well above the limit of 0.8, so the clip has to be scaled down to it.
  loud.Add({.duration = 0.1f, .frequency = 200.0f, .gain = 2.0f});
  auto clip = loud.ToClip("loud", 0.8f);
  ASSERT_TRUE(clip);
  EXPECT_NEAR(Peak(clip->samples()), 0.8f, 1e-5f);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->frequency(), 8000);

  Synth quiet(0.1f, 8000);
  quiet.Add({.duration = 0.1f, .frequency = 200.0f, .gain = 0.1f});
  EXPECT_NEAR(Peak(quiet.ToClip("quiet")->samples()), Peak(quiet.samples()), 1e-7f);
  // By default a quiet sound keeps its level. The last argument asks for it to be raised until its
  // peak meets the limit.
  EXPECT_NEAR(Peak(quiet.ToClip("raised", 0.8f, true)->samples()), 0.8f, 1e-5f);
}

}  // namespace
}  // namespace deepcast
