#pragma once
// One log for the whole game. Lines go to the console through spdlog unless
// output is switched off; tests can capture what was written.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <vector>

namespace deepcast {

enum class LogLevel { Info, Warning, Error, Exception };

struct LogEntry {
  LogLevel level;
  std::string text;
};

namespace Log {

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
template <class... Args>
void Exception(fmt::format_string<Args...> f, Args&&... args) {
  Write(LogLevel::Exception, fmt::format(f, std::forward<Args>(args)...));
}

// The one switch that turns all output off (the publisher start-up does this).
// Captures still record while output is off only if `recordWhenDisabled` is set.
void SetEnabled(bool enabled);
bool Enabled();

// Echo to the console (on by default; tests and the headless runner may turn it off).
void SetConsole(bool console);

}  // namespace Log

// Records every line written while it lives. Nested captures all record.
class LogCapture {
 public:
  explicit LogCapture(bool recordWhenDisabled = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  bool Contains(std::string_view text) const;  // some line contains text
  int Count(std::string_view text) const;      // lines equal to text
  std::vector<std::string> Lines() const;
  void Clear() { entries_.clear(); }

 private:
  friend void Log::Write(LogLevel, std::string_view);
  bool recordWhenDisabled_;
  std::vector<LogEntry> entries_;
};

}  // namespace deepcast
