#pragma once
#include "app/Options.h"

namespace deepcast {

// Runs the game as the options ask (window, headless autoplay, script) and
// returns the process exit code.
int RunProgram(const Options& options);

}  // namespace deepcast
