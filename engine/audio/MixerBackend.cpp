#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <mutex>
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

// SDL_mixer's device with our own mixer hooked in where its music player would sit: the hook
// fills the whole buffer from the voice list, so pitch, seeking and per-frame gains all behave
// exactly as the game's sources say.
class MixerBackend final : public AudioBackend {
 public:
  MixerBackend(int frequency, int channels, Uint16 format) : mixer_(frequency, channels), format_(format) {
    gDeviceOpen = true;
    Mix_HookMusic(&MixerBackend::Fill, this);
  }
  ~MixerBackend() override {
    Mix_HookMusic(nullptr, nullptr);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gDeviceOpen = false;
  }
  MixerBackend(const MixerBackend&) = delete;
  MixerBackend& operator=(const MixerBackend&) = delete;

  std::string_view name() const override { return "SDL_mixer"; }
  bool audible() const override { return true; }
  void Submit(const std::vector<AudioVoice>& voices) override {
    std::vector<AudioVoice> copy = voices;
    std::lock_guard lock(mutex_);
    mixer_.SetVoices(std::move(copy));
  }

 private:
  // Audio thread. Holds the lock only while mixing one buffer, a few microseconds.
  static void Fill(void* self, Uint8* stream, int len) {
    auto& b = *static_cast<MixerBackend*>(self);
    const int channels = b.mixer_.outputChannels();
    const int bytesPerSample = b.format_ == AUDIO_F32SYS ? 4 : 2;
    const int frames = len / (bytesPerSample * channels);
    b.scratch_.resize(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    {
      std::lock_guard lock(b.mutex_);
      b.mixer_.Mix(b.scratch_.data(), frames);
    }
    if (b.format_ == AUDIO_F32SYS) {
      SDL_memcpy(stream, b.scratch_.data(), b.scratch_.size() * sizeof(float));
    } else {
      auto* out = reinterpret_cast<Sint16*>(stream);
      for (size_t i = 0; i < b.scratch_.size(); ++i) out[i] = static_cast<Sint16>(b.scratch_[i] * 32767.0f);
    }
  }

  std::mutex mutex_;
  VoiceMixer mixer_;
  Uint16 format_;
  std::vector<float> scratch_;  // audio thread only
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
  if (Mix_OpenAudio(kFrequency, AUDIO_F32SYS, kChannels, kChunkFrames) != 0) {
    Log::Info("[Audio] No audio device opened ({}); playing silently", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SilentAudioBackend>();
  }
  int frequency = 0;
  int channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  if ((format != AUDIO_F32SYS && format != AUDIO_S16SYS) || frequency <= 0 || channels <= 0) {
    Log::Warning("[Audio] The audio device opened in a format we do not mix (0x{:x}); playing silently", format);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return std::make_unique<SilentAudioBackend>();
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  Log::Info("[Audio] Audio out through {} at {} Hz, {} channels", driver ? driver : "an unnamed driver", frequency,
            channels);
  return std::make_unique<MixerBackend>(frequency, channels, format);
}

}  // namespace deepcast
