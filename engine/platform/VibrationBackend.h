#pragma once
// Where a vibration ends up. The system backend drives the first SDL haptic device; the
// null backend is used when there is none, so a vibration never fails.
#include <memory>

namespace deepcast {

class VibrationBackend {
 public:
  virtual ~VibrationBackend() = default;
  virtual void Rumble(int milliseconds) = 0;
};

std::unique_ptr<VibrationBackend> MakeNullVibrationBackend();
// The SDL haptic device when SDL's haptic subsystem starts and one with rumble exists,
// else the null backend.
std::unique_ptr<VibrationBackend> MakeSystemVibrationBackend();

}  // namespace deepcast
