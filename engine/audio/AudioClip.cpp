/*
 * Builds clips either from finished samples or from a render function that is run at the first
 * read. Both factories check the shape and return null on bad data, so the private constructors
 * can rely on one or two channels and a positive rate. RenderOnce then fills the samples once,
 * whichever thread asks first.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

namespace deepcast {

// Members are initialised in the order the header declares them, so frames_ must stay ahead of
// samples_: it reads the size of the vector that samples_ then moves from.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      channels_(channels),
      frequency_(frequency),
      frames_(static_cast<int>(samples.size()) / channels),
      samples_(std::move(samples)),
      made_(true) {}

AudioClip::AudioClip(std::string name, int channels, int frequency, int frames,
                     std::function<std::vector<float>()> render)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), frames_(frames), render_(std::move(render)) {}

// Const, with mutable fields behind it, because clips are shared as pointers to const.
void AudioClip::RenderOnce() const {
  std::call_once(once_, [this] {
    std::vector<float> samples = render_ ? render_() : std::vector<float>();
    const size_t expected = static_cast<size_t>(frames_) * static_cast<size_t>(channels_);
    if (samples.size() != expected) {
      Log::Error("[Audio] Clip '{}' was rendered with {} samples instead of {}; it stays silent", name_, samples.size(),
                 expected);
      // Sample checks a frame only against frames_, so the buffer must have the full size even
      // when silent: 100 stereo frames need 200 floats.
      samples.assign(expected, 0.0f);
    }
    samples_ = std::move(samples);
    // Lets go of whatever the render function captured, as it is not called again.
    render_ = nullptr;
    // Must come after samples_ is filled: a thread that sees true here reads the samples without a
    // lock.
    made_.store(true, std::memory_order_release);
  });
}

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
  // Five stereo samples leave a remainder of 1 and are refused; an empty vector passes as a clip
  // of 0 frames.
  if (samples.size() % static_cast<size_t>(channels) != 0) {
    Log::Error("[Audio] Clip '{}' ends in the middle of a frame ({} samples, {} channels)", name, samples.size(),
               channels);
    return nullptr;
  }
  return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), std::move(samples), channels, frequency));
}

std::shared_ptr<const AudioClip> AudioClip::CreateRendered(std::string name, int channels, int frequency, int frames,
                                                           std::function<std::vector<float>()> render) {
  if (channels != 1 && channels != 2) {
    Log::Error("[Audio] Clip '{}' has {} channels; only mono and stereo play", name, channels);
    return nullptr;
  }
  if (frequency <= 0) {
    Log::Error("[Audio] Clip '{}' has no sample rate ({})", name, frequency);
    return nullptr;
  }
  if (frames < 0) {
    Log::Error("[Audio] Clip '{}' cannot have {} frames", name, frames);
    return nullptr;
  }
  return std::shared_ptr<const AudioClip>(
      new AudioClip(std::move(name), channels, frequency, frames, std::move(render)));
}

}  // namespace deepcast
