#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/audio/MixerBackend.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/audio/VoiceMixer.h"
#include "engine/core/Log.h"

namespace deepcast {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;  // about 23 ms: small enough that a button's click feels immediate

bool gDeviceOpen = false;

// SDL's own audio device with our mixer as its callback: the callback fills the whole buffer from
// the voice list, so pitch, seeking and per-frame gains all behave exactly as the game's sources
// say. SDL converts our float samples to whatever the hardware takes.
class MixerBackend final : public AudioBackend {
 public:
  MixerBackend() = default;
  ~MixerBackend() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a callback under way
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gDeviceOpen = false;
  }
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  // Opens the default output; false (and one log line) when there is none.
  bool Open() {
    SDL_AudioSpec want{};
    want.freq = kFrequency;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kChunkFrames;
    want.callback = &MixerBackend::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
      Log::Info("[Audio] No audio device opened ({}); playing silently", SDL_GetError());
      return false;
    }
    if (have.format != AUDIO_F32SYS || have.freq <= 0 || have.channels == 0) {
      Log::Warning("[Audio] The audio device opened in a format we do not mix (0x{:x}); playing silently", have.format);
      return false;
    }
    mixer_.emplace(have.freq, have.channels);
    gDeviceOpen = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("[Audio] Audio out through {} at {} Hz, {} channels", driver ? driver : "an unnamed driver", have.freq,
              have.channels);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  std::string_view name() const override { return "SDL audio"; }
  bool audible() const override { return true; }
  void Submit(const std::vector<AudioVoice>& voices) override {
    std::vector<AudioVoice> copy = voices;
    std::lock_guard lock(mutex_);
    mixer_->SetVoices(std::move(copy));
  }

 private:
  // Audio thread. Holds the lock only while mixing one buffer, a few microseconds.
  static void Fill(void* self, Uint8* stream, int len) {
    auto& b = *static_cast<MixerBackend*>(self);
    std::lock_guard lock(b.mutex_);
    if (!b.mixer_) {
      std::memset(stream, 0, static_cast<size_t>(len));
      return;
    }
    const int frames = len / static_cast<int>(sizeof(float) * static_cast<size_t>(b.mixer_->outputChannels()));
    b.mixer_->Mix(reinterpret_cast<float*>(stream), frames);
  }

  SDL_AudioDeviceID device_ = 0;
  std::mutex mutex_;
  std::optional<VoiceMixer> mixer_;  // made once the device says its rate and channels
};

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerBackend() {
  if (gDeviceOpen) {
    Log::Warning("[Audio] The audio device is already open; this output stays silent");
    return std::make_unique<SilentAudioBackend>();
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info("[Audio] No audio on this system ({}); playing silently", SDL_GetError());
    return std::make_unique<SilentAudioBackend>();
  }
  auto backend = std::make_unique<MixerBackend>();
  if (!backend->Open()) return std::make_unique<SilentAudioBackend>();
  return backend;
}

}  // namespace deepcast
