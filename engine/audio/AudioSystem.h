#pragma once
// Runs the sources each frame: moves every playing clip on by game time × pitch, ends those
// that ran out, and hands the backend the voices to be heard. Starts with the silent backend;
// the program opens the device when it wants sound (OpenDevice), so tests and the headless
// runner never touch audio hardware.
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Engine.h"

namespace deepcast {

class AudioSource;

class AudioSystem : public EngineSystem {
 public:
  AudioSystem();
  ~AudioSystem() override;

  // After the other update systems, so a volume changed this frame is heard this frame.
  int order() const override { return 100; }
  void OnUpdate(float dt) override;

  // Tries the audio device; true when it opened. Without one the game stays silent.
  bool OpenDevice();
  // Replaces the backend; nullptr means the silent one.
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend& backend() { return *backend_; }

  // A source that has started playing joins here (AudioSource does this itself).
  void Add(AudioSource& source);
  int sourceCount() const { return static_cast<int>(sources_.size()); }
  // The voices handed to the backend this frame.
  const std::vector<AudioVoice>& voices() const { return voices_; }

 private:
  std::vector<Ref<AudioSource>> sources_;
  std::vector<AudioVoice> voices_;
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace deepcast
