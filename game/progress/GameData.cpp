#include "game/progress/GameData.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>

namespace deepcast {

namespace {

using Json = nlohmann::json;

bool ReadInt(const Json& value, int32_t& out) {
  if (value.is_number_unsigned()) {
    const auto v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (value.is_number_integer()) {
    const auto v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (!value.is_number_float()) return false;
  // 5e2 and 500.0 are the same whole number as 500.
  const double whole = value.get<double>();
  if (!std::isfinite(whole) || whole != std::trunc(whole)) return false;
  if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(whole);
  return true;
}

bool ReadFloat(const Json& value, float& out) {
  if (!value.is_number()) return false;
  // Any number is read as the float nearest to it: one beyond the float range (1e39) becomes the
  // largest float of its sign.
  const double d = value.get<double>();
  if (std::isnan(d)) return false;
  out = static_cast<float>(
      std::clamp(d, double{std::numeric_limits<float>::lowest()}, double{std::numeric_limits<float>::max()}));
  return true;
}

// -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, the whole of `token`.
bool IsJsonNumber(std::string_view token) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < token.size() && std::isdigit(static_cast<unsigned char>(token[i]))) ++i;
    return i > from;
  };
  if (i < token.size() && token[i] == '-') ++i;
  if (i < token.size() && token[i] == '0') {
    ++i;
  } else if (!digits()) {
    return false;
  }
  if (i < token.size() && token[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == token.size();
}

// The JSON reader refuses a number beyond what a double holds (1e400), yet it is a JSON number
// like any other. Outside strings, every such number is spelt as the largest double of its sign,
// which reads as the nearest float just the same (and as too large for a whole-number member).
// Anything that is not a well-formed number is left for the reader to refuse.
std::string WithHugeNumbersCapped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (inString) {
      out += c;
      if (c == '\\' && i + 1 < text.size()) out += text[++i];
      if (c == '"') inString = false;
      ++i;
      continue;
    }
    if (c == '"') inString = true;
    const bool digit = c >= '0' && c <= '9';
    if (!digit && c != '-') {
      out += c;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) || text[end] == '-' ||
                                 text[end] == '+' || text[end] == '.' || text[end] == 'e' || text[end] == 'E')) {
      ++end;
    }
    const std::string_view token = text.substr(i, end - i);
    const bool huge = IsJsonNumber(token) && std::isinf(std::strtod(std::string(token).c_str(), nullptr));
    out += huge ? (token.front() == '-' ? "-1.7976931348623157e308" : "1.7976931348623157e308") : std::string(token);
    i = end;
  }
  return out;
}

bool Fail(std::string* problem, std::string why) {
  if (problem) *problem = std::move(why);
  return false;
}

}  // namespace

std::string FloatToJson(float value) {
  // JSON has no NaN or infinity; the nearest number keeps the file readable.
  if (std::isnan(value)) value = 0.0f;
  if (std::isinf(value)) value = value > 0 ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
  std::string text = fmt::format("{}", value);
  if (text.find('.') != std::string::npos) return text;
  const size_t e = text.find('e');
  if (e == std::string::npos) return text + ".0";
  return text.insert(e, ".0");
}

std::string GameDataToJson(const GameData& data) {
  return fmt::format(R"({{"money":{},"needleUpgrade":{},"lineUpgrade":{},"reelUpgrade":{},"sound":{},"haptic":{}}})",
                     data.money, data.needleUpgrade, data.lineUpgrade, data.reelUpgrade, FloatToJson(data.sound),
                     FloatToJson(data.haptic));
}

std::optional<GameData> ParseGameData(std::string_view text, std::string* problem,
                                      std::vector<std::string>* unknownMembers) {
  const std::string capped = WithHugeNumbersCapped(text);
  const Json doc = Json::parse(capped.begin(), capped.end(), nullptr, false);
  if (doc.is_discarded()) {
    Fail(problem, "not JSON");
    return std::nullopt;
  }
  if (!doc.is_object()) {
    Fail(problem, "not a JSON object");
    return std::nullopt;
  }

  GameData data;
  struct IntMember {
    const char* name;
    int32_t* field;
  };
  for (const IntMember& m :
       {IntMember{"money", &data.money}, IntMember{"needleUpgrade", &data.needleUpgrade},
        IntMember{"lineUpgrade", &data.lineUpgrade}, IntMember{"reelUpgrade", &data.reelUpgrade}}) {
    const auto it = doc.find(m.name);
    if (it != doc.end() && !ReadInt(*it, *m.field)) {
      Fail(problem, fmt::format("\"{}\" is not a 32-bit whole number", m.name));
      return std::nullopt;
    }
  }
  struct FloatMember {
    const char* name;
    float* field;
  };
  for (const FloatMember& m : {FloatMember{"sound", &data.sound}, FloatMember{"haptic", &data.haptic}}) {
    const auto it = doc.find(m.name);
    if (it != doc.end() && !ReadFloat(*it, *m.field)) {
      Fail(problem, fmt::format("\"{}\" is not a number", m.name));
      return std::nullopt;
    }
  }
  if (unknownMembers) {
    unknownMembers->clear();
    for (const auto& [name, value] : doc.items()) {
      if (name != "money" && name != "needleUpgrade" && name != "lineUpgrade" && name != "reelUpgrade" &&
          name != "sound" && name != "haptic") {
        unknownMembers->push_back(name);
      }
    }
  }
  return data;
}

}  // namespace deepcast
