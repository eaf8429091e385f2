// The catch log: what a sale records, what a restart reads back, and a damaged file.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/progress/ProgressScene.h"

namespace deepcast::test {
namespace {

// Pins the exact text of the file as well as the round trip, because later tests compare files on
// disk with this same writer's output.
TEST(CatchLogFile, ReadsBackWhatItWritesAndRefusesWhatIsNotALog) {
  CatchLogData data;
  data.species[3] = {4, 13.2f};
  data.species[101] = {1, 87.0f};
  data.deepest = 90.5f;
  data.guideDone = true;
  const std::string text = CatchLogToJson(data);
  // Species are ordered as text, not as numbers, so "101" comes before "3".
  EXPECT_EQ(
      text,
      R"({"deepest":90.5,"guideDone":true,"species":{"101":{"caught":1,"deepest":87.0},"3":{"caught":4,"deepest":13.2}}})");
  std::optional<CatchLogData> back = ParseCatchLog(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->species.size(), 2u);
  EXPECT_EQ(back->species[3].caught, 4);
  EXPECT_FLOAT_EQ(back->species[3].deepest, 13.2f);
  EXPECT_FLOAT_EQ(back->deepest, 90.5f);
  EXPECT_TRUE(back->guideDone);
  // Every field may be left out: an empty object is a valid log with nothing caught and the guide
  // not done.
  ASSERT_TRUE(ParseCatchLog("{}"));
  EXPECT_FALSE(ParseCatchLog("{}")->guideDone);

  struct Bad {
    const char* text;
    const char* problem;
  };
  // Each text has a single mistake, and the reason must name the field or species at fault. A
  // count must be a whole number of zero or more, so both -1 and 1.5 are refused.
  for (const Bad& b : {Bad{"{\"species\":", "not JSON"}, Bad{"[1]", "not a JSON object"},
                       Bad{R"({"species":[]})", "\"species\" is not an object"},
                       Bad{R"({"species":{"x1":{"caught":1}}})", "species \"x1\" is not a fish number"},
                       Bad{R"({"species":{"1":{"caught":-1}}})", "species 1: \"caught\" is not a count"},
                       Bad{R"({"species":{"1":{"caught":1.5}}})", "species 1: \"caught\" is not a count"},
                       Bad{R"({"species":{"1":{"deepest":"deep"}}})", "species 1: \"deepest\" is not a depth"},
                       Bad{R"({"deepest":-3})", "\"deepest\" is not a depth"},
                       Bad{R"({"guideDone":1})", "\"guideDone\" is not true or false"}}) {
    std::string problem;
    EXPECT_FALSE(ParseCatchLog(b.text, &problem)) << b.text;
    EXPECT_EQ(problem, b.problem) << b.text;
  }
}

TEST(CatchLog, ASaleCountsEachSpeciesAndKeepsItsDeepestCatchAndTheDeepestDive) {
  ProgressScene s;
  s.Frame();
  std::vector<std::vector<CatchLog::Sold>> sales;
  s.catchLog->OnRecorded.AddListener([&](const std::vector<CatchLog::Sold>& sold) { sales.push_back(sold); });
  std::vector<float> caughtAt;  // the hook's height at each catch
  // The hook may have moved a little from where it was placed when the catch happens, so the real
  // height is noted and the expected depths are worked out from it.
  s.r.hook->OnFishHooked.AddListener([&](Fish&) { caughtAt.push_back(s.r.hook->transform().position().y); });

  Fish* a = s.AddSeaFish(1);
  Fish* b = s.AddSeaFish(1);
  s.r.Catch({a, b}, true, true, {0, -12.34f, 0});
  // Lowered further after the catch and stepped once, so the deepest dive and the deepest catch
  // differ. A log that took the depth at the sale would show about 20 for species 1.
  s.r.PlaceHook({0, -20.06f, 0});
  s.r.Step();  // the dive goes deeper than the catch
  s.r.hook->SellFish();
  Fish* c = s.AddSeaFish(2);
  Fish* d = s.AddSeaFish(1);
  s.r.Catch({c, d}, true, true, {0, -7.5f, 0});
  s.r.hook->SellFish();

  const CatchLogData& log = s.catchLog->data();
  ASSERT_EQ(caughtAt.size(), 4u);
  ASSERT_EQ(log.species.size(), 2u);
  // a and b from the first sale and d from the second. The shallower catch of d, near 7.5, must
  // not replace the deeper record.
  EXPECT_EQ(log.species.at(1).caught, 3);
  EXPECT_GT(caughtAt[0], -12.4f);
  EXPECT_LT(caughtAt[0], -11.0f);
  // Heights below the surface are negative, so the smaller of the two is the deeper catch.
  EXPECT_FLOAT_EQ(log.species.at(1).deepest, DepthOf(std::min(caughtAt[0], caughtAt[1])))
      << "the depth at the catch, not at the sale";
  EXPECT_EQ(log.species.at(2).caught, 1);
  EXPECT_FLOAT_EQ(log.species.at(2).deepest, DepthOf(caughtAt[2]));
  // 20.06 is recorded in tenths, as 20.1.
  EXPECT_FLOAT_EQ(log.deepest, 20.1f);
  EXPECT_TRUE(s.catchLog->Caught(2));
  EXPECT_FALSE(s.catchLog->Caught(3));

  // A species' first catch is flagged once, on its first fish only.
  ASSERT_EQ(sales.size(), 2u);
  ASSERT_EQ(sales[0].size(), 2u);
  EXPECT_TRUE(sales[0][0].first);
  EXPECT_FALSE(sales[0][1].first);
  EXPECT_NE(sales[0][0].trophy, nullptr);
  ASSERT_EQ(sales[1].size(), 2u);
  EXPECT_EQ(sales[1][0].fishNumber, 2);
  EXPECT_TRUE(sales[1][0].first);
  // Species 1 was already sold in the first sale, so only the species 2 fish is new here.
  EXPECT_FALSE(sales[1][1].first);

  // Written at the sale, and read back by the next start.
  const std::string written = Files::ReadAllText(s.catchLogPath()).value_or("");
  EXPECT_EQ(written, CatchLogToJson(log));
  s.RestartCatchLog();
  s.Frame();
  EXPECT_EQ(CatchLogToJson(s.catchLog->data()), written);
}

TEST(CatchLog, ADamagedFileIsMovedAsideWithOneLineAndTheLogStartsEmpty) {
  ProgressScene s;
  s.Frame();
  // With a save present, losing the log must not make the player look new.
  s.WriteSave(R"({"money":70,"needleUpgrade":0,"lineUpgrade":0,"reelUpgrade":0,"sound":1.0,"haptic":1.0})");
  // Valid JSON with a wrong type inside, so it is the log's own check that refuses it, not the
  // JSON parser.
  ASSERT_TRUE(Files::WriteAllTextAtomic(s.catchLogPath(), R"({"species":{"1":{"caught":"many"}}})"));
  LogCapture log;
  s.RestartCatchLog();
  s.Frame();
  int lines = 0;
  // Only lines with the log's tag are counted, as the restart may write others.
  for (const LogEntry& e : log.entries()) lines += e.text.find("[CatchLog]") != std::string::npos ? 1 : 0;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(log.Contains("species 1: \"caught\" is not a count"));
  EXPECT_TRUE(s.catchLog->data().species.empty());
  EXPECT_FALSE(s.catchLog->newGame()) << "a save is there: not a new game";
  // The refused text is kept unchanged under the new name, so nothing the player had is lost.
  EXPECT_EQ(Files::ReadAllText(s.catchLogPath().string() + ".damaged").value_or(""),
            R"({"species":{"1":{"caught":"many"}}})");
  EXPECT_EQ(s.SaveText(), R"({"money":70,"needleUpgrade":0,"lineUpgrade":0,"reelUpgrade":0,"sound":1.0,"haptic":1.0})")
      << "nothing else is touched";

  // The next sale writes a fresh log.
  Fish* fish = s.AddSeaFish(3);
  s.r.Catch({fish});
  s.r.hook->SellFish();
  std::optional<CatchLogData> fresh = ParseCatchLog(Files::ReadAllText(s.catchLogPath()).value_or(""));
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->species.at(3).caught, 1);
}

// A new game is one with neither a save nor a log; it stays one across restarts until the first
// sale. A player with a save from before the log never gets the guide.
TEST(CatchLog, ANewGameLastsUntilTheFirstSaleAcrossRestarts) {
  {
    ProgressScene s;
    s.Frame();
    EXPECT_TRUE(s.catchLog->newGame());
    // From here on a save exists, and a save without a log means an old player. The restart can
    // therefore only see a new game because the log file tells it so.
    s.Pause();  // writes the save
    s.RestartCatchLog();
    s.Frame();
    EXPECT_TRUE(s.catchLog->newGame()) << "no sale yet";
    Fish* fish = s.AddSeaFish(1);
    s.r.Catch({fish});
    s.r.hook->SellFish();
    // The sale itself ends the new game, and the restart below shows that this was written to
    // disk.
    EXPECT_TRUE(s.catchLog->data().guideDone);
    s.RestartCatchLog();
    s.Frame();
    EXPECT_FALSE(s.catchLog->newGame());
  }
  {
    ProgressScene s;
    s.Frame();
    s.WriteSave(R"({"money":0,"needleUpgrade":0,"lineUpgrade":0,"reelUpgrade":0,"sound":1.0,"haptic":1.0})");
    // Leaves a save with no log, which is what a player from before the log has.
    std::filesystem::remove(s.catchLogPath());
    s.RestartCatchLog();
    s.Frame();
    EXPECT_FALSE(s.catchLog->newGame());
    // The start writes the log at once with the guide marked as done, so later starts find the
    // answer in the file.
    EXPECT_TRUE(ParseCatchLog(Files::ReadAllText(s.catchLogPath()).value_or(""))->guideDone);
  }
}

}  // namespace
}  // namespace deepcast::test
