#include "app/Program.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/Autoplay.h"
#include "app/GameSession.h"
#include "app/Script.h"
#include "app/ScriptRunner.h"
#include "app/StateDump.h"
#include "app/WindowPlay.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/OffscreenTarget.h"

namespace deepcast {
namespace {

// The seed when neither the command line nor the script names one, so every headless run repeats.
constexpr uint32_t kDefaultSeed = 1;

SessionSettings SettingsFrom(const Options& o) {
  SessionSettings s;
  s.dataDirectory = o.dataDir;
  s.seed = o.seed.value_or(kDefaultSeed);
  if (o.adFill) s.adFill = *o.adFill;
  if (o.adLatency) s.adLatency = *o.adLatency;
  s.headless = true;
  s.drawn = !o.screenshot.empty();
  s.screenWidth = o.screenWidth;
  s.screenHeight = o.screenHeight;
  return s;
}

int RunScriptFile(const Options& o, std::ostream& out, std::ostream& err) {
  std::optional<std::string> text = Files::ReadAllText(o.script);
  if (!text) {
    err << "deepcast: cannot read the script " << o.script << "\n";
    return 2;
  }
  ScriptError problem;
  std::optional<Script> script = ParseScript(*text, &problem);
  if (!script) {
    err << "deepcast: " << o.script << ": " << problem.Text() << "\n";
    return 2;
  }
  SessionSettings settings = SettingsFrom(o);
  // The command line's seed wins over the script's, so one script can be replayed with others.
  if (!o.seed && script->seed) settings.seed = *script->seed;

  GameSession session;
  std::string error;
  if (!session.Start(settings, &error) || !session.RunUntilGameScene(&error)) {
    err << "deepcast: " << error << "\n";
    return 1;
  }
  std::shared_ptr<OffscreenTarget> picture;
  if (!o.screenshot.empty()) {
    picture = std::make_shared<OffscreenTarget>(o.screenWidth, o.screenHeight);
    if (!picture->valid()) {
      err << "deepcast: offscreen drawing is not available on this machine\n";
      return 2;
    }
    session.engine().System<DrawSystem>().SetTarget(picture);
  }
  ScriptRunner runner(session, *script, [&err](const std::string& note) { err << "deepcast: " << note << "\n"; });
  bool ok = runner.Run();
  session.End();
  if (picture) {
    if (picture->SavePng(o.screenshot)) {
      out << "deepcast: the last frame saved to " << o.screenshot << "\n";
    } else {
      err << "deepcast: cannot save the screenshot to " << o.screenshot << "\n";
      ok = false;
    }
  }
  if (!o.dumpState.empty()) {
    if (WriteState(CaptureState(session), o.dumpState, &error)) {
      out << "deepcast: state at " << session.lastFrameTime() << " s written to " << o.dumpState << "\n";
    } else {
      err << "deepcast: " << error << "\n";
      ok = false;
    }
  }
  return ok ? 0 : 2;
}

// Prints the bot's summary and writes it where --summary-json asks; false when it cannot be written.
bool ReportSummary(const Options& o, const nlohmann::ordered_json& summary, std::ostream& out, std::ostream& err) {
  out << HumanSummary(summary) << "\n";
  if (o.summaryJson.empty()) return true;
  std::string why;
  if (!Files::WriteOutput(o.summaryJson, summary.dump() + "\n", &why)) {
    err << "deepcast: cannot write the summary to " << o.summaryJson << ": " << why << "\n";
    return false;
  }
  return true;
}

int RunAutoplayMode(const Options& o, double seconds, std::ostream& out, std::ostream& err) {
  AutoplayOutcome outcome = RunAutoplay(SettingsFrom(o), seconds);
  if (!outcome.ok) {
    err << "deepcast: " << outcome.error << "\n";
    return 1;
  }
  return ReportSummary(o, outcome.summary, out, err) ? 0 : 2;
}

int RunScreenshot(const Options& o, std::ostream& out, std::ostream& err) {
  const double seconds = o.seconds.value_or(o.autoplay ? kDefaultScreenshotSeconds : kDefaultStillSeconds);
  auto target = std::make_shared<OffscreenTarget>(o.screenWidth, o.screenHeight);
  if (!target->valid()) {
    err << "deepcast: offscreen drawing is not available on this machine\n";
    return 2;
  }
  // Only the last frame is drawn: the picture is all that is kept, and drawing is the slow part.
  AutoplayOutcome outcome = RunAutoplay(SettingsFrom(o), seconds, o.autoplay, [target](GameSession& session) {
    session.engine().System<DrawSystem>().SetTarget(target);
  });
  if (!outcome.ok) {
    err << "deepcast: " << outcome.error << "\n";
    return 1;
  }
  if (outcome.stopped) {
    // Stopped before the frame that is drawn: there is no picture to keep.
    err << "deepcast: stopped at " << outcome.simulatedSeconds << " s, before the frame of the screenshot\n";
    return 2;
  }
  if (!target->SavePng(o.screenshot)) {
    err << "deepcast: cannot save the screenshot to " << o.screenshot << "\n";
    return 2;
  }
  out << "deepcast: the frame at " << outcome.simulatedSeconds << " s saved to " << o.screenshot << " ("
      << target->width() << " x " << target->height() << ")\n";
  if (o.autoplay && !ReportSummary(o, outcome.summary, out, err)) return 2;
  return 0;
}

}  // namespace

int RunProgram(const Options& options) { return RunProgram(options, std::cout, std::cerr); }

int RunProgram(const Options& o, std::ostream& out, std::ostream& err) {
  if (!o.dataDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (ec || !std::filesystem::is_directory(o.dataDir)) {
      err << "deepcast: --data-dir " << o.dataDir << " cannot be used as a directory" << (ec ? ": " + ec.message() : "")
          << "\n";
      return 2;
    }
  }
  // One copy of the game per data directory; a second would overwrite the first's progress.
  Application::SetDataDirectory(o.dataDir);
  if (std::string why; !Application::LockDataDirectory(&why)) {
    err << "deepcast: " << why << "\n";
    // The window shows it too: a player who started the game from a menu sees no terminal.
    const bool window = !o.headless && o.script.empty() && o.screenshot.empty();
    if (window) Application::ShowErrorBox(why);
    return 2;
  }
  struct Unlock {
    ~Unlock() { Application::UnlockDataDirectory(); }
  } unlock;
  if (o.windowSeconds) {
    std::string why;
    WindowPlaySettings play;
    play.seconds = o.windowSeconds;
    play.screenshot = o.screenshot;
    const int code = RunWindow(SettingsFrom(o), play, out, err, &why);
    if (code < 0) err << "deepcast: cannot open the window: " << why << "\n";
    return code < 0 ? 1 : code;
  }
  if (!o.script.empty()) return RunScriptFile(o, out, err);
  if (!o.screenshot.empty()) return RunScreenshot(o, out, err);
  if (o.headless) return RunAutoplayMode(o, o.seconds.value_or(kDefaultAutoplaySeconds), out, err);
  // The window: a person plays, or with --autoplay the bot plays in it at real speed (watch mode).
  std::string why;
  nlohmann::ordered_json watched;
  WindowPlaySettings play;
  if (o.autoplay) {
    play.autoplay = true;
    play.gameSeconds = o.seconds;
    play.summary = &watched;
  }
  const int code = RunWindow(SettingsFrom(o), play, out, err, &why);
  if (code == 0 && o.autoplay) return ReportSummary(o, watched, out, err) ? 0 : 2;
  if (code >= 0) return code;
  const double seconds = o.seconds.value_or(kDefaultAutoplaySeconds);
  err << "deepcast: " << why << "; playing headless with the bot for " << seconds << " s\n";
  return RunAutoplayMode(o, seconds, out, err);
}

}  // namespace deepcast
