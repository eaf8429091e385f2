#include "game/progress/DataManager.h"

#include <fmt/ranges.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Files.h"
#include "engine/platform/Notice.h"
#include "engine/platform/Vibration.h"
#include "game/progress/Upgrades.h"
#include "game/round/FishingHook.h"

namespace deepcast {

namespace {
constexpr const char* kDamagedSuffix = ".damaged";
constexpr const char* kNewerSuffix = ".newer";
}  // namespace

void DataManager::Awake() { instance = this; }

void DataManager::Start() { LoadGameData(); }

void DataManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void DataManager::OnApplicationPause(bool paused) {
  if (!paused) return;
  SaveGameData();
  // A paused game may never come back: everything handed to the writer goes to disk now.
  FileWriter::Flush();
}

std::filesystem::path DataManager::SavePath() const {
  // Concatenated as text: the file lies beside the data folder, where earlier saves are.
  return std::filesystem::path(Application::persistentDataPath() + gameDataFileName);
}

GameData& DataManager::gameData() {
  if (!_gameData) {
    LoadGameData();
    SaveGameData();
  }
  return *_gameData;
}

void DataManager::LoadGameData() {
  const std::filesystem::path path = SavePath();
  Files::GameFileRead read = Files::ReadGameFile(path);
  if (read.status == Files::ReadStatus::Missing) {
    Log::Info("세이브 파일이 없어 새로운 데이터 생성");
    _gameData = GameData{};
  } else if (read.status == Files::ReadStatus::NotRegular) {
    // Not ours to move or replace: a new game starts and every save says why it cannot be written.
    Notice::Error("[DataManager] The save file {} is not read: {}; a new game starts and it is left as it is",
                  path.string(), read.error);
    _gameData = GameData{};
  } else {
    std::string problem = read.error;
    std::vector<std::string> unknown;
    const std::optional<GameData> loaded =
        read.status == Files::ReadStatus::Read ? ParseGameData(read.text, &problem, &unknown) : std::nullopt;
    if (!loaded) {
      SetAside(path, problem);
      _gameData = GameData{};
    } else {
      Log::Info("세이브 파일 불러오기 성공{}", path.string());
      if (!unknown.empty()) {
        keepNewerFile_ = true;
        for (std::string& name : unknown) name = Notice::Echo(name);
        Notice::Warning(
            "[DataManager] The save file {} holds members this build does not know ({}): a newer build "
            "wrote it, and it is kept as {}{} before this build first saves",
            path.string(), fmt::join(unknown, ", "), path.string(), kNewerSuffix);
      }
      _gameData = ReadAsStored(path, *loaded);
      const GameData data = *_gameData;
      LogValues(data);
      if (FishingHook::instance) {
        FishingHook::instance->ChangeMoney(data.money);
      } else {
        Log::Warning("[DataManager] There is no wallet to hand the saved money to");
      }
      if (Upgrades* upgrades = Upgrades::instance) {
        upgrades->hookMaxUpgrade.ChangeCurrentLevel(data.needleUpgrade);
        upgrades->lineLengthUpgrade.ChangeCurrentLevel(data.lineUpgrade);
        upgrades->hookMoveSpeedUpgrade.ChangeCurrentLevel(data.reelUpgrade);
      } else {
        Log::Warning("[DataManager] There are no upgrades to hand the saved levels to");
      }
      // The explicit event relabels a handle even when its slider already stood there.
      ShowSlider(soundSlider, data.sound);
      ShowSlider(hapticSlider, data.haptic);
    }
  }
  // The switches act from the start, bound to their events or not.
  ApplySoundSwitch(soundSlider ? soundSlider->value() : _gameData->sound);
  ApplyHapticSwitch(hapticSlider ? hapticSlider->value() : _gameData->haptic);
}

GameData DataManager::ReadAsStored(const std::filesystem::path& path, GameData data) {
  // Money and levels below 0 mean nothing in the game, and a negative level would make every
  // purchase pay the player. They read as 0; a level above the highest is kept as it stands.
  std::vector<std::string> changed;
  for (auto [name, value] :
       {std::pair{"money", &data.money}, std::pair{"needleUpgrade", &data.needleUpgrade},
        std::pair{"lineUpgrade", &data.lineUpgrade}, std::pair{"reelUpgrade", &data.reelUpgrade}}) {
    if (*value >= 0) continue;
    changed.push_back(fmt::format("{} {}", name, *value));
    *value = 0;
  }
  if (!changed.empty()) {
    Notice::Warning(
        "[DataManager] The save file {} holds negative values ({}); they are read as 0 and the rest as "
        "stored",
        path.string(), fmt::join(changed, ", "));
  }
  return data;
}

void DataManager::ShowSlider(const Ref<Slider>& slider, float value) {
  if (!slider) return;
  slider->SetValue(value);
  slider->onValueChanged.Invoke(0.0f);
}

void DataManager::CopyLiveValues(GameData& data) const {
  if (FishingHook::instance) data.money = FishingHook::instance->money;
  if (Upgrades* upgrades = Upgrades::instance) {
    data.needleUpgrade = upgrades->hookMaxUpgrade.currentLevel;
    data.lineUpgrade = upgrades->lineLengthUpgrade.currentLevel;
    data.reelUpgrade = upgrades->hookMoveSpeedUpgrade.currentLevel;
  }
  if (soundSlider) data.sound = soundSlider->value();
  if (hapticSlider) data.haptic = hapticSlider->value();
}

void DataManager::SaveGameData() {
  GameData& data = gameData();
  CopyLiveValues(data);
  WriteAndReport(data);
}

void DataManager::SaveProgress() {
  // Before the first load the file may hold progress not handed out yet; it is not replaced.
  if (!_gameData) return;
  GameData& data = *_gameData;
  CopyLiveValues(data);
  // Most of the time nothing changed since the last write; the disk is spared it (and the
  // comparison happens on the writer's thread, not in the frame).
  WriteAndReport(data, true);
}

void DataManager::WriteAndReport(const GameData& data, bool onlyIfChanged) {
  // Said once the file is on disk: on the writer's thread in the game, at once in tests.
  const GameData written = data;
  WriteRecord(
      data,
      [written, path = SavePath()](bool ok) {
        if (!ok) return;
        Log::Info("세이브 파일 저장됨 : {}", path.string());
        LogValues(written);
      },
      onlyIfChanged);
}

void DataManager::ResetSaveData() {
  if (FishingHook::instance) FishingHook::instance->ChangeMoney(0);
  if (Upgrades* upgrades = Upgrades::instance) {
    upgrades->hookMaxUpgrade.ChangeCurrentLevel(0);
    upgrades->lineLengthUpgrade.ChangeCurrentLevel(0);
    upgrades->hookMoveSpeedUpgrade.ChangeCurrentLevel(0);
  }
  WriteRecord(gameData());
  Log::Info("세이브 리셋됨");
  SaveGameData();
}

bool DataManager::WriteRecord(const GameData& data, FileWriter::Done done, bool onlyIfChanged) {
  const std::filesystem::path path = SavePath();
  if (keepDamagedFile_) {
    if (Files::Exists(path) && !Files::MoveAside(path, kDamagedSuffix)) {
      Notice::Error(
          "[DataManager] The save file {} was not written: the unreadable file there could not be moved aside",
          path.string());
      return false;
    }
    keepDamagedFile_ = false;
  }
  if (keepNewerFile_) {
    std::filesystem::path keptAs;
    if (Files::Exists(path) && !Files::KeepAside(path, kNewerSuffix, &keptAs)) {
      Notice::Error("[DataManager] The save file {} was not written: the newer build's file there could not be kept",
                    path.string());
      return false;
    }
    if (!keptAs.empty()) Notice::Info("[DataManager] The newer build's save file is kept as {}", keptAs.string());
    keepNewerFile_ = false;
  }
  return FileWriter::Write(path, GameDataToJson(data), "[DataManager] The save file", std::move(done), onlyIfChanged);
}

void DataManager::SetAside(const std::filesystem::path& path, const std::string& problem) {
  std::filesystem::path movedTo;
  if (Files::MoveAside(path, kDamagedSuffix, &movedTo)) {
    Notice::Warning("[DataManager] The save file {} cannot be read ({}); it is kept as {} and a new game starts",
                    path.string(), problem, movedTo.string());
  } else {
    keepDamagedFile_ = true;
    Notice::Error(
        "[DataManager] The save file {} cannot be read ({}) nor moved aside; a new game starts and the file is "
        "left as it is",
        path.string(), problem);
  }
}

void DataManager::LogValues(const GameData& data) {
  Log::Info("money : {}", data.money);
  Log::Info("Needle : {}", data.needleUpgrade);
  Log::Info("Line : {}", data.lineUpgrade);
  Log::Info("Reel : {}", data.reelUpgrade);
}

void DataManager::SettingOnOff() {
  if (setting) setting->SetActive(!setting->activeSelf());
}

void DataManager::OnSoundChangeValue() {
  if (!soundSlider) return;
  const float value = soundSlider->value();
  if (soundSliderHandleText) soundSliderHandleText->text = SwitchLabel(value);
  ApplySoundSwitch(value);
}

void DataManager::OnHapticChangeValue() {
  if (!hapticSlider) return;
  const float value = hapticSlider->value();
  if (hapticSliderHandleText) hapticSliderHandleText->text = SwitchLabel(value);
  ApplyHapticSwitch(value);
}

std::string DataManager::SwitchLabel(float value) { return value != 0.0f ? "ON" : "OFF"; }

void DataManager::ApplySoundSwitch(float value) { AudioListener::SetVolume(value != 0.0f ? 1.0f : 0.0f); }

void DataManager::ApplyHapticSwitch(float value) { Vibration::SetEnabled(value != 0.0f); }

}  // namespace deepcast
