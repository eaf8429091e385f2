/*
 * Creates a scene's managers, then joins them, the round's objects and the interface by filling in
 * their fields and adding listeners. MakeManagers only creates; WireRound and WireProgress read
 * the parts structs, which must be filled by then, and WireProgress hands each manager present to
 * its own wiring function. The same hook, rod and panels are given to several owners, so a change
 * made through one shows in the others. Wire a scene once: fields are just overwritten, but
 * listeners are added on each call.
 */
#include "game/scene/SceneWiring.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/progress/CatchLog.h"
#include "game/progress/DataManager.h"
#include "game/progress/Setting.h"
#include "game/progress/UIManager.h"
#include "game/progress/Upgrades.h"
#include "game/round/CinemachineController.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingLogic.h"
#include "game/round/FishingRod.h"
#include "game/round/FixedTouchField.h"
#include "game/round/OceanTrigger.h"
#include "game/sea/EnviromentEditor.h"

namespace deepcast {
namespace {

// Listeners hold weak handles, so a click after the target is gone does nothing.
template <class T, class Fn>
void OnClick(Button* button, T* target, Fn fn) {
  // A scene without this button or target gets no listener, so callers pass optional parts
  // unchecked.
  if (!button || !target) return;
  button->onClick.AddListener([ref = Ref<T>(target), fn] {
    if (ref) (ref.get()->*fn)();
  });
}

// Passes null through, so an optional button or text leaves the field it would fill empty.
SceneObject* ObjectOf(Component* c) { return c ? &c->sceneObject() : nullptr; }

// Gives an upgrade record the widgets of one card. The index must be 0 to 2, and must be the same
// one used for that card's button in WireUpgrades.
void Labels(Upgrades::UpgradeRecord& record, const InterfaceParts& ui, size_t card) {
  record.levelText = ui.levelTexts[card];
  record.needyCostText = ui.priceTexts[card];
  record.cover = ui.covers[card];
  record.effectText = ui.effectTexts[card];
  record.priceIcon = ui.priceIcons[card];
}

}  // namespace

// The order of creation is the order of waking, so a new manager has to go in after those it
// relies on at its first wake. No references are set here; the objects know nothing of each other
// until the wiring runs.
ManagerParts MakeManagers(Scene& scene) {
  ManagerParts m;
  m.upgrades = scene.CreateObject("Upgrades")->AddComponent<Upgrades>();
  m.data = scene.CreateObject("DataManager")->AddComponent<DataManager>();
  m.setting = scene.CreateObject("Setting")->AddComponent<Setting>();
  m.ui = scene.CreateObject("UIManager")->AddComponent<UIManager>();
  m.challenges = scene.CreateObject("ChallengeManager")->AddComponent<ChallengeManager>();
  SceneObject* audio = scene.CreateObject("AudioManager");
  m.audio = audio->AddComponent<AudioManager>();
  // The music and effects objects are children of the audio manager's object, each with a source
  // of its own.
  m.bgm = scene.CreateObject("BGM", &audio->transform());
  m.bgm->AddComponent<AudioSource>();
  m.sfx = scene.CreateObject("SFX", &audio->transform());
  m.sfx->AddComponent<AudioSource>();
  m.environment = scene.CreateObject("Environment")->AddComponent<EnviromentEditor>();
  m.catchLog = scene.CreateObject("CatchLog")->AddComponent<CatchLog>();
  return m;
}

// Needs the logic, rod, hook, touch field, sea trigger, start button, hook camera and camera
// controller, since it writes through them directly. Parts that are only stored, such as the catch
// slider, may be null and leave their field empty.
void WireRound(const WorldParts& w, const InterfaceParts& ui) {
  FishingLogic* logic = w.logic;
  FishingRod* rod = w.rod;
  FishingHook* hook = w.hook;
  FixedTouchField* touch = ui.touch;
  Transform* hookTransform = &hook->transform();

  ui.startButton->onClick.AddListener([l = Ref<FishingLogic>(logic)] {
    if (l) l->FishingStart();
  });

  logic->rodAnimator = w.rodAnimator;
  logic->startButton = ui.startButton;
  logic->catchSlider = ui.catchSlider;
  logic->catchButton = ui.touchToPull;  // the prompt goes at the first press
  logic->fishingRod = rod;
  logic->arrow = ui.arrow;
  logic->fishingRodSkinned = w.rodSkin;
  logic->bubbleParticle = w.bubbles;
  logic->hookRigid = w.hookBody;
  logic->hook = hook;
  logic->joint = w.joint;

  rod->hookRigid = w.hookBody;
  rod->pivot = w.pivot;
  // The start button's own object serves as the panel; WireUpgrades and WireChallenges hand out
  // the same object as tapToStartText.
  rod->touchToStartPanel = ObjectOf(ui.startButton);
  rod->rodAnimator = w.rodAnimator;
  rod->fishingHook = hook;
  rod->touchField = touch;
  rod->upgradePanel = ui.upgradePanel;
  rod->upgradeButton = ObjectOf(ui.upgradeButton);
  rod->depthText = ObjectOf(ui.depthText);
  rod->throwTarget1 = w.throwTarget1;
  rod->throwTarget2 = w.throwTarget2;
  rod->hookObject = hookTransform;
  rod->playerObject = w.player;

  hook->sellParticle = w.sellParticle;
  hook->sellParticleParent = hookTransform;
  hook->rigid = w.hookBody;
  // The canvas is optional, and its transform can't be asked for through a null pointer, hence the
  // test.
  hook->canvas = ui.canvas ? &ui.canvas->transform() : nullptr;
  hook->moneyTextPrefab = ui.moneyLabel;
  hook->moneyTextSpawnTransform = ui.moneyLabels;
  // The list is replaced rather than extended, and the raw pointers become handles on the way in.
  hook->hookedTransforms.assign(w.hookPoints.begin(), w.hookPoints.end());
  hook->fishingRodSkinned = w.rodSkin;
  hook->cinemachineCamera = w.hookCam;
  hook->startPoint = w.pivot;
  hook->hook = hookTransform;
  hook->rod = rod;
  hook->playerModel = w.player;
  hook->upgradeButton = ObjectOf(ui.upgradeButton);
  hook->depthText = ui.depthText;
  hook->touchField = touch;
  hook->catchRingParticle = w.catchRing;
  hook->fishSkinPrefab = w.trophy;
  hook->fishSkinPoint1 = w.trophyFrom;
  hook->fishSkinPoint2 = w.trophyTo;
  hook->moneyText = ui.moneyText;
  hook->HookedCount = ui.hookedCount;

  // This is the transform the hook camera follows below, so the camera tracks the steering.
  touch->hook = hookTransform;
  touch->logic = logic;
  touch->joystick_Background = ui.joystickBackground;
  touch->joystick_Handle = ui.joystickHandle;
  // The joystick's area, not the whole canvas: touches are converted to this rect's local
  // coordinates, so the joystick graphics must be laid out in the same space.
  touch->canvas = ui.joystickArea;
  touch->newCamera = w.camera;

  OceanTrigger* ocean = w.ocean;
  ocean->touchToPullButton = ui.touchToPull;
  ocean->waterSplashParticle = w.splash;
  ocean->bubbleParticle = w.bubbles;
  ocean->arrow = ui.arrow;
  ocean->rigid = w.hookBody;
  ocean->hook = hook;
  // The trigger reads isStart from this rod, and ignores the hook's entry and stay until the first
  // push has set it.
  ocean->rod = rod;

  w.hookCam->Follow = hookTransform;
  w.cameras->cvc_Hook = w.hookCam;
  w.cameras->cvc_Player = w.playerCam;
  w.cameras->playerTrans = w.player;
  w.cameras->hookTrans = hookTransform;
}

// Needs the hook, whose transform it takes; the other parts are only stored.
void WireEnvironment(EnviromentEditor& environment, const WorldParts& w) {
  environment.hook = &w.hook->transform();
  environment.Oceans.assign(w.oceans.begin(), w.oceans.end());
  environment.OceanSurface = w.surface;
  environment.depthMask = w.depthMask;
  environment.depthSprite = w.depthSprite;
  environment.depthMaskMat = w.depthMaskMat;
  environment.sunLights = w.sun;
  environment.hookLight = w.hookLight;
  environment.challengeLight = w.challengeLight;
}

void WireUpgrades(Upgrades& upgrades, const WorldParts& w, const InterfaceParts& ui) {
  upgrades.hook = w.hook;
  upgrades.rod = w.rod;
  upgrades.touchField = ui.touch;
  upgrades.upgradePanel = ui.upgradePanel;
  upgrades.upgradeTap = ObjectOf(ui.upgradeButton);
  upgrades.closeTap = ObjectOf(ui.closeUpgradeButton);
  upgrades.tapToStartText = ObjectOf(ui.startButton);
  Labels(upgrades.lineLengthUpgrade, ui, 0);
  Labels(upgrades.hookMaxUpgrade, ui, 1);
  Labels(upgrades.hookMoveSpeedUpgrade, ui, 2);
  // Each record also gets the one object its upgrade acts on: the rod for line length, the hook
  // for the catch limit, the touch field for steering speed.
  upgrades.lineLengthUpgrade.rod = w.rod;
  upgrades.hookMaxUpgrade.hook = w.hook;
  upgrades.hookMoveSpeedUpgrade.touchField = ui.touch;
  OnClick(ui.upgradeButton, &upgrades, &Upgrades::OnClickUpgradeButton);
  // Opening and closing share one handler, which gets no argument telling it which button was
  // clicked.
  OnClick(ui.closeUpgradeButton, &upgrades, &Upgrades::OnClickUpgradeButton);
  OnClick(ui.upgradeCards[0], &upgrades, &Upgrades::UpgradeLineLength);
  OnClick(ui.upgradeCards[1], &upgrades, &Upgrades::UpgradeHookMaxCount);
  OnClick(ui.upgradeCards[2], &upgrades, &Upgrades::UpgradeHookMoveSpeed);
  // The hook announces money changes without knowing the upgrades; the weak handle makes the call
  // do nothing once they are gone.
  w.hook->OnMoneyChangeEvent.AddListener([u = Ref<Upgrades>(&upgrades)] {
    if (u) u->OnMoneyChange();
  });
}

// Both objects receive the same panel and handle texts: the settings button goes to DataManager,
// the panel's close button to Setting.
void WireSettings(DataManager& data, Setting& setting, const InterfaceParts& ui) {
  data.setting = ui.settingPanel;
  data.soundSlider = ui.soundSlider;
  data.soundSliderHandleText = ui.soundHandle;
  data.hapticSlider = ui.hapticSlider;
  data.hapticSliderHandleText = ui.hapticHandle;
  if (ui.soundSlider) {
    // The slider's new value is dropped here, so the handler has to get it from the slider field
    // set above.
    ui.soundSlider->onValueChanged.AddListener([d = Ref<DataManager>(&data)](float) {
      if (d) d->OnSoundChangeValue();
    });
  }
  if (ui.hapticSlider) {
    ui.hapticSlider->onValueChanged.AddListener([d = Ref<DataManager>(&data)](float) {
      if (d) d->OnHapticChangeValue();
    });
  }
  OnClick(ui.settingButton, &data, &DataManager::SettingOnOff);
  setting.setting = ui.settingPanel;
  setting.soundSliderHandleText = ui.soundHandle;
  setting.hapticSliderHandleText = ui.hapticHandle;
  OnClick(ui.settingCloseButton, &setting, &Setting::SettingOnOff);
}

void WireScreenModes(UIManager& modes, const WorldParts& w, const InterfaceParts& ui, ScreenModeMasks masks) {
  modes.challengeText = ui.challengeText;
  modes.versionText = ui.versionText;
  modes.uiCamera = w.camera;
  // Cleared first so that wiring again doesn't list an object twice. Null parts are left out: with
  // only a top bar and a version text, the list holds two entries.
  modes.pictureModeObjects.clear();
  for (SceneObject* o : {ui.topBar, ObjectOf(ui.cpButton), ObjectOf(ui.versionText), ui.tapText}) {
    if (o) modes.pictureModeObjects.emplace_back(o);
  }
  // Masks left at their default of ~0 have every bit set, which leaves no layer out in either
  // mode.
  modes.normalModeLayerMask = masks.normal;
  modes.pictureModeLayerMask = masks.picture;
}

void WireChallenges(ChallengeManager& c, const WorldParts& w, const SeaParts& sea, const InterfaceParts& ui) {
  c.fishList2.assign(sea.stageTargets.begin(), sea.stageTargets.end());
  c.fishList = sea.tierSpecies;
  // Two separate fields with nearly the same name; both take the challenge anchor, so keep them in
  // step.
  c.fishObjectParent = ui.challengeAnchor;
  c.fishObectParent = ui.challengeAnchor;
  c.hook = w.hook;
  c.catchAnyTargetImage = ui.catchAnyImage;
  c.challengeSuccessPanel = ui.successPanel;
  c.rewardText = ui.rewardText;
  c.challengeSuccess_CatchAnyTargetImage = ui.successCatchAnyImage;
  c.challengeSuccess_TargetTransform = ui.successAnchor;
  c.currentChallengeImage = ui.challengeCard;
  c.upgradeButton = ObjectOf(ui.upgradeButton);
  c.tapToStartText = ObjectOf(ui.startButton);
  c.tapToContinueText = ui.tapToContinue;
  // The glow template does double duty, as the target marker here and as the glow particle below.
  c.targetMarkerPrefab = w.glow;
  c.outlineMat = w.outline;
  c.glowparticlePrefab = w.glow;
  OnClick(ui.successCloseButton, &c, &ChallengeManager::CloseChallengeSuccessPanel);
}

// Managers are optional, so a test scene can wire just those it made. The hook isn't optional when
// upgrades or an environment are present, as their wiring writes through it or takes its
// transform.
void WireProgress(const ManagerParts& m, const WorldParts& w, const SeaParts& sea, const InterfaceParts& ui,
                  ScreenModeMasks masks) {
  if (m.upgrades) WireUpgrades(*m.upgrades, w, ui);
  // The two are wired as a pair, because WireSettings takes both by reference; a scene with only
  // one gets no settings wiring.
  if (m.data && m.setting) WireSettings(*m.data, *m.setting, ui);
  if (m.ui) WireScreenModes(*m.ui, w, ui, masks);
  if (m.challenges) WireChallenges(*m.challenges, w, sea, ui);
  if (m.environment) WireEnvironment(*m.environment, w);
  if (m.catchLog) m.catchLog->hook = w.hook;
}

}  // namespace deepcast
