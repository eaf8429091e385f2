#pragma once
// Read by: ContentTables.cpp only.
//
// Reads one entry of a content table (a JSON object) field by field, checking each value on the
// way. The first value that does not fit ends the whole load with a TableError that already
// reads as the one line the player or the author sees: "file: entry: problem".
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace deepcast::tables {

using Json = nlohmann::json;

class TableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Entry {
 public:
  // `label` names the entry in messages, e.g. `species 3 ("clownfish")`.
  Entry(std::string file, std::string label, const Json& value);

  const std::string& file() const { return file_; }
  const std::string& label() const { return label_; }
  const Json& value() const { return value_; }
  bool Has(const char* key) const;

  int Int(const char* key, int lo, int hi) const;
  int Int(const char* key, int lo, int hi, int fallback) const;
  float Float(const char* key, float lo, float hi) const;
  float Float(const char* key, float lo, float hi, float fallback) const;
  bool Bool(const char* key, bool fallback) const;
  std::string Text(const char* key) const;
  std::string Text(const char* key, const std::string& fallback) const;
  // "#rrggbb".
  Color Rgb(const char* key) const;
  Color Rgb(const char* key, const Color& fallback) const;
  // [x, y] in metres.
  Vector2 Point(const char* key) const;
  Vector3 Triple(const char* key, float lo, float hi) const;
  // One of `names`; returns its position.
  int Choice(const char* key, const std::vector<std::string>& names, int fallback) const;
  // An array of at most `maxCount` items (an absent key reads as empty when `optional`).
  const Json& Array(const char* key, size_t maxCount, bool optional = false) const;
  // A nested object, as an entry of its own with a longer label.
  Entry Object(const char* key) const;

  [[noreturn]] void Fail(const std::string& problem) const;

 private:
  const Json& Field(const char* key) const;
  std::string file_;
  std::string label_;
  const Json& value_;
};

// No table nests deeper than a few levels; a file nested far deeper is refused before it is
// parsed, because reading and printing such values recurses once per level.
inline constexpr int kMaxNesting = 64;
// The file's text parsed, or a TableError naming the file when it is not JSON or nests too deep.
Json ParseTable(const std::string& file, const std::string& text);

// A JSON value at the top of a file, which must be an object.
const Json& RequireObject(const std::string& file, const Json& root);
// [x, y] read from a bare array item (spawn points).
Vector2 PointValue(const Entry& where, const std::string& what, const Json& item);
std::string Describe(const Json& value);

}  // namespace deepcast::tables
