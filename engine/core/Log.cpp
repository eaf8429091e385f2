/*
 * Sends each line to the live captures and then, if both switches allow, to a console logger made
 * on first use. The switches, the capture list and the logger sit in one state object behind one
 * mutex. Captures enter themselves in that list when built and leave it when destroyed, so Write
 * can reach them by plain pointer. The mutex is not recursive, so nothing that runs under it may
 * log.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <mutex>

namespace deepcast {
namespace {

struct LogState {
  std::mutex mutex;
  bool enabled = true;
  bool console = true;
  std::vector<LogCapture*> captures;
  std::shared_ptr<spdlog::logger> logger;
};

LogState& State() {
  static LogState state;
  return state;
}

// Call with the state's mutex held: the null test and the creation must not interleave, as spdlog
// throws when a logger name is registered twice.
spdlog::logger& Logger(LogState& s) {
  if (!s.logger) {
    s.logger = spdlog::stderr_color_mt("deepcast");
    s.logger->set_pattern("[%l] %v");
  }
  return *s.logger;
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  for (LogCapture* c : s.captures) {
    // This runs before the console test, so SetConsole(false) silences the terminal but not the
    // captures.
    if (s.enabled || c->recordWhenDisabled_) c->entries_.push_back({level, std::string(text)});
  }
  if (!s.enabled || !s.console) return;
  auto& logger = Logger(s);
  switch (level) {
    // The text is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    case LogLevel::Info: logger.info("{}", text); break;
    case LogLevel::Warning: logger.warn("{}", text); break;
    case LogLevel::Error: logger.error("{}", text); break;
    case LogLevel::Exception: logger.critical("{}", text); break;
  }
}

void Log::SetEnabled(bool enabled) {
  std::lock_guard lock(State().mutex);
  State().enabled = enabled;
}

bool Log::Enabled() {
  std::lock_guard lock(State().mutex);
  return State().enabled;
}

void Log::SetConsole(bool console) {
  std::lock_guard lock(State().mutex);
  State().console = console;
}

LogCapture::LogCapture(bool recordWhenDisabled) : recordWhenDisabled_(recordWhenDisabled) {
  std::lock_guard lock(State().mutex);
  State().captures.push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(State().mutex);
  auto& v = State().captures;
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

bool LogCapture::Contains(std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.text.find(text) != std::string::npos; });
}

int LogCapture::Count(std::string_view text) const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

std::vector<std::string> LogCapture::Lines() const {
  std::vector<std::string> out;
  for (const auto& e : entries_) out.push_back(e.text);
  return out;
}

}  // namespace deepcast
