// A phone ends a game however it likes: the process is killed in the middle of a save. A child
// process plays and saves without end, as the game does at every pause and challenge step, and
// is killed with SIGKILL at random moments; after every kill both files must still read back as
// one whole generation, never a mix, never empty, never older than before.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>

#include "tests/reliability/SaveRig.h"

namespace deepcast::test {
namespace {

constexpr int kKills = 250;
constexpr unsigned kChildLifetimeSeconds = 20;

int ThreadCount() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}
// The threads the process had before any code of ours ran: one, or two under an emulator such as
// qemu, which keeps a thread of its own (and carries it over a fork).
const int kThreadsAtStart = ThreadCount();

// A child that kills itself when the n-th write of `file` reaches `stage`.
struct StopAt {
  std::string file;
  Files::WriteStage stage;
  int nth;
};

// The restarted game: reads both files as the start-up does, then plays and saves until killed.
// Before each save it sends a beat ('s' for the save file, 'p' for the preferences), so the
// parent can aim a kill into that save.
[[noreturn]] void SaveUntilKilled(SaveRig& rig, bool prefsFirst, int beats, std::optional<StopAt> stop) {
  // A child nobody kills (a write that never reaches its stage) ends itself rather than hang the suite.
  ::alarm(kChildLifetimeSeconds);
  ::fcntl(beats, F_SETFL, O_NONBLOCK);
  if (stop) {
    Files::SetWriteStageHookForTesting(
        [stop = *stop, seen = 0](const std::filesystem::path& target, Files::WriteStage stage) mutable {
          if (target.filename() == stop.file && stage == stop.stage && ++seen == stop.nth) ::kill(::getpid(), SIGKILL);
        });
  }
  // As in the game: the writes happen on the file writer's thread, flushed at every save point.
  FileWriter::SetBackground(true);
  rig.s.data->LoadGameData();
  PreferenceStore prefs(rig.prefsPath());
  int save = rig.s.r.hook->money / 1009;
  int pref = prefs.GetInt("ChallengeNum");
  auto beat = [beats](char tag) { (void)!::write(beats, &tag, 1); };
  for (;;) {
    if (prefsFirst) {
      beat('p');
      SaveRig::SavePrefs(prefs, ++pref);
    }
    rig.Play(++save);
    beat('s');
    rig.PauseSave();
    if (!prefsFirst) {
      beat('p');
      SaveRig::SavePrefs(prefs, ++pref);
    }
  }
}

// Waits for the n-th beat `tag`; false when the child stopped first.
bool AwaitBeat(int beats, char tag, int n) {
  for (char c; n > 0;) {
    if (::read(beats, &c, 1) != 1) return false;
    n -= c == tag;
  }
  return true;
}

// Sleeping cannot hit a window of a few microseconds; spinning can.
void Spin(std::chrono::microseconds delay) {
  const auto until = std::chrono::steady_clock::now() + delay;
  while (std::chrono::steady_clock::now() < until) {
  }
}

std::chrono::microseconds::rep Micros(std::chrono::steady_clock::duration d) {
  return std::chrono::duration_cast<std::chrono::microseconds>(d).count();
}

std::set<std::string> Temporaries(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".tmp-") != std::string::npos) names.insert(name);
  }
  return names;
}

TEST(SaveUnderKill, EveryKillLeavesTheOldOrTheNewFile) {
  SaveRig rig;
  rig.s.Frame();
  PreferenceStore first(rig.prefsPath());
  // How long each save takes here sets where the kills fall, on a slow disk as on a fast one.
  rig.Play(1);
  auto t0 = std::chrono::steady_clock::now();
  rig.PauseSave();
  auto t1 = std::chrono::steady_clock::now();
  SaveRig::SavePrefs(first, 1);
  auto t2 = std::chrono::steady_clock::now();
  const auto saveTime = std::max<std::chrono::microseconds::rep>(Micros(t1 - t0), 1);
  const auto prefsTime = std::max<std::chrono::microseconds::rep>(Micros(t2 - t1), 1);
  ASSERT_EQ(ThreadCount(), kThreadsAtStart) << "the child must own the only thread of ours";

  // A third of the kills fall at any moment of the child's life, from its start-up on; a third
  // are aimed into the first, second or third save of one file; a third stop the child at each
  // stage of a write in turn (temporary made, half written, flushed, renamed), so every stage
  // meets a kill on a fast disk too.
  std::mt19937 random(20240611);
  const auto lifetime = std::clamp<std::chrono::microseconds::rep>(3 * (saveTime + prefsTime), 500, 15000);
  std::uniform_int_distribution<std::chrono::microseconds::rep> anyMoment(0, lifetime);
  std::uniform_int_distribution<int> nth(1, 3);
  int lastSave = 1, lastPrefs = 1, insideSave = 0, insidePrefs = 0;
  std::set<std::string> seen;
  for (int kill = 0; kill < kKills; ++kill) {
    int beats[2];
    ASSERT_EQ(::pipe(beats), 0);
    std::fflush(nullptr);
    const bool prefsFirst = random() % 2 == 0;
    std::optional<StopAt> stop;
    if (kill % 3 == 2) {
      const int turn = (kill / 3) % 8;
      stop =
          StopAt{turn % 2 ? "prefs.json" : "playerFishingData", static_cast<Files::WriteStage>(turn / 2), nth(random)};
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(beats[0]);
      SaveUntilKilled(rig, prefsFirst, beats[1], stop);
    }
    ::close(beats[1]);
    if (kill % 3 == 0) {
      Spin(std::chrono::microseconds(anyMoment(random)));
    } else if (kill % 3 == 1) {
      const bool aimAtSave = kill % 2 == 1;
      const auto span = aimAtSave ? saveTime : prefsTime;
      if (AwaitBeat(beats[0], aimAtSave ? 's' : 'p', nth(random))) {
        Spin(std::chrono::microseconds(std::uniform_int_distribution<std::chrono::microseconds::rep>(0, span)(random)));
      }
    }
    if (!stop) ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(beats[0]);
    ASSERT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        << "the saver was never killed" << (stop ? ": its write never reached the stage" : "");
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver stopped by itself: " << status;

    std::string why;
    const std::optional<int> save = rig.SaveGeneration(&why);
    ASSERT_TRUE(save) << "save file after kill " << kill << ": " << why;
    ASSERT_GE(*save, lastSave) << "kill " << kill;
    const std::optional<int> prefs = rig.PrefsGeneration(&why);
    ASSERT_TRUE(prefs) << "preference file after kill " << kill << ": " << why;
    ASSERT_GE(*prefs, lastPrefs) << "kill " << kill;
    lastSave = *save;
    lastPrefs = *prefs;
    for (const std::string& name : Temporaries(rig.s.dataDir)) {
      if (seen.insert(name).second) ++(name.find("prefs") != std::string::npos ? insidePrefs : insideSave);
    }
  }

  EXPECT_EQ(rig.CountFiles("playerFishingData.damaged"), 0);
  EXPECT_EQ(rig.CountFiles("prefs.json.damaged"), 0);
  EXPECT_GT(lastSave, 1) << "no save ever completed";
  EXPECT_GT(insideSave, 0) << "no kill landed inside a write of the save file";
  EXPECT_GT(insidePrefs, 0) << "no kill landed inside a write of the preferences";
  // What killed writers leave behind is swept by the next write that completes.
  rig.Play(lastSave + 1);
  rig.PauseSave();
  SaveRig::SavePrefs(first, lastPrefs + 1);
  EXPECT_TRUE(Temporaries(rig.s.dataDir).empty());

  RecordProperty("kills", kKills);
  RecordProperty("kills_inside_a_save", insideSave);
  RecordProperty("kills_inside_a_preference_save", insidePrefs);
  std::printf(
      "%d kills survived, %d inside a save and %d inside a preference save; %d saves and %d preference "
      "saves completed\n",
      kKills, insideSave, insidePrefs, lastSave - 1, lastPrefs - 1);
}

}  // namespace
}  // namespace deepcast::test
