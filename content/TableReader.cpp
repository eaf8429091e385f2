/*
 * Turns JSON text into checked values, throwing a TableError that names the file, the entry and
 * the field at the first problem. ParseTable yields the root, RequireObject checks its shape, and
 * an Entry wraps one object whose typed getters look up a field, test its type and range, and only
 * then convert it. Getters with a fallback use it only for an absent key: a key that is present
 * but wrong, null included, still fails.
 */
#include "content/TableReader.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cmath>

namespace deepcast::tables {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

const char* TypeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a true/false value";
    case Json::value_t::string: return "text";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    case Json::value_t::number_float: return "a fractional number";
    default: return "a number";
  }
}

}  // namespace

Json ParseTable(const std::string& file, const std::string& text) {
  // Brackets are counted outside strings only; the parser checks everything else.
  int depth = 0;
  // Brackets inside text are not nesting, so a name such as "[x]" must not add to the depth.
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Exactly kMaxNesting levels pass; one more is refused before any tree is built from the
      // text.
      if (++depth > kMaxNesting) {
        throw TableError(fmt::format("{}: the file nests deeper than {} levels", file, kMaxNesting));
      }
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  // The false turns off the parser's own exceptions, so a syntax error comes back as a discarded
  // value and is reported as a TableError like the rest.
  Json root = Json::parse(text, nullptr, false);
  if (root.is_discarded()) throw TableError(fmt::format("{}: the file is not valid JSON", file));
  return root;
}

std::string Describe(const Json& value) {
  std::string text = value.dump();
  // 37 characters plus the three dots keep the excerpt at 40.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return fmt::format("{} {}", TypeName(value), text);
}

Entry::Entry(std::string file, std::string label, const Json& value)
    : file_(std::move(file)), label_(std::move(label)), value_(value) {
  if (!value_.is_object()) Fail(fmt::format("must be an object, not {}", Describe(value_)));
}

// Always throws. The getters rely on that: they carry on after a failed test as if the value were
// good.
void Entry::Fail(const std::string& problem) const {
  throw TableError(fmt::format("{}: {}: {}", file_, label_, problem));
}

bool Entry::Has(const char* key) const { return value_.contains(key); }

// Returns a reference into the entry's JSON, not a copy, so it must not outlive that JSON.
const Json& Entry::Field(const char* key) const {
  auto it = value_.find(key);
  if (it == value_.end()) Fail(fmt::format("\"{}\" is missing", key));
  return *it;
}

int Entry::Int(const char* key, int lo, int hi) const {
  const Json& v = Field(key);
  if (!v.is_number()) Fail(fmt::format("\"{}\" must be a whole number, not {}", key, Describe(v)));
  // Read as a double so that 5.0 is accepted as 5 while 5.5 is refused. A huge value such as 3e10
  // is still intact for the range test, which must come before the cast because converting an
  // out-of-range double to int is undefined.
  const double d = v.get<double>();
  if (!std::isfinite(d) || d != std::floor(d))
    Fail(fmt::format("\"{}\" must be a whole number, not {}", key, Describe(v)));
  if (d < lo || d > hi) {
    // A zero lower bound gets a plainer message: with a range of 0 to 10, -3 "must not be
    // negative", while 11 "must lie between 0 and 10".
    if (lo == 0 && d < 0) Fail(fmt::format("\"{}\" must not be negative (got {})", key, Describe(v)));
    Fail(fmt::format("\"{}\" must lie between {} and {} (got {})", key, lo, hi, Describe(v)));
  }
  return static_cast<int>(d);
}

// The fallback is returned as it stands, without a range test.
int Entry::Int(const char* key, int lo, int hi, int fallback) const { return Has(key) ? Int(key, lo, hi) : fallback; }

float Entry::Float(const char* key, float lo, float hi) const {
  const Json& v = Field(key);
  if (!v.is_number()) Fail(fmt::format("\"{}\" must be a number, not {}", key, Describe(v)));
  const double d = v.get<double>();
  if (!std::isfinite(d) || d < lo || d > hi) {
    if (lo == 0 && d < 0) Fail(fmt::format("\"{}\" must not be negative (got {})", key, Describe(v)));
    Fail(fmt::format("\"{}\" must lie between {} and {} (got {})", key, lo, hi, Describe(v)));
  }
  // The bounds are floats themselves, so rounding to float cannot carry an accepted value past
  // them.
  return static_cast<float>(d);
}

float Entry::Float(const char* key, float lo, float hi, float fallback) const {
  return Has(key) ? Float(key, lo, hi) : fallback;
}

bool Entry::Bool(const char* key, bool fallback) const {
  if (!Has(key)) return fallback;
  const Json& v = Field(key);
  if (!v.is_boolean()) Fail(fmt::format("\"{}\" must be true or false, not {}", key, Describe(v)));
  return v.get<bool>();
}

std::string Entry::Text(const char* key) const {
  const Json& v = Field(key);
  if (!v.is_string()) Fail(fmt::format("\"{}\" must be text, not {}", key, Describe(v)));
  std::string s = v.get<std::string>();
  if (s.size() > 200) Fail(fmt::format("\"{}\" is longer than 200 characters", key));
  // Unsigned matters here: where char is signed, the bytes of accented UTF-8 letters would be
  // negative and be taken for control characters. Tabs and line breaks are refused too.
  for (unsigned char c : s) {
    if (c < 0x20) Fail(fmt::format("\"{}\" holds a control character", key));
  }
  return s;
}

std::string Entry::Text(const char* key, const std::string& fallback) const { return Has(key) ? Text(key) : fallback; }

Color Entry::Rgb(const char* key) const {
  const std::string s = Text(key);
  int digits[6];
  bool ok = s.size() == 7 && s[0] == '#';
  // The loop runs only when the length is right and stops at the first bad digit, so it never
  // reads past the text.
  for (int i = 0; ok && i < 6; ++i) ok = (digits[i] = HexDigit(s[static_cast<size_t>(i) + 1])) >= 0;
  if (!ok) Fail(fmt::format("\"{}\" must be a colour written #rrggbb, not \"{}\"", key, s));
  // Joins two hex digits into one channel. For #ff8000 the digits are 15, 15, 8, 0, 0, 0, which
  // gives 255/255 = 1, 128/255 = about 0.5, and 0.
  auto channel = [&](int i) { return static_cast<float>(digits[i] * 16 + digits[i + 1]) / 255.0f; };
  return Color(channel(0), channel(2), channel(4), 1.0f);
}

Color Entry::Rgb(const char* key, const Color& fallback) const { return Has(key) ? Rgb(key) : fallback; }

// Takes the item and its description separately, so points inside a list can be checked and named
// as well as whole fields.
Vector2 PointValue(const Entry& where, const std::string& what, const Json& item) {
  if (!item.is_array() || item.size() != 2 || !item[0].is_number() || !item[1].is_number()) {
    where.Fail(fmt::format("{} must be a point [x, y], not {}", what, Describe(item)));
  }
  const double x = item[0].get<double>(), y = item[1].get<double>();
  if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1000 || std::abs(y) > 1000) {
    where.Fail(fmt::format("{} lies outside the world ({})", what, Describe(item)));
  }
  return Vector2(static_cast<float>(x), static_cast<float>(y));
}

Vector2 Entry::Point(const char* key) const { return PointValue(*this, fmt::format("\"{}\"", key), Field(key)); }

Vector3 Entry::Triple(const char* key, float lo, float hi) const {
  const Json& v = Field(key);
  if (!v.is_array() || v.size() != 3)
    Fail(fmt::format("\"{}\" must be a list of three numbers, not {}", key, Describe(v)));
  float out[3];
  for (size_t i = 0; i < 3; ++i) {
    // A non-number becomes NAN, so the one test below rejects wrong types and out-of-range values
    // alike.
    const double d = v[i].is_number() ? v[i].get<double>() : NAN;
    if (!std::isfinite(d) || d < lo || d > hi) {
      Fail(fmt::format("\"{}\" must hold three numbers between {} and {} (got {})", key, lo, hi, Describe(v)));
    }
    out[i] = static_cast<float>(d);
  }
  return Vector3(out[0], out[1], out[2]);
}

// The result is the position in `names`, so the caller's list must be in the order of the numbers
// it stands for. Matching is exact, including case.
int Entry::Choice(const char* key, const std::vector<std::string>& names, int fallback) const {
  if (!Has(key)) return fallback;
  const std::string s = Text(key);
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == s) return static_cast<int>(i);
  }
  Fail(fmt::format("\"{}\" must be one of {}, not \"{}\"", key, fmt::join(names, ", "), s));
}

const Json& Entry::Array(const char* key, size_t maxCount, bool optional) const {
  // Static because a reference to it is returned and must outlive the call.
  static const Json kEmpty = Json::array();
  if (optional && !Has(key)) return kEmpty;
  const Json& v = Field(key);
  if (!v.is_array()) Fail(fmt::format("\"{}\" must be a list, not {}", key, Describe(v)));
  if (v.size() > maxCount)
    Fail(fmt::format("\"{}\" holds {} items, more than the {} allowed", key, v.size(), maxCount));
  return v;
}

// The key is added to the label, so an entry labelled fish 3 reports faults in its "size" object
// as fish 3 "size".
Entry Entry::Object(const char* key) const { return Entry(file_, fmt::format("{} \"{}\"", label_, key), Field(key)); }

// Hands back the same root it was given, so the caller must keep that root alive.
const Json& RequireObject(const std::string& file, const Json& root) {
  if (!root.is_object())
    throw TableError(fmt::format("{}: the file must hold one JSON object, not {}", file, Describe(root)));
  return root;
}

}  // namespace deepcast::tables
