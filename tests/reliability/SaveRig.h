#pragma once
// The game's two save steps on a progression scene: the data manager's save file (written at
// every pause) and the preference file (written at every challenge step), both through the
// file writer. Generation k of the
// progress is a record whose every field derives from k, and whose texts change length with
// k, so a file that mixes two generations or stops half way can never pass for one of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/FileWriter.h"
#include "engine/platform/Files.h"
#include "engine/platform/PreferenceStore.h"
#include "game/progress/GameData.h"
#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {

class SaveRig {
 public:
  static GameData Record(int k) {
    constexpr float kSwitch[] = {0.0f, 0.25f, 0.5f, 1.0f};
    return {k * 1009, k % 5, k % 7, k % 3, kSwitch[k % 4], kSwitch[(k / 4) % 4]};
  }
  static std::string UserId(int k) { return std::string(1 + k % 40, static_cast<char>('a' + k % 26)); }
  static nlohmann::json Prefs(int k) {
    return {{"ChallengeNum", k}, {"currentCatchCount", k % 10}, {"PREF_IDCU", UserId(k)}};
  }

  ProgressScene s;

  std::filesystem::path savePath() const { return s.savePath(); }
  std::filesystem::path prefsPath() const { return Application::preferencesFile(); }

  // Puts generation k into the wallet, the upgrades and the switches, as play would.
  void Play(int k) {
    const GameData d = Record(k);
    s.r.hook->ChangeMoney(d.money);
    s.upgrades->hookMaxUpgrade.ChangeCurrentLevel(d.needleUpgrade);
    s.upgrades->lineLengthUpgrade.ChangeCurrentLevel(d.lineUpgrade);
    s.upgrades->hookMoveSpeedUpgrade.ChangeCurrentLevel(d.reelUpgrade);
    s.soundSlider->SetValueWithoutNotify(d.sound);
    s.hapticSlider->SetValueWithoutNotify(d.haptic);
  }
  // The pause: the data manager writes the save file.
  void PauseSave() { s.Pause(); }
  static void SavePrefs(PreferenceStore& prefs, int k) {
    prefs.SetInt("ChallengeNum", k);
    prefs.SetInt("currentCatchCount", k % 10);
    prefs.SetString("PREF_IDCU", UserId(k));
    prefs.Save();
    // A save point: what was handed to the file writer is on disk before play goes on.
    FileWriter::Flush();
  }

  // The generation the save file holds, or nothing (with why) when it holds none exactly.
  std::optional<int> SaveGeneration(std::string* why) const {
    const std::optional<std::string> text = Files::ReadAllText(savePath(), why);
    if (!text) return std::nullopt;
    const std::optional<GameData> d = ParseGameData(*text, why);
    if (!d) {
      *why += " in '" + *text + "'";
      return std::nullopt;
    }
    const int k = d->money / 1009;
    if (*text != GameDataToJson(Record(k))) {
      *why = "'" + *text + "' is no generation";
      return std::nullopt;
    }
    return k;
  }
  std::optional<int> PrefsGeneration(std::string* why) const {
    const std::optional<std::string> text = Files::ReadAllText(prefsPath(), why);
    if (!text) return std::nullopt;
    const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("ChallengeNum") ||
        !doc["ChallengeNum"].is_number_integer() || doc != Prefs(doc["ChallengeNum"].get<int>())) {
      *why = "'" + *text + "' is no generation";
      return std::nullopt;
    }
    return doc["ChallengeNum"].get<int>();
  }

  // Files in the data folder whose name starts with `prefix`.
  int CountFiles(const std::string& prefix) const {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(s.dataDir)) {
      n += e.path().filename().string().compare(0, prefix.size(), prefix) == 0;
    }
    return n;
  }
};

}  // namespace deepcast::test
