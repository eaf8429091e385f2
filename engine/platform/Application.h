#pragma once
// What the game asks of the machine it runs on: where its files live, who the device is,
// the frame rate it wants, opening a store link, quitting.
#include <filesystem>
#include <string>
#include <vector>

namespace deepcast {

class Application {
 public:
  static std::string version();       // the build's version, "0.0.0" for unversioned builds
  static std::string platformName();  // "Linux"

  // Every file the game keeps lies in the data directory (`--data-dir` sets it; by default
  // $XDG_DATA_HOME/deepcast, else ~/.local/share/deepcast). The persistent data path is
  // DIR/player: the game appends file names straight to it ("…/playerFishingData").
  static void SetDataDirectory(const std::filesystem::path& dir);  // empty: back to the default
  static std::filesystem::path dataDirectory();
  static std::string persistentDataPath();
  static std::filesystem::path preferencesFile();  // DIR/prefs.json

  // Two copies of the game on one data directory would each overwrite the other's progress.
  // The first takes an advisory lock (flock on DIR/deepcast.lock) for the rest of its life;
  // the lock dies with the process, so a killed game never blocks the next start. False, with
  // the one line to show in *why, when another copy holds it or the lock cannot be taken.
  static bool LockDataDirectory(std::string* why);
  static void UnlockDataDirectory();  // for a program that runs the game again in one process

  // Stable per machine: a hash of /etc/machine-id, else a random id kept in DIR/device-id.
  static std::string deviceUniqueIdentifier();

  // Opens an http, https or market link with the desktop's opener (`xdg-open`, run with
  // an argument vector — the link never reaches a shell). Headless, or without an opener,
  // it only logs "[Application] OpenURL <url>". Every accepted link is recorded.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedUrls();
  // A system message box titled "Deepcast" with `text`, for a player who started the game from a
  // menu and sees no terminal. Only when the desktop has a screen; otherwise nothing.
  static void ShowErrorBox(const std::string& text);

  static int targetFrameRate();  // -1: as fast as the display allows
  static void SetTargetFrameRate(int framesPerSecond);
  static bool isHeadless();
  static void SetHeadless(bool headless);
  // True for a run that never draws a frame (headless, no picture asked for): work whose results
  // only feed the picture (a school's swimming, a rope's sway) may then be left undone. The game's
  // state is the same either way.
  static bool drawsNothing();
  static void SetDrawsNothing(bool nothing);
  static void RequestQuit();
  static bool quitRequested();

  static void SetMachineIdFileForTesting(const std::filesystem::path& file);
  static void ResetForTesting();
};

}  // namespace deepcast
