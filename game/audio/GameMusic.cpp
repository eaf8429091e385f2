// The three music loops. Each is eight bars of 4/4 whose note tails and echoes wrap round to
// the start, so the tracks loop without a seam.
#include <array>

#include "game/audio/SoundScore.h"

namespace deepcast::sound {
namespace {

// The chord and root tables, the bar loops and LoopSeconds follow this count, but the tunes are
// plain lists. Each must add up to 8 * 4 = 32 beats by hand, or it stops short of the loop's end
// or runs past it.
constexpr int kBars = 8;
constexpr float kBeatsPerBar = 4.0f;

using Chord = std::array<int, 4>;  // unused slots are kRest

// Takes its length from the same LoopSeconds call that the catalogue uses for the clip's frame
// count, so the rendered samples and the length announced beforehand come from one formula.
Synth LoopFor(float bpm) { return Synth(LoopSeconds(bpm), kSampleRate, true); }

// Holds one chord per bar for 0.95 of its four beats, which is 3.8 beats. Three-note chords need
// no special case here, because Score::Note returns at once on kRest.
void Pads(const Score& score, const std::array<Chord, kBars>& chords, const Tone& pad) {
  for (int bar = 0; bar < kBars; ++bar) {
    for (int note : chords[static_cast<size_t>(bar)])
      score.Note(static_cast<float>(bar) * kBeatsPerBar, note, kBeatsPerBar, pad, 0.95f);
  }
}

// Kick on the given beats of every bar, a snare on two and four, hats on the off-beats.
void Drums(const Score& score, const std::vector<float>& kickBeats, float kickGain, float snareGain, float hatGain) {
  // Drum voices go through Score::Hit, which sets only the start. Their durations therefore stay
  // in seconds and do not stretch with the tempo, unlike notes, whose length is given in beats.
  Tone kick{.duration = 0.12f,
            .frequency = 140.0f,
            .endFrequency = 45.0f,
            .gain = kickGain,
            .envelope = {0.002f, 0.12f, 0.0f, 0.06f}};
  Tone snare{.duration = 0.08f,
             .frequency = 3500.0f,
             .gain = snareGain,
             .wave = Waveform::Noise,
             .envelope = {0.002f, 0.1f, 0.0f, 0.08f}};
  // A pitched layer struck together with the noise snare. Its gain is tied to the snare's, so one
  // parameter balances both: 0.2 gives 0.12 here.
  Tone snareBody{.duration = 0.05f,
                 .frequency = 210.0f,
                 .endFrequency = 170.0f,
                 .gain = snareGain * 0.6f,
                 .envelope = {0.002f, 0.05f, 0.0f, 0.04f}};
  Tone hat{.duration = 0.02f,
           .frequency = 9000.0f,
           .gain = hatGain,
           .wave = Waveform::Noise,
           .envelope = {0.001f, 0.02f, 0.0f, 0.02f}};
  for (int bar = 0; bar < kBars; ++bar) {
    const float b = static_cast<float>(bar) * kBeatsPerBar;
    // Kick beats count from zero within the bar, so 2.5 falls halfway between the third and fourth
    // beats.
    for (float k : kickBeats) score.Hit(b + k, kick);
    for (float s : {1.0f, 3.0f}) {
      score.Hit(b + s, snare);
      score.Hit(b + s, snareBody);
    }
    for (float h = 0.5f; h < kBeatsPerBar; h += 1.0f) score.Hit(b + h, hat);
  }
}

}  // namespace

// Four-beat bars over the tempo, in seconds: at 72 bpm, 32 * 60 / 72 is about 26.67 s. The tempo
// must not be zero.
float LoopSeconds(float bpm) { return kBars * kBeatsPerBar * 60.0f / bpm; }

// Slow and open: major-seventh chords, a gentle bell arpeggio and a pentatonic tune.
AudioClipPtr RenderMainTheme() {
  Synth synth = LoopFor(kMainThemeBpm);
  // Score keeps a reference to the synth, so the synth has to be declared first and outlive it.
  Score score(synth, kMainThemeBpm);
  const std::array<Chord, kBars> chords = {{{60, 64, 67, 71},
                                            {57, 60, 64, 67},
                                            {53, 57, 60, 64},
                                            {55, 59, 62, 64},
                                            {60, 64, 67, 71},
                                            {52, 55, 59, 62},
                                            {53, 57, 60, 64},
                                            {55, 59, 62, kRest}}};
  const std::array<int, kBars> roots = {48, 45, 41, 43, 48, 40, 41, 43};

  Pads(score, chords,
       {.gain = 0.045f,
        .wave = Waveform::Triangle,
        .envelope = {0.8f, 0.5f, 0.8f, 1.2f},
        .vibrato = 0.003f,
        .vibratoRate = 0.3f});
  const Tone bass{.gain = 0.16f, .wave = Waveform::Triangle, .envelope = {0.03f, 0.5f, 0.6f, 0.4f}};
  const Tone bell{.gain = 0.05f, .envelope = {0.005f, 0.6f, 0.0f, 0.3f}};
  // Indices into the bar's chord, not semitones: up through its four notes and back, one every
  // half beat.
  const std::array<int, 8> arpeggio = {0, 1, 2, 3, 2, 1, 0, 1};
  for (int bar = 0; bar < kBars; ++bar) {
    const float b = static_cast<float>(bar) * kBeatsPerBar;
    const int root = roots[static_cast<size_t>(bar)];
    score.Note(b, root, 2.0f, bass);
    // The second half of the bar moves up seven semitones, a fifth: a root of 48 is followed by
    // 55.
    score.Note(b + 2.0f, root + 7, 2.0f, bass);
    const Chord& chord = chords[static_cast<size_t>(bar)];
    for (size_t i = 0; i < arpeggio.size(); ++i) {
      int note = chord[static_cast<size_t>(arpeggio[i])];
      // The last bar has only three notes, so index 3 falls back to the lowest, 55, which sounds
      // as 67. The test must come before the octave is added: kRest + 12 would no longer equal
      // kRest and would play as a very low note.
      if (note == kRest) note = chord[0];
      score.Note(b + 0.5f * static_cast<float>(i), note + 12, 0.5f, bell);
    }
  }
  const Phrase tune = {{76, 1.5f}, {79, 0.5f}, {81, 1},    {79, 1},  // a rising call
                       {76, 2},    {74, 1},    {72, 1},              // and its answer
                       {69, 1},    {72, 1},    {74, 1},    {76, 1}, {74, 3}, {kRest, 1}, {76, 1.5f},
                       {79, 0.5f}, {84, 1},    {81, 1},    {79, 2}, {76, 1}, {74, 1},    {72, 1},
                       {74, 1},    {76, 1.5f}, {74, 0.5f}, {74, 2}, {67, 2}};  // leading back to the top
  score.Line(0, tune,
             {.gain = 0.11f, .wave = Waveform::Triangle, .envelope = {0.04f, 0.3f, 0.6f, 0.4f}, .vibrato = 0.004f});
  // Given in seconds through the beat length, so the echo keeps to the grid if the tempo changes:
  // 0.75 of a beat at 72 bpm is 0.625 s.
  synth.Echo(0.75f * score.beat(), 0.35f, 0.3f);
  return synth.ToClip("main");
}

// A-minor chase: driving eighth-note bass, four-on-the-floor kicks and a saw lead.
AudioClipPtr RenderBoss2() {
  Synth synth = LoopFor(kBoss2Bpm);
  Score score(synth, kBoss2Bpm);
  const std::array<Chord, kBars> chords = {{{57, 60, 64, kRest},
                                            {53, 57, 60, kRest},
                                            {55, 59, 62, kRest},
                                            {56, 59, 64, kRest},
                                            {57, 60, 64, kRest},
                                            {53, 57, 60, kRest},
                                            {55, 59, 62, kRest},
                                            {56, 59, 64, kRest}}};
  const std::array<int, kBars> roots = {45, 41, 43, 40, 45, 41, 43, 40};
  // Semitones above the bar's root, one per eighth note. With root 45 the bar runs 45, 45, 57, 45,
  // 45, 52, 57, 52.
  const std::array<int, 8> bassSteps = {0, 0, 12, 0, 0, 7, 12, 7};

  Pads(score, chords, {.gain = 0.035f, .wave = Waveform::Triangle, .envelope = {0.05f, 0.3f, 0.6f, 0.3f}});
  const Tone bass{.gain = 0.09f, .wave = Waveform::Square, .envelope = {0.005f, 0.12f, 0.4f, 0.05f}};
  for (int bar = 0; bar < kBars; ++bar) {
    const float b = static_cast<float>(bar) * kBeatsPerBar;
    for (size_t i = 0; i < bassSteps.size(); ++i) {
      score.Note(b + 0.5f * static_cast<float>(i), roots[static_cast<size_t>(bar)] + bassSteps[i], 0.5f, bass, 0.85f);
    }
  }
  Drums(score, {0.0f, 1.0f, 2.0f, 3.0f}, 0.4f, 0.2f, 0.05f);
  // The phrase ends on 68, a semitone below its opening 69, so the end of the loop pulls back into
  // its start.
  const Phrase lead = {{69, 0.5f}, {72, 0.5f}, {76, 1},    {74, 0.5f}, {72, 0.5f}, {71, 1},    {72, 0.5f}, {74, 0.5f},
                       {76, 1},    {77, 1},    {76, 1},    {74, 1.5f}, {71, 0.5f}, {67, 1},    {71, 1},    {68, 1},
                       {71, 1},    {76, 2},    {81, 0.5f}, {79, 0.5f}, {76, 1},    {72, 0.5f}, {74, 0.5f}, {76, 1},
                       {77, 1},    {76, 0.5f}, {74, 0.5f}, {72, 1},    {69, 1},    {71, 0.5f}, {72, 0.5f}, {74, 1},
                       {79, 1},    {77, 1},    {76, 1},    {74, 0.5f}, {72, 0.5f}, {71, 1},    {68, 1}};
  score.Line(0, lead,
             {.gain = 0.07f,
              .wave = Waveform::Saw,
              .envelope = {0.01f, 0.1f, 0.7f, 0.12f},
              .vibrato = 0.006f,
              .vibratoRate = 6.0f});
  synth.Echo(0.75f * score.beat(), 0.25f, 0.2f);
  return synth.ToClip("boss2");
}

// D-minor march: rolling triplet arpeggios under a broad, singing tune.
AudioClipPtr RenderBoss3() {
  Synth synth = LoopFor(kBoss3Bpm);
  Score score(synth, kBoss3Bpm);
  // Four bars of harmony, played twice through bar % 4; the roots below must keep the same order.
  const std::array<std::array<int, 3>, 4> triads = {{{62, 65, 69}, {58, 62, 65}, {60, 64, 67}, {57, 61, 64}}};
  const std::array<int, 4> roots = {50, 46, 48, 45};

  const Tone arp{.gain = 0.035f, .wave = Waveform::Square, .envelope = {0.003f, 0.12f, 0.2f, 0.05f}};
  const Tone bass{.gain = 0.14f, .wave = Waveform::Triangle, .envelope = {0.01f, 0.2f, 0.6f, 0.1f}};
  for (int bar = 0; bar < kBars; ++bar) {
    const float b = static_cast<float>(bar) * kBeatsPerBar;
    const auto& triad = triads[static_cast<size_t>(bar % 4)];
    const int root = roots[static_cast<size_t>(bar % 4)];
    for (int beat = 0; beat < 4; ++beat) {
      // Up through the triad on even beats, down from the octave on odd ones.
      const std::array<int, 3> notes = beat % 2 == 0 ? triad : std::array<int, 3>{triad[0] + 12, triad[2], triad[1]};
      for (int k = 0; k < 3; ++k) {
        // Three notes share each beat, at 0, 1/3 and 2/3, an octave above the table. For 62, 65,
        // 69 an even beat gives 74, 77, 81 and an odd one 86, 81, 77.
        score.Note(b + static_cast<float>(beat) + static_cast<float>(k) / 3.0f, notes[static_cast<size_t>(k)] + 12,
                   1.0f / 3.0f, arp, 0.8f);
      }
      // The bass sits an octave under the table and jumps back up on the third beat: root 50 gives
      // 38, 38, 50, 38.
      score.Note(b + static_cast<float>(beat), root + (beat == 2 ? 12 : 0) - 12, 1.0f, bass, 0.8f);
    }
  }
  Drums(score, {0.0f, 2.0f, 2.5f}, 0.35f, 0.18f, 0.04f);
  const Phrase tune = {{74, 2}, {77, 1}, {81, 1}, {82, 2}, {81, 1}, {77, 1}, {79, 2},   {76, 1},
                       {72, 1}, {73, 2}, {76, 2}, {74, 1}, {76, 1}, {77, 1}, {79, 1},   {77, 2},
                       {74, 2}, {76, 1}, {77, 1}, {79, 1}, {76, 1}, {81, 3}, {kRest, 1}};
  score.Line(0, tune,
             {.gain = 0.11f,
              .wave = Waveform::Triangle,
              .envelope = {0.03f, 0.2f, 0.7f, 0.25f},
              .vibrato = 0.005f,
              .vibratoRate = 5.5f});
  synth.Echo(0.5f * score.beat(), 0.3f, 0.22f);
  // GameSounds::Clip copies only the samples out of this clip; the one that is played gets its
  // name from the catalogue key.
  return synth.ToClip("boss3");
}

}  // namespace deepcast::sound
