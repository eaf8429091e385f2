#include "app/WindowPlay.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <thread>

#include <fmt/format.h>

#include "app/Bot.h"
#include "app/PlayRecord.h"
#include "app/StopSignals.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/WindowTarget.h"
#include "game/audio/GameSounds.h"

namespace deepcast {
namespace {

using Clock = std::chrono::steady_clock;

// Above this the display's refresh is too fast to be worth drawing for; without vsync (a
// software renderer) the loop also waits for the frame rate the game asks.
constexpr int kFastestFramesPerSecond = 240;

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

std::string NoDisplayReason() {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver && (std::string(driver) == "dummy" || std::string(driver) == "offscreen")) {
    return fmt::format("SDL_VIDEODRIVER={} shows nothing", driver);
  }
  if (!Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return "";
}

int RunWindow(const SessionSettings& settings, const WindowPlaySettings& play, std::ostream& out, std::ostream& err,
              std::string* why) {
  if (std::string reason = NoDisplayReason(); !reason.empty()) {
    if (why) *why = reason;
    return -1;
  }
  // The window first: when it cannot open, nothing of the game has started and the caller falls back.
  auto window = std::make_shared<WindowTarget>(settings.screenWidth, settings.screenHeight);
  if (!window->valid()) {
    if (why) *why = "the window could not open";
    return -1;
  }
  SessionSettings windowed = settings;
  windowed.headless = false;
  GameSession session;
  std::string error;
  if (!session.Start(windowed, &error)) {
    err << "deepcast: " << error << "\n";
    return 1;
  }
  Engine& engine = session.engine();
  engine.System<DrawSystem>().SetTarget(window);
  if (engine.System<AudioSystem>().OpenDevice()) {
    // Heard from the game scene on: rendered meanwhile, while the splash shows.
    GameSounds::RenderAhead();
  } else {
    err << "deepcast: no sound device; playing silent\n";
  }
  window->onFocusChanged = [&engine](bool focused) { engine.SetApplicationFocus(focused); };

  Bot bot;
  PlayRecord record;
  const long long watchFrames =
      play.gameSeconds ? std::max(1LL, std::llround(*play.gameSeconds * GameSession::kFramesPerSecond)) : -1;
  const Clock::time_point began = Clock::now();
  Clock::time_point last = began;
  bool capturing = false;
  for (;;) {
    const Clock::time_point frameStart = Clock::now();
    const double dt = std::clamp(std::chrono::duration<double>(frameStart - last).count(), 0.0, kMaxWindowFrameSeconds);
    last = frameStart;
    window->PumpEvents();
    // The frame that sees the Escape key (or the close) still runs, then the game pauses and stops.
    const bool quitting = Application::quitRequested() || StopSignal();
    const bool timeUp =
        (play.seconds && Since(began) >= *play.seconds) || (watchFrames > 0 && session.gameFrames() + 1 >= watchFrames);
    if (timeUp && !play.screenshot.empty()) {
      window->CaptureNextFrame(play.screenshot);
      capturing = true;
    }
    if (play.autoplay) {
      // The bot counts in frames of 1/60 s, so watch mode steps exactly those and paces them.
      const bool playing = session.gameSceneActive();
      if (playing) bot.BeforeFrame(session);
      session.Frame();
      if (playing) record.Observe(session);
    } else {
      session.Frame(static_cast<float>(dt));
    }
    if (quitting || timeUp) break;

    const int rate = play.autoplay ? GameSession::kFramesPerSecond : Application::targetFrameRate();
    const double period = 1.0 / (rate > 0 ? std::min(rate, kFastestFramesPerSecond) : kFastestFramesPerSecond);
    const double spare = period - Since(frameStart);
    if (spare > 0.001) std::this_thread::sleep_for(std::chrono::duration<double>(spare));
  }
  // The pause step saves the game, as when a phone sends it to the background.
  engine.SetApplicationPaused(true);
  session.End();
  const double ran = Since(began);
  out << fmt::format("deepcast: the window closed after {:.1f} s\n", ran);
  if (play.autoplay && play.summary) {
    *play.summary = record.Summary(static_cast<double>(session.gameFrames()) / GameSession::kFramesPerSecond, ran);
  }
  if (capturing) {
    if (!window->lastCaptureSaved()) {
      err << "deepcast: cannot save the screenshot to " << play.screenshot << "\n";
      return 2;
    }
    out << "deepcast: the window's last frame saved to " << play.screenshot << " (" << window->width() << " x "
        << window->height() << ")\n";
  }
  return 0;
}

}  // namespace deepcast
