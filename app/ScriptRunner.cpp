/*
 * Plays a parsed script into the running game, one frame at a time. Run hands the due commands to
 * Apply, lets the session run the frame, then writes dumps and looks for quit. A tap, click or key
 * leaves its release in pending_, which ApplyPending delivers at the start of the next frame. A
 * command whose target is not found is noted and skipped; a failed dump also makes Run return
 * false, but neither stops the run.
 */
#include "app/ScriptRunner.h"

#include <cmath>

#include "app/GameView.h"
#include "app/StateDump.h"
#include "app/StopSignals.h"
#include "engine/core/Engine.h"
#include "engine/platform/Input.h"

namespace deepcast {
namespace {
// Times are written in decimals; 1/60 steps are not, so a little slack keeps "at 0.5" on frame 30.
constexpr double kTimeSlack = 1e-6;

// Relies on the digit key codes following Alpha0 in order, without gaps.
KeyCode DigitKey(int digit) { return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + digit); }

std::string LinePrefix(const ScriptCommand& c) { return "script line " + std::to_string(c.line) + ": "; }
}  // namespace

ScriptRunner::ScriptRunner(GameSession& session, const Script& script, Note note)
    : session_(session), script_(script), note_(std::move(note)) {}

// 0.5 s gives 30 less the slack, rounded up to 30; 0.51 s gives about 30.6, rounded up to 31.
// Without the slack, a product a hair above 30 would land on frame 31.
long long ScriptRunner::FrameOf(double time) {
  return static_cast<long long>(std::ceil(time * GameSession::kFramesPerSecond - kTimeSlack));
}

// A name is looked up when the command is due, so the point is where the object is then. On false,
// screen is left as it was.
bool ScriptRunner::PointFor(const ScriptCommand& command, Vector2& screen) {
  if (command.hasPoint) {
    screen = GameView::ToScreen(Vector2(command.x, command.y));
    return true;
  }
  std::optional<Vector2> centre = GameView::CanvasCentre(command.name);
  if (!centre) {
    note_(LinePrefix(command) + "there is no interface object named " + command.name + "; the command is skipped");
    return false;
  }
  screen = GameView::ToScreen(*centre);
  return true;
}

void ScriptRunner::Down(Vector2 screen) {
  pointer_ = screen;
  pointerDown_ = true;
  Input::QueuePointer({PointerEvent::Type::Down, screen, 0});
}

// The release uses the place of the last press or move, so a drag ends where it was moved to.
void ScriptRunner::Up() {
  pointerDown_ = false;
  Input::QueuePointer({PointerEvent::Type::Up, pointer_, 0});
}

void ScriptRunner::Apply(const ScriptCommand& c, long long frame) {
  using K = ScriptCommand::Kind;
  Vector2 screen;
  switch (c.kind) {
    case K::Down:
      if (PointFor(c, screen)) Down(screen);
      break;
    case K::Move:
      if (PointFor(c, screen)) {
        pointer_ = screen;
        Input::QueuePointer({PointerEvent::Type::Move, screen, 0});
      }
      break;
    case K::Up: Up(); break;
    case K::Tap:
    case K::Click:
      if (PointFor(c, screen)) {
        Down(screen);
        pending_.push_back({frame + 1, Pending::Kind::PointerUp});
      }
      break;
    case K::Key:
      Input::QueueKeyDown(DigitKey(c.digit));
      pending_.push_back({frame + 1, Pending::Kind::KeyUp, c.digit});
      break;
    case K::Pause: session_.engine().SetApplicationPaused(true); break;
    case K::Resume: session_.engine().SetApplicationPaused(false); break;
    case K::FocusLost: session_.engine().SetApplicationFocus(false); break;
    case K::FocusGained: session_.engine().SetApplicationFocus(true); break;
    case K::Dump:
    case K::Quit: break;  // after the frame
  }
}

void ScriptRunner::ApplyPending(long long frame) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->frame != frame) {
      ++it;
      continue;
    }
    if (it->kind == Pending::Kind::PointerUp) {
      Up();
    } else {
      Input::QueueKeyUp(DigitKey(it->digit));
    }
    it = pending_.erase(it);
  }
}

bool ScriptRunner::Run() {
  const auto& commands = script_.commands;
  // The extra frame lets a tap, click or key in the last command's frame get its release, which
  // waits for frame + 1.
  const long long lastFrame = commands.empty() ? 0 : FrameOf(commands.back().time) + 1;
  size_t next = 0;
  bool quit = false;
  for (long long frame = session_.gameFrames(); frame <= lastFrame && !quit && !StopSignal(); ++frame) {
    // Old releases go before new presses: a tap of frame 30 is let up in frame 31 before a tap due
    // in 31 goes down.
    ApplyPending(frame);
    const size_t first = next;
    while (next < commands.size() && FrameOf(commands[next].time) <= frame) Apply(commands[next++], frame);
    session_.Frame();
    for (size_t i = first; i < next; ++i) {
      const ScriptCommand& c = commands[i];
      if (c.kind == ScriptCommand::Kind::Dump) {
        std::string error;
        if (!WriteState(CaptureState(session_), c.name, &error)) {
          note_(LinePrefix(c) + error);
          ok_ = false;
        }
      } else if (c.kind == ScriptCommand::Kind::Quit) {
        quit = true;
        // Dumps that follow quit in the same frame are not written.
        break;
      }
    }
  }
  return ok_;
}

}  // namespace deepcast
