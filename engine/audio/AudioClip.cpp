#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

namespace deepcast {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)), samples_(std::move(samples)), channels_(channels), frequency_(frequency) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                                   int frequency) {
  if (channels != 1 && channels != 2) {
    Log::Error("[Audio] Clip '{}' has {} channels; only mono and stereo play", name, channels);
    return nullptr;
  }
  if (frequency <= 0) {
    Log::Error("[Audio] Clip '{}' has no sample rate ({})", name, frequency);
    return nullptr;
  }
  if (samples.size() % static_cast<size_t>(channels) != 0) {
    Log::Error("[Audio] Clip '{}' ends in the middle of a frame ({} samples, {} channels)", name, samples.size(),
               channels);
    return nullptr;
  }
  return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

float AudioClip::Sample(int frame, int channel) const {
  if (frame < 0 || frame >= frames()) return 0.0f;
  return samples_[static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
}

}  // namespace deepcast
