// A full disk: the save fails, the old file stays whole, and one line says why. Once the disk
// has room again the next pause saves as usual.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "tests/reliability/SaveRig.h"

namespace deepcast::test {
namespace {

constexpr const char* kNoSpace = "No space left on device";

// Lines that name `file` and say the disk is full.
int FullDiskLines(const LogCapture& log, const std::filesystem::path& file) {
  int n = 0;
  for (const LogEntry& e : log.entries()) {
    n += e.level == LogLevel::Error && e.text.find(file.string()) != std::string::npos &&
         e.text.find(kNoSpace) != std::string::npos;
  }
  return n;
}

TEST(SaveOnAFullDisk, AFailedWriteKeepsTheOldFilesAndSaysWhyOnce) {
  // As in the game: the files are written on the file writer's thread.
  FileWriter::SetBackground(true);
  SaveRig rig;
  rig.s.Frame();
  PreferenceStore prefs(rig.prefsPath());
  rig.Play(3);
  rig.PauseSave();
  SaveRig::SavePrefs(prefs, 3);

  rig.Play(4);
  {
    Files::SetWriteFailureForTesting(kNoSpace);
    LogCapture log;
    rig.PauseSave();
    SaveRig::SavePrefs(prefs, 4);
    Files::SetWriteFailureForTesting(std::nullopt);
    EXPECT_EQ(FullDiskLines(log, rig.savePath()), 1);
    EXPECT_EQ(FullDiskLines(log, rig.prefsPath()), 1);
    EXPECT_FALSE(log.Contains("세이브 파일 저장됨")) << "a save that failed is not reported as saved";
  }
  std::string why;
  EXPECT_EQ(rig.SaveGeneration(&why), 3) << why;
  EXPECT_EQ(rig.PrefsGeneration(&why), 3) << why;
  EXPECT_EQ(rig.CountFiles(".playerFishingData.tmp-") + rig.CountFiles(".prefs.json.tmp-"), 0);

  rig.PauseSave();
  prefs.Save();
  FileWriter::SetBackground(false);
  EXPECT_EQ(rig.SaveGeneration(&why), 4) << why;
  EXPECT_EQ(rig.PrefsGeneration(&why), 4) << why;
}

// The same on a real file system that runs out of room: a tiny tmpfs over the data folder,
// mounted in a private namespace of a child process. Where the machine does not let a process
// mount (no user namespaces), the test is skipped.
constexpr int kSkipped = 77;

bool WriteFile(const char* path, const std::string& text) {
  std::ofstream out(path);
  out << text;
  return static_cast<bool>(out);
}

// A mount namespace of our own, with every mount private so nothing reaches the machine.
bool EnterPrivateMounts(std::string* why) {
  const uid_t uid = ::geteuid();
  const gid_t gid = ::getegid();
  if (::unshare(CLONE_NEWNS) != 0) {
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      *why = std::string("no mount namespace: ") + std::strerror(errno);
      return false;
    }
    if (!WriteFile("/proc/self/setgroups", "deny") ||
        !WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      *why = "cannot map the user into its namespace";
      return false;
    }
  }
  if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    *why = std::string("cannot make mounts private: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Takes every byte the file system has left.
bool FillDisk(const std::filesystem::path& filler) {
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const std::vector<char> block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  const bool full = errno == ENOSPC;
  ::close(fd);
  return full;
}

[[noreturn]] void SaveOnTinyDisk(SaveRig& rig, int report) {
  std::string why;
  auto fail = [&](const std::string& text) {
    const std::string line = text + "\n";
    (void)!::write(report, line.data(), line.size());
  };
  if (!EnterPrivateMounts(&why) ||
      ::mount("tmpfs", rig.s.dataDir.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") != 0) {
    if (why.empty()) why = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    fail(why);
    ::_exit(kSkipped);
  }

  FileWriter::SetBackground(true);
  rig.s.Frame();
  PreferenceStore prefs(rig.prefsPath());
  rig.Play(5);
  rig.PauseSave();
  SaveRig::SavePrefs(prefs, 5);
  const std::filesystem::path filler = rig.s.dataDir / "filler";
  if (!FillDisk(filler)) fail("the disk never filled up");

  rig.Play(6);
  {
    LogCapture log;
    rig.PauseSave();
    SaveRig::SavePrefs(prefs, 6);
    if (FullDiskLines(log, rig.savePath()) != 1) fail("no single line says why the save file was not written");
    if (FullDiskLines(log, rig.prefsPath()) != 1) fail("no single line says why the preferences were not written");
  }
  if (rig.SaveGeneration(&why) != 5) fail("save file on a full disk: " + why);
  if (rig.PrefsGeneration(&why) != 5) fail("preference file on a full disk: " + why);

  std::filesystem::remove(filler);
  rig.PauseSave();
  prefs.Save();
  if (rig.SaveGeneration(&why) != 6) fail("save file once there is room: " + why);
  if (rig.PrefsGeneration(&why) != 6) fail("preference file once there is room: " + why);
  ::_exit(0);
}

TEST(SaveOnAFullDisk, ARealFullFileSystemKeepsTheOldFiles) {
  SaveRig rig;
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipe[0]);
    SaveOnTinyDisk(rig, pipe[1]);
  }
  ::close(pipe[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(n));
  ::close(pipe[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the saver died: " << status << "\n" << report;
  if (WEXITSTATUS(status) == kSkipped) GTEST_SKIP() << report;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace deepcast::test
