#pragma once
// Scripted input: one command per line, replayed against the real game at
// game-scene times. Parsing checks the whole script before anything runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deepcast {

struct ScriptCommand {
  enum class Kind { Down, Move, Up, Tap, Click, Key, Pause, Resume, FocusLost, FocusGained, Dump, Quit };
  Kind kind;
  double time = 0;
  int line = 0;
  // A canvas point (1080 × 1920, origin top left, y down) or an interface object's name.
  bool hasPoint = false;
  float x = 0, y = 0;
  std::string name;  // object name, or the dump file
  int digit = 0;
};

struct Script {
  std::optional<unsigned> seed;
  std::vector<ScriptCommand> commands;
  double EndTime() const;  // the last command's time
  bool endsWithQuit() const;
};

struct ScriptError {
  int line = 0;
  std::string message;
  std::string Text() const;  // "script line 3: …"
};

// Parses a whole script text. On error returns nothing and fills `error`.
std::optional<Script> ParseScript(std::string_view text, ScriptError* error);

}  // namespace deepcast
