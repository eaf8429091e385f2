#include "engine/platform/FileWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"

namespace deepcast {
namespace {

long ThreadCount() { return std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}); }
// The threads the process had before any code of ours ran: one, or two under an emulator such as
// qemu, which keeps a thread of its own.
const long kThreadsAtStart = ThreadCount();
// The threads left once the ones that were joined are gone: an emulator lets a joined thread's own
// thread finish a moment after the join returns, so this waits (a few seconds at most) for that.
long ThreadsAfterJoins() {
  for (int i = 0; i < 2000 && ThreadCount() > kThreadsAtStart; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return ThreadCount();
}

using testing::TempDir;

// Holds the writer's thread inside its first write until released, and records every write.
class WriteGate {
 public:
  WriteGate() {
    Files::SetWriteStageHookForTesting([this](const std::filesystem::path& target, Files::WriteStage stage) {
      std::unique_lock lock(mutex_);
      if (stage == Files::WriteStage::TemporaryCreated) {
        threads_.push_back(std::this_thread::get_id());
        entered_ = true;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
      }
      if (stage == Files::WriteStage::Renamed) written_.push_back(target.filename().string());
    });
  }
  ~WriteGate() { Files::SetWriteStageHookForTesting(nullptr); }
  void AwaitFirstWrite() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return entered_; });
  }
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  std::vector<std::string> written() {
    std::lock_guard lock(mutex_);
    return written_;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, open_ = false;
  std::vector<std::string> written_;
  std::vector<std::thread::id> threads_;
};

struct Background {
  Background() { FileWriter::SetBackground(true); }
  ~Background() { FileWriter::SetBackground(false); }
};

TEST(FileWriter, WritesOffTheCallersThreadKeepingOnlyTheNewestTextPerFileInOrder) {
  TempDir dir;
  WriteGate gate;
  std::vector<std::string> reported;
  std::mutex reportedMutex;
  auto report = [&](const std::string& what) {
    return [&, what](bool ok) {
      std::lock_guard lock(reportedMutex);
      reported.push_back(what + (ok ? " written" : " failed"));
    };
  };
  {
    Background background;
    ASSERT_TRUE(FileWriter::Write(dir / "save", "save 1", "the save", report("save 1")));
    gate.AwaitFirstWrite();  // the writer's thread is now inside "save 1"
    // The caller is not held up by the write under way.
    ASSERT_TRUE(FileWriter::Write(dir / "save", "save 2", "the save", report("save 2")));
    ASSERT_TRUE(FileWriter::Write(dir / "prefs", "prefs 1", "the prefs", report("prefs 1")));
    ASSERT_TRUE(FileWriter::Write(dir / "save", "save 3", "the save", report("save 3")));
    ASSERT_TRUE(FileWriter::Write(dir / "prefs", "prefs 2", "the prefs", report("prefs 2")));
    EXPECT_FALSE(Files::Exists(dir / "save"));
    gate.Open();
    EXPECT_TRUE(FileWriter::Flush());
    EXPECT_EQ(Files::ReadAllText(dir / "save"), "save 3");
    EXPECT_EQ(Files::ReadAllText(dir / "prefs"), "prefs 2");
  }
  // "save 2" and "prefs 1" were replaced while they waited; "save 3" waited before "prefs 2".
  EXPECT_EQ(gate.written(), (std::vector<std::string>{"save", "save", "prefs"}));
  EXPECT_EQ(reported, (std::vector<std::string>{"save 1 written", "save 3 written", "prefs 2 written"}));
  for (std::thread::id id : gate.threads()) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(FileWriter, AFailedWriteIsSaidOnceKeptAndTriedAgainAtTheNextFlush) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "on the writer's thread" : "in the caller");
    TempDir dir;
    FileWriter::SetBackground(background);
    Files::SetWriteFailureForTesting("No space left on device");
    LogCapture log;
    FileWriter::Write(dir / "save", "one", "[Test] The save");
    FileWriter::Write(dir / "save", "two", "[Test] The save");
    EXPECT_FALSE(FileWriter::Flush());
    EXPECT_TRUE(FileWriter::Failed(dir / "save"));
    EXPECT_EQ(log.Count("[Test] The save " + (dir / "save").string() +
                        " could not be written: No space left on device; the game goes on and tries again at the "
                        "next save"),
              1);
    EXPECT_FALSE(Files::Exists(dir / "save"));
    Files::SetWriteFailureForTesting(std::nullopt);
    EXPECT_TRUE(FileWriter::Flush());
    EXPECT_FALSE(FileWriter::Failed(dir / "save"));
    EXPECT_EQ(Files::ReadAllText(dir / "save"), "two");
    FileWriter::SetBackground(false);
  }
}

// Records appended to a log keep their order and their bytes whether the worker appends them
// (several at once, after a write that held it up) or the caller does; a log that cannot be
// appended to is said once for the whole run of failures, and a torn last line is cut back.
TEST(FileWriter, AppendsKeepEveryRecordInOrderOffTheCallersThread) {
  for (bool background : {false, true}) {
    SCOPED_TRACE(background ? "on the writer's thread" : "in the caller");
    TempDir dir;
    // A folder that is a file: nothing can be appended under it.
    ASSERT_TRUE(Files::WriteOutput(dir / "blocked", ""));
    std::optional<WriteGate> gate;
    if (background) {
      gate.emplace();
      FileWriter::SetBackground(true);
      FileWriter::Write(dir / "save", "save", "the save");
      gate->AwaitFirstWrite();  // the writer's thread is held inside the save
    }
    LogCapture log;
    std::string expected;
    for (int i = 0; i < 20; ++i) {
      const std::string record = "{\"n\":" + std::to_string(i) + "}\n";
      FileWriter::Append(dir / "logs" / "events.jsonl", record, "[Test]");
      expected += record;
      if (i % 5 == 0) {
        std::thread([&dir] { FileWriter::Append(dir / "logs" / "other.jsonl", "from a worker\n", "[Test]"); }).join();
      }
    }
    FileWriter::Append(dir / "blocked" / "events.jsonl", "lost\n", "[Test]");
    FileWriter::Append(dir / "blocked" / "events.jsonl", "lost too\n", "[Test]");
    if (background) {
      EXPECT_FALSE(Files::Exists(dir / "logs" / "events.jsonl"));
      gate->Open();
    }
    FileWriter::Flush();
    EXPECT_EQ(Files::ReadAllText(dir / "logs" / "events.jsonl"), expected);
    EXPECT_EQ(Files::ReadAllText(dir / "logs" / "other.jsonl"),
              "from a worker\nfrom a worker\nfrom a worker\nfrom a worker\n");
    EXPECT_EQ(log.Count("[Test] Could not append to " + (dir / "blocked" / "events.jsonl").string() +
                        ": Not a directory; the record is dropped"),
              1);
    FileWriter::SetBackground(false);
  }
  TempDir dir;
  Files::WriteOutput(dir / "torn.jsonl", "{\"n\":1}\n{\"n\":2}\n{\"n");
  EXPECT_EQ(FileWriter::CutToLastWholeLine(dir / "torn.jsonl"), 3);
  EXPECT_EQ(Files::ReadAllText(dir / "torn.jsonl"), "{\"n\":1}\n{\"n\":2}\n");
  EXPECT_EQ(FileWriter::CutToLastWholeLine(dir / "torn.jsonl"), 0);
  EXPECT_EQ(FileWriter::CutToLastWholeLine(dir / "missing.jsonl"), 0);
}

TEST(FileWriter, LeavingTheBackgroundModeWritesEverythingFirst) {
  TempDir dir;
  FileWriter::SetBackground(true);
  for (int i = 0; i < 50; ++i) FileWriter::Write(dir / ("file" + std::to_string(i % 7)), std::to_string(i), "a file");
  FileWriter::SetBackground(false);
  for (int i = 43; i < 50; ++i)
    EXPECT_EQ(Files::ReadAllText(dir / ("file" + std::to_string(i % 7))), std::to_string(i));
  EXPECT_EQ(ThreadsAfterJoins(), kThreadsAtStart) << "the writer's threads end with the background mode";
}

// A game ended by SIGTERM (or Ctrl+C) still writes what it handed over, then dies of the signal.
TEST(FileWriter, ASignalFlushesBeforeTheProcessEnds) {
  TempDir dir;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::alarm(20);
      // The write is slow, so the signal comes while it still waits.
      Files::SetWriteStageHookForTesting([](const std::filesystem::path&, Files::WriteStage stage) {
        if (stage == Files::WriteStage::TemporaryCreated) ::usleep(200000);
      });
      FileWriter::SetBackground(true);
      FileWriter::Write(dir / "first", "first", "a file");
      FileWriter::Write(dir / "second", "second", "a file");
      FileWriter::Append(dir / "log", "a record\n", "a log");
      ::kill(::getpid(), sig);
      for (;;) ::pause();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), sig);
    EXPECT_EQ(Files::ReadAllText(dir / "first"), "first");
    EXPECT_EQ(Files::ReadAllText(dir / "second"), "second");
    EXPECT_EQ(Files::ReadAllText(dir / "log"), "a record\n");
    std::filesystem::remove(dir / "first");
    std::filesystem::remove(dir / "second");
    std::filesystem::remove(dir / "log");
  }
}

}  // namespace
}  // namespace deepcast
