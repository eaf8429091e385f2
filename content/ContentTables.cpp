/*
 * Turns seven JSON tables into one ContentTables, or into a one-line message naming what is wrong.
 * LoadContentTables reads the files as text and hands them to ParseContentTables, which parses
 * them all and then runs one reader per table. The readers share and fill the same ContentTables,
 * and some lean on what earlier ones left there: rows need the upgrades, stages need the species.
 * CrossCheck then tests what could not be tested while tables were still being read. The first
 * problem ends the load, so a caller gets a complete set of tables or none.
 */
#include "content/ContentTables.h"

#include <fmt/format.h>

#include <set>

#include "content/TableReader.h"
#include "engine/platform/Files.h"

namespace deepcast {

using tables::Entry;
using tables::Json;
using tables::TableError;

namespace {

// Each name serves both as the key into the file map and as the prefix of error messages, so a
// message points at the file to edit.
constexpr const char* kSpecies = "fish.json";
constexpr const char* kRows = "rows.json";
constexpr const char* kStages = "stages.json";
constexpr const char* kChests = "chests.json";
constexpr const char* kWorld = "world.json";
constexpr const char* kUpgrades = "upgrades.json";
constexpr const char* kServices = "services.json";

// Stages past the catch-amount table (whose last step starts at stage 28) keep the target
// challenges going a while before catch-any takes over.
constexpr size_t kMinStages = 30;
constexpr size_t kMinSpecies = 15;
// Row 13 leads the tier-1 chests, so the list runs to at least 14 rows.
constexpr size_t kMinRows = 14;

// The order of reading matters: belly and fin fall back on the body colour, and mark falls back on
// the belly, which may itself have come from the body. A look that gives only "body" is therefore
// one colour throughout.
SpeciesLook ReadLook(const Entry& e) {
  SpeciesLook look;
  look.length = e.Float("length", 0.1f, 6.0f);
  look.height = e.Float("height", 0.05f, 3.0f);
  look.body = e.Rgb("body");
  look.belly = e.Rgb("belly", look.body);
  look.fin = e.Rgb("fin", look.body);
  look.mark = e.Rgb("mark", look.belly);
  // Choice gives the position of the word in its list and the cast turns that into the enum, so
  // each list must keep the order of its enum's values. "lunate" is at position 2 and becomes the
  // TailShape with value 2; a shape inserted in only one of the two places would shift those after
  // it.
  look.tail = static_cast<TailShape>(e.Choice("tail", {"fork", "round", "lunate", "ribbon", "fan"}, 0));
  look.fins = static_cast<FinShape>(e.Choice("fins", {"small", "tall", "spiny", "wings", "crest"}, 0));
  look.pattern = static_cast<PatternKind>(e.Choice("pattern", {"plain", "stripes", "bands", "spots"}, 0));
  // Needs the pattern read just above: a plain fish defaults to 0 marks, a patterned one to 3.
  look.marks = e.Int("marks", 0, 16, look.pattern == PatternKind::Plain ? 0 : 3);
  look.feature = static_cast<Feature>(e.Choice("feature", {"none", "bill", "lure", "spines"}, 0));
  look.glow = e.Float("glow", 0.0f, 1.0f, 0.0f);
  return look;
}

// The checks on the whole list (enough species, no tier empty) wait until after the loop, while a
// fault in one entry is reported under that entry's label.
void ReadSpecies(const Json& root, ContentTables& t) {
  const Entry file(kSpecies, "the file", tables::RequireObject(kSpecies, root));
  const Json& list = file.Array("species", 64);
  std::set<int> numbers;
  for (size_t i = 0; i < list.size(); ++i) {
    std::string label = fmt::format("species {}", i + 1);
    // The label is made before the entry has been checked, so each step is guarded: an entry that
    // is no object, or whose name is no string, is still reported by its position. The name is cut
    // at 40 bytes to keep the message short.
    if (list[i].is_object() && list[i].contains("name") && list[i]["name"].is_string()) {
      label += fmt::format(" (\"{}\")", list[i]["name"].get<std::string>().substr(0, 40));
    }
    const Entry e(kSpecies, label, list[i]);
    SpeciesEntry s;
    // Species numbers stay below kChestNumberBase; ReadStages holds its targets to the same limit.
    s.number = e.Int("number", 1, kChestNumberBase - 1);
    s.name = e.Text("name");
    s.tier = e.Int("tier", 1, 5);
    s.cost = e.Int("cost", 0, 1000000);
    // Only a rough range here, because the rows are not read yet. CrossCheck compares the index
    // with the real number of rows.
    s.row = e.Int("row", 0, 1000);
    s.count = e.Int("count", 0, 20);
    s.speed = e.Float("speed", 0.05f, 10.0f);
    s.look = ReadLook(e.Object("look"));
    // FindSpecies returns the first match, so a second species under the same number could never
    // be found by it.
    if (!numbers.insert(s.number).second) e.Fail(fmt::format("species number {} is used twice", s.number));
    t.species.push_back(std::move(s));
  }
  if (t.species.size() < kMinSpecies) {
    file.Fail(fmt::format("needs at least {} species, has {}", kMinSpecies, t.species.size()));
  }
  std::set<int> tiers;
  for (const SpeciesEntry& s : t.species) tiers.insert(s.tier);
  for (int tier = 1; tier <= 5; ++tier) {
    if (!tiers.contains(tier)) file.Fail(fmt::format("no species lives in tier {}", tier));
  }
}

// Needs t.line filled in already, since MaxLineLength depends on the upgrades. Rows are labelled
// from 0, unlike the other lists, because a species' "row" is an index into this one.
void ReadRows(const Json& root, ContentTables& t) {
  const Entry file(kRows, "the file", tables::RequireObject(kRows, root));
  const Json& list = file.Array("rows", 64);
  for (size_t i = 0; i < list.size(); ++i) {
    const Entry e(kRows, fmt::format("row {}", i), list[i]);
    SwimRow row;
    row.tier = e.Int("tier", 0, 5);
    row.min = e.Point("min");
    row.max = e.Point("max");
    // Equal corners pass, so a row may be a flat line or a single point.
    if (row.min.x > row.max.x || row.min.y > row.max.y) e.Fail("\"min\" must lie below and left of \"max\"");
    // With min at or below max, testing the top edge against the surface and the bottom edge
    // against the seabed places the whole row. Both limits are excluded: a row whose top is
    // exactly 0 fails.
    if (row.max.y >= 0.0f || row.min.y <= kSeabed) {
      e.Fail(fmt::format("must lie in the sea, between the seabed at {} and the surface at 0", kSeabed));
    }
    // The line hangs from the rod tip, so its deepest reach is the tip's height minus its length.
    // Only the row's top edge has to be in reach: with a tip at 2 and a line of 50 the limit is
    // -48, so a row from -60 to -45 passes and one from -60 to -49 fails.
    if (row.max.y < kRodTipHeight - t.MaxLineLength()) {
      e.Fail(fmt::format("lies deeper than the longest line reaches ({} m)", t.MaxLineLength()));
    }
    t.rows.push_back(row);
  }
  if (t.rows.size() < kMinRows) {
    file.Fail(fmt::format("needs at least {} rows (row 13 leads the tier-1 chests), has {}", kMinRows, t.rows.size()));
  }
}

// A target's position in the list is its stage, and each target is looked up with FindSpecies, so
// the species must be read first. The same species may be the target of several stages.
void ReadStages(const Json& root, ContentTables& t) {
  const Entry file(kStages, "the file", tables::RequireObject(kStages, root));
  const Json& list = file.Array("targets", 1000);
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& v = list[i];
    const std::string label = fmt::format("stage {}", i + 1);
    if (!v.is_number_integer()) {
      throw TableError(
          fmt::format("{}: {}: the target must be a species number, not {}", kStages, label, tables::Describe(v)));
    }
    // Kept as long long until the range is tested. Narrowed first, 4294967297 would typically
    // become 1 and pass as a real species; the order of the tests below keeps the cast to numbers
    // that fit.
    const long long n = v.get<long long>();
    if (n < 1 || n >= kChestNumberBase || !t.FindSpecies(static_cast<int>(n))) {
      throw TableError(fmt::format("{}: {}: no species has the number {}", kStages, label, n));
    }
    t.stageTargets.push_back(static_cast<int>(n));
  }
  if (t.stageTargets.size() < kMinStages) {
    file.Fail(fmt::format("needs at least {} stages, has {}", kMinStages, t.stageTargets.size()));
  }
}

void ReadChests(const Json& root, ContentTables& t) {
  const Entry file(kChests, "the file", tables::RequireObject(kChests, root));
  const Json& list = file.Array("chests", 3);
  for (size_t i = 0; i < list.size(); ++i) {
    const Entry e(kChests, fmt::format("chest {}", i + 1), list[i]);
    ChestEntry c;
    c.tier = e.Int("tier", 1, 3);
    // The tier must match the position, so tier n can be found at index n - 1. A fourth entry
    // cannot pass either: it would need tier 4, and the range stops at 3.
    if (c.tier != static_cast<int>(i) + 1) e.Fail(fmt::format("must be chest tier {} (the list runs 1, 2, 3)", i + 1));
    c.name = e.Text("name");
    c.cost = e.Int("cost", 0, 1000000);
    c.wood = e.Rgb("wood");
    c.trim = e.Rgb("trim");
    c.start = e.Point("start");
    t.chests.push_back(std::move(c));
  }
  if (t.chests.size() != 3) file.Fail(fmt::format("needs the three chest tiers, has {}", t.chests.size()));
  const Entry m = file.Object("mover");
  t.mover.name = m.Text("name");
  t.mover.cost = m.Int("cost", 0, 1000000);
  t.mover.speed = m.Float("speed", 0.05f, 10.0f);
  t.mover.shell = m.Rgb("shell");
  t.mover.skin = m.Rgb("skin");
}

// Reads a list of points that must lie strictly between seabed and surface. The entry passed in is
// the object that holds the key, so errors carry its label along with the key and the point's
// number, counted from 1.
std::vector<Vector2> Points(const Entry& e, const char* key, size_t minCount) {
  const Json& list = e.Array(key, 32);
  std::vector<Vector2> out;
  for (size_t i = 0; i < list.size(); ++i) {
    const Vector2 p = tables::PointValue(e, fmt::format("\"{}\" point {}", key, i + 1), list[i]);
    if (p.y >= 0.0f || p.y <= kSeabed) e.Fail(fmt::format("\"{}\" point {} lies out of the sea", key, i + 1));
    out.push_back(p);
  }
  if (out.size() < minCount) e.Fail(fmt::format("\"{}\" needs at least {} point(s)", key, minCount));
  return out;
}

FlockEntry ReadFlock(const Entry& e) {
  FlockEntry f;
  f.at = e.Point("at");
  // At least 1, which the flock benchmark relies on when it divides by the size to scale the
  // school.
  f.size = e.Int("size", 1, 64);
  f.spawnBounds = e.Triple("spawnBounds", 0.0f, 20.0f);
  f.minSpeed = e.Float("minSpeed", 0, 10);
  f.maxSpeed = e.Float("maxSpeed", 0, 10);
  // Each speed has passed its own range by now; this tests the pair. Equal speeds are allowed and
  // give a school of one pace.
  if (f.minSpeed > f.maxSpeed) e.Fail("\"minSpeed\" is above \"maxSpeed\"");
  f.cohesionDistance = e.Float("cohesionDistance", 0, 10);
  f.avoidanceDistance = e.Float("avoidanceDistance", 0, 10);
  f.alignmentDistance = e.Float("alignmentDistance", 0, 10);
  f.obstacleDistance = e.Float("obstacleDistance", 0, 10);
  f.boundsDistance = e.Float("boundsDistance", 0, 100);
  f.cohesionWeight = e.Float("cohesionWeight", 0, 10);
  f.avoidanceWeight = e.Float("avoidanceWeight", 0, 10);
  f.alignmentWeight = e.Float("alignmentWeight", 0, 10);
  f.boundsWeight = e.Float("boundsWeight", 0, 10);
  f.obstacleWeight = e.Float("obstacleWeight", 0, 100);
  f.fovAngle = e.Float("fovAngle", 0, 180);
  f.smoothDamp = e.Float("smoothDamp", 0.01f, 10);
  return f;
}

// Serves both the rocks and the weed; the key picks the list and also names the entry in errors,
// as in "rocks 2".
std::vector<ObstacleEntry> Obstacles(const Entry& file, const char* key) {
  std::vector<ObstacleEntry> out;
  const Json& list = file.Array(key, 32);
  for (size_t i = 0; i < list.size(); ++i) {
    const Entry e(kWorld, fmt::format("{} {}", key, i + 1), list[i]);
    ObstacleEntry o;
    o.at = e.Point("at");
    o.size = e.Point("size");
    // Point reads a pair without limits, so the size is bounded here: 0 is refused, exactly 40 is
    // accepted.
    if (o.size.x <= 0 || o.size.y <= 0 || o.size.x > 40 || o.size.y > 40)
      e.Fail("\"size\" must be between 0 and 40 m each way");
    out.push_back(o);
  }
  return out;
}

void ReadWorld(const Json& root, ContentTables& t) {
  const Entry file(kWorld, "the file", tables::RequireObject(kWorld, root));
  const Entry spawns = file.Object("spawnPoints");
  // The file keys these lists by tier, "1" to "5", and they are pushed in that order, so the
  // points of tier n end up at index n - 1. A tier cannot be left out or left empty.
  for (int tier = 1; tier <= 5; ++tier) t.spawnPoints.push_back(Points(spawns, std::to_string(tier).c_str(), 1));
  const Entry chestSpawns = file.Object("chestSpawnPoints");
  for (int tier = 1; tier <= 3; ++tier)
    t.chestSpawnPoints.push_back(Points(chestSpawns, std::to_string(tier).c_str(), 1));
  t.moverSpawnPoints = Points(file, "moverSpawnPoints", 1);

  const Json& flocks = file.Array("flocks", 8);
  for (size_t i = 0; i < flocks.size(); ++i)
    t.flocks.push_back(ReadFlock(Entry(kWorld, fmt::format("flock {}", i + 1), flocks[i])));
  const Json& jellies = file.Array("jellyfish", 16);
  for (size_t i = 0; i < jellies.size(); ++i) {
    const Entry e(kWorld, fmt::format("jellyfish {}", i + 1), jellies[i]);
    DrifterEntry d;
    d.at = e.Point("at");
    d.moveX = e.Int("moveX", -50, 50);
    d.moveSec = e.Int("moveSec", 1, 120);
    d.color = e.Rgb("color");
    t.jellyfish.push_back(d);
  }
  t.rocks = Obstacles(file, "rocks");
  t.weed = Obstacles(file, "weed");
}

UpgradeEntry ReadUpgrade(const Entry& e) {
  UpgradeEntry u;
  u.maxLevel = e.Int("maxLevel", 1, 100);
  u.value = e.Float("value", 0.0f, 100.0f);
  u.cost = e.Int("cost", 0, 1000000);
  u.costIncrease = e.Int("costIncrease", 0, 1000000);
  // Left out, the multiplier is 1.
  u.multiplier = e.Float("multiplier", 0.1f, 10.0f, 1.0f);
  return u;
}

// Has to run before ReadRows, which checks depths against the longest line these upgrades allow.
void ReadUpgrades(const Json& root, ContentTables& t) {
  const Entry file(kUpgrades, "the file", tables::RequireObject(kUpgrades, root));
  t.line = ReadUpgrade(file.Object("line"));
  t.count = ReadUpgrade(file.Object("count"));
  t.speed = ReadUpgrade(file.Object("speed"));
  t.hookMoveSpeed = file.Float("hookMoveSpeed", 0.001f, 2.0f);
}

void ReadServices(const Json& root, ContentTables& t) {
  const Entry file(kServices, "the file", tables::RequireObject(kServices, root));
  ServiceEntry& s = t.services;
  const Entry pacing = file.Object("pacing");
  s.interstitialInterval = pacing.Float("interval", 0, 3600);
  s.playAdsPullCount = pacing.Int("reloadsPerAd", 1, 1000);
  const Entry ads = file.Object("ads");
  static const std::vector<std::string> kOrders = {"Inter_Reward_Banner", "Inter_Banner_Reward", "Reward_Inter_Banner",
                                                   "Reward_Banner_Inter", "Banner_Inter_Reward", "Banner_Reward_Inter"};
  // Runs parallel to kOrders: the position of the chosen word picks the value, so the two lists
  // must be changed together. "Reward_Inter_Banner" is at position 2 and gives 6; with no
  // "loadingOrder" the default position 4 gives 36.
  static const int kOrderValues[] = {9, 33, 6, 18, 36, 24};
  s.adLoadingOrder = kOrderValues[ads.Choice("loadingOrder", kOrders, 4)];
  s.adDelay = ads.Float("delay", 0, 30);
  s.showBannerOnLoad = ads.Bool("showBannerOnLoad", false);
  s.interstitialId = ads.Text("interstitial");
  s.rewardedId = ads.Text("rewarded");
  s.bannerId = ads.Text("banner");
  s.playOnKey = ads.Text("playOnKey", "");
  s.interstitialDisplayCount = ads.Int("interstitialDisplayCount", -1, 1000, -1);
  s.logoAfterInterstitial = ads.Bool("logoAfterInterstitial", false);

  const Json& videos = file.Array("videos", 16);
  static const std::vector<std::string> kClips = {"SkylineRun", "OrbitPop", "TideTiles"};
  for (size_t i = 0; i < videos.size(); ++i) {
    const Entry e(kServices, fmt::format("video {}", i + 1), videos[i]);
    VideoEntry v;
    v.name = e.Text("name");
    // Goes through the list rather than taking the text as it stands, so a clip is one of the
    // known names, the first if none is given.
    v.clip = kClips[static_cast<size_t>(e.Choice("clip", kClips, 0))];
    v.weight = e.Float("weight", 0.0f, 1000.0f);
    v.iosUrl = e.Text("iosUrl", "");
    v.androidUrl = e.Text("androidUrl");
    // rfind with position 0 can match only at the very start, which makes this a prefix test. The
    // iOS link may be left out, the Android one may not.
    if (v.androidUrl.rfind("https:", 0) != 0 && v.androidUrl.rfind("market:", 0) != 0) {
      e.Fail("\"androidUrl\" must be an https: or market: link");
    }
    s.videos.push_back(std::move(v));
  }
  if (s.videos.empty()) file.Fail("\"videos\" needs at least one entry");
}

// What only shows once every table is in: rows named by species, the reach of the line.
void CrossCheck(ContentTables& t) {
  for (size_t i = 0; i < t.species.size(); ++i) {
    const SpeciesEntry& s = t.species[i];
    // The sign is tested before the cast, which would turn a negative row into a huge index. With
    // 14 rows, 13 is the last that passes. The size - 1 in the message cannot wrap, because
    // ReadRows has already insisted on kMinRows.
    if (s.row < 0 || static_cast<size_t>(s.row) >= t.rows.size()) {
      throw TableError(fmt::format("{}: species {} (\"{}\"): \"row\" {} is out of range (rows.json has rows 0 to {})",
                                   kSpecies, i + 1, s.name, s.row, t.rows.size() - 1));
    }
  }
  for (size_t i = 0; i < t.chests.size(); ++i) {
    const ChestEntry& c = t.chests[i];
    if (c.start.y >= 0.0f || c.start.y <= kSeabed) {
      throw TableError(fmt::format("{}: chest {}: \"start\" lies out of the sea", kChests, i + 1));
    }
  }
}

}  // namespace

// The pointer leads into the species vector, so it holds only while that vector is neither changed
// nor destroyed. An unknown number gives nullptr, which ReadStages uses as its test.
const SpeciesEntry* ContentTables::FindSpecies(int number) const {
  for (const SpeciesEntry& s : species) {
    if (s.number == number) return &s;
  }
  return nullptr;
}

// Lists what must be present, and sets the order in which files are loaded and parsed. The order
// of the readers is fixed separately in ParseContentTables, so a new table needs an entry here and
// a call there. A name used only there would find an empty JSON value in the map.
const std::vector<std::string>& ContentFileNames() {
  static const std::vector<std::string> kNames = {kUpgrades, kSpecies, kRows, kStages, kChests, kWorld, kServices};
  return kNames;
}

// On success error is left untouched; on failure it gets the message, unless the caller passed
// null.
std::optional<ContentTables> ParseContentTables(const std::map<std::string, std::string>& files, std::string* error) {
  ContentTables t;
  std::string problem;
  try {
    // Every file is parsed before any is read for content, so a syntax error in the last table is
    // reported ahead of a bad value in the first.
    std::map<std::string, Json> roots;
    for (const std::string& name : ContentFileNames()) {
      auto it = files.find(name);
      if (it == files.end()) throw TableError(fmt::format("{}: the table is missing", name));
      roots.emplace(name, tables::ParseTable(name, it->second));
    }
    // The upgrades come first: the rows are checked against the longest line.
    ReadUpgrades(roots[kUpgrades], t);
    ReadSpecies(roots[kSpecies], t);
    ReadRows(roots[kRows], t);
    ReadStages(roots[kStages], t);
    ReadChests(roots[kChests], t);
    ReadWorld(roots[kWorld], t);
    ReadServices(roots[kServices], t);
    CrossCheck(t);
    return t;
  } catch (const TableError& e) {
    // These messages already name their file; other exceptions do not, so the handler below adds a
    // general prefix.
    problem = e.what();
  } catch (const std::exception& e) {
    problem = fmt::format("content tables: {}", e.what());
  }
  // One line, whatever the file held.
  for (char& c : problem) {
    // The cast matters where char is signed: the bytes of a letter such as é would count as
    // negative, fall below 0x20 and be blanked.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  if (error) *error = problem;
  return std::nullopt;
}

// Stops at the first file that cannot be read, before anything is parsed. Keeping disk access here
// lets ParseContentTables work on text from any source.
std::optional<ContentTables> LoadContentTables(const std::filesystem::path& directory, std::string* error) {
  std::map<std::string, std::string> files;
  for (const std::string& name : ContentFileNames()) {
    auto text = Files::ReadAllText(directory / name);
    if (!text) {
      if (error) *error = fmt::format("{}: cannot be read from {}", name, directory.string());
      return std::nullopt;
    }
    files.emplace(name, std::move(*text));
  }
  return ParseContentTables(files, error);
}

}  // namespace deepcast
