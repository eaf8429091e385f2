#include "engine/platform/Notice.h"

#include <unistd.h>

#include <mutex>

namespace deepcast {
namespace {

std::mutex gMutex;
std::string* gSink = nullptr;

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Exception: return "critical";
  }
  return "info";
}

}  // namespace

void Notice::Write(LogLevel level, std::string_view text) {
  // One line, whatever the text holds.
  std::string line(text);
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  if (Log::Enabled()) {
    Log::Write(level, line);
    return;
  }
  // Captures that record while the log is off still see it; the log itself prints nothing now.
  Log::Write(level, line);
  const std::string out = std::string("[") + LevelName(level) + "] " + line + "\n";
  std::lock_guard lock(gMutex);
  if (gSink) {
    *gSink += out;
    return;
  }
  // One write, so lines from two threads never interleave.
  (void)!::write(STDERR_FILENO, out.data(), out.size());
}

std::string Notice::Echo(std::string_view text) {
  std::string out;
  const bool cut = text.size() > kEchoLimit;
  size_t keep = cut ? kEchoLimit - 3 : text.size();
  // Never half a UTF-8 character.
  while (cut && keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
  for (char c : text.substr(0, keep)) {
    out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
  }
  if (cut) out += "...";
  return out;
}

void Notice::SetStderrForTesting(std::string* sink) {
  std::lock_guard lock(gMutex);
  gSink = sink;
}

}  // namespace deepcast
