#pragma once
// Game time as the engine advances it. During fixed steps `deltaTime` is the
// fixed step and `time` the fixed-step clock, as scripts expect.

namespace deepcast {

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float time();
  static double timeAsDouble();
  static float fixedTime();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float timeScale();
  static void SetTimeScale(float scale);
  static long long frameCount();
  static bool inFixedTimeStep();
  // The realtime clock: advanced by the engine with each frame's unscaled delta
  // unless a real clock is used (the windowed game); tests may set it.
  static void SetRealtime(double seconds);
  static void AdvanceRealtime(double seconds);

  // Engine side.
  struct State {
    double time = 0, fixedTime = 0, unscaledTime = 0, realtime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, fixedDeltaTime = 0.02f, timeScale = 1;
    long long frameCount = 0;
    bool inFixedStep = false;
  };
  static State& state();
  static void Reset();
};

}  // namespace deepcast
