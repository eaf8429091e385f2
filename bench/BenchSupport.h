#pragma once
// Shared by the benchmark suites: a quiet engine clock and log while a benchmark runs.
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace deepcast::bench {

// The log stays silent (a warning per frame would be measured too) and the fixed step is the game's.
struct QuietEngine {
  QuietEngine() {
    Log::SetConsole(false);
    Time::SetFixedDeltaTime(0.02f);
  }
  ~QuietEngine() { Log::SetConsole(true); }
  QuietEngine(const QuietEngine&) = delete;
  QuietEngine& operator=(const QuietEngine&) = delete;
};

}  // namespace deepcast::bench
