#pragma once
// The backend without a device: keeps the last list of voices it was given, for inspection,
// and plays nothing.
#include "engine/audio/AudioBackend.h"

namespace deepcast {

class SilentAudioBackend final : public AudioBackend {
 public:
  std::string_view name() const override { return "silent"; }
  bool audible() const override { return false; }
  void Submit(const std::vector<AudioVoice>& voices) override { voices_ = voices; }
  const std::vector<AudioVoice>& voices() const { return voices_; }

 private:
  std::vector<AudioVoice> voices_;
};

}  // namespace deepcast
