#pragma once
#include <ostream>

#include "app/Options.h"

namespace deepcast {

// Runs the game as the options ask (window, headless autoplay, script, screenshot) and returns
// the process exit code: 0 done, 1 the game could not run, 2 a bad value (one line on `err`).
int RunProgram(const Options& options);
int RunProgram(const Options& options, std::ostream& out, std::ostream& err);

// Autoplay seconds when none are given: what `make play` shows, and the screenshot's.
inline constexpr double kDefaultAutoplaySeconds = 120.0;
inline constexpr double kDefaultScreenshotSeconds = 20.0;
inline constexpr double kDefaultStillSeconds = 2.0;

}  // namespace deepcast
