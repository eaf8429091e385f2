/*
 * Checks the save record at two levels. The GameData tests turn the record into JSON text and
 * back, and fix the exact spelling, the numbers accepted and the texts refused. The DataManager
 * tests run a whole scene: a file written before the first Frame() is loaded in that frame and
 * handed to the wallet, the upgrades and the switches. Later pauses, sales, purchases and rewards
 * write the current values back. Most of them compare the file as text, so member order and number
 * format matter throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <limits>

#include "game/progress/GameData.h"
#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {
namespace {

// The text of a record with its default values. Both switches start at 1.0, not 0, and members
// missing from a file are filled in the same way.
constexpr const char* kNewGame =
    R"({"money":0,"needleUpgrade":0,"lineUpgrade":0,"reelUpgrade":0,"sound":1.0,"haptic":1.0})";

// True when `lines` holds `expected` as one unbroken run.
bool HasRun(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
  // The search matches neighbouring elements only, so a foreign log line between two expected ones
  // makes it fail.
  return std::search(lines.begin(), lines.end(), expected.begin(), expected.end()) != lines.end();
}

TEST(GameData, WritesTheFileFormatExactly) {
  EXPECT_EQ(GameDataToJson(GameData{}), kNewGame);
  // The values stand in the order of the record: money, needle, line, reel, sound, haptic.
  EXPECT_EQ(GameDataToJson({500, 2, 3, 1, 0.0f, 0.5f}),
            R"({"money":500,"needleUpgrade":2,"lineUpgrade":3,"reelUpgrade":1,"sound":0.0,"haptic":0.5})");
  struct Case {
    float value;
    const char* text;
  };
  // A whole number keeps one decimal, and an exponent has a sign and two digits. 0.1f is written
  // as 0.1, not with the longer digits it would show as a double.
  for (const Case c : {Case{1.0f, "1.0"}, Case{0.0f, "0.0"}, Case{-2.0f, "-2.0"}, Case{0.1f, "0.1"}, Case{0.7f, "0.7"},
                       Case{1e-7f, "1.0e-07"}, Case{3e20f, "3.0e+20"}}) {
    EXPECT_EQ(FloatToJson(c.value), c.text);
  }
}

TEST(GameData, SwitchValuesReadBackBitForBit) {
  // The list holds the smallest normal float, the largest one, and 16777217, which a float can
  // only hold as 16777216. Negating each value for the other switch tries both signs.
  for (const float v : {0.1f, 1.0f / 3.0f, 0.7f, 1e-7f, 1.17549435e-38f, 3.4028235e38f, 16777217.0f, -0.0f}) {
    GameData d;
    d.sound = v;
    d.haptic = -v;
    const auto back = ParseGameData(GameDataToJson(d));
    ASSERT_TRUE(back) << GameDataToJson(d);
    // Compared by bits, because 0.0f == -0.0f is true and a lost sign would go unnoticed.
    EXPECT_EQ(std::bit_cast<uint32_t>(back->sound), std::bit_cast<uint32_t>(v)) << GameDataToJson(d);
    EXPECT_EQ(std::bit_cast<uint32_t>(back->haptic), std::bit_cast<uint32_t>(-v));
  }
}

TEST(GameData, ReadsAnyNumberFormAndFillsMissingMembers) {
  struct Case {
    const char* text;
    GameData expected;
  };
  // Whole numbers may be spelled 5e2 or 2.0 and still fill an integer member. Unknown members are
  // skipped with whatever they nest, and missing ones take the defaults.
  const Case cases[] = {
      {kNewGame, {}},
      {R"({"money":5e2,"needleUpgrade":2.0,"lineUpgrade":-3,"reelUpgrade":1,"sound":1,"haptic":5E-1})",
       {500, 2, -3, 1, 1.0f, 0.5f}},
      {R"({"money":500})", {500, 0, 0, 0, 1.0f, 1.0f}},
      {R"( { "haptic" : 0 , "extra" : [1, {"a": null}] } )", {0, 0, 0, 0, 1.0f, 0.0f}},
      {"{}", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto d = ParseGameData(c.text);
    ASSERT_TRUE(d);
    // Comparing the written text covers all six members at once.
    EXPECT_EQ(GameDataToJson(*d), GameDataToJson(c.expected));
  }
}

// The switches take the float nearest to whatever number is written, however far beyond the
// float range (even beyond a double's); the slider's own range then applies.
TEST(GameData, SwitchesTakeTheNearestFloatOfAnyNumber) {
  constexpr float kMax = std::numeric_limits<float>::max();
  struct Case {
    const char* text;
    float sound;
  };
  // Numbers too large end at the largest float, not at infinity. 3.4028235677973366e38 lies about
  // halfway between that float and 2^128, where a plain conversion could tip over to infinity.
  // Numbers too small become a zero that keeps its sign, and 1.5e-45 becomes the smallest float
  // above zero. The note holds number-like text and an escaped quote, which must not be taken for
  // a value.
  for (const Case c :
       {Case{R"({"sound":1e39})", kMax}, Case{R"({"sound":-1e39})", -kMax}, Case{R"({"sound":1e400})", kMax},
        Case{R"( { "note" : "1e400 \" 1e400", "sound" : -1E+999 } )", -kMax},
        Case{R"({"sound":123456789012345678901234567890e380})", kMax}, Case{R"({"sound":3.4028235677973366e38})", kMax},
        Case{R"({"sound":1e-50})", 0.0f}, Case{R"({"sound":-1e-50})", -0.0f}, Case{R"({"sound":1.5e-45})", 1.4e-45f},
        Case{R"({"sound":100000000000000000000000000000000000000000})", kMax}}) {
    SCOPED_TRACE(c.text);
    const auto d = ParseGameData(c.text);
    ASSERT_TRUE(d);
    EXPECT_EQ(std::bit_cast<uint32_t>(d->sound), std::bit_cast<uint32_t>(c.sound));
    EXPECT_EQ(d->money, 0);
  }
}

TEST(GameData, RefusesWhatIsNotTheRecord) {
  // Integers get no nearest value as the switches do: 3000000000 and 2147483648.0 are above the
  // 32-bit maximum of 2147483647, and -2147483649 is one below the minimum. Each of these refuses
  // the whole record.
  for (const char* text :
       {"", "not json", "[1,2]", "500", R"({"money":500)", R"({"money":"500"})", R"({"money":1.5})",
        R"({"money":3000000000})", R"({"lineUpgrade":null})", R"({"sound":"loud"})", R"({"haptic":true})", "{} {}",
        // Integers out of range or with a fraction, in any spelling.
        R"({"money":1e39})", R"({"needleUpgrade":2.5})", R"({"lineUpgrade":-2147483649})",
        R"({"reelUpgrade":2147483648.0})", R"({"money":1e400})",
        // Not numbers, however large they look.
        R"({"sound":01e400})", R"({"sound":1.e400})", R"({"sound":-.5e400})", R"({"sound":1e400x})",
        R"({"sound":1e+-400})"}) {
    std::string problem;
    EXPECT_FALSE(ParseGameData(text, &problem)) << text;
    // A refusal must also say why, whichever rule was broken.
    EXPECT_FALSE(problem.empty()) << text;
  }
}

TEST(DataManager, FirstStartMakesANewRecordAndWritesOnlyAtThePause) {
  ProgressScene s;
  s.soundSlider->SetValueWithoutNotify(0.0f);  // scene values stay as they are
  LogCapture log;
  // Several frames pass to show that running the game does not create the file.
  s.Frame(3);

  EXPECT_EQ(log.Count("세이브 파일이 없어 새로운 데이터 생성"), 1);
  EXPECT_FALSE(Files::Exists(s.savePath()));
  EXPECT_EQ(s.soundSlider->value(), 0.0f);
  EXPECT_EQ(s.lineLevel->text, "LV. 0");
  EXPECT_EQ(s.countLevel->text, "LV. 0");
  EXPECT_EQ(s.speedLevel->text, "LV. 0");
  EXPECT_EQ(AudioListener::volume(), 0.0f) << "the switch acts from the start";

  // Back to 1.0, because the saved sound comes from the slider and kNewGame expects that value.
  s.soundSlider->SetValueWithoutNotify(1.0f);
  s.Pause();
  EXPECT_EQ(s.SaveText(), kNewGame);
  EXPECT_TRUE(HasRun(log.Lines(), {"세이브 파일 저장됨 : " + s.savePath().string(), "money : 0", "Needle : 0",
                                   "Line : 0", "Reel : 0"}));
}

TEST(DataManager, RestoresWalletLevelsAndEffects) {
  ProgressScene s;
  s.WriteSave(R"({"money":500,"needleUpgrade":2,"lineUpgrade":3,"reelUpgrade":1,"sound":1.0,"haptic":1.0})");
  // Taken before the first frame, since the load enlarges the hook.
  const Vector3 hookScale = s.r.hook->transform().localScale();
  LogCapture log;
  s.Frame();

  EXPECT_TRUE(HasRun(log.Lines(), {"세이브 파일 불러오기 성공" + s.savePath().string(), "money : 500", "Needle : 2",
                                   "Line : 3", "Reel : 1"}));
  EXPECT_EQ(s.r.hook->money, 500);
  EXPECT_EQ(s.r.moneyText->text, "500");
  EXPECT_EQ(s.r.hook->hookCapacity(), 4);
  ExpectNear(s.r.hook->transform().localScale(), hookScale + Vector3(0.014f, 0.014f, 0.014f));
  // Each of the three line levels adds 4.3 to the 20 of the start, 32.9 in all, so the effects are
  // applied again for every stored level.
  EXPECT_FLOAT_EQ(s.r.rod->maxLine, 20.0f + 4.3f + 4.3f + 4.3f);
  EXPECT_FLOAT_EQ(s.r.touch->hookMoveSpeed, 1.007f);
  EXPECT_EQ(s.countLevel->text, "LV. 2");
  EXPECT_EQ(s.lineLevel->text, "LV. 3");
  EXPECT_EQ(s.speedLevel->text, "LV. 1");
  EXPECT_EQ(s.countPrice->text, "210");
  EXPECT_EQ(s.linePrice->text, "140");
  EXPECT_EQ(s.speedPrice->text, "90");
}

TEST(DataManager, SwitchLabelsFollowTheStoredValuesAndSilenceTheGame) {
  struct Case {
    float stored, sliderBefore;
    const char* label;
    bool on;
  };
  // The slider starts both equal to the stored value and different from it, so the label must be
  // right even when loading does not move the slider. A stored 0.5 counts as on and gives full
  // volume, not half.
  for (const Case c : {Case{0, 0, "OFF", false}, Case{0, 1, "OFF", false}, Case{0.5f, 1, "ON", true},
                       Case{1, 1, "ON", true}, Case{1, 0, "ON", true}}) {
    SCOPED_TRACE(testing::Message() << c.stored << " over " << c.sliderBefore);
    ProgressScene s;
    for (Slider* slider : {s.soundSlider, s.hapticSlider}) slider->SetValueWithoutNotify(c.sliderBefore);
    s.WriteSave(GameDataToJson({0, 0, 0, 0, c.stored, c.stored}));
    s.Frame();

    EXPECT_EQ(s.soundSlider->value(), c.stored);
    EXPECT_EQ(s.soundHandle->text, c.label);
    EXPECT_EQ(s.hapticHandle->text, c.label);
    EXPECT_EQ(AudioListener::volume(), c.on ? 1.0f : 0.0f);
    EXPECT_EQ(Vibration::enabled(), c.on);
    // A call made while vibration is off is dropped and not counted.
    Vibration::Vibrate(100);
    EXPECT_EQ(Vibration::calls(), c.on ? 1 : 0);
  }
}

TEST(DataManager, SettingsPanelAndTheSecondFrontShareTheSwitches) {
  ProgressScene s;
  s.Frame();
  // The panel is opened through one front and closed through the other, which works only if both
  // act on the same object.
  s.data->SettingOnOff();
  EXPECT_TRUE(s.settingPanel->activeSelf());
  s.setting->SettingOnOff();
  EXPECT_FALSE(s.settingPanel->activeSelf());

  EXPECT_EQ(s.setting->soundSlider(), s.soundSlider);
  EXPECT_EQ(s.setting->hapticSlider(), s.hapticSlider);
  s.soundSlider->SetValue(0.0f);
  s.setting->OnSoundChangeValue();
  s.setting->OnHapticChangeValue();
  EXPECT_EQ(s.soundHandle->text, "OFF");
  EXPECT_EQ(s.setting->soundSliderHandleText->text, "OFF");
  EXPECT_EQ(s.setting->hapticSliderHandleText->text, "ON");
  EXPECT_EQ(AudioListener::volume(), 0.0f);
}

TEST(DataManager, EveryPauseWritesTheWholeFile) {
  ProgressScene s;
  s.Frame();
  LogCapture log;
  s.r.hook->ChangeMoney(70);
  s.Pause();
  const std::string first = s.SaveText();
  s.Pause();
  EXPECT_EQ(s.SaveText(), first);
  // Two writes for two pauses, although the second one changes nothing in the file.
  EXPECT_EQ(log.Count("세이브 파일 저장됨 : " + s.savePath().string()), 2);
  EXPECT_EQ(ParseGameData(first)->money, 70);
}

TEST(DataManager, DeveloperResetWritesTwiceAndEndsAtZeros) {
  ProgressScene s;
  s.WriteSave(R"({"money":500,"needleUpgrade":2,"lineUpgrade":3,"reelUpgrade":1,"sound":0.0,"haptic":1.0})");
  s.Frame();
  // Read after the load, so it includes the three line levels. The reset returns the level to 0
  // but leaves this length as it is.
  const float maxLine = s.r.rod->maxLine;

  {
    Files::SetWriteFailureForTesting("disk full");
    LogCapture log;
    s.data->ResetSaveData();
    // The simulated failure has to be lifted here, or the second reset could not write either.
    Files::SetWriteFailureForTesting(std::nullopt);
    int failedWrites = 0;
    for (const std::string& line : log.Lines()) failedWrites += line.find("could not be written") != std::string::npos;
    EXPECT_EQ(failedWrites, 1) << "both writes fail alike, and that is said once";
    EXPECT_EQ(log.Count("세이브 리셋됨"), 1);
  }

  s.data->ResetSaveData();
  // The sound stays at 0.0: a reset clears the money and the levels but leaves the switches alone.
  EXPECT_EQ(s.SaveText(), R"({"money":0,"needleUpgrade":0,"lineUpgrade":0,"reelUpgrade":0,"sound":0.0,"haptic":1.0})");
  EXPECT_EQ(s.r.moneyText->text, "0");
  EXPECT_EQ(s.lineLevel->text, "LV. 0");
  EXPECT_EQ(s.r.rod->maxLine, maxLine) << "effects already applied stay";
}

TEST(DataManager, AnUnreadableFileIsSetAsideAndANewGameStarts) {
  for (const char* text : {"garbage", "[0]", R"({"money":"lots"})", R"({"money":500)", ""}) {
    SCOPED_TRACE(text);
    ProgressScene s;
    s.WriteSave(text);
    // Set before the load, so the check for 30 shows that a refused file hands out nothing, not
    // even zeros.
    s.r.hook->ChangeMoney(30);
    LogCapture log;
    s.Frame();

    EXPECT_FALSE(Files::Exists(s.savePath()));
    EXPECT_EQ(Files::ReadAllText(s.savePath().string() + ".damaged"), text) << "nothing stored is lost";
    int lines = 0;
    for (const LogEntry& e : log.entries()) lines += e.text.find("[DataManager]") != std::string::npos;
    EXPECT_EQ(lines, 1) << "logged once";
    EXPECT_FALSE(log.Contains("세이브 파일 불러오기 성공"));
    EXPECT_EQ(s.r.hook->money, 30) << "the scene keeps its values";

    s.Pause();
    // The pause writes a new file under the original name, now free because the refused one was
    // moved.
    EXPECT_EQ(ParseGameData(s.SaveText())->money, 30);
  }
}

// A switch beyond the float range is no damage: the file stays where it is, the money and the
// levels are handed out, and the slider stands at the end of its range.
TEST(DataManager, ASwitchBeyondTheFloatRangeLoadsAndKeepsTheFile) {
  ProgressScene s;
  const std::string text = R"({"money":500,"needleUpgrade":2,"lineUpgrade":3,"reelUpgrade":1,"sound":1e39,"haptic":0})";
  s.WriteSave(text);
  s.Frame();
  EXPECT_EQ(s.SaveText(), text);
  EXPECT_FALSE(Files::Exists(s.savePath().string() + ".damaged"));
  EXPECT_EQ(s.r.hook->money, 500);
  EXPECT_EQ(s.countLevel->text, "LV. 2");
  // 1e39 is first read as the largest float and then held to the slider's maximum. The next pause
  // therefore saves that maximum, not the number that was in the file.
  EXPECT_EQ(s.soundSlider->value(), s.soundSlider->maxValue);
  EXPECT_EQ(s.soundHandle->text, "ON");
  EXPECT_EQ(s.hapticHandle->text, "OFF");
  s.Pause();
  EXPECT_EQ(s.SaveText(), GameDataToJson({500, 2, 3, 1, s.soundSlider->maxValue, 0.0f}));
}

// Besides the pause, the file is written after every sale, every upgrade bought and every
// reward paid, but only when its text changes; the pause still writes every time.
TEST(DataManager, SalesPurchasesAndRewardsAreSavedAtOnceWhenSomethingChanged) {
  ProgressScene s;
  int writes = 0;
  // A write passes through several stages, so only the rename is counted, one for each finished
  // write. The path check leaves out other files.
  Files::SetWriteStageHookForTesting([&](const std::filesystem::path& target, Files::WriteStage stage) {
    writes += target == s.savePath() && stage == Files::WriteStage::Renamed;
  });
  Fish* fish = s.AddSeaFish(2, 35);
  s.Frame();
  EXPECT_EQ(writes, 0);

  s.Sell({fish});
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(s.SaveText(), GameDataToJson({35, 0, 0, 0, 1.0f, 1.0f}));
  s.Sell({});  // an empty hook sells nothing: the file already says so
  EXPECT_EQ(writes, 1);

  // The price of 20 leaves 35 - 20 = 15.
  s.upgrades->UpgradeLineLength();  // 20
  EXPECT_EQ(writes, 2);
  EXPECT_EQ(s.SaveText(), GameDataToJson({15, 0, 1, 0, 1.0f, 1.0f}));
  s.upgrades->UpgradeHookMaxCount();  // 50: too dear, nothing bought, nothing written
  EXPECT_EQ(writes, 2);
  // The free upgrade raises the needle level and leaves the 15 untouched, but the text has
  // changed, so it is written.
  s.upgrades->UpgradeHookMaxCountFree();
  EXPECT_EQ(writes, 3);
  EXPECT_EQ(s.SaveText(), GameDataToJson({15, 1, 1, 0, 1.0f, 1.0f}));

  s.challenges->currentChallenge->ChallengeSuccess();
  EXPECT_EQ(writes, 3) << "shown, not yet paid";
  // The first stage's reward of 100 is paid here: 15 + 100 = 115.
  s.challenges->CloseChallengeSuccessPanel();
  EXPECT_EQ(writes, 4);
  EXPECT_EQ(s.SaveText(), GameDataToJson({115, 1, 1, 0, 1.0f, 1.0f}));

  s.Pause();
  s.Pause();
  EXPECT_EQ(writes, 6) << "the pause writes whatever the file holds";
  // The hook refers to local variables of this test, so it must be removed before they go out of
  // scope.
  Files::SetWriteStageHookForTesting(nullptr);
}

TEST(DataManager, ASaveBeforeAnyLoadLoadsFirst) {
  ProgressScene s;
  s.WriteSave(R"({"money":120})");
  // Paused before the first frame: the record is read (and written back) before it is saved.
  LogCapture log;
  // Only the pause is sent, with no frame before it. Saving without loading first would replace
  // the 120 with the scene's own money.
  s.r.h.engine().SetApplicationPaused(true);
  EXPECT_TRUE(log.Contains("세이브 파일 불러오기 성공"));
  EXPECT_EQ(ParseGameData(s.SaveText())->money, 120);
  EXPECT_EQ(s.SaveText(), GameDataToJson({120, 0, 0, 0, 1.0f, 1.0f}));
}

}  // namespace
}  // namespace deepcast::test
