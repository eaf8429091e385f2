#pragma once
// The round and sea of tests/game/sea/SeaScene.h with the progression wired on top by the
// game's own wiring (game/scene/SceneWiring.h): the upgrades with their labels and covers, the data manager with the
// settings panel and its two switches, the interface manager, and the challenge manager's
// anchors, panels and stage targets. The save file lives in a fresh data folder per scene.
//
// The managers' first-enable steps run at the first frame, so a test may write a save file,
// set preference keys or change scene data before calling Frame().
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Vibration.h"
#include "engine/render/Light.h"
#include "game/progress/CatchLog.h"
#include "game/progress/ChallengeManager.h"
#include "game/progress/DataManager.h"
#include "game/progress/Setting.h"
#include "game/progress/UIManager.h"
#include "game/progress/Upgrades.h"
#include "game/scene/SceneWiring.h"
#include "game/sea/TargetMarker.h"
#include "tests/game/sea/SeaScene.h"

namespace deepcast::test {

// One stage target: species, price, the model's width and marker size.
struct Species {
  int fishNumber;
  int cost;
  float width;
  Vector3 boundSize{1, 0.5f, 0};
};

class ProgressScene {
 public:
  static constexpr Species kSpecies[] = {{1, 10, 1.8f}, {2, 20, 0.5f}, {3, 30, 0.8f}};
  // A stage past the stage targets: every challenge there is catch-any.
  static constexpr int kCatchAnyStage = 4;

  SeaScene r;
  std::filesystem::path dataDir;

  Upgrades* upgrades = nullptr;
  DataManager* data = nullptr;
  Setting* setting = nullptr;
  UIManager* ui = nullptr;
  ChallengeManager* challenges = nullptr;
  CatchLog* catchLog = nullptr;

  Text *lineLevel = nullptr, *linePrice = nullptr, *countLevel = nullptr, *countPrice = nullptr;
  Text *speedLevel = nullptr, *speedPrice = nullptr;
  SceneObject *lineCover = nullptr, *countCover = nullptr, *speedCover = nullptr, *closeTap = nullptr;
  Text *lineEffect = nullptr, *countEffect = nullptr, *speedEffect = nullptr;
  SceneObject *lineCoin = nullptr, *countCoin = nullptr, *speedCoin = nullptr;
  SceneObject* settingPanel = nullptr;
  Slider *soundSlider = nullptr, *hapticSlider = nullptr;
  Text *soundHandle = nullptr, *hapticHandle = nullptr;
  Text *challengeText = nullptr, *versionText = nullptr, *rewardText = nullptr;
  Camera* uiCamera = nullptr;
  Transform *fishAnchor = nullptr, *successAnchor = nullptr;
  SceneObject *catchAnyImage = nullptr, *successPanel = nullptr, *successAnyImage = nullptr;
  SceneObject* challengeImage = nullptr;
  std::shared_ptr<Material> outline = Material::Create("Outline");
  SceneObject* glowTemplate = nullptr;
  std::vector<SceneObject*> targets;  // the stage targets, one per kSpecies
  int moneyEvents = 0;
  SeaParts sea;  // the challenges' view of the species: the stage targets

  ProgressScene() {
    Application::ResetForTesting();
    Vibration::ResetForTesting();
    AudioListener::SetVolume(1.0f);
    std::string pattern = (std::filesystem::temp_directory_path() / "deepcast-progress-XXXXXX").string();
    dataDir = mkdtemp(pattern.data());
    Application::SetDataDirectory(dataDir);
    outline->SetColor("_Outline_Color", Color(0, 0, 0, 1));
    challenges = r.challenges;
    r.h.Build([&](Scene&) {
      BuildTemplates();
      BuildProgress();
    });
  }
  ~ProgressScene() {
    Files::SetWriteFailureForTesting(std::nullopt);
    Application::ResetForTesting();
    Vibration::ResetForTesting();
    AudioListener::SetVolume(1.0f);
    std::error_code ignored;
    std::filesystem::remove_all(dataDir, ignored);
  }
  ProgressScene(const ProgressScene&) = delete;
  ProgressScene& operator=(const ProgressScene&) = delete;

  void Frame(int n = 1) { r.h.Frames(n); }
  PreferenceStore& prefs() { return r.prefs; }
  std::filesystem::path savePath() const { return std::filesystem::path(dataDir.string() + "/playerFishingData"); }
  void WriteSave(const std::string& text) const { ASSERT_TRUE(Files::WriteAllTextAtomic(savePath(), text)); }
  std::string SaveText() const { return Files::ReadAllText(savePath()).value_or("<no file>"); }
  void Pause() {
    r.h.engine().SetApplicationPaused(true);
    r.h.engine().SetApplicationPaused(false);
  }

  void SetUpCatchAny(int goal, int count) {
    prefs().SetInt("ChallengeNum", kCatchAnyStage);
    prefs().SetInt("catchGoalAmount_Any", goal);
    prefs().SetInt("currentCatchCount_Any", count);
  }

  template <class T>
  T* Current() const {
    return dynamic_cast<T*>(challenges->currentChallenge.get());
  }

  // A fish of the sea (its look on a child, as the templates have it) of this species.
  Fish* AddSeaFish(int fishNumber, int cost = 10, Vector3 boundSize = {1, 0.5f, 0}) {
    Fish* fish = r.AddFish({.at = {0, -8, 0}, .cost = cost});
    fish->fishType.fishNumber = fishNumber;
    fish->fishType.boundSize = boundSize;
    return fish;
  }

  // Sells these fish as the rod's reload does, in this order.
  void Sell(const std::vector<Fish*>& fish) {
    for (Fish* f : fish) {
      r.hook->hookedFish.emplace_back(f);
      ++r.hook->currentHookedCount;
    }
    r.hook->SellFish();
  }

  static int Markers(const Fish& fish) {
    return static_cast<int>(fish.sceneObject().GetComponentsInChildren<TargetMarker>(true).size());
  }
  // Live (not condemned) objects directly under an anchor.
  static int LiveChildren(const Transform& anchor) {
    int n = 0;
    for (Transform* c : anchor.children()) n += c->sceneObject().destroyRequested() ? 0 : 1;
    return n;
  }

  // A challenge manager made afresh, as a restart of the game makes it.
  void RestartChallenges() {
    r.h.scene().DestroyNow(&challenges->sceneObject());
    r.h.Build([&](Scene&) { challenges = r.h.Create("ChallengeManager")->AddComponent<ChallengeManager>(); });
    WireChallenges(*challenges, r.world, sea, r.ui);
  }

  // The catch log made afresh, as a restart of the game makes it: it reads its file again.
  void RestartCatchLog() {
    r.h.scene().DestroyNow(&catchLog->sceneObject());
    r.h.Build([&](Scene&) {
      catchLog = r.h.Create("CatchLog")->AddComponent<CatchLog>();
      catchLog->hook = r.hook;
    });
  }
  std::filesystem::path catchLogPath() const { return dataDir / "collection.json"; }

  void SetTargetWidth(size_t target, float width) {
    targets[target]->GetComponentInChildren<SkinnedMeshRenderer>(true)->localBounds.size.x = width;
  }

 private:
  SceneObject* Make(const std::string& name, Transform* parent = nullptr) { return r.h.Create(name, parent); }
  Text* Label(const std::string& name) { return Make(name)->AddComponent<Text>(); }

  static void Look(SceneObject& fish, float width) {
    SceneObject* look = fish.scene().CreateObject("Look", &fish.transform());
    look->AddComponent<SkinnedMeshRenderer>()->localBounds = Bounds({}, {width, 0.4f, 0.4f});
  }

  void BuildTemplates() {
    // Templates sit under an inactive root: they never wake, their copies do.
    SceneObject* root = Make("ProgressTemplates");
    root->SetActive(false);
    for (const Species& s : kSpecies) {
      SceneObject* t = Make("Target" + std::to_string(s.fishNumber), &root->transform());
      t->AddComponent<Rigidbody>();
      t->AddComponent<Animator>();
      Fish* fish = t->AddComponent<Fish>();
      fish->fishType = {s.cost, 1, s.fishNumber, s.boundSize};
      fish->mapData = std::make_shared<MapData>();
      fish->mapData->mapDataList.push_back({1, Vector3(-1, -1, 0), Vector3(1, 1, 0)});
      Look(*t, s.width);
      Make("Lamp", &t->transform())->AddComponent<Light>();
      targets.push_back(t);
    }
    glowTemplate = Make("Glow", &root->transform());
    glowTemplate->AddComponent<ParticleSystem>()->playOnAwake = false;
  }

  void BuildProgress() {
    lineLevel = Label("LineLevelText");
    linePrice = Label("LinePriceText");
    countLevel = Label("CountLevelText");
    countPrice = Label("CountPriceText");
    speedLevel = Label("SpeedLevelText");
    speedPrice = Label("SpeedPriceText");
    lineCover = Make("LineCover");
    countCover = Make("CountCover");
    speedCover = Make("SpeedCover");
    lineEffect = Label("LineEffectText");
    countEffect = Label("CountEffectText");
    speedEffect = Label("SpeedEffectText");
    lineCoin = Make("LinePriceIcon");
    countCoin = Make("CountPriceIcon");
    speedCoin = Make("SpeedPriceIcon");
    closeTap = Make("CloseUpgradeButton");
    closeTap->SetActive(false);
    upgrades = Make("Upgrades")->AddComponent<Upgrades>();

    settingPanel = Make("SettingPanel");
    settingPanel->SetActive(false);
    soundSlider = Make("SoundSlider", &settingPanel->transform())->AddComponent<Slider>();
    hapticSlider = Make("HapticSlider", &settingPanel->transform())->AddComponent<Slider>();
    soundHandle = Label("SoundHandleText");
    hapticHandle = Label("HapticHandleText");
    for (Slider* s : {soundSlider, hapticSlider}) s->SetValueWithoutNotify(1.0f);
    data = Make("DataManager")->AddComponent<DataManager>();
    setting = Make("Setting")->AddComponent<Setting>();

    challengeText = Label("ChallengeText");
    versionText = Label("VersionText");
    uiCamera = r.mainCamera;
    ui = Make("UIManager")->AddComponent<UIManager>();

    fishAnchor = &Make("FishObjectParent")->transform();
    catchAnyImage = Make("CatchAnyTargetImage");
    successPanel = Make("ChallengeSuccessPanel");
    successPanel->SetActive(false);
    rewardText = Label("RewardText");
    successAnyImage = Make("SuccessCatchAnyImage");
    successAnchor = &Make("SuccessTarget")->transform();
    challengeImage = Make("CurrentChallengeImage");

    InterfaceParts& parts = r.ui;
    parts.levelTexts = {lineLevel, countLevel, speedLevel};
    parts.priceTexts = {linePrice, countPrice, speedPrice};
    parts.covers = {lineCover, countCover, speedCover};
    parts.effectTexts = {lineEffect, countEffect, speedEffect};
    parts.priceIcons = {lineCoin, countCoin, speedCoin};
    parts.closeUpgradeButton = closeTap->AddComponent<Button>();
    parts.settingPanel = settingPanel;
    parts.soundSlider = soundSlider;
    parts.hapticSlider = hapticSlider;
    parts.soundHandle = soundHandle;
    parts.hapticHandle = hapticHandle;
    parts.challengeText = challengeText;
    parts.versionText = versionText;
    parts.challengeAnchor = fishAnchor;
    parts.catchAnyImage = catchAnyImage;
    parts.successPanel = successPanel;
    parts.rewardText = rewardText;
    parts.successCatchAnyImage = successAnyImage;
    parts.successAnchor = successAnchor;
    parts.challengeCard = challengeImage;
    r.world.glow = glowTemplate;
    r.world.outline = outline;
    sea.stageTargets = targets;

    ManagerParts managers;
    managers.upgrades = upgrades;
    managers.data = data;
    managers.setting = setting;
    managers.ui = ui;
    managers.challenges = challenges;
    managers.catchLog = catchLog = Make("CatchLog")->AddComponent<CatchLog>();
    WireProgress(managers, r.world, sea, parts, {.normal = 0b0110, .picture = 0b1000});
    r.hook->OnMoneyChangeEvent.AddListener([this] { ++moneyEvents; });
  }
};

}  // namespace deepcast::test
