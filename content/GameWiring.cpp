// The game scene's managers and every wire between the pieces: the round (logic, rod, hook,
// touch field, sea volume, cameras), the depth lighting, the progression (upgrades, save and
// settings, challenges, screen modes) and the audio bindings.
#include "content/GameSceneBuilder.h"
#include "content/Layers.h"
#include "content/SceneCues.h"
#include "engine/audio/AudioSource.h"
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
#include "game/audio/AudioBindings.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameSounds.h"
#include "game/progress/ChallengeManager.h"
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
#include "game/sea/FishPool.h"

namespace deepcast {
namespace {

// Listeners hold weak handles, so a click after the target is gone does nothing.
template <class T, class Fn>
void OnClick(Button* button, T* target, Fn fn) {
  if (!button || !target) return;
  button->onClick.AddListener([ref = Ref<T>(target), fn] {
    if (ref) (ref.get()->*fn)();
  });
}

void Record(Upgrades::UpgradeRecord& record, const UpgradeEntry& e, Text* level, Text* price, SceneObject* cover) {
  record.maxLevel = e.maxLevel;
  record.upgradeValue = e.value;
  record.upgradeNeedyCost = e.cost;
  record.upgradeCostIncreaseValue = e.costIncrease;
  record.upgradeCostIncreaseValueMultifly = e.multiplier;
  record.levelText = level;
  record.needyCostText = price;
  record.cover = cover;
}

}  // namespace

void GameSceneBuilder::BuildManagers() {
  // Created in the order they must first wake: the upgrades show their labels, the save hands
  // out the stored levels, and only then does the challenge size a catch-any goal by them.
  Make("Upgrades")->AddComponent<Upgrades>();
  Make("DataManager")->AddComponent<DataManager>();
  Make("Setting")->AddComponent<Setting>();
  Make("UIManager")->AddComponent<UIManager>();
  Make("ChallengeManager")->AddComponent<ChallengeManager>();
  SceneObject* audio = Make("AudioManager");
  audio->AddComponent<AudioManager>();
  Make("BGM", {}, &audio->transform())->AddComponent<AudioSource>();
  Make("SFX", {}, &audio->transform())->AddComponent<AudioSource>();
  Make("Environment")->AddComponent<EnviromentEditor>();
}

void GameSceneBuilder::WireRound() {
  startButton_->onClick.AddListener([l = Ref<FishingLogic>(logic_)] {
    if (l) l->FishingStart();
  });

  logic_->rodAnimator = rodAnimator_;
  logic_->startButton = startButton_;
  logic_->catchButton = touchToPull_;  // the prompt goes at the first press
  logic_->fishingRod = rod_;
  logic_->arrow = arrow_;
  logic_->fishingRodSkinned = rodSkin_;
  logic_->bubbleParticle = bubbles_;
  logic_->hookRigid = hookBody_;
  logic_->hook = hook_;
  logic_->joint = joint_;

  rod_->hookRigid = hookBody_;
  rod_->pivot = pivot_;
  rod_->touchToStartPanel = &startButton_->sceneObject();
  rod_->rodAnimator = rodAnimator_;
  rod_->fishingHook = hook_;
  rod_->touchField = touch_;
  rod_->upgradePanel = upgradePanel_;
  rod_->upgradeButton = &upgradeButton_->sceneObject();
  rod_->depthText = &depthText_->sceneObject();
  rod_->throwTarget1 = throwTarget1_;
  rod_->throwTarget2 = throwTarget2_;
  rod_->hookObject = &hook_->transform();
  rod_->playerObject = player_;
  rod_->playAdsPullCount = t_.services.playAdsPullCount;

  hook_->sellParticle = sellParticle_;
  hook_->sellParticleParent = &hook_->transform();
  hook_->rigid = hookBody_;
  hook_->canvas = &canvas_->transform();
  hook_->moneyTextPrefab = moneyLabel_;
  hook_->moneyTextSpawnTransform = moneyLabels_;
  hook_->moneyTextSpawnMinOffset = {-260, -60};
  hook_->moneyTextSpawnMaxOffset = {260, 60};
  hook_->hookedTransforms.assign(hookPoints_.begin(), hookPoints_.end());
  hook_->fishingRodSkinned = rodSkin_;
  hook_->cinemachineCamera = hookCam_;
  hook_->startPoint = pivot_;
  hook_->hook = &hook_->transform();
  hook_->rod = rod_;
  hook_->playerModel = player_;
  hook_->upgradeButton = &upgradeButton_->sceneObject();
  hook_->depthText = depthText_;
  hook_->touchField = touch_;
  hook_->catchRingParticle = catchRing_;
  hook_->fishSkinPrefab = trophy_;
  hook_->fishSkinPoint1 = trophyFrom_;
  hook_->fishSkinPoint2 = trophyTo_;
  hook_->moneyText = moneyText_;
  hook_->HookedCount = hookedCount_;

  touch_->hook = &hook_->transform();
  touch_->logic = logic_;
  touch_->joystick_Background = joystickBackground_;
  touch_->joystick_Handle = joystickHandle_;
  touch_->canvas = joystickArea_;
  touch_->newCamera = camera_;
  touch_->hookMoveSpeed = t_.hookMoveSpeed;

  ocean_->touchToPullButton = touchToPull_;
  ocean_->waterSplashParticle = splash_;
  ocean_->bubbleParticle = bubbles_;
  ocean_->arrow = arrow_;
  ocean_->rigid = hookBody_;
  ocean_->hook = hook_;
  ocean_->rod = rod_;

  hookCam_->Follow = &hook_->transform();
  cameras_->cvc_Hook = hookCam_;
  cameras_->cvc_Player = playerCam_;
  cameras_->playerTrans = player_;
  cameras_->hookTrans = &hook_->transform();

  auto* environment = scene_.Find("Environment")->GetComponent<EnviromentEditor>();
  environment->hook = &hook_->transform();
  environment->Oceans.assign(oceans_.begin(), oceans_.end());
  environment->OceanSurface = surface_;
  environment->depthMask = depthMask_;
  environment->depthSprite = depthSprite_;
  environment->depthMaskMat = depthMaskMat_;
  environment->sunLights = sun_;
  environment->hookLight = hookLight_;
  environment->challengeLight = challengeLight_;
}

void GameSceneBuilder::WireProgress() {
  auto* upgrades = scene_.Find("Upgrades")->GetComponent<Upgrades>();
  upgrades->hook = hook_;
  upgrades->rod = rod_;
  upgrades->touchField = touch_;
  upgrades->upgradePanel = upgradePanel_;
  upgrades->upgradeTap = &upgradeButton_->sceneObject();
  upgrades->closeTap = &closeUpgradeButton_->sceneObject();
  upgrades->tapToStartText = &startButton_->sceneObject();
  Record(upgrades->lineLengthUpgrade, t_.line, levelTexts_[0], priceTexts_[0], covers_[0]);
  Record(upgrades->hookMaxUpgrade, t_.count, levelTexts_[1], priceTexts_[1], covers_[1]);
  Record(upgrades->hookMoveSpeedUpgrade, t_.speed, levelTexts_[2], priceTexts_[2], covers_[2]);
  upgrades->lineLengthUpgrade.rod = rod_;
  upgrades->hookMaxUpgrade.hook = hook_;
  upgrades->hookMoveSpeedUpgrade.touchField = touch_;
  OnClick(upgradeButton_, upgrades, &Upgrades::OnClickUpgradeButton);
  OnClick(closeUpgradeButton_, upgrades, &Upgrades::OnClickUpgradeButton);
  OnClick(upgradeCards_[0], upgrades, &Upgrades::UpgradeLineLength);
  OnClick(upgradeCards_[1], upgrades, &Upgrades::UpgradeHookMaxCount);
  OnClick(upgradeCards_[2], upgrades, &Upgrades::UpgradeHookMoveSpeed);
  hook_->OnMoneyChangeEvent.AddListener([u = Ref<Upgrades>(upgrades)] {
    if (u) u->OnMoneyChange();
  });

  auto* data = scene_.Find("DataManager")->GetComponent<DataManager>();
  data->setting = settingPanel_;
  data->soundSlider = soundSlider_;
  data->soundSliderHandleText = soundHandle_;
  data->hapticSlider = hapticSlider_;
  data->hapticSliderHandleText = hapticHandle_;
  soundSlider_->onValueChanged.AddListener([d = Ref<DataManager>(data)](float) {
    if (d) d->OnSoundChangeValue();
  });
  hapticSlider_->onValueChanged.AddListener([d = Ref<DataManager>(data)](float) {
    if (d) d->OnHapticChangeValue();
  });
  OnClick(settingButton_, data, &DataManager::SettingOnOff);
  auto* setting = scene_.Find("Setting")->GetComponent<Setting>();
  setting->setting = settingPanel_;
  setting->soundSliderHandleText = soundHandle_;
  setting->hapticSliderHandleText = hapticHandle_;
  OnClick(settingCloseButton_, setting, &Setting::SettingOnOff);

  auto* ui = scene_.Find("UIManager")->GetComponent<UIManager>();
  ui->challengeText = challengeText_;
  ui->versionText = versionText_;
  ui->uiCamera = camera_;
  ui->pictureModeObjects = {topBar_, &cpButton_->sceneObject(), &versionText_->sceneObject(), tapText_};
  ui->normalModeLayerMask = ~0;
  ui->pictureModeLayerMask = ~Layers::Mask(Layers::kEffects);

  auto* challenges = scene_.Find("ChallengeManager")->GetComponent<ChallengeManager>();
  for (int target : t_.stageTargets) {
    for (size_t i = 0; i < t_.species.size(); ++i) {
      if (t_.species[i].number == target) challenges->fishList2.emplace_back(speciesTemplates_[i]);
    }
  }
  for (int tier = 1; tier <= 5; ++tier) {
    ChallengeManager::fishClass entry;
    entry.tier = tier;
    for (size_t i = 0; i < t_.species.size(); ++i) {
      if (t_.species[i].tier == tier) entry.fishList.push_back({t_.species[i].number, speciesTemplates_[i]});
    }
    challenges->fishList.push_back(std::move(entry));
  }
  challenges->fishObjectParent = challengeAnchor_;
  challenges->fishObectParent = challengeAnchor_;
  challenges->hook = hook_;
  challenges->catchAnyTargetImage = catchAnyImage_;
  challenges->challengeSuccessPanel = successPanel_;
  challenges->rewardText = rewardText_;
  challenges->challengeSuccess_CatchAnyTargetImage = successCatchAnyImage_;
  challenges->challengeSuccess_TargetTransform = successAnchor_;
  challenges->currentChallengeImage = challengeCard_;
  challenges->upgradeButton = &upgradeButton_->sceneObject();
  challenges->tapToStartText = &startButton_->sceneObject();
  challenges->tapToContinueText = tapToContinue_;
  challenges->targetMarkerPrefab = glow_;
  challenges->outlineMat = outline_;
  challenges->glowparticlePrefab = glow_;
  OnClick(successCloseButton_, challenges, &ChallengeManager::CloseChallengeSuccessPanel);
}

void GameSceneBuilder::WireAudio() {
  SceneObject* audioObject = scene_.Find("AudioManager");
  auto* audio = audioObject->GetComponent<AudioManager>();
  auto music = std::make_shared<AudioMixerGroup>("Music", 0.55f);
  auto effects = std::make_shared<AudioMixerGroup>("Effects", 0.9f);
  audio->Bgm = GameSounds::MusicTracks(music);
  audio->SFX = GameSounds::Effects(effects);
  audio->bgmPrefab = scene_.Find("BGM");
  audio->SFXPrefab = scene_.Find("SFX");
  audioObject->AddComponent<MusicCue>()->track = GameSounds::kMainTheme;

  for (Button* b : {upgradeButton_, closeUpgradeButton_, upgradeCards_[0], upgradeCards_[1], upgradeCards_[2],
                    settingButton_, settingCloseButton_, successCloseButton_, cpButton_}) {
    if (b) AudioBindings::BindButton(*b, GameSounds::kButton);
  }
  AudioBindings::BindAnimatorTriggers(*rodAnimator_, {{"StartFishing", GameSounds::kCast}, {"Reload", GameSounds::kReel}});
  AudioBindings::BindEvent(hook_->OnMoneyChangeEvent, GameSounds::kCoin);
  hook_->sceneObject().AddComponent<HookSoundCues>()->hook = hook_;
}

}  // namespace deepcast
