#pragma once
// What a player (or a test) can observe of the running game, as one JSON object: the round's
// flags, the wallet, the rod and hook, the cameras, the upgrades, the challenge, the labels and
// named objects of the interface, the preferences, the sea, the ads and the save file. Read
// from the managers' instance slots; nothing here changes the game.
#include <cstdint>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameSession.h"

namespace deepcast {

// The state now; `time` is the game-scene time to report.
nlohmann::ordered_json CaptureState(double time, const AdCounts& ads);
nlohmann::ordered_json CaptureState(const GameSession& session);

// Writes the state as indented JSON; false with a one-line message when the file cannot be written.
bool WriteState(const nlohmann::ordered_json& state, const std::filesystem::path& file, std::string* error);

// A fingerprint of a state for the determinism test: the same run gives the same value on any
// machine. The user id (made from the device and the clock) is left out, and numbers are
// rounded to a thousandth so that only a real change of behaviour moves it.
uint64_t StateHash(const nlohmann::ordered_json& state);
std::string StateHashText(const nlohmann::ordered_json& state);  // 16 hex digits

}  // namespace deepcast
