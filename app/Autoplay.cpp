/*
 * Runs one game session from start to end and condenses it into an outcome and a line of text. The
 * session must start and reach the game scene first; then each pass lets the bot act, steps one
 * frame and shows the new state to the play record and the watcher. The record's summary becomes
 * the JSON that the one-line text is later built from.
 */
#include "app/Autoplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

#include "app/Bot.h"
#include "app/PlayRecord.h"
#include "app/StopSignals.h"

namespace deepcast {

AutoplayOutcome RunAutoplay(const SessionSettings& settings, double seconds, bool withBot,
                            const std::function<void(GameSession&)>& lastFrame,
                            const std::function<void(const GameSession&)>& watch) {
  AutoplayOutcome outcome;
  const auto began = std::chrono::steady_clock::now();
  GameSession session;
  if (!session.Start(settings, &outcome.error) || !session.RunUntilGameScene(&outcome.error)) return outcome;

  Bot bot;
  PlayRecord record;
  // Rounded to whole frames and never below one, so a tiny length still plays a frame: 0.001 s at
  // 60 frames a second rounds to 0 and is raised to 1.
  const long long frames = std::max(1LL, std::llround(seconds * GameSession::kFramesPerSecond));
  if (watch) watch(session);
  long long played = 0;
  for (; played < frames && !StopSignal(); ++played) {
    if (withBot) bot.BeforeFrame(session);
    // Comes after the bot, so the callback finds what the bot has already done for that frame; a
    // run stopped early never gets here.
    if (played + 1 == frames && lastFrame) lastFrame(session);
    session.Frame();
    record.Observe(session);
    if (watch) watch(session);
  }
  session.End();
  outcome.stopped = played < frames;
  outcome.simulatedSeconds = static_cast<double>(played) / GameSession::kFramesPerSecond;
  outcome.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  outcome.summary = record.Summary(outcome.simulatedSeconds, outcome.wallSeconds);
  outcome.ok = true;
  return outcome;
}

std::string HumanSummary(const nlohmann::ordered_json& s) {
  const auto& up = s["upgradesBought"];
  const int upgrades = up["line"].get<int>() + up["count"].get<int>() + up["speed"].get<int>();
  const double simulated = s["simulatedSeconds"].get<double>();
  // A summary without wallSeconds reads as 0, which drops the speed part instead of dividing by
  // zero.
  const double wall = s.value("wallSeconds", 0.0);
  std::string speed = wall > 0 ? fmt::format(", {:.0f}x real time", simulated / wall) : "";
  return fmt::format(
      "Played {:.0f} s in {:.1f} s{}: {} fish in {} rounds, earned {}, spent {} on {} upgrades "
      "(line {}, count {}, speed {}), {} stages cleared, {} interstitials, {} rewarded",
      simulated, wall, speed, s["fishCaught"].get<int>(), s["rounds"].get<int>(), s["moneyEarned"].get<long long>(),
      s["moneySpent"].get<long long>(), upgrades, up["line"].get<int>(), up["count"].get<int>(), up["speed"].get<int>(),
      s["stagesCleared"].get<int>(), s["interstitialsShown"].get<int>(), s["rewardedShown"].get<int>());
}

}  // namespace deepcast
