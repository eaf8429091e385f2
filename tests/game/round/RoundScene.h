#pragma once
// A fishing round wired by the game's own wiring (game/scene/SceneWiring.h): the rod
// with its pivot and two throw targets, the hook (rigid body, trigger sphere tagged
// "FishingHook", one hook point), the sea (a trigger box below y = 0 carrying
// OceanTrigger), the touch field and the round's labels and prompts on an overlay
// canvas, the two virtual cameras, the rod's animator and mesh, the bubble trail,
// the splash template and the joint template a caught fish copies. The objects are
// the test's own, smaller than the game's; the wires between them are the game's.
// The publisher services are recording fakes.
//
// Screen and canvas share one scale on the default 1080 × 1920 screen, so the
// touch field's rect has its origin at the screen centre (540, 960), y up.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Input.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "game/progress/ChallengeManager.h"
#include "game/round/CinemachineController.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"
#include "game/round/FixedTouchField.h"
#include "game/round/OceanTrigger.h"
#include "game/scene/SceneWiring.h"
#include "game/sea/Fish.h"
#include "game/sea/FishPool.h"
#include "tests/game/round/ServiceFakes.h"
#include "tests/support/Harness.h"

namespace deepcast::test {

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class RoundScene {
 public:
  static constexpr Vector2 kScreenCentre{540, 960};
  static constexpr const char* kSplashName = "WaterSplash";

  Harness h;
  PreferenceStore prefs{std::filesystem::path()};
  ServiceFakes services;

  Transform *pivot = nullptr, *throwTarget1 = nullptr, *throwTarget2 = nullptr, *hookPoint = nullptr;
  FishingLogic* logic = nullptr;
  FishingRod* rod = nullptr;
  Animator* rodAnimator = nullptr;
  SkinnedMeshRenderer* rodSkin = nullptr;
  FishingHook* hook = nullptr;
  Rigidbody* hookBody = nullptr;
  SphereCollider* hookCollider = nullptr;
  ParticleSystem* bubbles = nullptr;
  OceanTrigger* ocean = nullptr;
  BoxCollider* sea = nullptr;
  SceneObject* splashTemplate = nullptr;
  Camera* mainCamera = nullptr;
  VirtualCamera *hookCam = nullptr, *playerCam = nullptr;
  CinemachineController* cameras = nullptr;
  ChallengeManager* challenges = nullptr;
  FishPool* pools = nullptr;
  Canvas* canvas = nullptr;
  FixedTouchField* touch = nullptr;
  RectTransform* joystickArea = nullptr;
  SceneObject *joystickBackground = nullptr, *joystickHandle = nullptr;
  SceneObject *tapToStart = nullptr, *touchToPull = nullptr, *arrow = nullptr;
  SceneObject *upgradePanel = nullptr, *upgradeButton = nullptr;
  Button* startButton = nullptr;
  Slider* catchSlider = nullptr;
  Text *depthText = nullptr, *moneyText = nullptr, *hookedCount = nullptr;
  CharacterJoint* jointTemplate = nullptr;  // the limits a caught fish's joint copies

  // What the scene is made of, as the wiring sees it; a scene built on this one adds its own.
  WorldParts world;
  InterfaceParts ui;

  RoundScene() : RoundScene(nullptr) {}
  ~RoundScene() { PreferenceStore::SetCurrent(nullptr); }
  RoundScene(const RoundScene&) = delete;
  RoundScene& operator=(const RoundScene&) = delete;

 protected:
  // `more` adds to the world and the interface before the wiring joins them.
  explicit RoundScene(const std::function<void()>& more) {
    Screen::ResetForTesting();
    PreferenceStore::SetCurrent(&prefs);
    h.engine().System<PhysicsWorld>();
    h.engine().System<UISystem>();
    h.Build([&](Scene&) {
      BuildWorld();
      BuildInterface();
      if (more) more();
      Wire();
    });
  }

 public:
  // Runs frames of 5 ms until exactly n more physics steps have run.
  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      const float before = Time::fixedTime();
      while (Time::fixedTime() == before) h.engine().Tick(0.005f);
    }
  }
  // Runs 5 ms frames until the condition holds; false if it did not within `seconds`.
  bool RunUntil(const std::function<bool()>& condition, float seconds = 20.0f) {
    const double end = Time::timeAsDouble() + seconds;
    while (!condition()) {
      if (Time::timeAsDouble() > end) return false;
      h.engine().Tick(0.005f);
    }
    return true;
  }

  // Pointer events on the real input queue; they are routed at the next frame.
  static void Press(Vector2 screen) { Input::QueuePointer({PointerEvent::Type::Down, screen, 0}); }
  static void Move(Vector2 screen) { Input::QueuePointer({PointerEvent::Type::Move, screen, 0}); }
  static void Release(Vector2 screen = kScreenCentre) { Input::QueuePointer({PointerEvent::Type::Up, screen, 0}); }
  void Frame() { h.engine().Tick(0.005f); }

  // Taps the tap-to-start panel, as the player starts a round.
  void TapToStart() {
    Press(kScreenCentre);
    Release(kScreenCentre);
    Frame();
  }
  // Casts and waits until the hook rests in the water.
  bool CastIntoWater() {
    TapToStart();
    return RunUntil([&] { return logic->enablePulling; });
  }

  // Puts the hook there at once, body and transform, with the given velocity.
  void PlaceHook(const Vector3& at, const Vector3& velocity = {}) {
    hookBody->SetPosition(at);
    hookBody->SetVelocity(velocity);
  }

  // A fish of the sea, swimming in a rectangle around `at`; it wakes once it is wired.
  Fish* AddFish(const Vector3& at, int cost = 10, int tier = 1) {
    Fish* fish = nullptr;
    h.Build([&](Scene&) {
      SceneObject* o = Make("Fish", at);
      o->AddComponent<Rigidbody>()->SetUseGravity(false);
      o->AddComponent<SphereCollider>()->radius = 0.3f;
      fish = o->AddComponent<Fish>();
      fish->fishType.cost = cost;
      fish->fishType.tier = tier;
      fish->mapData = std::make_shared<MapData>();
      fish->mapData->mapDataList.push_back({tier, at - Vector3(2, 1, 0), at + Vector3(2, 1, 0)});
    });
    return fish;
  }

  // Splash effects now in the sea (the template itself excluded).
  int SplashCount() {
    int n = 0;
    for (const auto& o : h.engine().activeScene().objects()) {
      if (o->name == kSplashName && o.get() != splashTemplate && o->activeInHierarchy() && !o->destroyRequested()) ++n;
    }
    return n;
  }

 private:
  SceneObject* Make(const std::string& name, const Vector3& at = {}, Transform* parent = nullptr) {
    SceneObject* o = h.Create(name, parent);
    o->transform().SetPosition(at);
    return o;
  }
  RectTransform* Element(const std::string& name, Transform& parent, bool stretch, Vector2 size = {200, 100}) {
    SceneObject* o = h.Create(name, &parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    if (stretch) rt->Stretch();
    return rt;
  }
  static Image* Picture(RectTransform* rt, bool catchesPointers) {
    auto* image = rt->sceneObject().AddComponent<Image>();
    image->raycastTarget = catchesPointers;
    return image;
  }

  void BuildWorld() {
    pivot = &Make("Pivot", {-1.5f, 4, 0})->transform();
    throwTarget1 = &Make("ThrowTarget1", {2, 8, 0})->transform();
    throwTarget2 = &Make("ThrowTarget2", {8, 2, 0})->transform();

    SceneObject* rodObject = Make("Rod", {-1.5f, 2, 0});
    rod = rodObject->AddComponent<FishingRod>();
    rodAnimator = rodObject->AddComponent<Animator>();
    rodSkin = rodObject->AddComponent<SkinnedMeshRenderer>();
    auto mesh = Mesh::Create("Rod");
    mesh->vertices = {{0, 0, 0}, {0, 2, 0}, {0.1f, 2, 0}};
    mesh->triangles = {0, 1, 2};
    mesh->AddBlendShape("Straight", std::vector<Vector3>(3));
    mesh->AddBlendShape("Bent", {Vector3(), Vector3(0.5f, -0.3f, 0), Vector3(0.5f, -0.3f, 0)});
    rodSkin->sharedMesh = mesh;
    logic = Make("FishingLogic")->AddComponent<FishingLogic>();

    // The hook hangs idle just below the rod tip.
    SceneObject* hookObject = Make("Hook", {-1.5f, 3, 0});
    hookObject->tag = OceanTrigger::kHookTag;
    hookBody = hookObject->AddComponent<Rigidbody>();
    hookCollider = hookObject->AddComponent<SphereCollider>();
    hookCollider->radius = 0.2f;
    hookCollider->SetIsTrigger(true);
    hook = hookObject->AddComponent<FishingHook>();
    hookPoint = &Make("HookPoint", {-1.5f, 2.8f, 0}, &hookObject->transform())->transform();
    world.hookPoints = {hookPoint};
    bubbles = Make("Bubbles", {-1.5f, 3, 0}, &hookObject->transform())->AddComponent<ParticleSystem>();
    bubbles->playOnAwake = false;

    SceneObject* seaObject = Make("Sea", {0, -50, 0});
    sea = seaObject->AddComponent<BoxCollider>();
    sea->size = {400, 100, 20};
    sea->SetIsTrigger(true);
    ocean = seaObject->AddComponent<OceanTrigger>();

    // Templates sit under an inactive root: they never wake, their copies do.
    SceneObject* templates = Make("Templates");
    templates->SetActive(false);
    splashTemplate = Make(kSplashName, {}, &templates->transform());
    splashTemplate->AddComponent<ParticleSystem>()->loop = false;
    sellParticle_ = Make("SellParticle", {}, &templates->transform());
    sellParticle_->AddComponent<ParticleSystem>()->loop = false;
    fishSkin_ = Make("FishSkin", {}, &templates->transform());
    fishSkin_->AddComponent<MeshFilter>();
    fishSkin_->AddComponent<MeshRenderer>();
    catchRing_ = Make("CatchRing", {-1.5f, 3, 0}, &hookObject->transform())->AddComponent<ParticleSystem>();
    catchRing_->playOnAwake = false;
    jointTemplate = Make("JointTemplate", {}, &templates->transform())->AddComponent<CharacterJoint>();
    jointTemplate->lowTwistLimit.limit = -11;
    jointTemplate->highTwistLimit.limit = 22;
    jointTemplate->swing1Limit.limit = 33;
    jointTemplate->swing2Limit.limit = 44;

    SceneObject* cameraObject = Make("Main Camera", {0, 0, -10});
    cameraObject->tag = Camera::kMainCameraTag;
    mainCamera = cameraObject->AddComponent<Camera>();
    playerModel_ = &Make("Player", {-3, 1, 0})->transform();
    playerCam = Make("PlayerCam")->AddComponent<VirtualCamera>();
    playerCam->Priority = 2;
    playerCam->Follow = playerModel_;
    hookCam = Make("HookCam")->AddComponent<VirtualCamera>();
    hookCam->Priority = 1;
    hookCam->Follow = &hookObject->transform();
    cameras = Make("Cameras")->AddComponent<CinemachineController>();
    challenges = Make("ChallengeManager")->AddComponent<ChallengeManager>();
    pools = Make("FishPool")->AddComponent<FishPool>();
    pools->poolParent = &Make("PoolParent")->transform();
  }

  void BuildInterface() {
    SceneObject* canvasObject = Make("Canvas");
    canvasObject->AddComponent<RectTransform>();
    canvas = canvasObject->AddComponent<Canvas>();
    Transform& root = canvasObject->transform();

    RectTransform* field = Element("TouchField", root, true);
    Picture(field, true)->color = Color(0, 0, 0, 0);
    touch = field->sceneObject().AddComponent<FixedTouchField>();
    joystickArea = Element("JoystickArea", root, true);
    joystickBackground = &Element("JoystickBackground", joystickArea->transform(), false, {260, 260})->sceneObject();
    joystickHandle = &Element("JoystickHandle", joystickArea->transform(), false, {100, 100})->sceneObject();
    for (SceneObject* o : {joystickBackground, joystickHandle}) {
      Picture(o->GetComponent<RectTransform>(), false);
      o->SetActive(false);
    }
    depthText = Element("DepthText", root, false)->sceneObject().AddComponent<Text>();
    depthText->raycastTarget = false;
    depthText->sceneObject().SetActive(false);
    moneyText = Element("MoneyText", root, false)->sceneObject().AddComponent<Text>();
    moneyText->raycastTarget = false;
    hookedCount = Element("HookedCount", root, false)->sceneObject().AddComponent<Text>();
    hookedCount->raycastTarget = false;
    moneyLabel_ = &Element("MoneyLabel", root, false)->sceneObject();
    moneyLabel_->AddComponent<Text>()->raycastTarget = false;
    moneyLabel_->SetActive(false);
    moneyLabels_ = &Element("MoneyLabels", root, true)->transform();
    touchToPull = &Element("TouchToPull", root, false)->sceneObject();
    touchToPull->AddComponent<Text>()->raycastTarget = false;
    touchToPull->SetActive(false);
    arrow = &Element("Arrow", root, false)->sceneObject();
    Picture(arrow->GetComponent<RectTransform>(), false);
    arrow->SetActive(false);
    RectTransform* upgrade = Element("UpgradeButton", root, false);
    upgrade->SetAnchoredPosition({400, 800});
    Picture(upgrade, true);
    upgrade->sceneObject().AddComponent<Button>();
    upgradeButton = &upgrade->sceneObject();
    upgradePanel = &Element("UpgradePanel", root, false, {900, 1200})->sceneObject();
    upgradePanel->SetActive(false);
    catchSlider = Element("CatchSlider", root, false)->sceneObject().AddComponent<Slider>();
    catchSlider->sceneObject().SetActive(false);
    // Drawn last, so it takes the tap that starts a round.
    RectTransform* panel = Element("TapToStart", root, true);
    Picture(panel, true)->color = Color(0, 0, 0, 0.3f);
    startButton = panel->sceneObject().AddComponent<Button>();
    tapToStart = &panel->sceneObject();
  }

  // The test's objects handed to the game's wiring, and the test's own numbers.
  void Wire() {
    world.camera = mainCamera;
    world.playerCam = playerCam;
    world.hookCam = hookCam;
    world.cameras = cameras;
    world.pivot = pivot;
    world.throwTarget1 = throwTarget1;
    world.throwTarget2 = throwTarget2;
    world.player = playerModel_;
    world.trophyFrom = &Make("FishSkinPoint1", {0, 6, 0})->transform();
    world.trophyTo = &Make("FishSkinPoint2", {0, 12, 0})->transform();
    world.logic = logic;
    world.rod = rod;
    world.rodAnimator = rodAnimator;
    world.rodSkin = rodSkin;
    world.hook = hook;
    world.hookBody = hookBody;
    world.bubbles = bubbles;
    world.catchRing = catchRing_;
    world.ocean = ocean;
    world.splash = splashTemplate;
    world.sellParticle = sellParticle_;
    world.trophy = fishSkin_;
    world.joint = jointTemplate;

    ui.canvas = canvas;
    ui.touch = touch;
    ui.joystickArea = joystickArea;
    ui.joystickBackground = joystickBackground;
    ui.joystickHandle = joystickHandle;
    ui.startButton = startButton;
    ui.touchToPull = touchToPull;
    ui.arrow = arrow;
    ui.catchSlider = catchSlider;
    ui.moneyText = moneyText;
    ui.hookedCount = hookedCount;
    ui.depthText = depthText;
    ui.moneyLabel = moneyLabel_;
    ui.moneyLabels = moneyLabels_;
    ui.upgradeButton = upgradeButton->GetComponent<Button>();
    ui.upgradePanel = upgradePanel;

    WireRound(world, ui);
    hook->moneyTextSpawnMinOffset = {-100, -50};
    hook->moneyTextSpawnMaxOffset = {100, 50};
  }

  SceneObject *sellParticle_ = nullptr, *fishSkin_ = nullptr, *moneyLabel_ = nullptr;
  ParticleSystem* catchRing_ = nullptr;
  Transform *playerModel_ = nullptr, *moneyLabels_ = nullptr;
};

}  // namespace deepcast::test
