// Bad input gets one clear line, never a crash: a content table with a value that does not fit
// stops the start of the game with a message naming the file, the entry and the problem; a bad
// command-line value or script line stops the program with exit code 2 and one short line.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/Script.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "game/progress/GameData.h"
#include "services/ServiceSettings.h"
#include "tests/engine/platform/TempDir.h"
#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {
namespace {

using deepcast::testing::TempDir;

TEST(BadInput, ABadContentTableStopsTheStartWithOneLine) {
  std::string pattern = (std::filesystem::temp_directory_path() / "deepcast-bad-input-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  std::filesystem::copy(DEEPCAST_CONTENT_DIR, dir / "content");
  const auto species = dir / "content" / "fish.json";
  nlohmann::json table = nlohmann::json::parse(Files::ReadAllText(species).value_or(""), nullptr, false);
  ASSERT_TRUE(table.is_object());
  table["species"][0]["cost"] = "cheap";
  ASSERT_TRUE(Files::WriteAllTextAtomic(species, table.dump()));

  {
    SessionSettings settings;
    settings.dataDirectory = dir / "data";
    settings.contentDirectory = dir / "content";
    GameSession session;
    std::string error;
    EXPECT_FALSE(session.Start(settings, &error));
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    for (const char* piece : {"fish.json", "species 1", "\"cost\" must be a whole number"}) {
      EXPECT_NE(error.find(piece), std::string::npos) << error;
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

TEST(BadInput, AContentTableNestedFarTooDeepIsRefusedNotCrashedOn) {
  TempDir dir;
  std::filesystem::copy(DEEPCAST_CONTENT_DIR, dir / "content");
  // 100 000 levels: reading or printing that recurses once per level runs out of stack.
  const std::string deep = "{\"species\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
  ASSERT_TRUE(Files::WriteAllTextAtomic(dir / "content" / "fish.json", deep));
  SessionSettings settings;
  settings.dataDirectory = dir / "data";
  settings.contentDirectory = dir / "content";
  GameSession session;
  std::string error;
  EXPECT_FALSE(session.Start(settings, &error));
  EXPECT_NE(error.find("fish.json: the file nests deeper than 64 levels"), std::string::npos) << error;
}

// Each bad script gives one line with its line number and at most a short quote of the input.
TEST(BadInput, ScriptTimesPastTheLongestRunAndHugeWordsAreRefusedShortly) {
  const std::string huge(1 << 20, 'x');
  struct Case {
    std::string text;
    int line;
    std::string said;
  };
  const Case cases[] = {
      // Turned into frame counts these would not fit (1.54e17 s is past 2^63 frames).
      {"at 1 tap StartButton\nat 1.6e17 up\n", 2, "is past the longest run, 10000000 s"},
      {"at 1e300 up\n", 1, "is past the longest run"},
      {"at 10000000.5 up\n", 1, "is past the longest run"},
      {huge + "\n", 1, "found 'xxxx"},
      {"at " + huge + " up\n", 1, "is not a number of seconds"},
      {"at 1 " + huge + "\n", 1, "unknown command 'xxx"},
      {"at 1 click " + huge + "\n", 1, "is not an interface object name"},
      {"at 1 tap " + huge + "\n", 1, "is not an interface object name"},
      {"at 1 tap " + huge + " 5\n", 1, "takes X Y as numbers"},
  };
  for (const Case& c : cases) {
    ScriptError error;
    EXPECT_FALSE(ParseScript(c.text, &error)) << c.text.substr(0, 60);
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.Text().find(c.said), std::string::npos) << error.Text().substr(0, 300);
    EXPECT_LE(error.Text().size(), 200u) << error.Text().substr(0, 300);
  }
  ScriptError none;
  EXPECT_TRUE(ParseScript("at 10000000 up\n", &none)) << none.Text();
}

TEST(BadInput, EmptyAndHugeCommandLineValuesAreRefusedWithOneShortLine) {
  const std::string huge(100000, '9');
  struct Case {
    std::vector<std::string> args;
    std::string said;
  };
  const Case cases[] = {
      // An empty data folder would be the real profile; an empty script the bot's 120 s.
      {{"--headless", "--autoplay", "--data-dir", ""}, "--data-dir needs a value"},
      {{"--headless", "--script", ""}, "--script needs a value"},
      {{"--headless", "--autoplay", "--summary-json", ""}, "--summary-json needs a value"},
      {{"--headless", "--script", "s.txt", "--dump-state", ""}, "--dump-state needs a value"},
      {{"--screenshot", ""}, "--screenshot needs a value"},
      {{"--headless", "--autoplay", "--seconds", huge}, "--seconds"},
      {{"--headless", "--autoplay", "--frobnicate" + huge}, "--frobnicate"},
  };
  for (const Case& c : cases) {
    OptionsResult r = ParseOptions(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.said;
    EXPECT_NE(r.message.find(c.said), std::string::npos) << r.message.substr(0, 300);
    EXPECT_EQ(r.message.find('\n'), std::string::npos);
    EXPECT_LE(r.message.size(), 300u) << r.message.substr(0, 300);
  }
}

// The service settings hold secrets: only the user's own file that nobody else may change is read,
// as ssh does with its keys; a value of the wrong type says so.
TEST(BadInput, ServiceSettingsAreReadOnlyFromAFileOnlyTheUserControls) {
  const std::string key(86, 'A');
  const std::string good = "{\"adsSdkKey\": \"" + key + "\"}";
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file, const TempDir& dir)> make;
    bool read;
    const char* said;
  };
  const Case cases[] = {
      {"private", [&](const auto& f, const auto&) { Files::WriteAllTextAtomic(f, good); }, true, nullptr},
      {"world-writable",
       [&](const auto& f, const auto&) {
         Files::WriteAllTextAtomic(f, good);
         ::chmod(f.c_str(), 0666);
       },
       false, "others than its owner may change it"},
      {"group-writable",
       [&](const auto& f, const auto&) {
         Files::WriteAllTextAtomic(f, good);
         ::chmod(f.c_str(), 0620);
       },
       false, "others than its owner may change it"},
      {"a link to a private file",
       [&](const auto& f, const auto& d) {
         Files::WriteAllTextAtomic(d / "elsewhere.json", good);
         std::filesystem::create_symlink(d / "elsewhere.json", f);
       },
       false, "it is a symbolic link"},
      {"another user's",
       [&](const auto& f, const auto&) {
         Files::WriteAllTextAtomic(f, good);
         if (::geteuid() == 0) (void)!::chown(f.c_str(), 65534, 65534);
       },
       ::geteuid() != 0, ::geteuid() == 0 ? "it belongs to another user" : nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "service-settings.json";
    c.make(file, dir);
    LogCapture log;
    const ServiceSettings s = ServiceSettings::Load(file);
    EXPECT_EQ(s.adsSdkKey, c.read ? key : "");
    if (c.said) {
      EXPECT_TRUE(log.Contains(file.string() + " is ignored: " + c.said)) << ::testing::PrintToString(log.Lines());
    }
  }
  TempDir dir;
  const auto file = dir / "service-settings.json";
  Files::WriteAllTextAtomic(file, R"({"adsSdkKey": 12345, "attributionKey": ["x"]})");
  LogCapture log;
  ServiceSettings::Load(file);
  EXPECT_TRUE(log.Contains("\"adsSdkKey\" in " + file.string() + " must be a text, not number"));
  EXPECT_TRUE(log.Contains("\"attributionKey\" in " + file.string() + " must be a text, not array"));
  EXPECT_FALSE(log.Contains("No ad mediation SDK key is set")) << "a wrong type is not a missing value";
}

// Values a save or the preferences may hold that play must never push past the 32-bit limits:
// the wallet and the counters stop at the largest value instead of turning negative.
TEST(BadInput, MoneyAndCountersNearTheLimitSaturateInsteadOfOverflowing) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  ProgressScene s;
  s.WriteSave(R"({"money":2147483000,"needleUpgrade":0,"lineUpgrade":0,"reelUpgrade":0,"sound":1.0,"haptic":1.0})");
  s.SetUpCatchAny(kMax, kMax);
  s.Frame();
  ASSERT_EQ(s.r.hook->money, 2147483000);
  s.Sell({s.AddSeaFish(1, 900), s.AddSeaFish(2, 900)});
  EXPECT_EQ(s.r.hook->money, kMax);
  s.r.hook->GetMoney(kMax);
  EXPECT_EQ(s.r.hook->money, kMax);
  // The catch count reached the goal instead of wrapping below it: the stage is cleared.
  EXPECT_GE(s.prefs().GetInt("currentCatchCount_Any"), 0);
  EXPECT_GE(s.prefs().GetInt("ChallengeNum"), ProgressScene::kCatchAnyStage);
  s.Pause();
  EXPECT_EQ(ParseGameData(s.SaveText())->money, kMax);
}

// A save with negative money or levels reads them as 0, with one line; everything else it holds
// stays (a level above the highest included).
TEST(BadInput, NegativeMoneyAndLevelsInASaveReadAsZero) {
  ProgressScene s;
  s.WriteSave(R"({"money":-500,"needleUpgrade":-100,"lineUpgrade":3,"reelUpgrade":-1,"sound":0.5,"haptic":0.0})");
  LogCapture log(true);
  s.Frame();
  EXPECT_EQ(s.r.hook->money, 0);
  EXPECT_EQ(s.upgrades->hookMaxUpgrade.currentLevel, 0);
  EXPECT_EQ(s.upgrades->lineLengthUpgrade.currentLevel, 3);
  EXPECT_EQ(s.upgrades->hookMoveSpeedUpgrade.currentLevel, 0);
  int said = 0;
  for (const std::string& line : log.Lines()) {
    said += line.find("holds negative values (money -500, needleUpgrade -100, reelUpgrade -1); they are read as 0") !=
            std::string::npos;
  }
  EXPECT_EQ(said, 1);
  // No price is negative, so a purchase never pays the player.
  s.r.hook->ChangeMoney(10);
  for (Upgrades::UpgradeRecord* record : {static_cast<Upgrades::UpgradeRecord*>(&s.upgrades->hookMaxUpgrade),
                                          static_cast<Upgrades::UpgradeRecord*>(&s.upgrades->hookMoveSpeedUpgrade)}) {
    EXPECT_GT(record->upgradeNeedyCost, 0);
  }
  s.Pause();
  const std::optional<GameData> saved = ParseGameData(s.SaveText());
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->money, 10);
  EXPECT_EQ(saved->lineUpgrade, 3);
  EXPECT_EQ(saved->sound, 0.5f);
  EXPECT_EQ(saved->haptic, 0.0f);
}

}  // namespace
}  // namespace deepcast::test
