#pragma once
// Short device vibrations (a fish taking the hook). The settings panel's haptic switch
// turns them all off in one place.
#include <memory>

#include "engine/platform/VibrationBackend.h"

namespace deepcast {

class Vibration {
 public:
  // Durations of zero or less do nothing.
  static void Vibrate(int milliseconds);

  static void SetEnabled(bool enabled);  // default on
  static bool enabled();

  // Replaces the backend. Without one, the first vibration picks the system backend
  // (the null one when headless).
  static void SetBackend(std::unique_ptr<VibrationBackend> backend);

  static int calls();   // vibrations made while enabled
  static int lastMs();  // duration of the last of those, 0 before any
  // Back to on, no calls, and the null backend.
  static void ResetForTesting();
};

}  // namespace deepcast
