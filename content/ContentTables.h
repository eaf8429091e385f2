#pragma once
// Read by: the scene builders, GameContent (which loads the tables) and the content tests.
//
// The authored content of the game as plain records: the species, the swim rows, the stage
// targets, the chests and their movers, the world's spawn points and scenery, the upgrade
// records and the publisher settings. Each table is one JSON file in content/data; a value that
// does not fit is refused with one line naming the file, the entry and the problem.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace deepcast {

enum class TailShape { Fork, Round, Lunate, Ribbon, Fan };
enum class FinShape { Small, Tall, Spiny, Wings, Crest };
enum class PatternKind { Plain, Stripes, Bands, Spots };
enum class Feature { None, Bill, Lure, Spines };

// How a species looks; FishMeshes turns it into a mesh.
struct SpeciesLook {
  float length = 1;     // metres, nose to tail tip
  float height = 0.3f;  // metres, the body's depth
  Color body = Color::white();
  Color belly = Color::white();
  Color fin = Color::white();
  Color mark = Color::white();  // stripes, bands or spots
  TailShape tail = TailShape::Fork;
  FinShape fins = FinShape::Small;
  PatternKind pattern = PatternKind::Plain;
  int marks = 0;  // how many stripes, bands or spots
  Feature feature = Feature::None;
  float glow = 0;  // 0..1, the deep species' own light
};

struct SpeciesEntry {
  int number = 1;  // the species number the challenges target
  std::string name;
  int tier = 1;     // the pool, 1 to 5
  int cost = 0;     // price at the sale
  int row = 0;      // swim row of its templates
  int count = 0;    // fish of this species in the starting sea
  float speed = 1;  // units per second
  SpeciesLook look;
};

struct SwimRow {
  int tier = 1;  // a label only: fish pick rows by position
  Vector2 min, max;
};

struct ChestEntry {
  int tier = 1;  // chest tier 1 to 3
  std::string name;
  int cost = 0;
  Color wood = Color::white();
  Color trim = Color::white();
  Vector2 start;  // where the pair swims at the start
};

struct MoverEntry {
  std::string name;
  int cost = 0;
  float speed = 1;
  Color shell = Color::white();
  Color skin = Color::white();
};

struct FlockEntry {
  Vector2 at;
  int size = 0;
  Vector3 spawnBounds;
  float minSpeed = 0, maxSpeed = 0;
  float cohesionDistance = 0, avoidanceDistance = 0, alignmentDistance = 0, obstacleDistance = 0;
  float boundsDistance = 0;
  float cohesionWeight = 0, avoidanceWeight = 0, alignmentWeight = 0, boundsWeight = 0, obstacleWeight = 0;
  float fovAngle = 0, smoothDamp = 0;
};

struct DrifterEntry {  // a jellyfish swimming to and fro
  Vector2 at;
  int moveX = 0;
  int moveSec = 0;
  Color color = Color::white();
};

struct ObstacleEntry {  // a rock or a stand of weed
  Vector2 at;
  Vector2 size;  // metres, width and height
};

struct UpgradeEntry {
  int maxLevel = 0;
  float value = 0;
  int cost = 0;
  int costIncrease = 0;
  float multiplier = 1;
};

struct VideoEntry {
  std::string name;
  std::string clip;  // "SkylineRun", "OrbitPop" or "TideTiles"
  float weight = 1;
  std::string iosUrl;
  std::string androidUrl;
};

struct ServiceEntry {
  float interstitialInterval = 0;  // seconds between interstitials
  int playAdsPullCount = 5;
  int adLoadingOrder = 36;  // an AdLoadingOrder value
  float adDelay = 3;
  bool showBannerOnLoad = false;
  std::string interstitialId, rewardedId, bannerId, playOnKey;
  int interstitialDisplayCount = -1;
  bool logoAfterInterstitial = false;
  std::vector<VideoEntry> videos;
};

struct ContentTables {
  std::vector<SpeciesEntry> species;
  std::vector<SwimRow> rows;
  std::vector<int> stageTargets;   // species number of stage n at n - 1
  std::vector<ChestEntry> chests;  // chest tiers 1, 2 and 3, in that order
  MoverEntry mover;
  std::vector<std::vector<Vector2>> spawnPoints;       // fish tiers 1..5 at 0..4
  std::vector<std::vector<Vector2>> chestSpawnPoints;  // chest tiers 1..3 at 0..2
  std::vector<Vector2> moverSpawnPoints;
  std::vector<FlockEntry> flocks;
  std::vector<DrifterEntry> jellyfish;
  std::vector<ObstacleEntry> rocks;
  std::vector<ObstacleEntry> weed;
  UpgradeEntry line, count, speed;
  float hookMoveSpeed = 0.06f;  // the touch field's steering before any upgrade, units per 0.02 s step
  ServiceEntry services;

  const SpeciesEntry* FindSpecies(int number) const;
  // The deepest a fully upgraded line reaches below the rod tip, in metres.
  float MaxLineLength() const { return 20.0f + static_cast<float>(line.maxLevel) * line.value; }
};

// The tables' file names, each expected in the content directory.
const std::vector<std::string>& ContentFileNames();

// Parses and checks a set of table texts by file name (every name of ContentFileNames() must be
// there). Nothing on failure, with one line naming the file, the entry and the problem.
std::optional<ContentTables> ParseContentTables(const std::map<std::string, std::string>& files, std::string* error);

// Reads the files from a directory and parses them.
std::optional<ContentTables> LoadContentTables(const std::filesystem::path& directory, std::string* error);

// Row positions the chest pools give the movers of chest tiers 1, 2 and 3.
inline constexpr int kChestMoverRows[3] = {13, 2, 3};
// Species numbers of the chests (tier 1..3 at 101..103) and of the movers; apart from any species.
inline constexpr int kChestNumberBase = 100;
inline constexpr int kMoverNumber = 100;
// The rod tip's height, from which the line reaches down.
inline constexpr float kRodTipHeight = 4.0f;
inline constexpr float kSeabed = -112.0f;

}  // namespace deepcast
