// `deepcast balance` as a person runs it: the program itself, its worker processes, the files it
// writes, and whether those agree with what the same sessions report on their own.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/Balance.h"
#include "engine/platform/Files.h"
#include "tests/app/GameRun.h"
#include "tests/app/ProgramWords.h"

// POSIX leaves this declaration to the program; Run copies the child's environment from it.
extern char** environ;

namespace deepcast::test {
namespace {

// Fixture that starts the real program as a child process and gathers its exit code and both
// output streams. Everything it writes lies under the directory GameRun makes for the test, so the
// clean-up there covers it too.
class Balance : public GameRun {
 protected:
  struct Result {
    // Stays -1 when the program could not be spawned, and is set to -1 when it did not exit
    // normally; a real exit status is 0 to 255, so the two cannot be confused.
    int code = -1;
    std::string out, err;
  };
  // Runs the program with these arguments; `path`, when given, replaces PATH.
  Result Run(const std::vector<std::string>& args, const std::string& path = "") {
    // Files rather than pipes: a child that prints a lot cannot block on a full pipe while the
    // parent sits in waitpid. Each call truncates them, so a Result holds the output of its own
    // run only.
    const std::filesystem::path outFile = dir() / "stdout.txt", errFile = dir() / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = ProgramWords();
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of words, so words must not change between here and the
    // spawn. The list ends with a null pointer, as exec-style calls require.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
      // The inherited PATH is dropped before the new one is added, so the child never sees two
      // entries of that name.
      if (!path.empty() && std::string(*e).rfind("PATH=", 0) == 0) continue;
      env.emplace_back(*e);
    }
    if (!path.empty()) env.push_back("PATH=" + path);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    Result r;
    // posix_spawn takes its first word as a path and does not search PATH, so a replaced PATH
    // affects only what the child looks up itself.
    if (posix_spawn(&pid, words.front().c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) return r;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Files::ReadAllText(outFile).value_or("");
    r.err = Files::ReadAllText(errFile).value_or("");
    return r;
  }
  static nlohmann::json ReadJson(const std::filesystem::path& file) {
    // A missing file is parsed as JSON null, and malformed text gives a discarded value instead of
    // an exception. Neither is an object, which is what the is_object checks rely on.
    return nlohmann::json::parse(Files::ReadAllText(file).value_or("null"), nullptr, false);
  }
  // Counts newline characters, so an unfinished last line does not count: "a\nb" gives 1.
  static int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
  }
  void SetUp() override {
    GameRun::SetUp();
    // A skip in SetUp keeps the test body from running at all.
    if (kProgram.empty()) GTEST_SKIP() << "the program's path is not known to this test";
  }
};

nlohmann::json WithoutWallTime(nlohmann::json summary) {
  // Real time differs from run to run, so it has to go before two summaries are compared. Erasing
  // by key needs an object; on any other JSON type it throws.
  summary.erase("wallSeconds");
  return summary;
}

// Runs two sessions of 60 s on two workers, then checks the report in three ways: against the same
// seeds played alone, along its timeline, and by adding up its events.
TEST_F(Balance, TwoSessionsAgreeWithTheirOwnAutoplaySummaries) {
  const std::filesystem::path out = dir() / "balance";
  Result r =
      Run({"balance", "--sessions", "2", "--seconds", "60", "--jobs", "2", "--seed", "5", "--out", out.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find((out / "report.html").string()), std::string::npos) << r.out;
  // Standard output carries just the report's path, while progress goes to standard error.
  EXPECT_EQ(Lines(r.out), 1) << r.out;
  EXPECT_NE(r.err.find("2/2 sessions"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("game s per wall s"), std::string::npos) << r.err;

  const nlohmann::json balance = ReadJson(out / "balance.json");
  ASSERT_TRUE(balance.is_object()) << "balance.json is not JSON";
  ASSERT_EQ(balance["sessions"].size(), 2u);
  const std::string report = Files::ReadAllText(out / "report.html").value_or("");
  EXPECT_NE(report.find("<table>"), std::string::npos);
  EXPECT_EQ(report.find("<script"), std::string::npos) << "the page should need nothing but itself";

  for (int i = 0; i < 2; ++i) {
    const nlohmann::json& s = balance["sessions"][static_cast<size_t>(i)];
    // Session i plays the base seed plus i, so --seed 5 gives seeds 5 and 6, in that order in the
    // file.
    const int seed = 5 + i;
    EXPECT_EQ(s["seed"].get<int>(), seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    // The same session played on its own reports the same.
    const std::filesystem::path summaryFile = dir() / ("summary-" + std::to_string(seed) + ".json");
    // Each seed gets a data directory of its own, so no saved progress from one run reaches
    // another.
    Result alone = Run({"--headless", "--autoplay", "--seconds", "60", "--seed", std::to_string(seed), "--data-dir",
                        (dir() / ("alone-" + std::to_string(seed))).string(), "--summary-json", summaryFile.string()});
    ASSERT_EQ(alone.code, 0) << alone.err;
    const nlohmann::json summary = WithoutWallTime(ReadJson(summaryFile));
    // Both sides are plain nlohmann::json, which sorts its keys, so the dumps match whatever order
    // the two files were written in.
    EXPECT_EQ(WithoutWallTime(s["summary"]).dump(), summary.dump());

    // The timeline: a sample every 10 s from 0 to the end, the last one the summary's figures.
    const nlohmann::json& timeline = s["timeline"];
    // 60 s in steps of 10 s is 6 steps, plus the sample at 0, which makes 7.
    ASSERT_EQ(timeline.size(), 7u);
    for (size_t k = 0; k < timeline.size(); ++k) EXPECT_DOUBLE_EQ(timeline[k]["t"].get<double>(), 10.0 * k);
    EXPECT_EQ(timeline[0]["earned"].get<int>(), 0);
    EXPECT_EQ(timeline[0]["stage"].get<int>(), 1);
    for (size_t k = 1; k < timeline.size(); ++k) {
      // Earned is a running total that spending does not lower, so it may stand still between
      // samples but not fall.
      EXPECT_GE(timeline[k]["earned"].get<int>(), timeline[k - 1]["earned"].get<int>());
      EXPECT_GE(timeline[k]["stage"].get<int>(), timeline[k - 1]["stage"].get<int>());
    }
    const nlohmann::json& last = timeline.back();
    EXPECT_EQ(last["earned"], summary["moneyEarned"]);
    EXPECT_EQ(last["money"], summary["finalMoney"]);
    EXPECT_EQ(last["levels"], summary["upgradesBought"]);
    EXPECT_EQ(last["byTier"], summary["fishByTier"]);

    // The events add up to the summary's counts, and the sales and rewards to what was earned.
    std::map<std::string, int> purchases;
    // Money comes in by two kinds of event, sales and stage rewards, both added to paid; purchases
    // alone add to spent.
    int sales = 0, fish = 0, firsts = 0, cleared = 0;
    long long paid = 0, spent = 0;
    for (const auto& e : s["events"]) {
      const std::string kind = e["kind"];
      if (kind == "purchase") {
        ++purchases[e["upgrade"].get<std::string>()];
        spent += e["price"].get<int>();
      } else if (kind == "sale") {
        ++sales;
        fish += e["fish"].get<int>();
        paid += e["value"].get<int>();
        EXPECT_GT(e["deepest"].get<double>(), 0.0);
        EXPECT_GE(e["line"].get<double>(), 20.0);
      } else if (kind == "first") {
        ++firsts;
      } else if (kind == "stage") {
        ++cleared;
        paid += e["reward"].get<int>();
      }
    }
    EXPECT_GT(sales, 5);
    // Each round ends in one sale event, so the two counts must match.
    EXPECT_EQ(sales, summary["rounds"].get<int>());
    EXPECT_EQ(fish, summary["fishCaught"].get<int>());
    // A species gives one first event, so their number equals the number of species keys in the
    // summary.
    EXPECT_EQ(firsts, static_cast<int>(summary["fishBySpecies"].size()));
    EXPECT_EQ(cleared, summary["stagesCleared"].get<int>());
    EXPECT_EQ(paid, summary["moneyEarned"].get<long long>());
    EXPECT_EQ(spent, summary["moneySpent"].get<long long>());
    for (const char* kind : {"line", "count", "speed"}) {
      // For an upgrade that was never bought, the map's operator[] supplies 0, which the summary
      // must then report as well.
      EXPECT_EQ(purchases[kind], summary["upgradesBought"][kind].get<int>()) << kind;
    }
  }
  // The workers' folders are gone; what is left is the report.
  EXPECT_FALSE(std::filesystem::exists(out / "sessions"));
}

TEST_F(Balance, WithoutGnuplotTheReportSaysSoAndTheDataIsWritten) {
  // A folder that exists but holds nothing, used as the whole PATH, so no tool can be found by
  // name.
  const std::filesystem::path empty = dir() / "empty-path";
  std::filesystem::create_directories(empty);
  const std::filesystem::path out = dir() / "balance";
  Result r = Run({"balance", "--sessions", "1", "--seconds", "10", "--out", out.string()}, empty.string());
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(ReadJson(out / "balance.json").is_object());
  const std::string report = Files::ReadAllText(out / "report.html").value_or("");
  EXPECT_NE(report.find("gnuplot is not installed"), std::string::npos) << report;
  EXPECT_EQ(report.find("<svg"), std::string::npos);
  EXPECT_NE(report.find("<table>"), std::string::npos);
}

TEST_F(Balance, BadOptionsStopWithOneLineAndExitCode2) {
  // A regular file where a directory is wanted: one case gives it as --out itself, another asks
  // for a folder below it.
  const std::filesystem::path file = dir() / "a-file";
  std::ofstream(file) << "not a directory\n";
  const std::string out = (dir() / "out").string();
  struct Case {
    std::vector<std::string> args;
    std::string fragment;
  };
  // Each case spoils one option and names the text the error line must contain, so a refusal for
  // some other reason does not pass.
  const Case cases[] = {
      {{"--sessions", "0", "--seconds", "60", "--out", out}, "--sessions"},
      {{"--sessions", "-3", "--seconds", "60", "--out", out}, "--sessions"},
      {{"--sessions", "2", "--seconds", "60", "--jobs", "-1", "--out", out}, "--jobs"},
      {{"--sessions", "2", "--seconds", "60", "--jobs", "0", "--out", out}, "--jobs"},
      {{"--sessions", "2", "--seconds", "0", "--out", out}, "--seconds"},
      {{"--sessions", "2", "--seconds", "nan", "--out", out}, "--seconds"},
      {{"--sessions", "", "--seconds", "60", "--out", out}, "--sessions"},
      {{"--sessions", "2", "--seconds", "60", "--out", ""}, "--out"},
      {{"--sessions", "2", "--seconds", "60"}, "--out"},
      {{"--sessions", "2", "--seconds", "60", "--seed", "-1", "--out", out}, "--seed"},
      {{"--sessions", "2", "--seconds", "60", "--out", (file / "below").string()}, "--out"},
      {{"--sessions", "2", "--seconds", "60", "--out", file.string()}, "--out"},
      {{"--sessions", "2", "--seconds", "60", "--out", out, "--fast"}, "--fast"},
      {{"--sessions", "2", "--seconds", "60", "--out", out, "--content", (dir() / "no-tables").string()}, "--content"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"balance"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string shown;
    for (const auto& a : c.args) shown += "'" + a + "' ";
    Result r = Run(args);
    EXPECT_EQ(r.code, 2) << shown << r.err;
    // Exactly one newline on standard error: the message alone, with no usage text after it.
    EXPECT_EQ(Lines(r.err), 1) << shown << r.err;
    EXPECT_NE(r.err.find(c.fragment), std::string::npos) << shown << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir() / "out" / "balance.json")) << shown;
  }
  // Nothing already there is lost: a file given as --out keeps its bytes.
  EXPECT_EQ(Files::ReadAllText(file).value_or(""), "not a directory\n");
}

TEST_F(Balance, ARefusedDirectoryIsNamed) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  const std::filesystem::path locked = dir() / "locked";
  std::filesystem::create_directories(locked);
  ::chmod(locked.c_str(), 0500);
  // Mode 0500 lets the owner list and enter the folder but not create "out" in it.
  Result r = Run({"balance", "--sessions", "1", "--seconds", "10", "--out", (locked / "out").string()});
  ::chmod(locked.c_str(), 0700);
  // The folder is back at 0700 before the checks, so the fixture's clean-up finds it writable
  // whatever they report.
  EXPECT_EQ(r.code, 2) << r.err;
  EXPECT_EQ(Lines(r.err), 1) << r.err;
  EXPECT_NE(r.err.find("cannot write to --out"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace deepcast::test
