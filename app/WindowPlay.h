#pragma once
// The game in a desktop window, played by a person (or watched while the bot plays): real time at
// the display's pace, the mouse and touches as the pointer, the keys, sound. Escape or closing the window pauses the
// game (which saves) and ends the run.
#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace deepcast {

struct WindowPlaySettings {
  std::optional<double> seconds;  // close by itself after this much real time
  std::string screenshot;         // with `seconds`: the last frame, as shown, saved here
  // Watch mode: the bot plays in the window, one 1/60 s frame at a time at real speed (so it
  // plays exactly as it does headless), and `summary` receives what it did when the run ends.
  bool autoplay = false;
  std::optional<double> gameSeconds;  // with `autoplay`: close after this much game-scene time
  nlohmann::ordered_json* summary = nullptr;
};

// Why no window can be shown here ("" when one may be): no DISPLAY or WAYLAND_DISPLAY, or a video
// driver that shows nothing (SDL_VIDEODRIVER=dummy).
std::string NoDisplayReason();

// A frame never stands for more than this much time, so a stall (a dragged window, a slow load)
// does not make the hook jump.
constexpr double kMaxWindowFrameSeconds = 0.1;

// -1 when the window could not open (the caller falls back, `why` says why); else the exit code.
int RunWindow(const SessionSettings& settings, const WindowPlaySettings& play, std::ostream& out, std::ostream& err,
              std::string* why);

}  // namespace deepcast
