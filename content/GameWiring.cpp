// What the game scene adds to the shared wiring (game/scene/SceneWiring.h): the tables' numbers
// on the rod, the touch field, the hook's money labels and the upgrade records, the audio
// bindings with the scene's sound cues, the upgrade cards' answers and the line's end marker.
#include <array>
#include <memory>

#include "content/GameSceneBuilder.h"
#include "content/Layers.h"
#include "content/SceneCues.h"
#include "engine/anim/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "game/audio/AudioBindings.h"
#include "game/audio/AudioManager.h"
#include "game/audio/GameSounds.h"
#include "game/progress/Upgrades.h"
#include "game/round/FishingHook.h"
#include "game/round/FishingRod.h"
#include "game/round/FixedTouchField.h"

namespace deepcast {
namespace {

// Writes just the five tuning fields; whatever else the record holds is left as it was.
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
  // The two corners mirror each other, so the spawn box is centred: 520 wide and 120 high.
  world.hook->moneyTextSpawnMinOffset = {-260, -60};
  world.hook->moneyTextSpawnMaxOffset = {260, 60};
  // The table's names differ from the records': t_.count tunes the hook maximum and t_.speed the
  // hook's move speed upgrade. The hookMoveSpeed set on the touch field above is a separate
  // number.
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

  for (Button* b : {ui.upgradeButton, ui.closeUpgradeButton, ui.settingButton, ui.settingCloseButton,
                    ui.successCloseButton, ui.cpButton}) {
    // A button that the interface left null is skipped, so the list can name buttons that were not
    // built.
    if (b) AudioBindings::BindButton(*b, GameSounds::kButton);
  }
  // The upgrade cards answer with what the tap did: a purchase pops its card, a refusal shakes it.
  std::array<Ref<CardBounce>, 3> cards;
  // Slots keep the order of ui.upgradeCards, because the listeners below use the event's card
  // number as the index. A missing card leaves its slot empty.
  for (size_t i = 0; i < cards.size(); ++i) {
    if (ui.upgradeCards[i]) cards[i] = ui.upgradeCards[i]->sceneObject().AddComponent<CardBounce>();
  }
  // The array is captured by value, since the local `cards` is gone by the time the event fires.
  // The card number must be 0 to 2. The sound plays even if that card is missing; only the
  // movement depends on it.
  managers.upgrades->OnPurchased.AddListener([cards](int card) {
    AudioBindings::PlayEffect(GameSounds::kPurchase);
    if (const Ref<CardBounce>& c = cards[static_cast<size_t>(card)]) c->Pop();
  });
  managers.upgrades->OnRefused.AddListener([cards](int card) {
    AudioBindings::PlayEffect(GameSounds::kRefuse);
    if (const Ref<CardBounce>& c = cards[static_cast<size_t>(card)]) c->Shake();
  });
  // Sounds are tied to triggers by name, so renaming a trigger on the rod's animator means
  // changing it here too.
  AudioBindings::BindAnimatorTriggers(*world.rodAnimator,
                                      {{"StartFishing", GameSounds::kCast}, {"Reload", GameSounds::kReel}});
  AudioBindings::BindEvent(world.hook->OnMoneyChangeEvent, GameSounds::kCoin);
  world.hook->sceneObject().AddComponent<HookSoundCues>()->hook = world.hook;
}

void GameSceneBuilder::BuildLineEndMarker(const WorldParts& world, const InterfaceParts& ui,
                                          const ManagerParts& managers) {
  SceneObject* line = Make("MaxDepthLine", {2, -16, 0.2f}, nullptr, Layers::kEffects);
  auto* sprite = line->AddComponent<SpriteRenderer>();
  sprite->size = {60, 0.07f};
  sprite->color = Color(0.8f, 0.93f, 1.0f, 0.55f);
  sprite->SetSharedMaterial(Material::Create("MaxDepthLine"));
  line->SetActive(false);
  // The controlling component sits on an object of its own, not on the line, so hiding the line
  // does not hide its controller with it.
  auto* marker = Make("LineEndMarker")->AddComponent<LineEndMarker>();
  marker->rod = world.rod;
  marker->logic = world.logic;
  marker->upgrades = managers.upgrades;
  marker->line = line;
  marker->label = ui.maxDepthText;
  // The line is a sprite in the world but its label belongs to the interface, so the marker is
  // handed both the camera and the canvas.
  marker->camera = world.camera;
  marker->canvas = ui.canvas;
}

}  // namespace deepcast
