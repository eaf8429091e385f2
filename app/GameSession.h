#pragma once
// One run of the whole game inside this process: the data directory, the preference store, the
// content and its service clients, the splash and then the game scene, stepped in frames of
// exactly 1/60 s (physics 0.02 s). The script runner, the autoplay bot, the screenshot and the
// tests all drive the game through one of these.
//
// Game-scene time: frame 0 is the first frame in which the game scene (build index 1) is active;
// the splash and the service start-up run before it.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace deepcast {

class Engine;
class PreferenceStore;

// What the local ad network has shown during this run, counted from its own callbacks.
struct AdCounts {
  int interstitialsShown = 0;
  int rewardedShown = 0;
  bool bannerShown = false;
};

struct SessionSettings {
  std::filesystem::path dataDirectory;  // empty: the default (Application's rule)
  uint32_t seed = 1;
  double adFill = 1.0;
  double adLatency = 1.0;
  bool headless = true;
  // False when no frame of the run is ever drawn (headless, no screenshot): what only feeds the
  // picture is then left undone (Application::drawsNothing).
  bool drawn = true;
  std::filesystem::path contentDirectory;  // empty: where the build put content/data
  // The screen the interface is laid out for; a drawing target set later reports its own size.
  int screenWidth = 540;
  int screenHeight = 960;
};

class GameSession {
 public:
  static constexpr int kFramesPerSecond = 60;
  static constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;
  static constexpr float kFixedSeconds = 0.02f;
  // The splash and the background load take a few seconds; far longer means the game is stuck.
  static constexpr double kGameSceneDeadline = 60.0;

  GameSession();
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  // Sets everything up and loads the splash. False with a one-line message when the data
  // directory cannot be made or the content tables are bad.
  bool Start(const SessionSettings& settings, std::string* error);
  // Runs frames until the next frame is the game scene's frame 0. False with a message when the
  // game scene has not opened within kGameSceneDeadline seconds.
  bool RunUntilGameScene(std::string* error);

  // The run ends normally (its time is up, the script is done, the window closed, a stop
  // signal came): the game keeps what the player has, as after a sale. Nothing before the game
  // scene.
  void End();

  // One frame of 1/60 s; queue input before it.
  void Frame();
  // One frame of `dt` seconds: the window runs at the display's pace, in real time.
  void Frame(float dt);

  Engine& engine() { return *engine_; }
  bool started() const { return engine_ != nullptr; }
  bool gameSceneActive() const;
  // Frames run since the game scene became active.
  long long gameFrames() const { return gameFrames_; }
  // The game-scene time of the next frame, and of the last one run (0 before any).
  double nextFrameTime() const { return static_cast<double>(gameFrames_) / kFramesPerSecond; }
  double lastFrameTime() const;
  AdCounts ads() const;
  const SessionSettings& settings() const { return settings_; }

 private:
  void WatchAds();
  void StopWatchingAds();

  SessionSettings settings_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<PreferenceStore> prefs_;
  bool contentInstalled_ = false;
  bool writerStarted_ = false;
  long long gameFrames_ = 0;
  bool inGameScene_ = false;
  AdCounts ads_;
  std::function<void()> unsubscribeAds_;
};

}  // namespace deepcast
