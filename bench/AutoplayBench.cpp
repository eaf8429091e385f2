// Autoplay: the program itself, `deepcast --headless --autoplay --seconds 3600`, as a whole process:
// simulated seconds per wall second, and the child's peak resident memory. A 600 s run beside it
// shows growth: a leak makes the hour's peak higher than the ten minutes' peak.
//
// StartUp: the same program asked for one game frame (`--seconds 0.0167`), from the start of the
// process to its exit after the game scene's first frame: loading, the splash and the service
// start-up, and the teardown. The median of the runs is the figure.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace deepcast::bench {
namespace {

struct ChildRun {
  bool ok = false;
  double wallSeconds = 0;
  double peakMegabytes = 0;  // ru_maxrss of the child
};

ChildRun RunProgram(const std::string& secondsText) {
  ChildRun run;
  char pattern[] = "/tmp/deepcast-autoplay-XXXXXX";
  const char* dir = mkdtemp(pattern);
  if (!dir) return run;
  std::vector<std::string> args = {DEEPCAST_PROGRAM, "--headless", "--autoplay", "--seconds",
                                   secondsText,      "--data-dir", dir};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto began = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) {
    // The child's summary and log are not part of the measurement.
    const int quiet = open("/dev/null", O_WRONLY);
    if (quiet >= 0) {
      dup2(quiet, STDOUT_FILENO);
      dup2(quiet, STDERR_FILENO);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  if (child > 0) {
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) == child) {
      run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      run.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return run;
}

void Autoplay(benchmark::State& state) {
  const double seconds = static_cast<double>(state.range(0));
  for (auto _ : state) {
    const ChildRun tenMinutes = RunProgram("600");
    const ChildRun hour = RunProgram(std::to_string(static_cast<long long>(seconds)));
    if (!tenMinutes.ok || !hour.ok) {
      state.SkipWithError("the program did not finish cleanly");
      return;
    }
    state.SetIterationTime(hour.wallSeconds);
    state.counters["simulated_per_wall_s"] = seconds / hour.wallSeconds;
    state.counters["peak_rss_mb"] = hour.peakMegabytes;
    state.counters["peak_rss_600s_mb"] = tenMinutes.peakMegabytes;
    state.counters["growth_mb"] = hour.peakMegabytes - tenMinutes.peakMegabytes;
  }
}
BENCHMARK(Autoplay)->Arg(3600)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void StartUp(benchmark::State& state) {
  std::vector<double> runs;
  for (auto _ : state) {
    const ChildRun run = RunProgram("0.0167");
    if (!run.ok) {
      state.SkipWithError("the program did not finish cleanly");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
    runs.push_back(run.wallSeconds * 1e3);
  }
  std::sort(runs.begin(), runs.end());
  state.counters["median_ms"] = runs.empty() ? 0 : runs[runs.size() / 2];
  state.counters["min_ms"] = runs.empty() ? 0 : runs.front();
}
BENCHMARK(StartUp)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace deepcast::bench
