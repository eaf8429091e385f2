#pragma once
// Replays a parsed script against a running game: each command becomes real input (pointer
// events in screen pixels, digit keys, pause and focus) in the frame of its game-scene time.
//
// Frame k has game-scene time k/60; a command at time T falls in the first frame at or after T.
// In each frame the due commands queue their input first, then the frame runs, then the due
// dumps are written, so a dump shows the state after the frame of its time. The run ends one
// frame after the last command's frame, or after the frame of `quit`.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/GameSession.h"
#include "app/Script.h"
#include "engine/math/Vector2.h"

namespace deepcast {

class ScriptRunner {
 public:
  // Where a note about a command that could not be carried out goes (one line each).
  using Note = std::function<void(const std::string&)>;

  ScriptRunner(GameSession& session, const Script& script, Note note);

  // Runs the whole script on a session already in the game scene. False when a dump could not
  // be written (the messages went to the note).
  bool Run();

  static long long FrameOf(double time);

 private:
  struct Pending {
    long long frame;
    enum class Kind { PointerUp, KeyUp } kind;
    int digit = 0;
  };
  void Apply(const ScriptCommand& command, long long frame);
  void ApplyPending(long long frame);
  bool PointFor(const ScriptCommand& command, Vector2& screen);
  void Down(Vector2 screen);
  void Up();

  GameSession& session_;
  const Script& script_;
  Note note_;
  std::vector<Pending> pending_;
  Vector2 pointer_;
  bool pointerDown_ = false;
  bool ok_ = true;
};

}  // namespace deepcast
