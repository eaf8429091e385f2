// What the game scene adds to the shared wiring (game/scene/SceneWiring.h): the tables' numbers
// on the rod, the touch field, the hook's money labels and the upgrade records, and the audio
// bindings with the scene's sound cues.
#include <memory>

#include "content/GameSceneBuilder.h"
#include "content/SceneCues.h"
#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "game/audio/AudioBindings.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameSounds.h"
#include "game/progress/Upgrades.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingRod.h"
#include "game/round/FixedTouchField.h"

namespace deepcast {
namespace {

void Record(Upgrades::UpgradeRecord& record, const UpgradeEntry& e) {
  record.maxLevel = e.maxLevel;
  record.upgradeValue = e.value;
  record.upgradeNeedyCost = e.cost;
  record.upgradeCostIncreaseValue = e.costIncrease;
  record.upgradeCostIncreaseValueMultifly = e.multiplier;
}

}  // namespace

void GameSceneBuilder::Tune(const WorldParts& world, const InterfaceParts& ui, const ManagerParts& managers) const {
  world.rod->playAdsPullCount = t_.services.playAdsPullCount;
  ui.touch->hookMoveSpeed = t_.hookMoveSpeed;
  world.hook->moneyTextSpawnMinOffset = {-260, -60};
  world.hook->moneyTextSpawnMaxOffset = {260, 60};
  Record(managers.upgrades->lineLengthUpgrade, t_.line);
  Record(managers.upgrades->hookMaxUpgrade, t_.count);
  Record(managers.upgrades->hookMoveSpeedUpgrade, t_.speed);
}

void GameSceneBuilder::WireAudio(const WorldParts& world, const InterfaceParts& ui, const ManagerParts& managers) {
  AudioManager* audio = managers.audio;
  auto music = std::make_shared<AudioMixerGroup>("Music", 0.55f);
  auto effects = std::make_shared<AudioMixerGroup>("Effects", 0.9f);
  audio->Bgm = GameSounds::MusicTracks(music);
  audio->SFX = GameSounds::Effects(effects);
  audio->bgmPrefab = managers.bgm;
  audio->SFXPrefab = managers.sfx;
  audio->sceneObject().AddComponent<MusicCue>()->track = GameSounds::kMainTheme;

  for (Button* b : {ui.upgradeButton, ui.closeUpgradeButton, ui.upgradeCards[0], ui.upgradeCards[1], ui.upgradeCards[2],
                    ui.settingButton, ui.settingCloseButton, ui.successCloseButton, ui.cpButton}) {
    if (b) AudioBindings::BindButton(*b, GameSounds::kButton);
  }
  AudioBindings::BindAnimatorTriggers(*world.rodAnimator,
                                      {{"StartFishing", GameSounds::kCast}, {"Reload", GameSounds::kReel}});
  AudioBindings::BindEvent(world.hook->OnMoneyChangeEvent, GameSounds::kCoin);
  world.hook->sceneObject().AddComponent<HookSoundCues>()->hook = world.hook;
}

}  // namespace deepcast
