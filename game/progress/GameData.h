#pragma once
// The save record: the money, the three upgrade levels and the two switches of the settings
// panel. Stored as one JSON object with no whitespace, members in this order, e.g.
// {"money":0,"needleUpgrade":0,"lineUpgrade":0,"reelUpgrade":0,"sound":1.0,"haptic":1.0}
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace deepcast {

struct GameData {
  int32_t money = 0;
  int32_t needleUpgrade = 0;  // hook-capacity level
  int32_t lineUpgrade = 0;    // line-length level
  int32_t reelUpgrade = 0;    // steering-speed level
  float sound = 1.0f;         // the sound slider's value
  float haptic = 1.0f;        // the haptic slider's value
};

// The record as the save file holds it. The switches always carry a fractional part (1 is
// "1.0") and enough digits to read back the same float.
std::string GameDataToJson(const GameData& data);

// Reads a save file's text. Members that are missing keep the new-record values and unknown
// members are ignored (their names go to *unknownMembers: a newer build wrote them); any JSON
// number form is accepted, but an integer member must hold a whole number that fits 32 bits; a
// switch takes the float nearest to its number, however large.
// Anything else (not JSON, not an object, a member of the wrong type) gives nothing, with the
// reason in *problem.
std::optional<GameData> ParseGameData(std::string_view text, std::string* problem = nullptr,
                                      std::vector<std::string>* unknownMembers = nullptr);

// The shortest text that reads back as `value`, always with a fractional part.
std::string FloatToJson(float value);

}  // namespace deepcast
