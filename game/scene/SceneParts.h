#pragma once
// Read by: the game scene's builder (content/), the round, sea and progress test scenes.
//
// What each pass of building a game scene makes, handed to the next pass and to the wiring
// (SceneWiring.h). A pass fills its own struct and only reads the ones before it; nothing is
// found again by name. A test scene fills the same structs with its own smaller objects, so it
// is wired exactly as the game is. A part a scene does not have stays empty.
#include <array>
#include <memory>
#include <vector>

#include "game/progress/ChallengeManager.h"

namespace deepcast {

class Animator;
class AudioManager;
class CatchLog;
class Button;
class Camera;
class Canvas;
class CharacterJoint;
class CinemachineController;
class DataManager;
class EnviromentEditor;
class FishingHook;
class FishingLogic;
class FishingRod;
class FishPool;
class FixedTouchField;
class Light;
class Material;
struct MapData;
class MeshRenderer;
class OceanTrigger;
class ParticleSystem;
class RectTransform;
class Rigidbody;
class SceneObject;
class Setting;
class SkinnedMeshRenderer;
class Slider;
class SpriteRenderer;
class Text;
class Transform;
class UIManager;
class Upgrades;
class VirtualCamera;

// The world: cameras, lights, the rod and the hook, the sea volume, the depth lighting's sprites
// and the effect templates (under an inactive root: they never wake, their copies do).
struct WorldParts {
  Camera* camera = nullptr;
  VirtualCamera *playerCam = nullptr, *hookCam = nullptr;
  CinemachineController* cameras = nullptr;
  Light *sun = nullptr, *hookLight = nullptr, *challengeLight = nullptr;
  Transform *pivot = nullptr, *throwTarget1 = nullptr, *throwTarget2 = nullptr, *player = nullptr;
  Transform *trophyFrom = nullptr, *trophyTo = nullptr;
  FishingLogic* logic = nullptr;
  FishingRod* rod = nullptr;
  Animator* rodAnimator = nullptr;
  SkinnedMeshRenderer* rodSkin = nullptr;
  FishingHook* hook = nullptr;
  Rigidbody* hookBody = nullptr;
  std::vector<Transform*> hookPoints;
  ParticleSystem *bubbles = nullptr, *catchRing = nullptr;
  OceanTrigger* ocean = nullptr;
  std::vector<SpriteRenderer*> oceans;
  SpriteRenderer *surface = nullptr, *depthSprite = nullptr;
  MeshRenderer* depthMask = nullptr;
  std::shared_ptr<Material> depthMaskMat;

  SceneObject* templates = nullptr;
  SceneObject *splash = nullptr, *sellParticle = nullptr, *trophy = nullptr, *glow = nullptr;
  CharacterJoint* joint = nullptr;  // the limits a caught fish's joint copies
  std::shared_ptr<Material> outline;
};

// The sea life's templates and pools, and the challenges' view of the species.
struct SeaParts {
  std::shared_ptr<MapData> rows;  // the swim rows every fish template shares
  FishPool* pools = nullptr;
  Transform* seaLife = nullptr;
  std::vector<SceneObject*> speciesTemplates;  // in table order
  std::vector<SceneObject*> chestTemplates;    // chest tiers 1..3
  SceneObject* moverTemplate = nullptr;
  std::vector<SceneObject*> stageTargets;                // the stage challenges' species, stage by stage
  std::vector<ChallengeManager::fishClass> tierSpecies;  // the catch-any challenges' species, tier by tier
};

// The interface, by the names the scripts use.
struct InterfaceParts {
  Canvas* canvas = nullptr;
  FixedTouchField* touch = nullptr;
  RectTransform* joystickArea = nullptr;
  SceneObject *joystickBackground = nullptr, *joystickHandle = nullptr;
  Button* startButton = nullptr;
  SceneObject *touchToPull = nullptr, *arrow = nullptr, *topBar = nullptr, *tapText = nullptr;
  SceneObject* touchToPullIcon = nullptr;  // the hold prompt's finger
  Slider* catchSlider = nullptr;           // a catch bar, for a scene that has one
  Text *moneyText = nullptr, *hookedCount = nullptr, *depthText = nullptr, *challengeText = nullptr;
  Text *rewardText = nullptr, *versionText = nullptr, *maxDepthText = nullptr;
  SceneObject* moneyLabel = nullptr;  // the "+price" label's template
  Transform* moneyLabels = nullptr;   // where the "+price" labels float up from
  SceneObject *challengeCard = nullptr, *catchAnyImage = nullptr, *successCatchAnyImage = nullptr;
  RectTransform *challengeSlot = nullptr, *successSlot = nullptr;  // where the models show through
  Transform *challengeAnchor = nullptr, *successAnchor = nullptr;  // the models' places in the world
  Button *upgradeButton = nullptr, *closeUpgradeButton = nullptr, *settingButton = nullptr;
  Button *settingCloseButton = nullptr, *successCloseButton = nullptr, *cpButton = nullptr;
  SceneObject *upgradePanel = nullptr, *settingPanel = nullptr, *successPanel = nullptr, *tapToContinue = nullptr;
  std::array<Button*, 3> upgradeCards{};  // line, count, speed
  std::array<Text*, 3> levelTexts{}, priceTexts{};
  std::array<SceneObject*, 3> covers{};
  std::array<Text*, 3> effectTexts{};        // what the next level gives
  std::array<SceneObject*, 3> priceIcons{};  // the coins beside the prices
  Slider *soundSlider = nullptr, *hapticSlider = nullptr;
  Text *soundHandle = nullptr, *hapticHandle = nullptr;
};

// The managers, created in the order they must first wake.
struct ManagerParts {
  Upgrades* upgrades = nullptr;
  DataManager* data = nullptr;
  Setting* setting = nullptr;
  UIManager* ui = nullptr;
  ChallengeManager* challenges = nullptr;
  AudioManager* audio = nullptr;
  SceneObject *bgm = nullptr, *sfx = nullptr;
  EnviromentEditor* environment = nullptr;
  CatchLog* catchLog = nullptr;
};

// How the interface manager's two screen modes see the world.
struct ScreenModeMasks {
  int normal = ~0;
  int picture = ~0;
};

}  // namespace deepcast
