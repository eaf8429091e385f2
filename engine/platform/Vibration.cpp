/*
 * Gates vibrations on one shared switch, records the ones let through, and passes them to a
 * backend that is chosen on first use and then kept until it is replaced.
 */
#include "engine/platform/Vibration.h"

#include "engine/platform/Application.h"

namespace deepcast {
namespace {

struct VibrationState {
  std::unique_ptr<VibrationBackend> backend;
  bool enabled = true;
  int calls = 0;
  int lastMs = 0;
};

VibrationState& State() {
  static VibrationState state;
  return state;
}

}  // namespace

void Vibration::Vibrate(int milliseconds) {
  VibrationState& s = State();
  if (!s.enabled || milliseconds <= 0) return;
  ++s.calls;
  s.lastMs = milliseconds;
  // After SetBackend(nullptr) the next vibration chooses again here.
  if (!s.backend) s.backend = Application::isHeadless() ? MakeNullVibrationBackend() : MakeSystemVibrationBackend();
  s.backend->Rumble(milliseconds);
}

void Vibration::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Vibration::enabled() { return State().enabled; }
void Vibration::SetBackend(std::unique_ptr<VibrationBackend> backend) { State().backend = std::move(backend); }
int Vibration::calls() { return State().calls; }
int Vibration::lastMs() { return State().lastMs; }

void Vibration::ResetForTesting() {
  VibrationState& s = State();
  // The null backend is installed rather than an empty pointer, because an empty one would let the
  // next Vibrate pick the system backend.
  s.backend = MakeNullVibrationBackend();
  s.enabled = true;
  s.calls = 0;
  s.lastMs = 0;
}

}  // namespace deepcast
