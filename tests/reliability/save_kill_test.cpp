// A phone ends a game however it likes: the process is killed in the middle of a save. A child
// process plays and saves without end, as the game does at every pause and challenge step, and
// is killed with SIGKILL at random moments; after every kill both files must still read back as
// one whole generation, never a mix, never empty, never older than before.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

#include "tests/reliability/SaveRig.h"

namespace deepcast::test {
namespace {

constexpr int kKills = 250;

int ThreadCount() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"), {}));
}

// The restarted game: reads both files as the start-up does, then plays and saves until killed.
// Every other child writes the preferences first, so both files meet kills just as often.
[[noreturn]] void SaveUntilKilled(SaveRig& rig, bool prefsFirst) {
  rig.s.data->LoadGameData();
  PreferenceStore prefs(rig.prefsPath());
  int save = rig.s.r.hook->money / 1009;
  int pref = prefs.GetInt("ChallengeNum");
  for (;;) {
    if (prefsFirst) SaveRig::SavePrefs(prefs, ++pref);
    rig.Play(++save);
    rig.PauseSave();
    if (!prefsFirst) SaveRig::SavePrefs(prefs, ++pref);
  }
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
  // One save pair sets the kill window, so kills land inside writes on a slow disk and a fast one.
  const auto started = std::chrono::steady_clock::now();
  rig.Play(1);
  rig.PauseSave();
  SaveRig::SavePrefs(first, 1);
  const auto pair = std::chrono::steady_clock::now() - started;
  const auto window = std::clamp<std::chrono::microseconds::rep>(
      3 * std::chrono::duration_cast<std::chrono::microseconds>(pair).count(), 500, 15000);
  ASSERT_EQ(ThreadCount(), 1) << "the child must own the only thread";

  std::mt19937 random(20240611);
  std::uniform_int_distribution<std::chrono::microseconds::rep> delay(0, window);
  int lastSave = 1, lastPrefs = 1, insideSave = 0, insidePrefs = 0;
  std::set<std::string> seen;
  for (int kill = 0; kill < kKills; ++kill) {
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) SaveUntilKilled(rig, kill % 2 == 1);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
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
  EXPECT_GT(lastSave, 1) << "no save ever completed: the kill window is too short";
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
  std::printf("%d kills survived, %d inside a save and %d inside a preference save; %d saves and %d preference "
              "saves completed\n",
              kKills, insideSave, insidePrefs, lastSave - 1, lastPrefs - 1);
}

}  // namespace
}  // namespace deepcast::test
