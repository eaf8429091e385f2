// The effects: short, tonal and soft-edged, so they sit over the music without hurting.
#include "game/audio/SoundScore.h"

namespace deepcast::sound {
namespace {
// Every effect peaks at the same level, so the quiet tick of a button carries as well as a splash.
constexpr float kEffectPeak = 0.8f;
}  // namespace

// The line whipping out: a quick rising swish with a breath of air behind it.
AudioClipPtr RenderCast() {
  Synth synth(kCastSeconds, kSampleRate);
  synth.Add({.duration = 0.16f,
             .frequency = 250.0f,
             .endFrequency = 1000.0f,
             .gain = 0.3f,
             .envelope = {0.01f, 0.1f, 0.6f, 0.12f}});
  synth.Add({.start = 0.12f,
             .duration = 0.18f,
             .frequency = 900.0f,
             .endFrequency = 500.0f,
             .gain = 0.12f,
             .wave = Waveform::Triangle,
             .envelope = {0.01f, 0.1f, 0.5f, 0.12f}});
  synth.Add({.duration = 0.25f,
             .frequency = 1800.0f,
             .gain = 0.12f,
             .wave = Waveform::Noise,
             .envelope = {0.08f, 0.1f, 0.5f, 0.15f}});
  return synth.ToClip("cast", kEffectPeak, true);
}

// The hook entering the water: a falling plop, a short wash and a few droplets.
AudioClipPtr RenderSplash() {
  Synth synth(kSplashSeconds, kSampleRate);
  synth.Add({.duration = 0.14f,
             .frequency = 600.0f,
             .endFrequency = 140.0f,
             .gain = 0.45f,
             .envelope = {0.003f, 0.1f, 0.3f, 0.1f}});
  synth.Add({.duration = 0.18f,
             .frequency = 2200.0f,
             .gain = 0.25f,
             .wave = Waveform::Noise,
             .envelope = {0.005f, 0.15f, 0.2f, 0.25f}});
  struct Drop {
    float at, from, to, gain;
  };
  for (const Drop& d : {Drop{0.10f, 1100, 1900, 0.14f}, Drop{0.19f, 1300, 2200, 0.11f}, Drop{0.27f, 900, 1600, 0.09f},
                        Drop{0.36f, 1500, 2500, 0.06f}}) {
    synth.Add({.start = d.at,
               .duration = 0.04f,
               .frequency = d.from,
               .endFrequency = d.to,
               .gain = d.gain,
               .envelope = {0.002f, 0.04f, 0.0f, 0.02f}});
  }
  return synth.ToClip("splash", kEffectPeak, true);
}

// The reel's ratchet: a run of small ticks, alternately pitched like the two sides of a pawl.
AudioClipPtr RenderReel() {
  Synth synth(kReelSeconds, kSampleRate);
  constexpr int kTicks = 14;
  constexpr float kTickEvery = 0.04f;
  for (int i = 0; i < kTicks; ++i) {
    const float at = static_cast<float>(i) * kTickEvery;
    synth.Add({.start = at,
               .duration = 0.006f,
               .frequency = i % 2 == 0 ? 2200.0f : 2000.0f,
               .gain = 0.18f,
               .wave = Waveform::Square,
               .envelope = {0.001f, 0.01f, 0.0f, 0.005f}});
    synth.Add({.start = at,
               .duration = 0.012f,
               .frequency = 700.0f,
               .gain = 0.12f,
               .envelope = {0.001f, 0.012f, 0.0f, 0.006f}});
  }
  return synth.ToClip("reel", kEffectPeak, true);
}

// A fish on the hook: a bright C-major arpeggio with a sparkle on top.
AudioClipPtr RenderCatch() {
  Synth synth(kCatchSeconds, kSampleRate);
  Score score(synth, 60.0f);  // one beat a second, so beats read as seconds
  const Tone bell{.gain = 0.22f, .envelope = {0.003f, 0.5f, 0.0f, 0.2f}};
  const Tone shimmer{.gain = 0.06f, .envelope = {0.003f, 0.3f, 0.0f, 0.15f}};
  float at = 0.0f;
  for (int note : {72, 76, 79, 84}) {
    score.Note(at, note, 0.5f, bell, 1.0f);
    score.Note(at, note + 12, 0.5f, shimmer, 1.0f);
    at += 0.08f;
  }
  score.Note(0.36f, 88, 0.4f, {.gain = 0.1f, .envelope = {0.003f, 0.35f, 0.0f, 0.15f}}, 1.0f);
  return synth.ToClip("catch", kEffectPeak, true);
}

// Money in: the classic two-note coin, B then a held E.
AudioClipPtr RenderCoin() {
  Synth synth(kCoinSeconds, kSampleRate);
  Score score(synth, 60.0f);
  score.Note(0.0f, 83, 0.07f, {.gain = 0.16f, .wave = Waveform::Square, .envelope = {0.002f, 0.05f, 0.8f, 0.01f}},
             1.0f);
  score.Note(0.07f, 88, 0.3f, {.gain = 0.16f, .wave = Waveform::Square, .envelope = {0.002f, 0.3f, 0.1f, 0.08f}}, 1.0f);
  return synth.ToClip("coin", kEffectPeak, true);
}

// A soft tap for interface buttons.
AudioClipPtr RenderButton() {
  Synth synth(kButtonSeconds, kSampleRate);
  synth.Add({.duration = 0.04f,
             .frequency = 1200.0f,
             .endFrequency = 900.0f,
             .gain = 0.35f,
             .envelope = {0.002f, 0.04f, 0.0f, 0.02f}});
  synth.Add({.duration = 0.01f,
             .frequency = 2400.0f,
             .gain = 0.08f,
             .wave = Waveform::Triangle,
             .envelope = {0.001f, 0.01f, 0.0f, 0.01f}});
  return synth.ToClip("button", kEffectPeak, true);
}

// An upgrade bought: a quick rising fifth with a bright sparkle, brighter than a button's tap.
AudioClipPtr RenderPurchase() {
  Synth synth(kPurchaseSeconds, kSampleRate);
  Score score(synth, 60.0f);
  const Tone bell{.gain = 0.2f, .envelope = {0.003f, 0.25f, 0.0f, 0.12f}};
  score.Note(0.0f, 79, 0.18f, bell, 1.0f);
  score.Note(0.07f, 86, 0.3f, bell, 1.0f);
  score.Note(0.07f, 98, 0.25f, {.gain = 0.06f, .envelope = {0.003f, 0.2f, 0.0f, 0.1f}}, 1.0f);
  return synth.ToClip("purchase", kEffectPeak, true);
}

// A tap on what cannot be bought: a low, short, muffled thud that falls away.
AudioClipPtr RenderRefuse() {
  Synth synth(kRefuseSeconds, kSampleRate);
  synth.Add({.duration = 0.12f,
             .frequency = 180.0f,
             .endFrequency = 110.0f,
             .gain = 0.4f,
             .wave = Waveform::Triangle,
             .envelope = {0.004f, 0.1f, 0.0f, 0.06f}});
  synth.Add({.start = 0.06f,
             .duration = 0.1f,
             .frequency = 140.0f,
             .endFrequency = 90.0f,
             .gain = 0.3f,
             .wave = Waveform::Triangle,
             .envelope = {0.004f, 0.08f, 0.0f, 0.05f}});
  return synth.ToClip("refuse", kEffectPeak, true);
}

// A species caught for the first time: a short chime, a rising major triad that rings on.
AudioClipPtr RenderFirstCatch() {
  Synth synth(kFirstCatchSeconds, kSampleRate);
  Score score(synth, 60.0f);
  const Tone chime{.gain = 0.2f, .envelope = {0.002f, 0.6f, 0.0f, 0.25f}};
  float at = 0.0f;
  for (int note : {84, 88, 91, 96}) {
    score.Note(at, note, 0.6f, chime, 1.0f);
    at += 0.1f;
  }
  score.Note(0.3f, 103, 0.5f, {.gain = 0.05f, .envelope = {0.002f, 0.45f, 0.0f, 0.2f}}, 1.0f);
  return synth.ToClip("firstcatch", kEffectPeak, true);
}

}  // namespace deepcast::sound
