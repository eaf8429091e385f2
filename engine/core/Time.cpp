/*
 * Holds one shared set of clocks, which the engine writes through state() and callers read here;
 * deltaTime, time and timeAsDouble switch to the fixed-step values while inFixedStep is set.
 */
#include "engine/core/Time.h"

namespace deepcast {

Time::State& Time::state() {
  static State s;
  return s;
}
// Overwrites the one instance in place, so references from state() stay valid; the fixed step
// returns to 0.02 and the scale to 1.
void Time::Reset() { state() = State{}; }

float Time::deltaTime() { return state().inFixedStep ? state().fixedDeltaTime : state().deltaTime; }
float Time::unscaledDeltaTime() { return state().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return state().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // Zero, negative or NaN leaves the previous step in force.
  if (seconds > 0) state().fixedDeltaTime = seconds;
}
// Takes the fixed-step switch from timeAsDouble; from 131072 seconds on, neighbouring floats are
// at least 1/64 s apart.
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() { return state().inFixedStep ? state().fixedTime : state().time; }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(state().realtime); }
float Time::timeScale() { return state().timeScale; }
// A negative scale is stored as 0, so -0.5 reads back as 0.
void Time::SetTimeScale(float scale) { state().timeScale = scale < 0 ? 0 : scale; }
long long Time::frameCount() { return state().frameCount; }
bool Time::inFixedTimeStep() { return state().inFixedStep; }
void Time::SetRealtime(double seconds) { state().realtime = seconds; }
void Time::AdvanceRealtime(double seconds) { state().realtime += seconds; }

}  // namespace deepcast
