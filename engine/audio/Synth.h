#pragma once
// A small offline synthesiser: the game's music and effects are rendered into mono PCM from
// notes (tones with an envelope), so no sound file ships or downloads. Waveforms are built from
// a few harmonics kept below the Nyquist limit, which keeps even square and saw tones soft and
// free of aliasing whine. The shared wave tables are built on first use, safely from any thread;
// one Synth is used by one thread at a time.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace deepcast {

enum class Waveform { Sine, Triangle, Square, Saw, Noise };

// Attack-decay-sustain-release, in seconds and 0..1 levels.
struct Envelope {
  float attack = 0.01f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.2f;
  // Level `t` seconds into a note held for `held` seconds (the release follows the hold).
  float Level(float t, float held) const;
};

struct Tone {
  float start = 0.0f;         // seconds into the sound
  float duration = 0.25f;     // seconds held; the envelope's release comes after
  float frequency = 440.0f;   // Hz; for noise, the cut-off of its low-pass
  float endFrequency = 0.0f;  // glides here over the held time; 0 keeps the pitch
  float gain = 0.2f;
  Waveform wave = Waveform::Sine;
  Envelope envelope{};
  float vibrato = 0.0f;      // depth as a fraction of the frequency
  float vibratoRate = 5.0f;  // Hz
};

class Synth {
 public:
  // A sound of `seconds` at `frequency` samples a second. A looping sound (music) wraps note
  // tails and echoes round to its start, so the loop point is seamless.
  explicit Synth(float seconds, int frequency = 22050, bool loops = false);

  void Add(const Tone& tone);
  // A feedback echo over everything added so far: delay in seconds, feedback and wet mix 0..1.
  void Echo(float delay, float feedback, float mix);

  float seconds() const;
  int frequency() const { return frequency_; }
  bool loops() const { return loops_; }
  const std::vector<float>& samples() const { return samples_; }
  // The sound as a mono clip, scaled down if its peak is above `peak`, or (normalize) scaled
  // either way so that its peak is exactly `peak`.
  AudioClipPtr ToClip(std::string name, float peak = 0.8f, bool normalize = false) const;

  // How many samples a sound of `seconds` at `frequency` holds (what the constructor makes).
  static size_t SampleCount(float seconds, int frequency);

  // Equal temperament, A4 = MIDI note 69 = 440 Hz.
  static float NoteFrequency(float midiNote);

 private:
  int frequency_;
  bool loops_;
  unsigned noiseSeed_ = 0x2545f491u;
  std::vector<float> samples_;
};

}  // namespace deepcast
