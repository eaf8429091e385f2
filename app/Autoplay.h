#pragma once
// A headless game played by the bot for a number of game-scene seconds, with the summary of
// what happened. The same settings (seed included) give the same summary, wall time aside.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace deepcast {

class PlayRecord;

// NOLINTNEXTLINE(bugprone-exception-escape): json's moves do not throw; the check cannot see it.
struct AutoplayOutcome {
  bool ok = false;
  std::string error;               // one line, when not ok
  nlohmann::ordered_json summary;  // the scripting format
  double simulatedSeconds = 0;
  double wallSeconds = 0;
  bool stopped = false;  // a stop signal ended the run early (the game saved all the same)
};

// `lastFrame`, when given, runs before the final frame (the screenshot sets its target there).
// `watch`, when given, looks at the game once before the first frame and after every frame.
AutoplayOutcome RunAutoplay(const SessionSettings& settings, double seconds, bool withBot = true,
                            const std::function<void(GameSession&)>& lastFrame = {},
                            const std::function<void(const GameSession&)>& watch = {});

// The short summary a person reads, one line.
std::string HumanSummary(const nlohmann::ordered_json& summary);

}  // namespace deepcast
