#pragma once
// `deepcast balance`: many autoplay sessions side by side, one worker process each, and what a
// designer reads of them: DIR/balance.json (every session's summary, its timeline sampled every
// 10 game seconds and its events) and DIR/report.html (plots and the headline figures).
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace deepcast {

struct BalanceOptions {
  int sessions = 0;
  double seconds = 0;
  int jobs = 0;  // worker processes at once
  uint32_t seed = 1;
  std::filesystem::path out;
  std::filesystem::path content;  // the content tables played; empty: the build's content/data
};

struct BalanceOptionsResult {
  BalanceOptions options;
  int exitCode = -1;    // >= 0: stop with this code (help or a bad option)
  std::string message;  // the help text or the one-line error
};

// The words after `deepcast balance`.
BalanceOptionsResult ParseBalanceOptions(const std::vector<std::string>& args);

// Runs the sessions and writes both files; the exit code (2 for a bad option or an unwritable
// --out, 1 when a session failed).
int RunBalance(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace deepcast
