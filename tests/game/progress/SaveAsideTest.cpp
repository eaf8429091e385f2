// A save file this build cannot take as its own is never written over in place: a damaged one
// is moved aside at the load, a newer build's one keeps its bytes under a second name before
// the first save of this build replaces it.
#include <gtest/gtest.h>

#include "game/progress/GameData.h"
#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {
namespace {

int LinesWith(const LogCapture& log, const std::string& text) {
  int n = 0;
  for (const LogEntry& e : log.entries()) n += e.text.find(text) != std::string::npos;
  return n;
}

TEST(DataManager, ANewerBuildsSaveIsKeptBeforeItIsWrittenOver) {
  ProgressScene s;
  const std::string newer =
      R"({"money":700,"needleUpgrade":1,"lineUpgrade":0,"reelUpgrade":0,"sound":1.0,"haptic":1.0,)"
      R"("pearls":12,"version":3})";
  s.WriteSave(newer);
  const std::string kept = s.savePath().string() + ".newer";
  {
    LogCapture log;
    s.Frame();
    EXPECT_EQ(LinesWith(log, "holds members this build does not know (pearls, version)"), 1);
  }
  EXPECT_EQ(s.r.hook->money, 700) << "what this build knows is used";
  EXPECT_EQ(s.SaveText(), newer) << "loading changes nothing";
  EXPECT_FALSE(Files::Exists(kept));

  s.r.hook->ChangeMoney(750);
  {
    LogCapture log;
    s.Pause();
    EXPECT_EQ(LinesWith(log, "kept as " + kept), 1);
  }
  EXPECT_EQ(Files::ReadAllText(kept), newer);
  EXPECT_EQ(s.SaveText(), GameDataToJson({750, 1, 0, 0, 1.0f, 1.0f}));

  s.Pause();
  EXPECT_EQ(Files::ReadAllText(kept), newer);
  EXPECT_FALSE(Files::Exists(kept + ".1")) << "kept once, not at every pause";
}

TEST(DataManager, ANewerSaveIsKeptEvenWhenAThousandNamesAreTaken) {
  ProgressScene s;
  const std::string newer = R"({"money":700,"pearls":12})";
  s.WriteSave(newer);
  s.Frame();
  // Names are numbered past the newest one there, so taken names never stop the save.
  const std::string kept = s.savePath().string() + ".newer";
  std::filesystem::create_directories(kept);
  for (int i = 1; i < 1000; ++i) std::filesystem::create_directories(kept + "." + std::to_string(i));
  LogCapture log;
  s.Pause();
  EXPECT_EQ(LinesWith(log, "kept as " + kept + ".1000"), 1);
  EXPECT_EQ(Files::ReadAllText(kept + ".1000"), newer);
  EXPECT_EQ(ParseGameData(s.SaveText())->money, 700);
}

TEST(DataManager, ADamagedSaveIsMovedAsideAndNeverWrittenOver) {
  ProgressScene s;
  s.WriteSave(R"({"money":700,"needleUpgrade":"two"})");
  s.Frame();
  s.r.hook->ChangeMoney(40);
  s.Pause();
  EXPECT_EQ(Files::ReadAllText(s.savePath().string() + ".damaged"), R"({"money":700,"needleUpgrade":"two"})");
  EXPECT_EQ(ParseGameData(s.SaveText())->money, 40);
}

}  // namespace
}  // namespace deepcast::test
