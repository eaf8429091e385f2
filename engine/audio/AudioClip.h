#pragma once
// A sound held in memory: interleaved float PCM in -1..1 at its own sample rate. Clips are
// shared (sources, sound records and the device all hold the same one) and never change
// once made, so the mixing thread can read them without locks.
#include <memory>
#include <string>
#include <vector>

namespace deepcast {

class AudioClip {
 public:
  // The clip, or nullptr and one "[Audio] …" log line when the data cannot be played:
  // one or two channels, a positive rate, whole frames only.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                                 int frequency);

  const std::string& name() const { return name_; }
  const std::vector<float>& samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int frames() const { return static_cast<int>(samples_.size()) / channels_; }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
  // One channel of one frame; frames outside the clip are silent.
  float Sample(int frame, int channel) const;

 private:
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
  std::string name_;
  std::vector<float> samples_;
  int channels_;
  int frequency_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace deepcast
