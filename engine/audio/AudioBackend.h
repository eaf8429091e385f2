#pragma once
// Where the playing sources end up. Each frame the audio system hands the backend the full
// list of voices that should be heard now; the backend makes them audible (SDL's audio
// device, MixerBackend.h) or keeps the list and stays quiet (SilentAudioBackend.h, used headless
// and in tests).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace deepcast {

// One clip being heard. A voice keeps its id while it plays on without a jump; a start, a
// seek or a resume gives it a new id, which tells the device to take up `position` afresh
// instead of continuing from where its own playback has got to.
struct AudioVoice {
  uint64_t id = 0;
  AudioClipPtr clip{};
  double position = 0;  // seconds into the clip
  float gain = 1;       // source volume × mixer groups × listener, 0..1
  float pitch = 1;      // playback rate
  bool loop = false;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string_view name() const = 0;
  // True when the voices reach a real output.
  virtual bool audible() const = 0;
  virtual void Submit(const std::vector<AudioVoice>& voices) = 0;
};

}  // namespace deepcast
