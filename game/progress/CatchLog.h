#pragma once
// The catch log: for every species ever sold, how many and the deepest depth any of them was
// caught at; the deepest dive ever; and whether the first-round guide is done. It lives beside
// the save file in its own file, DIR/collection.json, written at every sale (through the file
// writer, off the frame thread), so the save file
// and the preference keys stay as they are. A damaged file is moved aside with one log line and
// the log starts empty.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace deepcast {

class Fish;
class FishingHook;
class SceneObject;

struct CatchRecord {
  int32_t caught = 0;
  float deepest = 0.0f;  // metres below the surface
};

struct CatchLogData {
  std::map<int32_t, CatchRecord> species;  // by fishNumber
  float deepest = 0.0f;                    // the deepest dive ever, metres
  bool guideDone = false;                  // the first sale has been made
};

// {"species":{"3":{"caught":4,"deepest":13.2}},"deepest":17.9,"guideDone":true}
std::string CatchLogToJson(const CatchLogData& data);
// Reads the file's text; nothing (with the reason in *problem) when it is not a catch log.
std::optional<CatchLogData> ParseCatchLog(std::string_view text, std::string* problem = nullptr);

// Depths as the depth label counts them: metres below y = 0, to a tenth.
float DepthOf(float y);

class CatchLog : public Component {
 public:
  static inline CatchLog* instance = nullptr;

  // One fish of a sale: its species and, when the sale made one, its trophy.
  struct Sold {
    int32_t fishNumber;
    SceneObject* trophy;
    bool first;  // the first of its species ever
  };
  Event<const std::vector<Sold>&> OnRecorded;  // after every sale, once the log holds it

  Ref<FishingHook> hook;  // its catches and sales, and its depth for the deepest dive

  const CatchLogData& data() const { return data_; }
  // The log had no file and the player had no save when the game started: a new game.
  bool newGame() const { return newGame_; }
  // A species caught at least once.
  bool Caught(int32_t fishNumber) const;

  // DIR/collection.json.
  static std::filesystem::path FilePath();

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;

 private:
  void Load();
  void Save();
  void OnHooked(Fish& fish);
  void OnSale(const std::vector<std::pair<Fish*, SceneObject*>>& sold);

  CatchLogData data_;
  std::map<const Fish*, float> catchDepths_;  // fish on the hook now, with their depth at the catch
  bool newGame_ = false;
  bool keepDamagedFile_ = false;  // a damaged file that could not be moved aside is never written over
};

}  // namespace deepcast
