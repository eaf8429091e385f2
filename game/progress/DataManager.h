#pragma once
// Keeps the player's progress across restarts: reads the save file when the game scene
// starts and hands the money, the levels and the switch positions out; writes it whenever
// the application is paused, and when the money or a level was earned or spent (a sale, an
// upgrade, a challenge's reward) or the program ends. Also runs the settings panel and its two switches, which
// silence the game's audio and the device's vibration.
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/FileWriter.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/progress/GameData.h"

namespace deepcast {

class DataManager : public Component {
 public:
  static inline DataManager* instance = nullptr;

  Ref<SceneObject> setting;  // the settings panel
  Ref<Slider> soundSlider;
  Ref<Text> soundSliderHandleText;
  Ref<Slider> hapticSlider;
  Ref<Text> hapticSliderHandleText;
  // Appended to the data path as it is, with no separator: ".../player" + this.
  std::string gameDataFileName = "FishingData";
  std::optional<GameData> _gameData;  // absent until the first load

  // The record, loading (and saving) it first when there is none yet.
  GameData& gameData();

  void LoadGameData();
  void SaveGameData();
  // Saves as SaveGameData does, after a sale, a purchase, a reward or at the program's end, but
  // writes nothing when the file already holds that text.
  void SaveProgress();
  void ResetSaveData();  // the developer key: money and levels back to 0, written at once
  void SettingOnOff();
  void OnSoundChangeValue();
  void OnHapticChangeValue();

  std::filesystem::path SavePath() const;

  // What the two switches do beyond their labels: any non-zero value is on.
  static std::string SwitchLabel(float value);
  static void ApplySoundSwitch(float value);
  static void ApplyHapticSwitch(float value);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void CopyLiveValues(GameData& data) const;
  bool WriteRecord(const GameData& data, FileWriter::Done done = nullptr, bool onlyIfChanged = false);
  // Hands the record to the file writer and says it is saved once it is on disk.
  void WriteAndReport(const GameData& data, bool onlyIfChanged = false);
  static void LogValues(const GameData& data);
  static GameData ReadAsStored(const std::filesystem::path& path, GameData data);
  void SetAside(const std::filesystem::path& path, const std::string& problem);
  static void ShowSlider(const Ref<Slider>& slider, float value);

  // A damaged save that could not be moved aside is never written over.
  bool keepDamagedFile_ = false;
  // A newer build's save keeps its bytes under a second name before this build writes over it.
  bool keepNewerFile_ = false;
};

}  // namespace deepcast
