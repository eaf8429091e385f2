#pragma once
// Read by: the game scene's builder files (GameWorld.cpp, GameSea.cpp, GameInterface.cpp,
// GameWiring.cpp) and GameContent.cpp, which registers BuildGameScene.
//
// Builds the game scene from the content tables, in four passes: the world (pier, angler, rod,
// hook, sea volume, cameras, line, depth lighting), the sea life (templates, pools and spawn
// points, the starting population, chests with their turtles and ropes, schools, props), the
// interface, and the managers with every wire between them. Objects are created in the order
// the managers must wake: the pools before any fish, the save before the challenges.
#include <memory>
#include <string>
#include <vector>

#include "content/ContentTables.h"
#include "engine/core/Scene.h"
#include "engine/math/Vector2.h"

namespace deepcast {

class Animator;
class Button;
class Camera;
class Canvas;
class CharacterJoint;
class CinemachineController;
class FishingHook;
class FishingLogic;
class FishingRod;
class FishPool;
class Image;
class FixedTouchField;
class Light;
class Material;
class MeshRenderer;
class OceanTrigger;
class ParticleSystem;
class RectTransform;
class Rigidbody;
class SkinnedMeshRenderer;
class Slider;
class SpriteRenderer;
class Text;
class VirtualCamera;
struct MapData;

// Builds the game scene (build index 1) from the tables.
void BuildGameScene(Scene& scene, const ContentTables& tables);

class GameSceneBuilder {
 public:
  GameSceneBuilder(Scene& scene, const ContentTables& tables) : scene_(scene), t_(tables) {}
  void Build();

 private:
  // GameWorld.cpp
  void BuildWorld();
  void BuildBackdrop();
  void BuildRodAndHook();
  void BuildTemplates();
  // GameAtmosphere.cpp, after the interface (it places the reel-in cue)
  void BuildAtmosphere();
  // GameSea.cpp
  void BuildSea();
  SceneObject* SpeciesTemplate(const SpeciesEntry& species);
  SceneObject* ChestTemplate(const ChestEntry& chest);
  SceneObject* MoverTemplate();
  void BuildPools();
  void BuildPopulation();
  void BuildScenery();
  // GameInterface.cpp
  void BuildInterface();
  void BuildTopBar(Transform& root);
  void BuildRoundPrompts(Transform& root);
  void BuildUpgradePanel(Transform& root);
  void BuildSettingPanel(Transform& root);
  void BuildSuccessPanel(Transform& root);
  // GameWiring.cpp
  void BuildManagers();
  void WireRound();
  void WireProgress();
  void WireAudio();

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

  // The world.
  Camera* camera_ = nullptr;
  VirtualCamera *playerCam_ = nullptr, *hookCam_ = nullptr;
  CinemachineController* cameras_ = nullptr;
  Light *sun_ = nullptr, *hookLight_ = nullptr, *challengeLight_ = nullptr;
  Transform *pivot_ = nullptr, *throwTarget1_ = nullptr, *throwTarget2_ = nullptr, *player_ = nullptr;
  Transform *trophyFrom_ = nullptr, *trophyTo_ = nullptr;
  FishingLogic* logic_ = nullptr;
  FishingRod* rod_ = nullptr;
  Animator* rodAnimator_ = nullptr;
  SkinnedMeshRenderer* rodSkin_ = nullptr;
  FishingHook* hook_ = nullptr;
  Rigidbody* hookBody_ = nullptr;
  std::vector<Transform*> hookPoints_;
  ParticleSystem *bubbles_ = nullptr, *catchRing_ = nullptr;
  OceanTrigger* ocean_ = nullptr;
  std::vector<SpriteRenderer*> oceans_;
  SpriteRenderer *surface_ = nullptr, *depthSprite_ = nullptr;
  MeshRenderer* depthMask_ = nullptr;

  // Templates, under an inactive root: they never wake, their copies do.
  SceneObject* templates_ = nullptr;
  SceneObject *splash_ = nullptr, *sellParticle_ = nullptr, *trophy_ = nullptr, *glow_ = nullptr;
  SceneObject* moneyLabel_ = nullptr;
  CharacterJoint* joint_ = nullptr;
  std::shared_ptr<Material> outline_;
  std::shared_ptr<Material> depthMaskMat_;

  // The sea.
  std::shared_ptr<MapData> rows_;
  FishPool* pools_ = nullptr;
  Transform* seaLife_ = nullptr;
  std::vector<SceneObject*> speciesTemplates_;  // in table order
  std::vector<SceneObject*> chestTemplates_;    // chest tiers 1..3
  SceneObject* moverTemplate_ = nullptr;

  // The interface, by the names the scripts use.
  Canvas* canvas_ = nullptr;
  FixedTouchField* touch_ = nullptr;
  RectTransform* joystickArea_ = nullptr;
  SceneObject *joystickBackground_ = nullptr, *joystickHandle_ = nullptr;
  Button* startButton_ = nullptr;
  SceneObject *touchToPull_ = nullptr, *arrow_ = nullptr, *topBar_ = nullptr, *tapText_ = nullptr;
  std::vector<Image*> reelChevrons_;
  Text *moneyText_ = nullptr, *hookedCount_ = nullptr, *depthText_ = nullptr, *challengeText_ = nullptr;
  Text *rewardText_ = nullptr, *versionText_ = nullptr;
  SceneObject *challengeCard_ = nullptr, *catchAnyImage_ = nullptr, *successCatchAnyImage_ = nullptr;
  RectTransform *challengeSlot_ = nullptr, *successSlot_ = nullptr;
  Transform *challengeAnchor_ = nullptr, *successAnchor_ = nullptr, *moneyLabels_ = nullptr;
  Button *upgradeButton_ = nullptr, *closeUpgradeButton_ = nullptr, *settingButton_ = nullptr;
  Button *settingCloseButton_ = nullptr, *successCloseButton_ = nullptr, *cpButton_ = nullptr;
  SceneObject *upgradePanel_ = nullptr, *settingPanel_ = nullptr, *successPanel_ = nullptr, *tapToContinue_ = nullptr;
  Button* upgradeCards_[3] = {};
  Text *levelTexts_[3] = {}, *priceTexts_[3] = {};
  SceneObject* covers_[3] = {};
  Slider *soundSlider_ = nullptr, *hapticSlider_ = nullptr;
  Text *soundHandle_ = nullptr, *hapticHandle_ = nullptr;
};

}  // namespace deepcast
