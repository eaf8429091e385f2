// The sea life of the game scene: the swim rows, a template per species, chest and turtle, the
// pools with their spawn points, the starting population (fish, and chests towed by turtles on
// their ropes), the schools of tiny fish, the jellyfish, and the rocks and weed.
#include <algorithm>
#include <memory>

#include "content/FishMeshes.h"
#include "content/GameSceneBuilder.h"
#include "content/Layers.h"
#include "content/WorldMeshes.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/sea/Chest.h"
#include "game/sea/ChestMover.h"
#include "game/sea/FishGenerator.h"
#include "game/sea/FishPool.h"
#include "game/sea/Flock.h"
#include "game/sea/Map.h"
#include "game/sea/MapData.h"
#include "game/sea/ObjectMovement.h"
#include "game/sea/RopeBridge.h"

namespace deepcast {
namespace {

// The common body of every fish-like template: a body without gravity that cannot tumble, a
// collider the hook and the sea feel, and the look on a child (the sale and the markers copy it).
template <class T>
T* FishBody(SceneObject& o, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, float radius) {
  // The body carries the collider, so its layer decides what it touches: Build switches off fish
  // against fish and fish against obstacles. The skin child is given the same layer separately.
  o.SetLayer(Layers::kFish);
  auto* body = o.AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetConstraints(RigidbodyConstraints::FreezeRotation);
  o.AddComponent<SphereCollider>()->radius = radius;
  T* fish = o.AddComponent<T>();
  // T must have a `rigid` member that accepts the new body; Fish and Chest are the two types used
  // here.
  fish->rigid = body;
  SceneObject* skin = o.scene().CreateObject("Skin", &o.transform());
  skin->SetLayer(Layers::kFish);
  auto* look = skin->AddComponent<SkinnedMeshRenderer>();
  look->sharedMesh = std::move(mesh);
  look->SetSharedMaterial(std::move(material));
  return fish;
}

Vector3 InRow(const SwimRow& row) {
  // x and y are drawn separately within the row's rectangle, while z stays 0, the plane on which
  // chests and turtles start too.
  return {Random::Range(row.min.x, row.max.x), Random::Range(row.min.y, row.max.y), 0};
}

}  // namespace

// Fills the parts in dependency order: rows first, because each template keeps the shared rows
// pointer, then the templates, because the pools and the species lists refer to them.
SeaParts GameSceneBuilder::BuildSea(const WorldParts& world) {
  SeaParts sea;
  sea.rows = std::make_shared<MapData>();
  auto* map = Make("Map")->AddComponent<Map>();
  for (const SwimRow& row : t_.rows) {
    // The same rows go to two holders, the shared MapData kept by the templates and the Map
    // component in the scene. Both must keep the table's order, because a row is addressed by its
    // index.
    sea.rows->mapDataList.push_back({row.tier, Vector3(row.min.x, row.min.y, 0), Vector3(row.max.x, row.max.y, 0)});
    map->mapDataList.push_back({row.tier, Vector3(row.min.x, row.min.y, 0), Vector3(row.max.x, row.max.y, 0)});
  }
  // speciesTemplates stays parallel to t_.species: index i means the same species in both.
  // ListSpecies, BuildPools and BuildPopulation rely on this.
  for (const SpeciesEntry& s : t_.species) sea.speciesTemplates.push_back(SpeciesTemplate(s, world, sea));
  // These are stored in table order but looked up later by tier - 1, so the table must list chest
  // tiers 1, 2 and 3 in that order.
  for (const ChestEntry& c : t_.chests) sea.chestTemplates.push_back(ChestTemplate(c, world, sea));
  sea.moverTemplate = MoverTemplate(world, sea);
  BuildPools(sea);
  ListSpecies(sea);
  return sea;
}

void GameSceneBuilder::ListSpecies(SeaParts& sea) const {
  // Targets are matched by species number, not by table position, and keep the order of
  // stageTargets. A number that no species has adds nothing, so later targets move up one place.
  for (int target : t_.stageTargets) {
    for (size_t i = 0; i < t_.species.size(); ++i) {
      if (t_.species[i].number == target) sea.stageTargets.push_back(sea.speciesTemplates[i]);
    }
  }
  // A tier without species still gets an entry with an empty list, so tier t is found at index t -
  // 1, from 0 to 4.
  for (int tier = 1; tier <= 5; ++tier) {
    ChallengeManager::fishClass entry;
    entry.tier = tier;
    for (size_t i = 0; i < t_.species.size(); ++i) {
      if (t_.species[i].tier == tier) entry.fishList.push_back({t_.species[i].number, sea.speciesTemplates[i]});
    }
    sea.tierSpecies.push_back(std::move(entry));
  }
}

SceneObject* GameSceneBuilder::SpeciesTemplate(const SpeciesEntry& s, const WorldParts& world, const SeaParts& sea) {
  SceneObject* o = Make(s.name, {}, &world.templates->transform());
  auto material = Material::Create(s.name);
  // Below the shallows the sun is weak and the water dark: the deeper a species lives, the more
  // it glows of its own, and from the third band down a cool rim of light traces its outline, so
  // every fish reads against the deep navy.
  const float deepGlow = s.tier >= 5 ? 0.42f : s.tier == 4 ? 0.34f : s.tier == 3 ? 0.2f : 0.0f;
  // The larger glow wins: a tier 4 species with a look glow of 0.1 gets 0.34, while one with 0.5
  // keeps 0.5. Tiers 1 and 2 add no depth glow, so with a look glow of 0 the property is not set
  // at all.
  const float glow = std::max(s.look.glow, deepGlow);
  if (glow > 0) material->SetFloat(DrawSystem::kEmissionProperty, glow);
  if (s.tier >= 3) {
    // The rim colour is the same in all the deep bands; only its alpha steps up, from 0.5 at tier
    // 3 to 0.7 from tier 4 on.
    material->SetColor(DrawSystem::kOutlineColorProperty, Color(0.55f, 0.85f, 1.0f, s.tier >= 4 ? 0.7f : 0.5f));
    material->SetFloat(DrawSystem::kOutlineWidthProperty, 2.0f);
  }
  // The collider follows the larger of the two scaled sides, within limits. Length 2 and height
  // 0.8 give 0.64 against 0.48, so 0.64; length 0.5 and height 0.3 give at most 0.18, raised to
  // 0.25; length 4 gives 1.28, cut to 1.1.
  const float radius = std::clamp(std::max(s.look.length * 0.32f, s.look.height * 0.6f), 0.25f, 1.1f);
  Fish* fish = FishBody<Fish>(*o, FishMeshes::ForSpecies(s), material, radius);
  fish->fishType.cost = s.cost;
  fish->fishType.tier = s.tier;
  fish->fishType.fishNumber = s.number;
  fish->fishType.boundSize = Vector3(s.look.length * 0.25f, s.look.height * 0.25f, 0);
  // Tier, number and cost are held twice, here and in fishType above, so a change to one must be
  // made to the other. The order here is tier, number, cost.
  fish->fishData = std::make_shared<FishData>(FishData{s.tier, s.number, s.cost});
  fish->moveSpeed = s.speed;
  fish->rotationSpeed = 2.0f;
  fish->mapData = sea.rows;
  fish->usingMapDataNumber = s.row;
  SceneObject* mouth = Make("Mouth", {}, &o->transform());
  const Vector2 at = FishMeshes::MouthOf(s.look);
  // The offset is in the fish's own space, so the mouth keeps its place on the body wherever the
  // fish is put or turned.
  mouth->transform().SetLocalPosition({at.x, at.y, 0});
  fish->mousePoint = &mouth->transform();
  return o;
}

SceneObject* GameSceneBuilder::ChestTemplate(const ChestEntry& c, const WorldParts& world, const SeaParts& sea) {
  SceneObject* o = Make(c.name, {}, &world.templates->transform());
  Chest* chest = FishBody<Chest>(*o, WorldMeshes::Chest(c), Material::Create(c.name), 0.45f);
  // The tier slot is 0 for a chest; its real tier goes into chestTier and into the number, so a
  // tier 2 chest is kChestNumberBase + 2.
  chest->fishType = {c.cost, 0, kChestNumberBase + c.tier, Vector3(0.3f, 0.2f, 0)};
  chest->chestTier = c.tier;
  // Both fields refer to the one Rigidbody that FishBody added.
  chest->rigid2 = chest->rigid;
  // A chest has no speed of its own; BuildPopulation ties it to a turtle that does.
  chest->moveSpeed = 0;
  chest->mapData = sea.rows;
  // Chest tiers count from 1, so tier 1 reads entry 0. A tier of 0 would index before the start of
  // the array.
  chest->usingMapDataNumber = kChestMoverRows[c.tier - 1];
  // The rope hangs from the chest to its turtle; hiding `line` hides it.
  SceneObject* rope = Make("Rope", {}, &o->transform());
  auto* line = rope->AddComponent<LineRenderer>();
  line->startColor = Color(0.55f, 0.42f, 0.25f, 1);
  line->endColor = Color(0.45f, 0.34f, 0.2f, 1);
  // The rope's two ends are not set on the template, because they belong to one particular chest
  // and turtle. BuildPopulation fills them in on each starting copy.
  auto* bridge = rope->AddComponent<RopeBridge>();
  bridge->segmentLength = 24;
  bridge->lineWidth = 0.06f;
  chest->line = line;
  return o;
}

SceneObject* GameSceneBuilder::MoverTemplate(const WorldParts& world, const SeaParts& sea) {
  SceneObject* o = Make(t_.mover.name, {}, &world.templates->transform());
  Fish* mover = FishBody<Fish>(*o, WorldMeshes::Turtle(t_.mover), Material::Create(t_.mover.name), 0.45f);
  mover->fishType = {t_.mover.cost, 0, kMoverNumber, Vector3(0.4f, 0.25f, 0)};
  mover->moveSpeed = t_.mover.speed;
  mover->rotationSpeed = 1.0f;
  mover->mapData = sea.rows;
  // The first chest row is only a default; BuildPopulation replaces it with the row of the chest
  // that the turtle tows.
  mover->usingMapDataNumber = kChestMoverRows[0];
  o->AddComponent<ChestMover>();
  SceneObject* mouth = Make("Mouth", {}, &o->transform());
  mouth->transform().SetLocalPosition({0.6f, 0.0f, 0});
  mover->mousePoint = &mouth->transform();
  return o;
}

void GameSceneBuilder::BuildPools(SeaParts& sea) {
  SceneObject* poolObject = Make("FishPool");
  sea.pools = poolObject->AddComponent<FishPool>();
  SceneObject* life = Make("SeaLife");
  life->AddComponent<FishGenerator>();
  sea.seaLife = &life->transform();
  // The pools and the starting population share this parent, as BuildPopulation also instantiates
  // under sea.seaLife.
  sea.pools->poolParent = sea.seaLife;

  Transform& spawnRoot = Make("SpawnPoints")->transform();
  // Turns table positions into empty objects under SpawnPoints and adds their transforms to the
  // list. Numbering starts at 1, which gives names such as Tier2Spawn1.
  auto points = [&](FishList& list, const std::vector<Vector2>& at, const std::string& name) {
    for (size_t i = 0; i < at.size(); ++i) {
      list.spawnPoints.emplace_back(
          &Make(name + std::to_string(i + 1), {at[i].x, at[i].y, 0}, &spawnRoot)->transform());
    }
  };
  // The pool has a separately named list for each tier, so this local array maps tier - 1 to the
  // right one.
  FishList* tiers[] = {&sea.pools->oneTierFishList, &sea.pools->twoTierFishList, &sea.pools->threeTierFishList,
                       &sea.pools->fourTierFishList, &sea.pools->fiveTierFishList};
  for (int tier = 1; tier <= 5; ++tier) {
    FishList& list = *tiers[tier - 1];
    for (size_t i = 0; i < t_.species.size(); ++i) {
      // The lists hold templates, not swimming fish. Species of the same tier share one list, in
      // table order.
      if (t_.species[i].tier == tier) list.fishList.emplace_back(sea.speciesTemplates[i]);
    }
    // spawnPoints is read at tier - 1 for all five tiers, so it needs five entries; a tier without
    // points has an empty one.
    points(list, t_.spawnPoints[static_cast<size_t>(tier - 1)], "Tier" + std::to_string(tier) + "Spawn");
  }
  FishList* chests[] = {&sea.pools->chestList_one, &sea.pools->chestList_two, &sea.pools->chestList_three};
  for (int tier = 1; tier <= 3; ++tier) {
    chests[tier - 1]->fishList.emplace_back(sea.chestTemplates[static_cast<size_t>(tier - 1)]);
    points(*chests[tier - 1], t_.chestSpawnPoints[static_cast<size_t>(tier - 1)],
           "Chest" + std::to_string(tier) + "Spawn");
  }
  sea.pools->chestMover.fishList.emplace_back(sea.moverTemplate);
  points(sea.pools->chestMover, t_.moverSpawnPoints, "MoverSpawn");
}

void GameSceneBuilder::BuildPopulation(const SeaParts& sea) {
  for (size_t i = 0; i < t_.species.size(); ++i) {
    const SpeciesEntry& s = t_.species[i];
    // s.row is the index the template also keeps in usingMapDataNumber, so a fish starts inside
    // the row it is assigned to.
    const SwimRow& row = t_.rows[static_cast<size_t>(s.row)];
    // A count of 0 starts the game without this species, but its template is still in its tier's
    // pool list.
    for (int k = 0; k < s.count; ++k) {
      SceneObject* fish = Instantiate(*sea.speciesTemplates[i], sea.seaLife);
      fish->transform().SetPosition(InRow(row));
    }
  }
  // Each chest starts tied to its own turtle, swimming in the chest's row.
  for (const ChestEntry& c : t_.chests) {
    const int row = kChestMoverRows[c.tier - 1];
    SceneObject* moverObject = Instantiate(*sea.moverTemplate, sea.seaLife);
    // The turtle starts 3 to the right of its chest and 0.5 above it: a chest at (4, -20) has its
    // turtle at (7, -19.5).
    moverObject->transform().SetPosition({c.start.x + 3.0f, c.start.y + 0.5f, 0});
    SceneObject* chestObject = Instantiate(*sea.chestTemplates[static_cast<size_t>(c.tier - 1)], sea.seaLife);
    chestObject->transform().SetPosition({c.start.x, c.start.y, 0});
    chestObject->transform().SetLocalEulerAngles({0, 180, 0});
    auto* chest = chestObject->GetComponent<Chest>();
    auto* mover = moverObject->GetComponent<Fish>();
    mover->usingMapDataNumber = row;
    // The link runs both ways: the chest holds the turtle's Fish, and the turtle's ChestMover
    // holds the chest. Change both sides together, or the two will disagree about being tied.
    chest->chestMover = mover;
    moverObject->GetComponent<ChestMover>()->chest = chest;
    auto* rope = chestObject->GetComponentInChildren<RopeBridge>(true);
    rope->StartPoint = &chestObject->transform();
    rope->EndPoint = &moverObject->transform();
  }
}

// Works from its arguments alone, without a GameSceneBuilder, so one school can be built outside a
// full scene build. The unit goes under `templates`, while the school object gets no parent.
Flock* BuildSchool(Scene& scene, Transform& templates, const FlockEntry& school, int number) {
  // Each school has its own unit template, with its own field of view and turning.
  auto silver = Material::Create("SchoolFish", Color(0.9f, 0.95f, 1.0f, 1));
  silver->SetFloat(DrawSystem::kEmissionProperty, 0.15f);
  SceneObject* unit = scene.CreateObject("SchoolFish" + std::to_string(number), &templates);
  unit->AddComponent<MeshFilter>()->sharedMesh = FishMeshes::SchoolFish();
  unit->AddComponent<MeshRenderer>()->SetSharedMaterial(silver);
  auto* unitTemplate = unit->AddComponent<FlockUnit>();
  unitTemplate->FOVAngle = school.fovAngle;
  unitTemplate->smoothDamp = school.smoothDamp;
  // Only the obstacle layer is in the mask, which BuildScenery gives to the rocks and the weed.
  unitTemplate->obstacleMask = Layers::Mask(Layers::kObstacles);
  // Up, down, right and left with a small +z part, then up and down with -z, and last straight
  // along -z. They are not unit vectors: {0, 1, -1} is about 1.41 long.
  unitTemplate->directionsToCheckWhenAvoidingObstacles = {{0, 1, 0.3f}, {0, -1, 0.3f}, {1, 0, 0.3f}, {-1, 0, 0.3f},
                                                          {0, 1, -1},   {0, -1, -1},   {0, 0, -1}};
  SceneObject* schoolObject = scene.CreateObject("School" + std::to_string(number));
  schoolObject->transform().SetPosition({school.at.x, school.at.y, 0});
  auto* flock = schoolObject->AddComponent<Flock>();
  flock->flockUnitPrefab = unitTemplate;
  flock->flockSize = school.size;
  flock->spawnBounds = school.spawnBounds;
  flock->_minSpeed = school.minSpeed;
  flock->_maxSpeed = school.maxSpeed;
  // Cohesion, avoidance, alignment, obstacles and bounds each have a distance and a weight, copied
  // unchanged from the table, so a school is tuned in its entry and not here.
  flock->_cohesionDistance = school.cohesionDistance;
  flock->_avoidanceDistance = school.avoidanceDistance;
  flock->_aligementDistance = school.alignmentDistance;
  flock->_obstacleDistance = school.obstacleDistance;
  flock->_boundsDistance = school.boundsDistance;
  flock->_cohesionWeight = school.cohesionWeight;
  flock->_avoidanceWeight = school.avoidanceWeight;
  flock->_aligementWeight = school.alignmentWeight;
  flock->_boundsWeight = school.boundsWeight;
  flock->_obstacleWeight = school.obstacleWeight;
  return flock;
}

void GameSceneBuilder::BuildScenery(const WorldParts& world) {
  for (size_t i = 0; i < t_.flocks.size(); ++i) {
    BuildSchool(scene_, world.templates->transform(), t_.flocks[i], static_cast<int>(i + 1));
  }

  for (size_t i = 0; i < t_.jellyfish.size(); ++i) {
    const DrifterEntry& d = t_.jellyfish[i];
    SceneObject* anchor = Make("JellyfishPath" + std::to_string(i + 1), {d.at.x, d.at.y, 0.3f});
    // Make sets world positions, so passing the anchor's point again leaves the jellyfish at local
    // zero under its anchor.
    SceneObject* jelly = Make("Jellyfish" + std::to_string(i + 1), {d.at.x, d.at.y, 0.3f}, &anchor->transform());
    auto glow = Material::Create("Jellyfish");
    glow->SetFloat(DrawSystem::kEmissionProperty, 0.35f);
    jelly->AddComponent<MeshFilter>()->sharedMesh = WorldMeshes::Jellyfish(d.color);
    jelly->AddComponent<MeshRenderer>()->SetSharedMaterial(glow);
    auto* drift = jelly->AddComponent<ObjectMovement>();
    drift->moveX = d.moveX;
    drift->moveSec = d.moveSec;
  }

  auto obstacle = [&](const ObstacleEntry& e, const std::string& name, std::shared_ptr<Mesh> mesh, float z) {
    SceneObject* o = Make(name, {e.at.x, e.at.y, z}, nullptr, Layers::kObstacles);
    o->AddComponent<MeshFilter>()->sharedMesh = std::move(mesh);
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(name));
    // The box is 85% of the table size, so a 4 by 2 rock collides as 3.4 by 1.7. Rocks sit at z
    // 0.6 and weed at 0.4, but the depth of 3 still reaches z = 0: a rock's box spans -0.9 to 2.1.
    o->AddComponent<BoxCollider>()->size = {e.size.x * 0.85f, e.size.y * 0.85f, 3.0f};
  };
  for (size_t i = 0; i < t_.rocks.size(); ++i) {
    obstacle(t_.rocks[i], "Rock" + std::to_string(i + 1),
             WorldMeshes::Rock(t_.rocks[i].size, static_cast<unsigned>(i + 1)), 0.6f);
  }
  for (size_t i = 0; i < t_.weed.size(); ++i) {
    obstacle(t_.weed[i], "Weed" + std::to_string(i + 1),
             WorldMeshes::Weed(t_.weed[i].size, static_cast<unsigned>(i + 11)), 0.4f);
  }
}

}  // namespace deepcast
