#pragma once
// Small player settings and progress counters (the stage number, the user id) that must
// survive a restart. Kept in one JSON object, {"key": integer or "text"}, written whole
// and atomically by Save(). A file that cannot be understood is moved aside to
// <file>.damaged rather than overwritten, so nothing the player had is ever destroyed.
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace deepcast {

class PreferenceStore {
 public:
  // Loads `file` now. An empty path makes a store that lives only in memory.
  explicit PreferenceStore(std::filesystem::path file);

  bool HasKey(const std::string& key) const;
  // A key holding the other kind of value reads as the default.
  int GetInt(const std::string& key, int defaultValue = 0) const;
  void SetInt(const std::string& key, int value);
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  std::vector<std::string> Keys() const;  // sorted

  // Hands every value to the file writer (FileWriter: at once, or on its thread in the game).
  // A failure is said in one line and the values stay in memory; the writer tries again at its
  // next flush. A text the file already holds is not written again: the game saves after every
  // fish, most of which change nothing here, and a write costs two syncs to the disk.
  bool Save();

  const std::filesystem::path& file() const { return file_; }

  // The store the game reads and writes. With none set, a process-wide store that never
  // touches disk, so tests and tools cannot damage a player's settings by accident.
  static PreferenceStore& Current();
  static void SetCurrent(PreferenceStore* store);

 private:
  void Load();

  std::filesystem::path file_;
  std::map<std::string, std::variant<int, std::string>> values_;
  // A damaged file that could not be moved aside must not be overwritten by Save().
  bool damagedInPlace_ = false;
};

}  // namespace deepcast
