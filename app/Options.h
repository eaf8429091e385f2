#pragma once
// The command line. Every bad value is refused with one line naming it.
#include <optional>
#include <string>
#include <vector>

namespace deepcast {

struct Options {
  bool headless = false;
  bool autoplay = false;
  std::optional<double> seconds;
  std::string summaryJson;
  std::string script;
  std::string dumpState;
  std::string dataDir;
  std::optional<unsigned> seed;
  std::optional<double> adFill;
  std::optional<double> adLatency;
  std::string screenshot;
  std::optional<double> windowSeconds;  // the window closes itself after this long
  // The screen in pixels, for the window, the offscreen picture and headless runs alike.
  static constexpr int kDefaultScreenWidth = 540;
  static constexpr int kDefaultScreenHeight = 960;
  static constexpr int kLargestScreenSide = 8192;
  int screenWidth = kDefaultScreenWidth;
  int screenHeight = kDefaultScreenHeight;
  bool version = false;
  bool help = false;
  std::string helpText;
};

struct OptionsResult {
  Options options;
  int exitCode = -1;    // >= 0: stop with this code (help, version or an error)
  std::string message;  // what to print: help text, or the one-line error
};

OptionsResult ParseOptions(const std::vector<std::string>& args);

// "540x960" into its two sides; false for anything else (sides from 1 to kLargestScreenSide).
bool ParseScreenSize(const std::string& text, int& width, int& height);

}  // namespace deepcast
