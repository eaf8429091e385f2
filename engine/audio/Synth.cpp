/*
 * Renders tones into a mono float buffer by adding them sample by sample. Add draws pitched waves
 * from shared one-cycle tables and noise from a seeded generator, shapes them with Envelope::Level
 * and sums them onto samples_. Echo works on whatever samples_ holds at that moment, so it comes
 * after the tones it is to repeat. ToClip copies the buffer, sets its level and hands it on as an
 * AudioClip. Sums may go beyond 1 along the way; only ToClip scales them.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>

namespace deepcast {
namespace {

constexpr int kTableSize = 4096;
constexpr int kMaxHarmonics = 12;

// The extra entry at 4096 closes the cycle, so interpolating from the last step can read its
// neighbour without wrapping.
const std::array<float, kTableSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i) {
      t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kTableSize));
    }
    return t;
  }();
  return table;
}

float Lookup(const std::array<float, kTableSize + 1>& table, double phase) {
  // Subtracting the floor brings a phase into one cycle, negative ones too: 2.25 becomes 0.25, x
  // is 1024 and the sine table gives 1.
  double cycles = phase - std::floor(phase);
  double x = cycles * kTableSize;
  // A tiny negative phase can round up to a full cycle; the cap keeps i + 1 on the last entry.
  int i = std::min(static_cast<int>(x), kTableSize - 1);
  float t = static_cast<float>(x - i);
  return table[static_cast<size_t>(i)] + (table[static_cast<size_t>(i) + 1] - table[static_cast<size_t>(i)]) * t;
}

// sin(2π·phase) for a phase in cycles.
float FastSin(double phase) { return Lookup(SineTable(), phase); }

// One cycle of a waveform summed from its first `harmonics` partials.
float Partials(Waveform wave, double phase, int harmonics) {
  double v = 0;
  switch (wave) {
    case Waveform::Triangle:
      // Odd partials with alternating signs, weighted 1, -1/9, 1/25 and so on; an even limit adds
      // nothing to the odd one below it.
      for (int k = 1, sign = 1; k <= harmonics; k += 2, sign = -sign) {
        v += sign * std::sin(2 * std::numbers::pi * k * phase) / (k * k);
      }
      return static_cast<float>(v * 8 / (std::numbers::pi * std::numbers::pi));
    case Waveform::Square:
      for (int k = 1; k <= harmonics; k += 2) v += std::sin(2 * std::numbers::pi * k * phase) / k;
      return static_cast<float>(v * 4 / std::numbers::pi);
    case Waveform::Saw:
      for (int k = 1; k <= harmonics; ++k) v += std::sin(2 * std::numbers::pi * k * phase) / k;
      return static_cast<float>(v * 2 / std::numbers::pi);
    default: return static_cast<float>(std::sin(2 * std::numbers::pi * phase));
  }
}

// One sample of a band-limited periodic waveform; `harmonics` is how many partials fit below
// Nyquist. Each (waveform, partial count) cycle is tabled once, on first use.
float Periodic(Waveform wave, double phase, int harmonics) {
  // Noise has no cycle to table, and its enum value 4 would index past the four rows.
  if (wave == Waveform::Noise) return 0;
  if (wave == Waveform::Sine || harmonics <= 1) return FastSin(phase);
  using Table = std::array<float, kTableSize + 1>;
  // Music may be rendered on a worker while the game's thread renders an effect: a table is
  // built under the lock, published once whole, and kept for the rest of the run.
  static std::array<std::array<std::atomic<const Table*>, kMaxHarmonics + 1>, 4> tables{};
  static std::mutex building;
  auto& slot = tables[static_cast<size_t>(wave)][static_cast<size_t>(harmonics)];
  // Acquire pairs with the release store below: a thread that sees the pointer also sees the
  // filled table.
  const Table* table = slot.load(std::memory_order_acquire);
  if (!table) {
    std::lock_guard<std::mutex> lock(building);
    table = slot.load(std::memory_order_acquire);
    // Another thread may have built this table while we waited for the lock, hence the second
    // look.
    if (!table) {
      auto made = new Table();  // never freed: a handful of tables live as long as the program
      for (int i = 0; i <= kTableSize; ++i) {
        (*made)[static_cast<size_t>(i)] = Partials(wave, static_cast<double>(i) / kTableSize, harmonics);
      }
      slot.store(made, std::memory_order_release);
      table = made;
    }
  }
  return Lookup(*table, phase);
}

}  // namespace

// The release falls from the level reached when the hold ends, not from the sustain level: with an
// attack of 0.01, a note held for 0.005 s fades from 0.5. A zero attack or decay skips its stage,
// so neither is divided by.
float Envelope::Level(float t, float held) const {
  auto holding = [this](float at) {
    if (at < 0) return 0.0f;
    if (at < attack) return at / attack;
    if (at < attack + decay) return 1.0f - (1.0f - sustain) * (at - attack) / decay;
    return sustain;
  };
  if (t < held) return holding(t);
  if (release <= 0) return 0.0f;
  float fall = 1.0f - (t - held) / release;
  return fall > 0 ? holding(held) * fall : 0.0f;
}

Synth::Synth(float seconds, int frequency, bool loops)
    : frequency_(std::max(1000, frequency)), loops_(loops), samples_(SampleCount(seconds, frequency), 0.0f) {}

size_t Synth::SampleCount(float seconds, int frequency) {
  return static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(std::max(1000, frequency)) + 0.5f);
}

float Synth::seconds() const { return static_cast<float>(samples_.size()) / static_cast<float>(frequency_); }

float Synth::NoteFrequency(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

void Synth::Add(const Tone& tone) {
  const long n = static_cast<long>(samples_.size());
  if (n == 0 || tone.duration <= 0 || tone.frequency <= 0) return;
  const double fs = frequency_;
  const long first = std::lround(tone.start * fs);
  const long count = std::lround((tone.duration + std::max(0.0f, tone.envelope.release)) * fs);
  const float endFrequency = tone.endFrequency > 0 ? tone.endFrequency : tone.frequency;
  const float nyquist = 0.45f * static_cast<float>(fs);
  double phase = 0;
  float lowPassed = 0;
  // One-pole low-pass coefficient, used for noise only: a 1000 Hz cut-off at 22050 samples a
  // second gives about 0.25, the share of the gap to the new value closed per sample.
  const float cut =
      1.0f - std::exp(-2.0f * static_cast<float>(std::numbers::pi) * tone.frequency / static_cast<float>(fs));
  for (long k = 0; k < count; ++k) {
    long i = first + k;
    // Samples before the sound's start are dropped, even in a loop, while k still moves the
    // envelope and glide on.
    if (i < 0) continue;
    if (i >= n) {
      if (!loops_) break;
      // A tail longer than the whole loop goes round more than once and adds up.
      i %= n;
    }
    const float t = static_cast<float>(k / fs);
    const float level = tone.envelope.Level(t, tone.duration);
    float value;
    if (tone.wave == Waveform::Noise) {
      // The seed carries over between calls, so successive noise tones differ while the same
      // series of Adds gives the same sound. The upper 24 bits map to -1 up to just below 1.
      noiseSeed_ = noiseSeed_ * 1664525u + 1013904223u;
      const float white = static_cast<float>(noiseSeed_ >> 8) / 8388608.0f - 1.0f;
      lowPassed += cut * (white - lowPassed);
      value = lowPassed * 2.0f;  // a low-pass takes the level down; this brings it back near full scale
    } else {
      const float glide = std::min(1.0f, t / tone.duration);
      float f = tone.frequency + (endFrequency - tone.frequency) * glide;
      if (tone.vibrato > 0) f *= 1.0f + tone.vibrato * FastSin(tone.vibratoRate * t);
      // At 22050 samples a second the limit is 9922.5 Hz: a 2000 Hz tone gets 4 partials, a 440 Hz
      // one the full 12. Counted per sample because glide and vibrato move f.
      const int harmonics = std::clamp(static_cast<int>(nyquist / f), 1, kMaxHarmonics);
      value = Periodic(tone.wave, phase, harmonics);
      // Summed step by step instead of taken as f times t, so a moving pitch causes no jump in the
      // wave.
      phase += f / fs;
    }
    samples_[static_cast<size_t>(i)] += tone.gain * level * value;
  }
}

void Synth::Echo(float delay, float feedback, float mix) {
  const long n = static_cast<long>(samples_.size());
  const long d = std::lround(delay * frequency_);
  if (n == 0 || d <= 0) return;
  std::vector<float> wet(samples_.size(), 0.0f);
  // A loop runs round twice so the echoes of its end land on its start.
  const int passes = loops_ ? 2 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (long i = 0; i < n; ++i) {
      long j = i - d;
      if (j < 0) {
        if (!loops_) continue;
        j = ((j % n) + n) % n;
      }
      // Feeding wet back into itself makes the repeats: with feedback 0.5 a single 1 returns as 1,
      // 0.5, 0.25 at each delay. samples_ stays untouched until the end, so a second pass does not
      // count echoes twice.
      wet[static_cast<size_t>(i)] = samples_[static_cast<size_t>(j)] + feedback * wet[static_cast<size_t>(j)];
    }
  }
  for (size_t i = 0; i < samples_.size(); ++i) samples_[i] += mix * wet[i];
}

AudioClipPtr Synth::ToClip(std::string name, float peak, bool normalize) const {
  float top = 0;
  for (float s : samples_) top = std::max(top, std::abs(s));
  std::vector<float> out = samples_;
  // With peak 0.8, a top of 1.6 is halved, while a top of 0.4 is doubled only when normalizing.
  // Silence is left alone, which avoids dividing by zero.
  if ((top > peak || normalize) && top > 0) {
    const float scale = peak / top;
    for (float& s : out) s *= scale;
  }
  return AudioClip::Create(std::move(name), std::move(out), 1, frequency_);
}

}  // namespace deepcast
