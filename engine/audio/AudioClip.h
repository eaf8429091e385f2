#pragma once
// A sound held in memory: interleaved float PCM in -1..1 at its own sample rate. Clips are
// shared (sources, sound records and the device all hold the same one) and their samples never
// change once made, so the mixing thread can read them without locks.
//
// A rendered clip (CreateRendered) knows its name, shape and length at once and makes its
// samples only when they are first read, or ahead of that by Render() on any thread: a long
// piece of synthesised music costs nothing until it is heard (a headless run never hears it).
// A read that finds the samples being made waits for them.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace deepcast {

class AudioClip {
 public:
  // The clip, or nullptr and one "[Audio] …" log line when the data cannot be played:
  // one or two channels, a positive rate, whole frames only.
  static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                                 int frequency);
  // A clip of `frames` frames whose samples `render` makes when first needed. A render that
  // hands back another number of samples leaves the clip silent (one log line).
  static std::shared_ptr<const AudioClip> CreateRendered(std::string name, int channels, int frequency, int frames,
                                                         std::function<std::vector<float>()> render);

  const std::string& name() const { return name_; }
  const std::vector<float>& samples() const {
    MakeSamples();
    return samples_;
  }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  int frames() const { return frames_; }
  // Seconds at pitch 1.
  float length() const { return static_cast<float>(frames()) / static_cast<float>(frequency_); }
  // One channel of one frame; frames outside the clip are silent.
  float Sample(int frame, int channel) const {
    MakeSamples();
    if (frame < 0 || frame >= frames_) return 0.0f;
    return samples_[static_cast<size_t>(frame) * static_cast<size_t>(channels_) + static_cast<size_t>(channel)];
  }
  // Makes a rendered clip's samples now, if they are not made yet; any thread may ask.
  void Render() const { MakeSamples(); }
  bool samplesMade() const { return made_.load(std::memory_order_acquire); }

 private:
  AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);
  AudioClip(std::string name, int channels, int frequency, int frames, std::function<std::vector<float>()> render);
  void MakeSamples() const {
    if (!made_.load(std::memory_order_acquire)) RenderOnce();
  }
  void RenderOnce() const;

  std::string name_;
  int channels_;
  int frequency_;
  int frames_;
  // Made once, before `made_` is set, and never changed after.
  mutable std::vector<float> samples_;
  mutable std::function<std::vector<float>()> render_;
  mutable std::once_flag once_;
  mutable std::atomic<bool> made_{false};
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace deepcast
