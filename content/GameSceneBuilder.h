#pragma once
// Read by: the game scene's builder files (GameWorld.cpp, GameSea.cpp, GameInterface.cpp,
// GameWiring.cpp), GameContent.cpp, which registers BuildGameScene, and the benchmarks.
//
// Builds the game scene from the content tables, in passes that each return what they made
// (game/scene/SceneParts.h) for the next: the world (pier, angler, rod, hook, sea volume,
// cameras, line, depth lighting, effect templates), the sea life (templates, pools and spawn
// points), the interface, and the managers; the shared wiring (game/scene/SceneWiring.h) then
// joins them, the tables' numbers are set, and the starting population and the scenery go in
// last. Objects are created in the order the managers must wake: the pools before any fish,
// the save before the challenges.
#include <string>

#include "content/ContentTables.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector2.h"
#include "game/scene/SceneParts.h"

namespace deepcast {

class Flock;

// Builds the game scene (build index 1) from the tables.
void BuildGameScene(Scene& scene, const ContentTables& tables);

// One school of tiny fish as the game builds it: its unit template under `templates` and the
// school itself, named by its place `number` (1, 2, ...) in the table.
Flock* BuildSchool(Scene& scene, Transform& templates, const FlockEntry& school, int number);

class GameSceneBuilder {
 public:
  GameSceneBuilder(Scene& scene, const ContentTables& tables) : scene_(scene), t_(tables) {}
  void Build();

 private:
  // GameWorld.cpp
  WorldParts BuildWorld();
  void BuildTemplates(WorldParts& world);
  void BuildBackdrop(WorldParts& world);
  void BuildRodAndHook(WorldParts& world);
  // GameAtmosphere.cpp, after the interface (it places the reel-in cue)
  void BuildAtmosphere(const WorldParts& world, const InterfaceParts& ui);
  // GameSea.cpp
  SeaParts BuildSea(const WorldParts& world);
  SceneObject* SpeciesTemplate(const SpeciesEntry& species, const WorldParts& world, const SeaParts& sea);
  SceneObject* ChestTemplate(const ChestEntry& chest, const WorldParts& world, const SeaParts& sea);
  SceneObject* MoverTemplate(const WorldParts& world, const SeaParts& sea);
  void BuildPools(SeaParts& sea);
  void ListSpecies(SeaParts& sea) const;
  void BuildPopulation(const SeaParts& sea);
  void BuildScenery(const WorldParts& world);
  // GameInterface.cpp
  InterfaceParts BuildInterface(const WorldParts& world);
  void BuildTopBar(Transform& root, InterfaceParts& ui);
  void BuildRoundPrompts(Transform& root, InterfaceParts& ui);
  void BuildUpgradePanel(Transform& root, InterfaceParts& ui);
  void BuildSettingPanel(Transform& root, InterfaceParts& ui);
  void BuildSuccessPanel(Transform& root, InterfaceParts& ui);
  // GameWiring.cpp
  void Tune(const WorldParts& world, const InterfaceParts& ui, const ManagerParts& managers) const;
  void WireAudio(const WorldParts& world, const InterfaceParts& ui, const ManagerParts& managers);
  void BuildLineEndMarker(const WorldParts& world, const InterfaceParts& ui, const ManagerParts& managers);
  // GameCollection.cpp
  void BuildCollection(const WorldParts& world, const SeaParts& sea, const InterfaceParts& ui,
                       const ManagerParts& managers);
  void BuildGuide(const WorldParts& world, const InterfaceParts& ui, const ManagerParts& managers);

  // Helpers shared by the passes.
  SceneObject* Make(const std::string& name, const Vector3& at = {}, Transform* parent = nullptr, int layer = 0);
  RectTransform* Element(const std::string& name, Transform& parent, Vector2 size, Vector2 anchor = {0.5f, 0.5f},
                         Vector2 offset = {});
  Text* Label(const std::string& name, Transform& parent, const std::string& text, int fontSize, Vector2 size,
              Vector2 anchor = {0.5f, 0.5f}, Vector2 offset = {});
  Button* MakeButton(const std::string& name, Transform& parent, const std::string& caption, Vector2 size,
                     Vector2 anchor, Vector2 offset, const Color& color);

  Scene& scene_;
  const ContentTables& t_;
};

}  // namespace deepcast
