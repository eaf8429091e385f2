/*
 * Checks the whole-file writes of Files against a real folder: what is left on disk after a
 * success, after a failure and after an earlier writer died, and how an existing file is kept
 * under a free name. Each test works in its own TempDir, so counting directory entries is enough
 * to notice a leftover temporary.
 */
#include "engine/platform/Files.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempDir.h"

namespace deepcast {
namespace {

using testing::TempDir;

TEST(Files, WriteCreatesFoldersAndReadsBack) {
  TempDir dir;
  const auto file = dir / "a/b/save.json";
  ASSERT_TRUE(Files::WriteAllTextAtomic(file, "first"));
  ASSERT_TRUE(Files::WriteAllTextAtomic(file, "second"));
  EXPECT_EQ(Files::ReadAllText(file), "second");
  // FileCount does not descend, so the 1 is the folder "a". The next line counts inside a/b, where
  // a temporary would sit beside save.json.
  EXPECT_EQ(dir.FileCount(), 1);  // no temporary files left in the top folder
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir / "a/b"), {}), 1);
}

TEST(Files, FailedWriteKeepsOldFileAndRemovesTemporary) {
  TempDir dir;
  const auto file = dir / "prefs.json";
  ASSERT_TRUE(Files::WriteAllTextAtomic(file, "old"));
  Files::SetWriteFailureForTesting("No space left on device");
  std::string error;
  EXPECT_FALSE(Files::WriteAllTextAtomic(file, "new", &error));
  // The injected failure stays set until it is cleared, and would make the writes of later tests
  // in this process fail as well.
  Files::SetWriteFailureForTesting(std::nullopt);
  EXPECT_EQ(error, "No space left on device");
  EXPECT_EQ(Files::ReadAllText(file), "old");
  EXPECT_EQ(dir.FileCount(), 1);
}

TEST(Files, WriteIntoUnwritableTargetFailsWithReason) {
  TempDir dir;
  std::filesystem::create_directories(dir / "taken");
  std::string error;
  // A folder stands where the file should go: the rename must fail, cleanly.
  EXPECT_FALSE(Files::WriteAllTextAtomic(dir / "taken", "x", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.FileCount(), 1);
}

TEST(Files, WriteRemovesTemporariesOfDeadWritersOnly) {
  TempDir dir;
  const auto file = dir / "save";
  // A child that exits at once and is reaped leaves the id of a process that no longer runs. It
  // uses _exit so that it does not run the test program's own exit handlers.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  // A temporary's name carries its target and the id of its writer, which is what the cleanup has
  // to go by. The three names differ from each other in exactly those two parts.
  const std::string orphan = ".save.tmp-" + std::to_string(dead) + "-a1b2c3";
  const std::string live = ".save.tmp-1-a1b2c3";  // init never dies
  const std::string others = ".other.tmp-" + std::to_string(dead) + "-a1b2c3";
  for (const std::string& name : {orphan, live, others}) ASSERT_TRUE(Files::WriteAllTextAtomic(dir / name, "x"));

  ASSERT_TRUE(Files::WriteAllTextAtomic(file, "saved"));
  EXPECT_FALSE(Files::Exists(dir / orphan));
  EXPECT_TRUE(Files::Exists(dir / live));
  // Its writer is dead too, but it belongs to another target, so a write to "save" leaves it
  // alone.
  EXPECT_TRUE(Files::Exists(dir / others));
  EXPECT_EQ(Files::ReadAllText(file), "saved");
}

TEST(Files, KeepAsideKeepsTheBytesThatALaterWriteReplaces) {
  TempDir dir;
  const auto file = dir / "save";
  std::filesystem::path kept;
  // The text written is also the name the copy should get, so reading the copy back shows that the
  // second round took a new name and did not overwrite the first.
  for (const char* expected : {"save.newer", "save.newer.1"}) {
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, expected));
    ASSERT_TRUE(Files::KeepAside(file, ".newer", &kept));
    EXPECT_EQ(kept, dir / expected);
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, "mine"));
    EXPECT_EQ(Files::ReadAllText(kept), expected);
    EXPECT_EQ(Files::ReadAllText(file), "mine");
  }
  EXPECT_FALSE(Files::KeepAside(dir / "none", ".newer"));
}

TEST(Files, ReadMissingFileSaysWhy) {
  TempDir dir;
  std::string error;
  EXPECT_FALSE(Files::ReadAllText(dir / "none", &error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST(Files, MoveAsideNumbersTakenNames) {
  TempDir dir;
  const auto file = dir / "prefs.json";
  std::filesystem::path moved;
  for (const char* expected : {"prefs.json.damaged", "prefs.json.damaged.1", "prefs.json.damaged.2"}) {
    // MoveAside takes the file away, so each round has to write it again before the next free
    // number can be tried.
    ASSERT_TRUE(Files::WriteAllTextAtomic(file, expected));
    ASSERT_TRUE(Files::MoveAside(file, ".damaged", &moved));
    EXPECT_EQ(moved, dir / expected);
    EXPECT_EQ(Files::ReadAllText(moved), expected);  // nothing was overwritten
  }
  EXPECT_FALSE(Files::Exists(file));
  EXPECT_FALSE(Files::MoveAside(file, ".damaged"));
}

}  // namespace
}  // namespace deepcast
