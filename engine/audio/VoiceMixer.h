#pragma once
// Mixes a list of voices into an interleaved float buffer at the output's rate, resampling
// each clip by its pitch (linear interpolation). Each voice keeps its own play cursor from
// buffer to buffer, so the output is continuous even though the game only reports positions
// once a frame; a voice with a new id starts at the position it was given.
//
// The device backend calls Mix on its audio thread and SetVoices from the game's thread,
// under its own lock; the mixer itself does no locking.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace deepcast {

class VoiceMixer {
 public:
  VoiceMixer(int outputFrequency, int outputChannels);

  // The voices to be heard from now on. Cursors of voices that carry on (same id) are kept;
  // the others are dropped.
  void SetVoices(std::vector<AudioVoice> voices);
  // Overwrites `frames` frames of `out` (frames × channels floats), each sample in -1..1.
  void Mix(float* out, int frames);

  int outputFrequency() const { return frequency_; }
  int outputChannels() const { return channels_; }

 private:
  struct Cursor {
    double frame = 0;  // in the clip's own frames
    float gain = 0;    // gain reached at the end of the last buffer; changes ramp over a buffer
    bool done = false;
  };
  float Read(const AudioClip& clip, double frame, int outChannel, bool loop) const;

  int frequency_;
  int channels_;
  std::vector<AudioVoice> voices_;
  std::unordered_map<uint64_t, Cursor> cursors_;
};

}  // namespace deepcast
