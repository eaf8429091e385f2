/*
 * Keeps a lasting record of sold fish, turning it into JSON and back and updating it from the
 * hook's events. Awake loads the file and then subscribes to the hook. A hooked fish has its depth
 * stored under its pointer, and the sale looks that depth up, updates the species record, saves,
 * and then raises OnRecorded. FixedUpdate raises the deepest dive in memory, so that value reaches
 * the file with the next save. Loading also decides whether this counts as a new game.
 */
#include "game/progress/CatchLog.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Notice.h"
#include "game/progress/DataManager.h"
#include "game/round/FishingHook.h"
#include "game/sea/Fish.h"

namespace deepcast {
namespace {

using Json = nlohmann::json;

constexpr const char* kFileName = "collection.json";
constexpr const char* kDamagedSuffix = ".damaged";

// Accepts a finite number from 0 up to the largest float; the range is tested before the cast,
// since narrowing a double beyond float's range is undefined. On failure out keeps its old value.
bool ReadDepth(const Json& value, float& out) {
  if (!value.is_number()) return false;
  const double d = value.get<double>();
  if (!std::isfinite(d) || d < 0 || d > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}

// Widening to double before rounding keeps the JSON short: the float nearest 13.2 is about
// 13.1999998, times 10 rounds to 132, and 132 / 10 prints as 13.2.
double Tenths(float metres) { return std::round(static_cast<double>(metres) * 10.0) / 10.0; }

}  // namespace

// At y = -13.24 this gives 13.2; at or above the surface it gives 0, so a depth is never negative.
float DepthOf(float y) { return y < 0.0f ? static_cast<float>(Tenths(-y)) : 0.0f; }

std::string CatchLogToJson(const CatchLogData& data) {
  Json species = Json::object();
  for (const auto& [number, record] : data.species) {
    species[std::to_string(number)] = {{"caught", record.caught}, {"deepest", Tenths(record.deepest)}};
  }
  Json out = Json::object();
  out["species"] = std::move(species);
  out["deepest"] = Tenths(data.deepest);
  out["guideDone"] = data.guideDone;
  return out.dump();
}

std::optional<CatchLogData> ParseCatchLog(std::string_view text, std::string* problem) {
  auto fail = [&](const std::string& why) -> std::optional<CatchLogData> {
    if (problem) *problem = why;
    return std::nullopt;
  };
  // The false turns parse exceptions off, so bad text comes back as a discarded value that the
  // next line tests.
  const Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) return fail("not JSON");
  if (!json.is_object()) return fail("not a JSON object");
  CatchLogData data;
  if (json.contains("species")) {
    const Json& species = json["species"];
    if (!species.is_object()) return fail("\"species\" is not an object");
    for (const auto& [key, entry] : species.items()) {
      int32_t number = 0;
      try {
        size_t used = 0;
        const long long n = std::stoll(key, &used);
        // stoll stops at the first character it cannot use, so "3x" yields 3 with used = 1 against
        // a key size of 2 and is refused. The throw joins stoll's own exceptions in the one catch
        // below.
        if (used != key.size() || n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max()) {
          throw std::out_of_range(key);
        }
        number = static_cast<int32_t>(n);
      } catch (const std::exception&) {
        return fail("species \"" + key + "\" is not a fish number");
      }
      if (!entry.is_object()) return fail("species " + key + " is not an object");
      CatchRecord record;
      // A missing "caught" reads as 0, while one that is present must be a whole number from 0 to
      // the int32 maximum. The check is made in 64 bits, before the narrowing cast.
      const Json caught = entry.value("caught", Json(0));
      if (!caught.is_number_integer() || caught.get<int64_t>() < 0 ||
          caught.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        return fail("species " + key + ": \"caught\" is not a count");
      }
      record.caught = static_cast<int32_t>(caught.get<int64_t>());
      if (!ReadDepth(entry.value("deepest", Json(0.0)), record.deepest)) {
        return fail("species " + key + ": \"deepest\" is not a depth");
      }
      data.species[number] = record;
    }
  }
  // Absent top-level fields keep their defaults, so {} parses as an empty log with the guide still
  // to come.
  if (json.contains("deepest") && !ReadDepth(json["deepest"], data.deepest)) return fail("\"deepest\" is not a depth");
  if (json.contains("guideDone")) {
    if (!json["guideDone"].is_boolean()) return fail("\"guideDone\" is not true or false");
    data.guideDone = json["guideDone"].get<bool>();
  }
  return data;
}

std::filesystem::path CatchLog::FilePath() { return Application::dataDirectory() / kFileName; }

bool CatchLog::Caught(int32_t fishNumber) const {
  auto it = data_.species.find(fishNumber);
  // Finding an entry is not enough, because a loaded file may hold a species with a count of 0.
  return it != data_.species.end() && it->second.caught > 0;
}

void CatchLog::Awake() {
  instance = this;
  // Loading comes before the listeners are added, so a sale adds to the stored log and is not
  // replaced by it.
  Load();
  if (hook) {
    hook->OnFishHooked.AddListener([log = Ref<CatchLog>(this)](Fish& fish) {
      if (log) log->OnHooked(fish);
    });
    hook->OnFishSold.AddListener([log = Ref<CatchLog>(this)](const std::vector<std::pair<Fish*, SceneObject*>>& sold) {
      if (log) log->OnSale(sold);
    });
  }
}

void CatchLog::OnDestroy() {
  // The test keeps a dying older log from clearing the pointer of one that has registered since.
  if (instance == this) instance = nullptr;
}

void CatchLog::Load() {
  const std::filesystem::path path = FilePath();
  // Read before the save manager's first write: a game with no save yet is a new one.
  const std::filesystem::path save = DataManager::instance
                                         ? DataManager::instance->SavePath()
                                         : std::filesystem::path(Application::persistentDataPath() + "FishingData");
  const bool hadSave = Files::Exists(save);
  data_ = CatchLogData{};
  if (!Files::Exists(path)) {
    // A player from before the log (a save, no log) has played their first round long ago.
    data_.guideDone = hadSave;
    newGame_ = !hadSave;
    Save();  // remembers from now on whether the guide is still to come
    return;
  }
  // Only a regular file of a sane size is read: a FIFO or a device there would block the start.
  Files::GameFileRead read = Files::ReadGameFile(path);
  // Starts as the read error; if the text was read, a failed parse puts its own reason here, so
  // the messages below cover both cases.
  std::string problem = read.error;
  const std::optional<std::string> text =
      read.status == Files::ReadStatus::Read ? std::optional<std::string>(std::move(read.text)) : std::nullopt;
  std::optional<CatchLogData> loaded = text ? ParseCatchLog(*text, &problem) : std::nullopt;
  if (!loaded) {
    std::filesystem::path movedTo;
    if (Files::MoveAside(path, kDamagedSuffix, &movedTo)) {
      Notice::Warning("[CatchLog] The catch log {} cannot be read ({}); it is kept as {} and the log starts empty",
                      path.string(), problem, movedTo.string());
    } else {
      // Makes Save try the move again before it writes anything to this path.
      keepDamagedFile_ = true;
      Notice::Error(
          "[CatchLog] The catch log {} cannot be read ({}) nor moved aside; the log starts empty and the file "
          "is left as it is",
          path.string(), problem);
    }
    // The same inference as for a missing log. Nothing is written here; the next sale does that.
    data_.guideDone = hadSave;
    newGame_ = !hadSave;
    return;
  }
  data_ = std::move(*loaded);
  // An existing log whose guide is unfinished still counts as a new game, so quitting before the
  // first sale does not lose that state.
  newGame_ = !data_.guideDone;
}

void CatchLog::Save() {
  const std::filesystem::path path = FilePath();
  if (keepDamagedFile_) {
    // While the damaged file is still there and cannot be moved, nothing is written and the log
    // lives in memory only; each later Save tries again. Once the file is moved or gone, normal
    // writing resumes.
    if (Files::Exists(path) && !Files::MoveAside(path, kDamagedSuffix)) return;
    keepDamagedFile_ = false;
  }
  // Written at every sale, so off the frame thread; a failure is said once and tried again.
  FileWriter::Write(path, CatchLogToJson(data_), "[CatchLog] The catch log");
}

void CatchLog::FixedUpdate() {
  if (!hook) return;
  const float depth = DepthOf(hook->transform().position().y);
  if (depth > data_.deepest) data_.deepest = depth;
}

// Stores the hook's depth, not the fish's own; hooking the same fish again replaces its earlier
// value.
void CatchLog::OnHooked(Fish& fish) { catchDepths_[&fish] = hook ? DepthOf(hook->transform().position().y) : 0.0f; }

void CatchLog::OnSale(const std::vector<std::pair<Fish*, SceneObject*>>& sold) {
  std::vector<Sold> recorded;
  for (const auto& [fish, trophy] : sold) {
    if (!fish) continue;
    const int32_t number = fish->fishType.fishNumber;
    auto at = catchDepths_.find(fish);
    // A fish with no stored catch depth counts as depth 0, which raises the count but cannot raise
    // a record.
    const float depth = at != catchDepths_.end() ? at->second : 0.0f;
    CatchRecord& record = data_.species[number];
    // Must be read before the increment. If two fish of a new species are in one sale, the first
    // sees 0 and is marked, and the second sees 1 and is not.
    const bool first = record.caught == 0;
    ++record.caught;
    if (depth > record.deepest) record.deepest = depth;
    if (depth > data_.deepest) data_.deepest = depth;
    recorded.push_back({number, trophy, first});
  }
  // Drops every entry, including those of fish not in this sale, so no old pointer can lend its
  // depth to a later catch.
  catchDepths_.clear();
  // An empty sale does not finish the guide, but it is still saved and announced, with an empty
  // list.
  if (!recorded.empty()) data_.guideDone = true;
  Save();
  OnRecorded.Invoke(recorded);
}

}  // namespace deepcast
