// The save file beyond the pause: a sale and a purchase are on disk at once, every normal end of a
// run (its script done, its time up, a stop signal) leaves the final money there, and a run killed
// outright restarts with what its last sale or purchase left.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/Program.h"
#include "engine/platform/Files.h"
#include "game/progress/GameData.h"
#include "tests/app/GameRun.h"
#include "tests/app/ProgramWords.h"

extern char** environ;

namespace deepcast::test {
namespace {

class SavePoints : public GameRun {
 protected:
  std::filesystem::path SaveFile() const { return dir() / "playerFishingData"; }
  std::optional<GameData> Saved() const {
    const std::optional<std::string> text = Files::ReadAllText(SaveFile());
    return text ? ParseGameData(*text) : std::nullopt;
  }
  void Fresh() {
    std::filesystem::remove_all(dir());
    std::filesystem::create_directories(dir());
  }
  std::string WriteScript(const std::string& text) {
    const auto path =
        dir().parent_path() / (dir().filename().string() + "-script" + std::to_string(scripts_.size()) + ".txt");
    std::ofstream(path) << text;
    scripts_.push_back(path);
    return path.string();
  }
  void TearDown() override {
    for (const auto& p : scripts_) std::filesystem::remove(p);
    GameRun::TearDown();
  }

  // The real program as a child, its output in files beside the data directory.
  pid_t Spawn(const std::vector<std::string>& args) {
    std::vector<std::string> all = ProgramWords();
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    const std::string out = (dir().parent_path() / (dir().filename().string() + "-out.txt")).string();
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    scripts_.emplace_back(out);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&files);
    return pid;
  }
  // Waits (up to a minute) until the save file holds a record that `ready` accepts.
  std::optional<GameData> AwaitSave(const std::function<bool(const GameData&)>& ready) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < until) {
      if (std::optional<GameData> d = Saved(); d && ready(*d)) return d;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::nullopt;
  }

  std::vector<std::filesystem::path> scripts_;
};

// Cast, sink, hold and sweep, let go: the catch is sold at the rod tip about 13 s in.
const std::string kRound =
    "at 0.5 tap StartButton\n"
    "at 6 down TouchField\n"
    "at 6.5 move 440 960\n"
    "at 7.5 move 640 960\n"
    "at 8.5 move 440 960\n"
    "at 9.5 move 540 960\n"
    "at 13 up\n";
// One round's catch is worth less than a line level, so the developer key's 1000 pays for it.
const std::string kBuyLine =
    "at 13.95 key 2\n"
    "at 14 click UpgradeButton\n"
    "at 14.5 click LineUpgradeButton\n"
    "at 15 click CloseUpgradeButton\n";

int Money(const nlohmann::ordered_json& state) { return state["money"].get<int>(); }
int LineLevel(const nlohmann::ordered_json& state) {
  return state["upgrades"]["lineLengthUpgrade"]["currentLevel"].get<int>();
}

TEST_F(SavePoints, ASaleAndAPurchaseAreOnDiskAtOnce) {
  const auto afterSale = dir().parent_path() / (dir().filename().string() + "-sale.json");
  const auto afterPurchase = dir().parent_path() / (dir().filename().string() + "-purchase.json");
  scripts_ = {afterSale, afterPurchase};
  Play(kRound + "at 13.9 dump " + afterSale.string() + "\n" + kBuyLine + "at 15.5 dump " + afterPurchase.string() +
       "\n");
  for (const auto& file : {afterSale, afterPurchase}) {
    SCOPED_TRACE(file.filename().string());
    const auto state = nlohmann::json::parse(Files::ReadAllText(file).value_or("{}"));
    ASSERT_TRUE(state["saveFile"].is_string()) << "nothing saved without a pause";
    const std::optional<GameData> saved = ParseGameData(state["saveFile"].get<std::string>());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->money, state["money"].get<int>());
    EXPECT_EQ(saved->lineUpgrade, state["upgrades"]["lineLengthUpgrade"]["currentLevel"].get<int>());
    EXPECT_GT(state["money"].get<int>(), 0);
  }
  EXPECT_EQ(nlohmann::json::parse(*Files::ReadAllText(afterPurchase))["upgrades"]["lineLengthUpgrade"]["currentLevel"],
            1);
}

// Every way a run ends by itself leaves the money it ended with (here the developer key's 1000,
// which no sale or purchase saved), and the next start begins with it.
TEST_F(SavePoints, EveryNormalEndLeavesTheFinalMoney) {
  struct Case {
    const char* mode;
    std::vector<std::string> args;
    int money;  // for a script; a bot's run ends with its summary's final money
  };
  const auto summary = dir().parent_path() / (dir().filename().string() + "-summary.json");
  const auto shot = dir().parent_path() / (dir().filename().string() + "-shot.png");
  scripts_ = {summary, shot};
  const Case cases[] = {
      {"script", {"--script", WriteScript("at 0.5 key 2\nat 1 key 2\n")}, 2000},
      {"script ending in quit", {"--script", WriteScript("at 0.5 key 2\nat 1 quit\nat 9 key 2\n")}, 1000},
      {"autoplay", {"--headless", "--autoplay", "--seconds", "40", "--summary-json", summary.string()}, -1},
      {"screenshot",
       {"--screenshot", shot.string(), "--autoplay", "--seconds", "30", "--summary-json", summary.string()},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Fresh();
    std::filesystem::remove(summary);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--data-dir", dir().string()});
    std::ostringstream out, err;
    ASSERT_EQ(RunProgram(ParseOptions(args).options, out, err), 0) << err.str();
    const std::optional<GameData> saved = Saved();
    ASSERT_TRUE(saved) << "no save file";
    if (c.money >= 0) {
      EXPECT_EQ(saved->money, c.money);
    } else {
      const std::optional<std::string> text = Files::ReadAllText(summary);
      ASSERT_TRUE(text) << "no summary";
      EXPECT_EQ(saved->money, nlohmann::json::parse(*text)["finalMoney"].get<int>());
      EXPECT_GT(saved->money, 0) << "the bot earned something";
    }
    EXPECT_EQ(Money(Play("at 0.1 quit\n")), saved->money) << "the next start";
  }
}

// Killed outright (no pause, no end) after a sale, or after the purchase that follows it: the next
// start has the money and the levels the killed run had then.
TEST_F(SavePoints, AKilledRunRestartsWithItsLastSaleOrPurchase) {
  for (const bool purchase : {false, true}) {
    SCOPED_TRACE(purchase ? "after a purchase" : "after a sale");
    const std::string played = kRound + (purchase ? kBuyLine : "");
    Fresh();
    const auto expected = Play(played + "at 16 quit\n");
    ASSERT_GT(Money(expected), 0);
    ASSERT_EQ(LineLevel(expected), purchase ? 1 : 0);

    Fresh();
    // The same play, then a long wait the kill cuts short.
    const pid_t child = Spawn({"--script", WriteScript(played + "at 5000 quit\n"), "--data-dir", dir().string()});
    ASSERT_GT(child, 0);
    const std::optional<GameData> seen =
        AwaitSave([&](const GameData& d) { return d.money > 0 && d.lineUpgrade == (purchase ? 1 : 0); });
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(seen) << "the run never saved its sale";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run ended before the kill: " << status;

    const auto restarted = Play("at 0.1 quit\n");
    EXPECT_EQ(Money(restarted), Money(expected));
    EXPECT_EQ(restarted["upgrades"], expected["upgrades"]);
  }
}

// SIGINT and SIGTERM stop a run the normal way: it saves, writes its summary and exits with
// 128 + the signal.
TEST_F(SavePoints, AStopSignalEndsTheRunWithTheGameSaved) {
  const auto summary = dir().parent_path() / (dir().filename().string() + "-summary.json");
  scripts_ = {summary};
  for (const int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    Fresh();
    std::filesystem::remove(summary);
    const pid_t child = Spawn({"--headless", "--autoplay", "--seconds", "100000", "--summary-json", summary.string(),
                               "--data-dir", dir().string()});
    ASSERT_GT(child, 0);
    // Under way: the bot has sold something.
    const bool sold = AwaitSave([](const GameData& d) { return d.money > 0; }).has_value();
    ::kill(child, signal);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(sold);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by the signal instead of stopping: " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
    const std::optional<std::string> text = Files::ReadAllText(summary);
    ASSERT_TRUE(text) << "no summary";
    const auto s = nlohmann::json::parse(*text);
    EXPECT_LT(s["simulatedSeconds"].get<double>(), 100000.0);
    ASSERT_TRUE(Saved());
    EXPECT_EQ(Saved()->money, s["finalMoney"].get<int>());
  }
}

}  // namespace
}  // namespace deepcast::test
