/*
 * Checks PreferenceStore as a set of int and string values that is read from a JSON file on
 * construction, changed in memory and written back by Save. A second store opened on the same file
 * plays the part of a restart and shows what really reached the disk. The other tests cover a file
 * that cannot be used, a save that fails or has nothing new to write, and the process-wide current
 * store, which has to be put back after use.
 */
#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace deepcast {
namespace {

using testing::TempDir;

TEST(PreferenceStore, SurvivesRestart) {
  TempDir dir;
  const auto file = dir / "prefs.json";
  {
    PreferenceStore prefs(file);
    EXPECT_FALSE(prefs.HasKey("ChallengeNum"));
    prefs.SetInt("ChallengeNum", 3);
    // This is the smallest int. It is spelled as a subtraction because 2147483648 does not fit in
    // an int before the minus is applied.
    prefs.SetInt("currentCatchCount", -2147483647 - 1);
    prefs.SetString("PREF_IDCU", "0123456789abcdef0123456789abcdef");
    prefs.SetString("이름", "낚시꾼");
    prefs.SetInt("gone", 1);
    // Deleted before the save, so the key must be missing from the list that the second store
    // returns.
    prefs.DeleteKey("gone");
    ASSERT_TRUE(prefs.Save());
  }
  PreferenceStore again(file);
  EXPECT_EQ(again.GetInt("ChallengeNum"), 3);
  EXPECT_EQ(again.GetInt("currentCatchCount"), -2147483647 - 1);
  EXPECT_EQ(again.GetString("PREF_IDCU"), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(again.GetString("이름"), "낚시꾼");
  // Keys come back in byte order, not in the order they were set: C is 67, P is 80, c is 99, and
  // the Korean key starts with a UTF-8 byte above 127.
  EXPECT_EQ(again.Keys(), (std::vector<std::string>{"ChallengeNum", "PREF_IDCU", "currentCatchCount", "이름"}));
}

TEST(PreferenceStore, KindMismatchReadsAsDefault) {
  // An empty path gives a store with no file behind it, which is enough for a test that never
  // saves.
  PreferenceStore prefs{std::filesystem::path()};
  prefs.SetString("ClearZero", "7");
  prefs.SetInt("ChallengeNum", 2);
  // The text "7" is not converted to a number: a value of the other kind counts as absent for the
  // getter, while HasKey still finds it.
  EXPECT_EQ(prefs.GetInt("ClearZero", -1), -1);
  EXPECT_EQ(prefs.GetString("ChallengeNum", "none"), "none");
  EXPECT_TRUE(prefs.HasKey("ClearZero"));
  prefs.SetInt("ClearZero", 5);  // a key may change kind
  EXPECT_EQ(prefs.GetInt("ClearZero"), 5);
  prefs.DeleteAll();
  EXPECT_TRUE(prefs.Keys().empty());
}

TEST(PreferenceStore, MissingFileStartsEmptyWithoutLogging) {
  TempDir dir;
  LogCapture log;
  PreferenceStore prefs(dir / "prefs.json");
  EXPECT_TRUE(prefs.Keys().empty());
  EXPECT_TRUE(log.entries().empty());
}

TEST(PreferenceStore, DamagedFileIsMovedAsideAndLoggedOnce) {
  // One bad value condemns the whole file; even the intact ChallengeNum of the truncated case is
  // not taken over. 4294967296 is 2 to the 32nd, which would become 0 if it were cut to 32 bits,
  // and 4e867304 is far beyond the largest double, about 1.8e308.
  const struct {
    const char* name;
    const char* bytes;
  } cases[] = {
      {"garbage", "ChallengeNum=3"},
      {"empty", ""},
      {"array", "[1, 2]"},
      {"float value", R"({"ChallengeNum": 1.5})"},
      {"nested object", R"({"ChallengeNum": {"v": 1}})"},
      {"out of int range", R"({"ChallengeNum": 4294967296})"},
      {"boolean", R"({"ClearZero": true})"},
      {"truncated", R"({"ChallengeNum": 3, "Clear)"},
      {"number beyond any type", R"({"":4e867304})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto file = dir / "prefs.json";
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, c.bytes));
    LogCapture log;
    PreferenceStore prefs(file);
    EXPECT_TRUE(prefs.Keys().empty());
    ASSERT_EQ(log.entries().size(), 1u);
    const std::string& line = log.entries()[0].text;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix of
    // the line.
    EXPECT_EQ(line.rfind("[Prefs] ", 0), 0u) << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find((dir / "prefs.json.damaged").string()), std::string::npos) << line;
    EXPECT_FALSE(Files::Exists(file));
    EXPECT_EQ(Files::ReadAllText(dir / "prefs.json.damaged"), c.bytes);

    // The next save starts a fresh file beside the kept one.
    prefs.SetInt("ChallengeNum", 1);
    EXPECT_TRUE(prefs.Save());
    EXPECT_EQ(PreferenceStore(file).GetInt("ChallengeNum"), 1);
    // The fresh save must not touch the kept bytes, which are the only copy of what the player
    // had.
    EXPECT_EQ(Files::ReadAllText(dir / "prefs.json.damaged"), c.bytes);
  }
}

TEST(PreferenceStore, FailedSaveLogsAndKeepsValues) {
  TempDir dir;
  const auto file = dir / "prefs.json";
  PreferenceStore prefs(file);
  prefs.SetInt("ChallengeNum", 1);
  ASSERT_TRUE(prefs.Save());
  prefs.SetInt("ChallengeNum", 2);
  LogCapture log;
  Files::SetWriteFailureForTesting("No space left on device");
  EXPECT_FALSE(prefs.Save());
  Files::SetWriteFailureForTesting(std::nullopt);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_NE(log.entries()[0].text.find("No space left on device"), std::string::npos);
  // A failed save leaves memory ahead of the disk: the store keeps 2 for a later try while the
  // file still holds 1.
  EXPECT_EQ(prefs.GetInt("ChallengeNum"), 2);
  EXPECT_EQ(PreferenceStore(file).GetInt("ChallengeNum"), 1);
}

// A save that would write what the file already holds writes nothing; any difference on disk,
// from this store or from anyone else, is written over.
TEST(PreferenceStore, SavesOnlyWhatTheFileDoesNotAlreadyHold) {
  TempDir dir;
  const auto file = dir / "prefs.json";
  int writes = 0;
  // Only the Renamed stage is counted, once per write, when the new file has taken the target's
  // name.
  Files::SetWriteStageHookForTesting([&](const std::filesystem::path&, Files::WriteStage stage) {
    if (stage == Files::WriteStage::Renamed) ++writes;
  });
  PreferenceStore prefs(file);
  prefs.SetInt("currentCatchCount", 1);
  ASSERT_TRUE(prefs.Save());
  ASSERT_TRUE(prefs.Save());
  // Setting the value it already has leaves the contents the same, so the three saves so far add
  // up to one write.
  prefs.SetInt("currentCatchCount", 1);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(writes, 1);

  prefs.SetInt("currentCatchCount", 2);
  ASSERT_TRUE(prefs.Save());
  EXPECT_EQ(writes, 2);

  // The hook sees this direct write too. With it, the save that writes over it and the save after
  // the removal, the count goes from 2 to 5.
  ASSERT_TRUE(Files::WriteAllTextAtomic(file, "{\"currentCatchCount\": 9}\n"));
  ASSERT_TRUE(prefs.Save());
  std::filesystem::remove(file);
  ASSERT_TRUE(prefs.Save());
  // The hook refers to the local counter, so it must be gone before the test returns.
  Files::SetWriteStageHookForTesting(nullptr);
  EXPECT_EQ(writes, 5);
  EXPECT_EQ(PreferenceStore(file).GetInt("currentCatchCount"), 2);
}

TEST(PreferenceStore, CurrentDefaultsToMemoryOnlyStore) {
  PreferenceStore::SetCurrent(nullptr);
  PreferenceStore& memory = PreferenceStore::Current();
  EXPECT_TRUE(memory.file().empty());
  EXPECT_TRUE(memory.Save());

  TempDir dir;
  PreferenceStore onDisk(dir / "prefs.json");
  PreferenceStore::SetCurrent(&onDisk);
  EXPECT_EQ(&PreferenceStore::Current(), &onDisk);
  // Current hands out the very object it was given, so the pointer has to be withdrawn before
  // onDisk is destroyed. The fallback is one lasting store, hence the same address as before.
  PreferenceStore::SetCurrent(nullptr);
  EXPECT_EQ(&PreferenceStore::Current(), &memory);
}

}  // namespace
}  // namespace deepcast
