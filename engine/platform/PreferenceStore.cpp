/*
 * Keeps named integers and texts in memory and mirrors them to one JSON file. The constructor
 * loads the file once; getters and setters touch only the map, and changes wait there until Save
 * hands the whole map to FileWriter. A file that cannot be used leaves the store empty, and
 * damagedInPlace_ tells Save that the bytes still there must be moved aside before they are
 * replaced. An empty path makes a store that lives in memory only.
 */
#include "engine/platform/PreferenceStore.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Notice.h"

namespace deepcast {
namespace {

PreferenceStore* gCurrent = nullptr;

// The reason a parsed document is not a store, or nothing when it is one.
std::optional<std::string> Problem(const nlohmann::json& doc) {
  if (!doc.is_object()) return std::string("not a JSON object but ") + doc.type_name();
  for (const auto& [key, value] : doc.items()) {
    if (value.is_string()) continue;
    if (value.is_number_integer()) {
      // The parser stores non-negative integers as unsigned and negative ones as signed, so each
      // is compared in its own type: 2147483648 is refused, -2147483648 still fits.
      bool fits = value.is_number_unsigned()
                      ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                      : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                            value.get<int64_t>() <= std::numeric_limits<int>::max();
      if (fits) continue;
      return "value of \"" + Notice::Echo(key) + "\" is out of the integer range";
    }
    return "value of \"" + Notice::Echo(key) + "\" is not an integer or a text (found " +
           (value.is_number_float() ? "a fraction" : std::string(value.type_name())) + ")";
  }
  return std::nullopt;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// Checks the whole document before taking any value from it, so one bad entry refuses the file and
// the store never starts half filled.
void PreferenceStore::Load() {
  if (file_.empty()) return;
  Files::GameFileRead read = Files::ReadGameFile(file_);
  if (read.status == Files::ReadStatus::Missing) return;
  if (read.status == Files::ReadStatus::NotRegular) {
    // Not a file of ours: left alone, and the save refuses to replace it.
    Notice::Error("[Prefs] {} is not read: {}; starting with no preferences", file_.string(), read.error);
    return;
  }
  if (read.status == Files::ReadStatus::Failed) {
    // Unreadable is not damaged: the bytes may be fine, so leave them and refuse to overwrite.
    Notice::Error("[Prefs] Could not read {}: {}; starting with no preferences", file_.string(), read.error);
    damagedInPlace_ = true;
    return;
  }

  std::optional<std::string> problem;
  nlohmann::json doc;
  // An oversized file counts as damaged and is moved aside like one that does not parse.
  if (read.status == Files::ReadStatus::TooLarge) {
    problem = read.error;
  } else {
    try {
      doc = nlohmann::json::parse(read.text);
      problem = Problem(doc);
    } catch (const nlohmann::json::parse_error& e) {
      problem = "not valid JSON (at byte " + std::to_string(e.byte) + ")";
    } catch (const nlohmann::json::exception&) {
      // A number too large for any type (4e867304) is refused as out of range, not as a parse error.
      problem = "not valid JSON (a number out of range)";
    }
  }

  if (!problem) {
    for (const auto& [key, value] : doc.items()) {
      if (value.is_string()) {
        values_[key] = value.get<std::string>();
      } else {
        // Problem has already held the number to the range of int, so the cast loses nothing.
        values_[key] = static_cast<int>(value.get<int64_t>());
      }
    }
    return;
  }

  std::filesystem::path movedTo;
  if (Files::MoveAside(file_, ".damaged", &movedTo)) {
    Notice::Error("[Prefs] {} is damaged ({}); moved it to {} and started with no preferences", file_.string(),
                  *problem, movedTo.string());
  } else {
    Notice::Error(
        "[Prefs] {} is damaged ({}) and could not be moved aside; started with no preferences and "
        "will not overwrite it",
        file_.string(), *problem);
    damagedInPlace_ = true;
  }
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // A key that holds a text gives the default too; nothing is converted.
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : defaultValue;
}

void PreferenceStore::SetInt(const std::string& key, int value) { values_[key] = value; }

std::string PreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : defaultValue;
}

void PreferenceStore::SetString(const std::string& key, const std::string& value) { values_[key] = value; }

void PreferenceStore::DeleteKey(const std::string& key) { values_.erase(key); }

void PreferenceStore::DeleteAll() { values_.clear(); }

std::vector<std::string> PreferenceStore::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(values_.size());
  for (const auto& entry : values_) keys.push_back(entry.first);
  return keys;
}

// With the background writer on, true means only that the text was handed over; a write that fails
// later is reported by the writer.
bool PreferenceStore::Save() {
  if (file_.empty()) return true;
  // Load could not move the file or did not try, so it is tried now; a file that has vanished
  // since needs no move.
  if (damagedInPlace_) {
    if (Files::Exists(file_) && !Files::MoveAside(file_, ".damaged")) {
      Notice::Error("[Prefs] Could not save {}: the damaged file there could not be moved aside", file_.string());
      return false;
    }
    // Left set, the flag would make the next Save move aside the good file this one wrote.
    damagedInPlace_ = false;
  }
  // The JSON object keeps its keys sorted, so equal values give equal text and the writer's
  // comparison can skip the write.
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (const int* i = std::get_if<int>(&value)) {
      doc[key] = *i;
    } else {
      doc[key] = std::get<std::string>(value);
    }
  }
  // Texts that are not UTF-8 are written with replacement characters instead of failing the save.
  std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  // The store is saved at every challenge step, and most steps change nothing on disk.
  return FileWriter::Write(file_, std::move(text), "[Prefs] The preferences", nullptr, true);
}

// With no store set, callers share a memory-only one; what they put there is not carried over to a
// store set later.
PreferenceStore& PreferenceStore::Current() {
  static PreferenceStore memoryOnly{std::filesystem::path()};
  return gCurrent ? *gCurrent : memoryOnly;
}

// Only the pointer is kept, so the store must stay alive while it is current; null brings back the
// memory-only one.
void PreferenceStore::SetCurrent(PreferenceStore* store) { gCurrent = store; }

}  // namespace deepcast
