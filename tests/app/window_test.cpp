// The window: its options, where it cannot open, and the real program drawing to one under a
// virtual X server.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include <sys/types.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "GameRun.h"
#include "app/Options.h"
#include "app/WindowPlay.h"
#include "tests/app/ProgramWords.h"

namespace deepcast {
namespace {

using Window = test::GameRun;

TEST(WindowOptions, WindowSecondsIsCheckedLikeTheOthers) {
  auto ok = ParseOptions({"--window-seconds", "3", "--screenshot", "a.png"});
  EXPECT_EQ(ok.exitCode, -1) << ok.message;
  EXPECT_DOUBLE_EQ(*ok.options.windowSeconds, 3);
  for (std::vector<std::string> bad :
       std::vector<std::vector<std::string>>{{"--window-seconds", "0"},
                                             {"--window-seconds", "-1"},
                                             {"--window-seconds", "soon"},
                                             {"--window-seconds", "3", "--headless", "--autoplay"},
                                             {"--window-seconds", "3", "--script", "a.txt"},
                                             {"--window-seconds", "3", "--screenshot", "a.png", "--seconds", "5"}}) {
    EXPECT_EQ(ParseOptions(bad).exitCode, 2) << bad[0] << " " << bad[1] << " " << bad.size();
  }
}

TEST(WindowOptions, NoDisplayMeansNoWindow) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_NE(NoDisplayReason().find("dummy"), std::string::npos);
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string savedWayland = wayland ? wayland : "";
  ::unsetenv("WAYLAND_DISPLAY");
  EXPECT_NE(NoDisplayReason().find("DISPLAY"), std::string::npos);
  ::setenv("DISPLAY", ":99", 1);
  EXPECT_EQ(NoDisplayReason(), "");
  if (display)
    ::setenv("DISPLAY", saved.c_str(), 1);
  else
    ::unsetenv("DISPLAY");
  if (wayland) ::setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
}

// Distinct colours in a coarse sample of the picture: a blank or one-colour frame has one or two.
int Colours(SDL_Surface* s) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return 0;
  std::set<uint32_t> seen;
  for (int y = 0; y < rgba->h; y += 8) {
    const auto* row = static_cast<const uint32_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * (rgba->pitch / 4);
    for (int x = 0; x < rgba->w; x += 8) seen.insert(row[x] & 0xF0F0F0F0u);
  }
  SDL_FreeSurface(rgba);
  return static_cast<int>(seen.size());
}

TEST_F(Window, TheProgramDrawsAWindowUnderAVirtualScreen) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::filesystem::path shot = dir() / "window.png";
  const std::filesystem::path log = dir() / "window.log";
  // The X11, D-Bus and GL driver libraries keep a few allocations until exit that are not ours
  // to free; in a sanitized build the leak check would report them, so it is off for this child.
  const std::string command = std::string("xvfb-run -a -s \"-screen 0 1280x1024x24\" env SDL_VIDEODRIVER=x11 ") +
                              "ASAN_OPTIONS=detect_leaks=0 " + "SDL_AUDIODRIVER=dummy " + test::ProgramForShell() +
                              "--data-dir '" + (dir() / "data").string() + "' --window-seconds 3 --screenshot '" +
                              shot.string() + "' >'" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::string output;
  if (auto text = std::ifstream(log)) output.assign(std::istreambuf_iterator<char>(text), {});
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("the window closed after"), std::string::npos) << output;

  SDL_Surface* picture = IMG_Load(shot.string().c_str());
  ASSERT_NE(picture, nullptr) << output;
  EXPECT_EQ(picture->w, 540);
  EXPECT_EQ(picture->h, 960);
  EXPECT_GT(Colours(picture), 20) << "the window's picture is blank";
  SDL_FreeSurface(picture);
  // Closing the window paused the game, and the pause saved it.
  EXPECT_TRUE(std::filesystem::exists(dir() / "data" / "prefs.json"));
}

// SIGTERM (as from a session ending) closes the window the normal way: the pause, the save, the
// closing line, and 128 + the signal as the exit code.
TEST_F(Window, AStopSignalClosesTheWindowAndSaves) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::filesystem::path log = dir() / "stopped.log";
  const std::filesystem::path code = dir() / "exit-code";
  const std::filesystem::path pidFile = dir() / "pid";
  const std::filesystem::path data = dir() / "data";
  // The program's own exit code is kept in a file: xvfb-run's status also covers its clean-up of
  // the virtual server, which on a loaded machine can fail on its own.
  const std::string command =
      std::string("xvfb-run -a -s \"-screen 0 1280x1024x24\" sh -c \"env SDL_VIDEODRIVER=x11 ") +
      "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + test::ProgramForShell() + "--data-dir '" + data.string() +
      "' & echo \\$! >'" + pidFile.string() + "'; wait \\$!; echo \\$? >'" + code.string() + "'\" >'" + log.string() +
      "' 2>&1";
  std::thread run([&command] { std::system(command.c_str()); });
  // The signal comes once the game scene is up (its challenge has stored the stage), however
  // slowly a sanitized build on a busy machine starts.
  pid_t pid = 0;
  for (int waited = 0; waited < 1200; ++waited) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!pid) {
      if (auto in = std::ifstream(pidFile)) in >> pid;
      continue;
    }
    std::string prefs;
    if (auto in = std::ifstream(data / "prefs.json")) prefs.assign(std::istreambuf_iterator<char>(in), {});
    if (prefs.find("ChallengeNum") != std::string::npos) break;
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));
  if (pid > 0) ::kill(pid, SIGTERM);
  run.join();
  std::string output, status;
  if (auto text = std::ifstream(log)) output.assign(std::istreambuf_iterator<char>(text), {});
  if (auto text = std::ifstream(code)) std::getline(text, status);
  ASSERT_GT(pid, 0) << output;
  EXPECT_EQ(status, std::to_string(128 + SIGTERM)) << output;
  EXPECT_NE(output.find("the window closed after"), std::string::npos) << output;
  EXPECT_TRUE(std::filesystem::exists(data / "playerFishingData")) << output;
}

TEST_F(Window, WatchModeLetsTheBotPlayInTheWindow) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const std::filesystem::path summary = dir() / "summary.json";
  const std::filesystem::path log = dir() / "watch.log";
  const std::string command = std::string("xvfb-run -a -s \"-screen 0 1280x1024x24\" env SDL_VIDEODRIVER=x11 ") +
                              "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy " + test::ProgramForShell() +
                              "--data-dir '" + (dir() / "data").string() + "' --autoplay --seconds 5 --summary-json '" +
                              summary.string() + "' >'" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::string output;
  if (auto text = std::ifstream(log)) output.assign(std::istreambuf_iterator<char>(text), {});
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("the window closed after"), std::string::npos) << output;
  std::string text;
  if (auto in = std::ifstream(summary)) text.assign(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(text.empty()) << output;
  const auto s = nlohmann::json::parse(text);
  EXPECT_DOUBLE_EQ(s["simulatedSeconds"].get<double>(), 5.0);
  // The bot tapped the start control and cast: it played, it did not sit at the start screen.
  EXPECT_GE(s["rounds"].get<int>(), 1) << text;
}

}  // namespace
}  // namespace deepcast
