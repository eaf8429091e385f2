/*
 * Turns the current voice list into clamped output samples, keeping play positions by voice id in
 * cursors_ between calls. SetVoices swaps the list and carries over the cursors of known ids; Mix
 * then reads the clips through Read and moves the cursors on. A one-shot voice that has ended
 * stays marked done while its id remains listed, so it does not start again.
 */
#include "engine/audio/VoiceMixer.h"

#include <algorithm>
#include <cmath>

namespace deepcast {

VoiceMixer::VoiceMixer(int outputFrequency, int outputChannels)
    : frequency_(std::max(1, outputFrequency)), channels_(std::max(1, outputChannels)) {}

void VoiceMixer::SetVoices(std::vector<AudioVoice> voices) {
  std::unordered_map<uint64_t, Cursor> kept;
  for (const AudioVoice& v : voices) {
    if (!v.clip) continue;
    auto it = cursors_.find(v.id);
    if (it != cursors_.end()) {
      kept.emplace(v.id, it->second);
    } else {
      Cursor c;
      c.frame = std::max(0.0, v.position) * v.clip->frequency();
      // Starting at the voice's own gain means no fade-in; only later gain changes ramp.
      c.gain = v.gain;
      kept.emplace(v.id, c);
    }
  }
  cursors_ = std::move(kept);
  voices_ = std::move(voices);
}

float VoiceMixer::Read(const AudioClip& clip, double frame, int outChannel, bool loop) const {
  const int frames = clip.frames();
  const int i0 = static_cast<int>(frame);
  const float t = static_cast<float>(frame - i0);
  int i1 = i0 + 1;
  if (i1 >= frames) i1 = loop ? 0 : frames;  // past the end reads as silence
  auto at = [&](int i) {
    if (clip.channels() == 1) return clip.Sample(i, 0);
    if (channels_ == 1) return 0.5f * (clip.Sample(i, 0) + clip.Sample(i, 1));
    return clip.Sample(i, outChannel % 2);
  };
  return at(i0) + (at(i1) - at(i0)) * t;
}

void VoiceMixer::Mix(float* out, int frames) {
  std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels_), 0.0f);
  if (frames <= 0) return;
  // Surround outputs get the sound on the front pair only.
  const int heard = std::min(channels_, 2);
  for (const AudioVoice& v : voices_) {
    if (!v.clip) continue;
    auto it = cursors_.find(v.id);
    if (it == cursors_.end()) continue;
    Cursor& c = it->second;
    const AudioClip& clip = *v.clip;
    const int clipFrames = clip.frames();
    if (c.done || clipFrames == 0) {
      c.done = true;
      continue;
    }
    // Clip frames per output frame: a 22050 Hz clip at pitch 1 moves 0.5 on a 44100 Hz output. A
    // negative pitch counts as 0 and holds the cursor still.
    const double step = std::max(0.0f, v.pitch) * static_cast<double>(clip.frequency()) / frequency_;
    const float startGain = c.gain;
    const float gainStep = (v.gain - startGain) / static_cast<float>(frames);
    for (int f = 0; f < frames; ++f) {
      // Counting from f + 1 makes the last frame land on the target: 0 to 1 over four frames gives
      // 0.25, 0.5, 0.75, 1.
      const float gain = startGain + gainStep * static_cast<float>(f + 1);
      float* frameOut = out + static_cast<size_t>(f) * static_cast<size_t>(channels_);
      for (int ch = 0; ch < heard; ++ch) frameOut[ch] += gain * Read(clip, c.frame, ch, v.loop);
      c.frame += step;
      if (c.frame >= clipFrames) {
        if (!v.loop) {
          c.done = true;
          break;
        }
        // Keeps the overshoot, so in a 100-frame clip 100.5 goes on from 0.5.
        c.frame = std::fmod(c.frame, static_cast<double>(clipFrames));
      }
    }
    c.gain = v.gain;
  }
  for (size_t i = 0; i < static_cast<size_t>(frames) * static_cast<size_t>(channels_); ++i) {
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
}

}  // namespace deepcast
