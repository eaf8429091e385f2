#pragma once
// The game's own data problems: a save moved aside, a write that failed, a value clamped.
// The engine log goes quiet once the publisher start-up switches it off, but these lines must
// still reach someone, or a player who sees money 0 can never learn why. So every notice goes
// to stderr once: through the engine log while it is on, straight to stderr while it is off.
// Nothing is shown to the player. A LogCapture that records while the log is off sees every
// notice either way.
#include <fmt/format.h>

#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace deepcast::Notice {

void Write(LogLevel level, std::string_view text);

template <class... Args>
void Info(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Warning(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
}
template <class... Args>
void Error(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
}

// Input echoed back in a message is cut to this many characters (a 50 MB word stays a word).
inline constexpr size_t kEchoLimit = 80;
// `text` cut to kEchoLimit characters (with "..." when cut) and with control characters as '?'.
std::string Echo(std::string_view text);

// While set, notices written while the log is off go here instead of stderr (tests).
void SetStderrForTesting(std::string* sink);

}  // namespace deepcast::Notice
