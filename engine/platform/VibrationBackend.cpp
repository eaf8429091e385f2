/*
 * Supplies the two places a vibration can go: a backend that does nothing, and one that owns an
 * opened SDL haptic device. The system factory tries SDL step by step and falls back to the null
 * backend at any failure, so callers get a usable object either way.
 */
#include "engine/platform/VibrationBackend.h"

#include <SDL2/SDL.h>

#include "engine/core/Log.h"

namespace deepcast {
namespace {

class NullVibrationBackend final : public VibrationBackend {
 public:
  void Rumble(int) override {}
};

class SdlHapticBackend final : public VibrationBackend {
 public:
  explicit SdlHapticBackend(SDL_Haptic* haptic) : haptic_(haptic) {}
  // Balances the factory's successful SDL_InitSubSystem; the device must be closed while the
  // subsystem is still up.
  ~SdlHapticBackend() override {
    SDL_HapticClose(haptic_);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
  // A copy would close the same device twice.
  SdlHapticBackend(const SdlHapticBackend&) = delete;
  SdlHapticBackend& operator=(const SdlHapticBackend&) = delete;

  void Rumble(int milliseconds) override {
    if (SDL_HapticRumblePlay(haptic_, kStrength, static_cast<Uint32>(milliseconds)) != 0) {
      Log::Warning("[Vibration] Rumble failed: {}", SDL_GetError());
    }
  }

 private:
  static constexpr float kStrength = 0.75f;
  SDL_Haptic* haptic_;
};

}  // namespace

std::unique_ptr<VibrationBackend> MakeNullVibrationBackend() { return std::make_unique<NullVibrationBackend>(); }

std::unique_ptr<VibrationBackend> MakeSystemVibrationBackend() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    Log::Info("[Vibration] No haptics on this system ({}); vibrations are silent", SDL_GetError());
    return MakeNullVibrationBackend();
  }
  SDL_Haptic* haptic = SDL_NumHaptics() > 0 ? SDL_HapticOpen(0) : nullptr;
  if (haptic && SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
    // From here the backend owns both the open device and the subsystem reference.
    return std::make_unique<SdlHapticBackend>(haptic);
  }
  // The device may have opened without being able to rumble, so both steps are undone here.
  if (haptic) SDL_HapticClose(haptic);
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  Log::Info("[Vibration] No haptic device that can rumble; vibrations are silent");
  return MakeNullVibrationBackend();
}

}  // namespace deepcast
