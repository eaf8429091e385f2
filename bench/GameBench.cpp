// GameFrame: one 1/60 s frame of the shipped game scene, headless and never drawn (logic and
// physics; what only feeds the picture is left undone, as in the headless autoplay), every frame
// of the bot's play timed: casting, sinking, reeling, selling, buying;
// GameFrame/Reeling: only the frames while the bot reels the hook up through the sea (the
// earlier measure); GameFrame/Sea:N: every frame with the starting population grown to N fish.
// Each reports the median, the 99th percentile and the slowest frame (a frame that stalls, such
// as one that waits on a disk, shows only in the last two), by the wall clock and by the
// thread's own processor time (cpu_*, which other jobs on a shared machine do not inflate). DrawFrame:
// that scene drawn once to a 540 × 960 offscreen picture by the software renderer (triangles
// rasterised straight into the picture); DrawFrame/Window: the same through the window's path, a
// window of SDL's dummy video driver drawn by SDL's software renderer through
// SDL_RenderGeometry and shown, no display needed.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/GameSession.h"
#include "bench/BenchSupport.h"
#include "content/ContentTables.h"
#include "content/GameSceneBuilder.h"
#include "content/SplashScene.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/render/DrawSystem.h"
#include "engine/render/OffscreenTarget.h"
#include "engine/render/WindowTarget.h"
#include "game/round/FishingLogic.h"

namespace deepcast::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The shipped tables with the species' starting counts scaled so they add up to `fish`, each
// species keeping its share (largest remainders first, then table order).
std::shared_ptr<const ContentTables> ScaledTables(int fish) {
  std::string problem;
  auto tables = LoadContentTables(DEEPCAST_CONTENT_DIR, &problem);
  if (!tables) return nullptr;
  int shipped = 0;
  for (const SpeciesEntry& s : tables->species) shipped += s.count;
  if (shipped <= 0) return nullptr;
  std::vector<std::pair<double, size_t>> remainders;
  int given = 0;
  for (size_t i = 0; i < tables->species.size(); ++i) {
    const double share = static_cast<double>(fish) * tables->species[i].count / shipped;
    tables->species[i].count = static_cast<int>(std::floor(share));
    given += tables->species[i].count;
    remainders.emplace_back(share - std::floor(share), i);
  }
  std::stable_sort(remainders.begin(), remainders.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t k = 0; given < fish && k < remainders.size(); ++k, ++given) tables->species[remainders[k].second].count++;
  return std::make_shared<const ContentTables>(std::move(*tables));
}

// One headless game in its own data directory, played by the bot.
class BotGame {
 public:
  // `fish` > 0 rebuilds the game scene from tables scaled to that many fish before it opens.
  // Undrawn, it is a run that never draws, as the headless autoplay is (SessionSettings::drawn).
  explicit BotGame(int fish = 0, bool drawn = false) {
    char pattern[] = "/tmp/deepcast-bench-XXXXXX";
    if (char* made = mkdtemp(pattern)) dataDir_.path = made;
    SessionSettings settings;
    settings.dataDirectory = dataDir_.path;
    settings.seed = 1;
    settings.headless = true;
    settings.drawn = drawn;
    std::string error;
    ok_ = session_.Start(settings, &error);
    if (ok_ && fish > 0) ok_ = Regrow(fish);
    if (ok_) ok_ = session_.RunUntilGameScene(&error);
    if (!ok_) error_ = error.empty() ? "the game did not start" : error;
  }
  BotGame(const BotGame&) = delete;
  BotGame& operator=(const BotGame&) = delete;

  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  GameSession& session() { return session_; }

  void Frame() {
    BeforeFrame();
    session_.Frame();
  }
  void BeforeFrame() { bot_.BeforeFrame(session_); }
  static bool Reeling() { return FishingLogic::instance && FishingLogic::instance->pulling; }
  // Plays on (untimed) until the hook is being reeled; false if that never comes.
  bool UntilReeling() {
    for (int i = 0; i < 60 * 120 && !Reeling(); ++i) Frame();
    return Reeling();
  }

 private:
  bool Regrow(int fish) {
    tables_ = ScaledTables(fish);
    if (!tables_) return false;
    SceneManager& scenes = session_.engine().sceneManager();
    if (scenes.sceneCountInBuildSettings() < 2) return false;
    // Same names and builders as the shipped list; only the game scene's tables differ.
    auto splash = LoadContentTables(DEEPCAST_CONTENT_DIR, nullptr);
    if (!splash) return false;
    auto shipped = std::make_shared<const ContentTables>(std::move(*splash));
    scenes.ClearBuildList();
    scenes.AddScene("Splash", [shipped](Scene& s) { BuildSplashScene(s, *shipped); });
    scenes.AddScene("Game", [t = tables_](Scene& s) { BuildGameScene(s, *t); });
    return true;
  }

  // Removed after the session (declared after it) has ended and written its last files there.
  struct DataDir {
    std::filesystem::path path;
    ~DataDir() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  } dataDir_;
  GameSession session_;
  Bot bot_;
  std::shared_ptr<const ContentTables> tables_;
  bool ok_ = false;
  std::string error_;
};

int ShippedFish() {
  auto tables = LoadContentTables(DEEPCAST_CONTENT_DIR, nullptr);
  int n = 0;
  if (tables) {
    for (const SpeciesEntry& s : tables->species) n += s.count;
  }
  return n;
}

// This thread's processor time in seconds: on a shared machine the wall clock also counts the
// time other jobs held the core, the thread's own time does not (nor time spent waiting on a disk).
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5))];
}

void GameFrames(benchmark::State& state, int fish, bool reelingOnly) {
  QuietEngine quiet;
  BotGame game(fish);
  if (!game.ok()) {
    state.SkipWithError(game.error().c_str());
    return;
  }
  std::vector<double> reeling, own;
  for (auto _ : state) {
    // Between reels the bot sells, buys and casts again; reeling only, those frames are played
    // but not timed.
    if (reelingOnly && !game.UntilReeling()) {
      state.SkipWithError("the bot never reeled");
      return;
    }
    game.BeforeFrame();
    const double c0 = ThreadSeconds();
    const auto t0 = Clock::now();
    game.session().Frame();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    own.push_back((ThreadSeconds() - c0) * 1e3);
    state.SetIterationTime(seconds);
    reeling.push_back(seconds * 1e3);
  }
  state.counters["median_ms"] = Percentile(reeling, 0.5);
  state.counters["p99_ms"] = Percentile(reeling, 0.99);
  state.counters["max_ms"] = Percentile(reeling, 1.0);
  state.counters["cpu_median_ms"] = Percentile(own, 0.5);
  state.counters["cpu_p99_ms"] = Percentile(own, 0.99);
  state.counters["cpu_max_ms"] = Percentile(own, 1.0);
  state.counters["frames"] = static_cast<double>(reeling.size());
  state.counters["fish"] = static_cast<double>(fish > 0 ? fish : ShippedFish());
}

// The reel steers by the bot's input, queued before each timed frame like every other.
void GameFrame(benchmark::State& state) { GameFrames(state, 0, false); }
BENCHMARK(GameFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(4);

void GameFrameReeling(benchmark::State& state) { GameFrames(state, 0, true); }
BENCHMARK(GameFrameReeling)->Name("GameFrame/Reeling")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void GameFrameSea(benchmark::State& state) { GameFrames(state, static_cast<int>(state.range(0)), false); }
BENCHMARK(GameFrameSea)
    ->Name("GameFrame")
    ->ArgName("Sea")
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Arg(3000)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// For instruction counts: with DEEPCAST_BENCH_FRAMES=N in the environment, the sea of 1000 and of
// 10 000 fish also play exactly N timed frames each (as GameFrame/Frames/Sea:...), so that two
// builds counted by callgrind (--toggle-collect='deepcast::GameSession::Frame()') count the same
// frames of the same game.
[[maybe_unused]] const bool kFixedFramesRegistered = [] {
  const char* frames = std::getenv("DEEPCAST_BENCH_FRAMES");
  if (!frames || std::atol(frames) <= 0) return false;
  benchmark::RegisterBenchmark("GameFrame/Frames", GameFrameSea)
      ->ArgName("Sea")
      ->Arg(1000)
      ->Arg(10000)
      ->Iterations(static_cast<benchmark::IterationCount>(std::atol(frames)))
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  return true;
}();

// `make` gives the target, once the game is under way (a window sets the screen's size as it opens).
template <class Make>
void DrawFrames(benchmark::State& state, Make&& make) {
  BotGame game(0, true);
  if (!game.ok() || !game.UntilReeling()) {
    state.SkipWithError(game.ok() ? "the bot never reeled" : game.error().c_str());
    return;
  }
  // A few seconds into the reel, with the hook among the fish.
  for (int i = 0; i < 60 && BotGame::Reeling(); ++i) game.Frame();
  auto made = make();
  if (!made) return;  // `make` has said why
  auto& target = *made;
  if (!target.valid()) {
    state.SkipWithError("no target to draw to");
    return;
  }
  DrawSystem& draw = game.session().engine().System<DrawSystem>();
  std::vector<double> frames;
  for (auto _ : state) {
    game.Frame();  // the scene moves on between pictures, undrawn (and untimed)
    const auto t0 = Clock::now();
    draw.DrawFrame(target);
    target.FinishFrame();
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(seconds);
    frames.push_back(seconds * 1e3);
  }
  const auto& stats = draw.lastFrame();
  state.counters["median_ms"] = Percentile(frames, 0.5);
  state.counters["triangles"] = stats.triangles;
  state.counters["objects"] = stats.worldObjects;
}

void DrawFrame(benchmark::State& state) {
  QuietEngine quiet;
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  DrawFrames(state, [] {
    return std::make_unique<OffscreenTarget>(OffscreenTarget::kDefaultWidth, OffscreenTarget::kDefaultHeight);
  });
}
BENCHMARK(DrawFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

void DrawFrameWindow(benchmark::State& state) {
  QuietEngine quiet;
  // A window that is never on a screen, drawn by SDL's software renderer as a machine without a
  // graphics driver draws the real one.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  DrawFrames(state, [&state]() -> std::unique_ptr<WindowTarget> {
    auto target = std::make_unique<WindowTarget>(WindowTarget::kDefaultWidth, WindowTarget::kDefaultHeight);
    if (target->valid() && target->rendererName() != "software") {
      state.SkipWithError(
          ("the window is drawn by " + target->rendererName() + ", not SDL's software renderer").c_str());
      return nullptr;
    }
    return target;
  });
}
BENCHMARK(DrawFrameWindow)->Name("DrawFrame/Window")->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace
}  // namespace deepcast::bench
