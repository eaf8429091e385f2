/*
 * Turns the command line into an Options value plus a decision to go on or stop. The parser first
 * handles syntax, conversion and numeric ranges, then ParseOptions refuses empty text values, a
 * malformed screen size and switches that do not fit together. The checks run in order and the
 * first failure returns, so one message is reported at a time. An exitCode still at -1 tells the
 * caller to run the game; 0 means help or version text, 2 a refused command line.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/platform/Application.h"
#include "engine/platform/Notice.h"

namespace deepcast {

// Splits at the first x or X and converts each half by hand, so signs, spaces and trailing text
// fail. "540x960" splits at index 3 into 540 and 960. Width and height are written only once both
// halves pass, so the caller's defaults survive a refusal.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto side = [](std::string_view digits, int& out) {
    // Five digits at most keeps value at 99999 or less, so the sum below cannot overflow before
    // the range test. Leading zeros count too: "000540" is refused.
    if (digits.empty() || digits.size() > 5) return false;
    int value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value < 1 || value > Options::kLargestScreenSide) return false;
    out = value;
    return true;
  };
  int w = 0, h = 0;
  const std::string_view all(text);
  // A second x ends up in the height half and fails its digit test, as in "540x960x2".
  if (!side(all.substr(0, x), w) || !side(all.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

OptionsResult ParseOptions(const std::vector<std::string>& args) {
  OptionsResult result;
  Options& o = result.options;
  CLI::App app{"Deepcast - a side-view fishing game", "deepcast"};
  app.add_flag("--headless", o.headless, "Run without a window");
  app.add_flag("--autoplay", o.autoplay, "Let the bot play");
  app.add_option("--seconds", o.seconds, "Game seconds to play (with --autoplay or --screenshot; 120 by default)")
      ->check(CLI::Range(0.0, 1.0e7));
  app.add_option("--summary-json", o.summaryJson, "Write the autoplay summary to FILE");
  app.add_option("--script", o.script, "Replay scripted input from FILE");
  app.add_option("--dump-state", o.dumpState, "Write the observable state to FILE at the end");
  app.add_option("--data-dir", o.dataDir, "Keep every file the game reads or writes inside DIR");
  // Stays unset when the switch is absent, which lets RunScriptFile tell whether to use the
  // script's own seed.
  app.add_option("--seed", o.seed, "Seed of the random generator (1 by default)")->check(CLI::Range(0u, 4294967295u));
  app.add_option("--ad-fill", o.adFill, "Fill rate of the local ad network, 0 to 1")->check(CLI::Range(0.0, 1.0));
  app.add_option("--ad-latency", o.adLatency, "Seconds the local ad network takes to load an ad")
      ->check(CLI::Range(0.0, 600.0));
  app.add_option("--screenshot", o.screenshot, "Render offscreen and save the last frame as a PNG");
  app.add_option("--window-seconds", o.windowSeconds, "Open the window and close it after N seconds of real time")
      ->check(CLI::Range(0.0, 1.0e7));
  // Held as text and converted after parsing, because one switch fills two fields.
  std::string screen;
  app.add_option("--screen", screen, "Screen size in pixels, WxH (540x960 by default)");
  app.add_flag("--version", o.version, "Print the version");
  app.set_help_flag("--help,-h", "Print this help");

  // CLI11 takes a vector in reverse order and consumes it from the back, hence a reversed copy.
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    // CallForHelp derives from ParseError, so its handler has to come first or asking for help
    // would end as an error.
    app.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    result.exitCode = 0;
    result.message = app.help();
    return result;
  } catch (const CLI::ParseError& e) {
    result.exitCode = 2;
    // The parser quotes the values it refuses: a long one is cut, so the error stays one line.
    std::string what = e.what();
    for (const std::string& arg : args) {
      if (arg.size() <= Notice::kEchoLimit) continue;
      for (size_t at = what.find(arg); at != std::string::npos; at = what.find(arg, at + 1)) {
        what.replace(at, arg.size(), Notice::Echo(arg));
      }
    }
    result.message = "deepcast: " + what;
    return result;
  }
  // An empty value would quietly fall back to the default (the real profile, the bot), so it is refused.
  for (auto [name, value] : {std::pair{"--data-dir", &o.dataDir}, std::pair{"--script", &o.script},
                             std::pair{"--dump-state", &o.dumpState}, std::pair{"--summary-json", &o.summaryJson},
                             std::pair{"--screenshot", &o.screenshot}, std::pair{"--screen", &screen}}) {
    // The string is empty both when the switch is absent and when its value is; only the count
    // tells them apart.
    if (app.count(name) > 0 && value->empty()) {
      result.exitCode = 2;
      result.message = std::string("deepcast: ") + name + " needs a value; an empty one is refused";
      return result;
    }
  }
  // Empty here means --screen was not given, so the default size stands.
  if (!screen.empty() && !ParseScreenSize(screen, o.screenWidth, o.screenHeight)) {
    result.exitCode = 2;
    result.message = "deepcast: --screen must be WIDTHxHEIGHT in pixels, each from 1 to " +
                     std::to_string(Options::kLargestScreenSide) + " (like 540x960), not \"" + Notice::Echo(screen) +
                     "\"";
    return result;
  }
  // The range checks let NaN through (every comparison with it is false), so finite values are asked for here.
  for (auto [name, value] :
       {std::pair{"--seconds", o.seconds}, std::pair{"--ad-fill", o.adFill}, std::pair{"--ad-latency", o.adLatency}}) {
    if (value && !std::isfinite(*value)) {
      result.exitCode = 2;
      result.message = std::string("deepcast: ") + name + " must be a finite number";
      return result;
    }
  }
  // The parser's range includes 0, so zero is turned away here.
  if (o.seconds && *o.seconds <= 0) {
    result.exitCode = 2;
    result.message = "deepcast: --seconds must be more than 0";
    return result;
  }
  if (o.windowSeconds && *o.windowSeconds <= 0) {
    result.exitCode = 2;
    result.message = "deepcast: --window-seconds must be more than 0";
    return result;
  }
  // RunProgram takes the window path first when this is set and passes none of these on, so they
  // would be silently ignored.
  if (o.windowSeconds && (o.headless || o.autoplay || o.seconds || !o.script.empty())) {
    result.exitCode = 2;
    result.message =
        "deepcast: --window-seconds opens the window; it cannot go with --headless, --autoplay, --seconds or --script";
    return result;
  }
  if (o.seconds && !o.autoplay && o.script.empty() && o.screenshot.empty()) {
    result.exitCode = 2;
    result.message = "deepcast: --seconds goes with --autoplay or --screenshot";
    return result;
  }
  // RunProgram picks the script before any bot run, so the bot would never play.
  if (!o.script.empty() && o.autoplay) {
    result.exitCode = 2;
    result.message = "deepcast: --script and --autoplay cannot be used together";
    return result;
  }
  // Only RunScriptFile writes the state.
  if (!o.dumpState.empty() && o.script.empty()) {
    result.exitCode = 2;
    result.message = "deepcast: --dump-state goes with --script";
    return result;
  }
  if (!o.summaryJson.empty() && !o.autoplay) {
    result.exitCode = 2;
    result.message = "deepcast: --summary-json goes with --autoplay";
    return result;
  }
  if (o.headless && !o.autoplay && o.script.empty() && o.screenshot.empty()) {
    result.exitCode = 2;
    result.message = "deepcast: --headless goes with --autoplay, --script or --screenshot (nothing would play)";
    return result;
  }
  // Comes after the checks, so --version beside a refused combination, such as --headless alone,
  // still ends with 2.
  if (o.version) {
    result.exitCode = 0;
    result.message = std::string("deepcast ") + Application::version();
  }
  return result;
}

}  // namespace deepcast
