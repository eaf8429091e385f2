// Files that are not what the game expects: a link or a device where an output goes, a FIFO or
// an endless device where a save is read, problems with the save while the engine log is off.
// Each case must end with the game running (or refusing with one line) and nothing stored lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "app/GameSession.h"
#include "app/Options.h"
#include "app/Program.h"
#include "engine/clients/JsonLinesLog.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Files.h"
#include "engine/platform/Notice.h"
#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempDir.h"

namespace deepcast::test {
namespace {

using deepcast::testing::TempDir;

struct RunResult {
  int code;
  std::string out, err;
};

RunResult RunArgs(const std::vector<std::string>& args) {
  OptionsResult parsed = ParseOptions(args);
  if (parsed.exitCode >= 0) return {parsed.exitCode, "", parsed.message + "\n"};
  std::ostringstream out, err;
  const int code = RunProgram(parsed.options, out, err);
  return {code, out.str(), err.str()};
}

std::string WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

bool IsRegular(const std::filesystem::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Reads a FIFO on a thread until its writer closes it.
class FifoReader {
 public:
  explicit FifoReader(const std::filesystem::path& path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    thread_ = std::thread([this, path] {
      int fd = ::open(path.c_str(), O_RDONLY);
      if (fd < 0) return;
      char buffer[4096];
      for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text_.append(buffer, static_cast<size_t>(n));
      ::close(fd);
    });
  }
  // The text read; a writer that never came is stood in for, so the reader ends.
  std::string Finish(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
    thread_.join();
    return text_;
  }

 private:
  std::thread thread_;
  std::string text_;
};

// An output the user names is written where it stands: a FIFO is fed, a link is followed to its
// target; only a plain name or a regular file is replaced whole.
TEST(HostileFiles, OutputsAreWrittenThroughLinksAndIntoFifos) {
  TempDir dir;
  const std::string script = WriteText(dir / "round.txt", "at 1 dump " + (dir / "fifo-at-1").string() + "\n");
  FifoReader early(dir / "fifo-at-1");
  FifoReader last(dir / "fifo-end");
  const RunResult r =
      RunArgs({"--script", script, "--data-dir", (dir / "data").string(), "--dump-state", (dir / "fifo-end").string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(early.Finish(dir / "fifo-at-1").find("\"money\""), std::string::npos);
  EXPECT_NE(last.Finish(dir / "fifo-end").find("\"money\""), std::string::npos);
  EXPECT_FALSE(IsRegular(dir / "fifo-at-1")) << "the FIFO was replaced by a file";
  EXPECT_FALSE(IsRegular(dir / "fifo-end")) << "the FIFO was replaced by a file";

  // Through a link (the state dump and the autoplay summary alike): the link stays, its target changes.
  WriteText(dir / "real-state.json", "old");
  WriteText(dir / "real-summary.json", "old");
  std::filesystem::create_symlink(dir / "real-state.json", dir / "state-link");
  std::filesystem::create_symlink("real-summary.json", dir / "summary-link");
  const std::string plain = WriteText(dir / "plain.txt", "at 1 tap StartButton\n");
  const RunResult s = RunArgs(
      {"--script", plain, "--data-dir", (dir / "data2").string(), "--dump-state", (dir / "state-link").string()});
  EXPECT_EQ(s.code, 0) << s.err;
  const RunResult a = RunArgs({"--headless", "--autoplay", "--seconds", "2", "--data-dir", (dir / "data3").string(),
                               "--summary-json", (dir / "summary-link").string()});
  EXPECT_EQ(a.code, 0) << a.err;
  for (const char* link : {"state-link", "summary-link"}) {
    EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << link << " was replaced instead of its target written";
  }
  EXPECT_NE(Files::ReadAllText(dir / "real-state.json").value_or("").find("\"money\""), std::string::npos);
  EXPECT_NE(Files::ReadAllText(dir / "real-summary.json").value_or("").find("\"moneyEarned\""), std::string::npos);
}

// The game's own files are replaced whole, and only when they are regular files.
TEST(HostileFiles, TheGamesOwnFilesNeverReplaceAnythingButARegularFile) {
  TempDir dir;
  WriteText(dir / "elsewhere", "the user's own file");
  std::filesystem::create_symlink(dir / "elsewhere", dir / "link");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  std::filesystem::create_directories(dir / "folder");
  for (const char* name : {"link", "fifo", "folder"}) {
    std::string error;
    EXPECT_FALSE(Files::WriteAllTextAtomic(dir / name, "{}", &error)) << name;
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link"));
  EXPECT_EQ(Files::ReadAllText(dir / "elsewhere"), "the user's own file");
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "fifo"));
  EXPECT_TRUE(Files::WriteAllTextAtomic(dir / "plain", "{}"));
}

// The publisher start-up switches the engine log off before the game scene loads; problems with
// the game's own files still reach stderr, one line each, and the game goes on.
TEST(HostileFiles, SaveProblemsAreSaidOnStderrWhileTheLogIsOff) {
  TempDir dir;
  WriteText(dir / "playerFishingData", "{\"money\": 12");  // cut short
  WriteText(dir / "prefs.json", "[1, 2]");                 // not a store
  const std::string script = WriteText(dir / "round.txt", "at 1 pause\nat 2 resume\nat 3 pause\n");
  ::testing::internal::CaptureStderr();
  const RunResult r = RunArgs({"--script", script, "--data-dir", dir.path().string()});
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r.code, 0) << r.err;
  for (const std::string& piece :
       {"[DataManager] The save file " + (dir / "playerFishingData").string() + " cannot be read",
        "kept as " + (dir / "playerFishingData.damaged").string(),
        "[Prefs] " + (dir / "prefs.json").string() + " is damaged"}) {
    EXPECT_NE(stderrText.find(piece), std::string::npos) << piece << " not in:\n" << stderrText;
  }
  // The save is read in the game scene, after the publisher start-up has switched the log off.
  EXPECT_GT(stderrText.find("[DataManager]"), stderrText.find("[ORVELLA] Disable logger")) << stderrText;
  EXPECT_EQ(Files::ReadAllText(dir / "playerFishingData.damaged"), "{\"money\": 12");
}

TEST(HostileFiles, AFailedSaveIsSaidOnStderrAndTriedAgainAtTheNextSavePoint) {
  TempDir dir;
  const std::string script = WriteText(dir / "round.txt", "at 1 pause\nat 2 resume\nat 3 pause\n");
  std::string stderrText;
  Notice::SetStderrForTesting(&stderrText);
  // The disk is full for the first save and has room again by the second.
  int saves = 0;
  Files::SetWriteStageHookForTesting([&saves](const std::filesystem::path& target, Files::WriteStage stage) {
    if (target.filename() == "playerFishingData" && stage == Files::WriteStage::TemporaryCreated && ++saves == 2) {
      Files::SetWriteFailureForTesting(std::nullopt);
    }
  });
  Files::SetWriteFailureForTesting("No space left on device");
  const RunResult r = RunArgs({"--script", script, "--data-dir", dir.path().string()});
  Files::SetWriteFailureForTesting(std::nullopt);
  Files::SetWriteStageHookForTesting(nullptr);
  Notice::SetStderrForTesting(nullptr);
  EXPECT_EQ(r.code, 0) << r.err;
  const std::string line = "[DataManager] The save file " + (dir / "playerFishingData").string() +
                           " could not be written: No space left on device";
  EXPECT_NE(stderrText.find(line), std::string::npos) << stderrText;
  EXPECT_EQ(stderrText.find(line), stderrText.rfind(line)) << "said once";
  EXPECT_TRUE(Files::Exists(dir / "playerFishingData")) << "the next pause saved";
  Log::SetEnabled(true);
}

// Runs `body` in a child process that must end within `seconds`: a read that blocks for ever
// fails the case instead of hanging the suite.
constexpr int kNothingToTry = 77;
void InChildWithin(int seconds, const std::function<int()>& body, int* exitCode = nullptr) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::alarm(static_cast<unsigned>(seconds));
    ::_exit(body());
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child was stopped by signal " << WTERMSIG(status)
                                 << (WTERMSIG(status) == SIGALRM ? " (it hung)" : "");
  if (exitCode) *exitCode = WEXITSTATUS(status);
  if (WEXITSTATUS(status) != kNothingToTry) {
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
}

// A FIFO, an endless device or an oversized file where a save or the preferences are read: the
// game starts anyway, a regular file is set aside, anything else is left alone with one line.
TEST(HostileFiles, ReadsNeverBlockNorGrowWithoutEnd) {
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path& file)> make;
    const char* said;
    bool setAside;
  };
  const Case cases[] = {
      {"a FIFO", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is a FIFO", false},
      {"/dev/zero linked", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); }, "symbolic link",
       false},
      {"2 MB of spaces", [](const auto& f) { WriteText(f, std::string(2 << 20, ' ')); }, "larger than 1048576 bytes",
       true},
  };
  for (const Case& c : cases) {
    for (const char* file : {"playerFishingData", "prefs.json", "collection.json"}) {
      SCOPED_TRACE(std::string(c.name) + " as " + file);
      TempDir dir;
      c.make(dir / file);
      InChildWithin(30, [&] {
        LogCapture log(true);
        SessionSettings settings;
        settings.dataDirectory = dir.path();
        GameSession session;
        std::string error;
        if (!session.Start(settings, &error) || !session.RunUntilGameScene(&error)) return 3;
        for (int i = 0; i < 60; ++i) session.Frame();
        return log.Contains(c.said) ? 0 : 4;
      });
      EXPECT_EQ(Files::Exists(dir / (std::string(file) + ".damaged")), c.setAside);
      if (!c.setAside) {
        EXPECT_FALSE(IsRegular(dir / file)) << "only regular files are replaced";
      }
    }
  }
}

// Two copies of the game on one data directory: the second says so in one line, exits 2 and
// touches nothing; once the first is gone (even killed) the next start plays.
TEST(HostileFiles, ASecondCopyOnOneDataDirectoryStopsWithOneLine) {
  TempDir dir;
  const std::string save =
      R"({"money":500,"needleUpgrade":1,"lineUpgrade":2,"reelUpgrade":0,"sound":1.0,"haptic":1.0})";
  WriteText(dir / "playerFishingData", save);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) {
    // The first copy: holds the directory, then plays on until it is killed.
    ::alarm(60);
    Application::SetDataDirectory(dir.path());
    const char ok = Application::LockDataDirectory(nullptr) ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    for (;;) ::pause();
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  const std::vector<std::string> play = {"--headless", "--autoplay", "--seconds",
                                         "30",         "--data-dir", dir.path().string()};
  const RunResult second = RunArgs(play);
  EXPECT_EQ(second.code, 2);
  EXPECT_EQ(second.err, "deepcast: another copy of the game is using " + dir.path().string() + "\n");
  EXPECT_EQ(Files::ReadAllText(dir / "playerFishingData"), save) << "the second copy wrote the save";
  EXPECT_FALSE(Files::Exists(dir / "prefs.json")) << "the second copy wrote the preferences";

  ::kill(first, SIGKILL);
  ::waitpid(first, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  const RunResult after = RunArgs(play);
  EXPECT_EQ(after.code, 0) << after.err;
  EXPECT_NE(Files::ReadAllText(dir / "playerFishingData"), save) << "the game after the killed one saved";
}

// Names for set-aside copies never run out, and only the newest few are kept.
TEST(HostileFiles, DamagedCopiesNeverStopTheSaveAndOnlyTheNewestFiveAreKept) {
  TempDir dir;
  const std::filesystem::path save = dir / "playerFishingData";
  for (int i = 0; i < 1000; ++i) {
    WriteText(i == 0 ? dir / "playerFishingData.damaged" : dir / ("playerFishingData.damaged." + std::to_string(i)),
              "old copy " + std::to_string(i));
  }
  WriteText(save, "not a save");
  LogCapture log(true);
  const RunResult r =
      RunArgs({"--script", WriteText(dir / "round.txt", "at 1 pause\n"), "--data-dir", dir.path().string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Files::ReadAllText(dir / "playerFishingData.damaged.1000"), "not a save");
  EXPECT_TRUE(Files::Exists(save)) << "the save goes on";
  int copies = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
    copies += e.path().filename().string().rfind("playerFishingData.damaged", 0) == 0;
  }
  EXPECT_EQ(copies, Files::kKeptAside);
  for (int i = 996; i <= 1000; ++i)
    EXPECT_TRUE(Files::Exists(dir / ("playerFishingData.damaged." + std::to_string(i))));
  int said = 0;
  for (const std::string& line : log.Lines()) {
    said +=
        line.rfind("[Files] Removed older copies set aside (playerFishingData.damaged, playerFishingData.damaged.1, ",
                   0) == 0;
  }
  EXPECT_EQ(said, 1);
}

// A record cut short (a crash, a full disk) is never glued to the next one.
TEST(HostileFiles, TheAnalyticsLogNeverKeepsATornRecord) {
  TempDir dir;
  std::filesystem::create_directories(dir / "analytics");
  WriteText(dir / "analytics" / "events.jsonl", "{\"t\":1,\"event\":\"Try\"}\n{\"t\":2,\"ev");
  LogCapture log(true);
  const RunResult r = RunArgs({"--headless", "--autoplay", "--seconds", "20", "--data-dir", dir.path().string()});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(log.Contains("events.jsonl ended in a record cut short (10 bytes)"))
      << ::testing::PrintToString(log.Lines());
  const std::string text = Files::ReadAllText(dir / "analytics" / "events.jsonl").value_or("");
  int lines = 0;
  for (size_t at = 0, nl; at < text.size(); at = nl + 1, ++lines) {
    nl = text.find('\n', at);
    ASSERT_NE(nl, std::string::npos) << "a last line without its newline";
    EXPECT_TRUE(nlohmann::json::accept(text.substr(at, nl - at))) << text.substr(at, nl - at);
  }
  EXPECT_GT(lines, 1);
}

// On a real full disk: a record that does not fit is taken back whole, and said once.
TEST(HostileFiles, AFullDiskTakesBackTheRecordThatDidNotFit) {
  TempDir dir;
  int code = 0;
  InChildWithin(
      30,
      [&]() -> int {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
          return kNothingToTry;  // no private mounts here (not root)
        }
        Application::SetDataDirectory(dir.path());
        // Every page but one taken; records of 1500 bytes: two fit, the third is cut by the disk.
        const int filler = ::open((dir / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
        const std::string page(4096, 'f');
        while (::write(filler, page.data(), page.size()) == static_cast<ssize_t>(page.size())) {
        }
        struct stat st {};
        ::fstat(filler, &st);
        if (::ftruncate(filler, st.st_size - 4096) != 0) return 5;
        ::close(filler);
        LogCapture log(true);
        JsonLinesLog events("events.jsonl");
        for (int i = 0; i < 6; ++i) events.Append({{"pad", std::string(1500, 'a' + i)}});
        const std::string text = Files::ReadAllText(dir / "events.jsonl").value_or("");
        if (text.empty() || text.back() != '\n') return 6;
        for (size_t at = 0, nl; at < text.size(); at = nl + 1) {
          nl = text.find('\n', at);
          if (!nlohmann::json::accept(text.substr(at, nl - at))) return 7;
        }
        int said = 0;
        for (const std::string& line : log.Lines()) said += line.find("Could not append to") != std::string::npos;
        return said == 1 ? 0 : 8;
      },
      &code);
  if (code == kNothingToTry) GTEST_SKIP() << "no private mounts here: a tmpfs cannot be mounted";
}

}  // namespace
}  // namespace deepcast::test
