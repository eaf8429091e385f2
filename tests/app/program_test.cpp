// The program's modes as the command line reaches them: bad values stop with one line and exit
// code 2 before anything runs; good ones write what they promise.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <tuple>

#include "app/Program.h"
#include "engine/platform/Files.h"
#include "tests/app/GameRun.h"
#include "tests/app/ProgramWords.h"

namespace deepcast::test {
namespace {

class Program : public GameRun {
 protected:
  struct Result {
    int code;
    std::string out, err;
  };
  Result Run(const std::vector<std::string>& args) {
    OptionsResult parsed = ParseOptions(args);
    // main() prints the parser's message as one line.
    if (parsed.exitCode >= 0) return {parsed.exitCode, "", parsed.message + "\n"};
    std::ostringstream out, err;
    int code = RunProgram(parsed.options, out, err);
    return {code, out.str(), err.str()};
  }
  std::string WriteScript(const std::string& name, const std::string& text) {
    const auto path = dir() / name;
    std::ofstream(path) << text;
    return path.string();
  }
  static int Lines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
  }
};

TEST_F(Program, BadScriptsStopWithOneLineNamingTheLine) {
  const std::string data = (dir() / "data").string();
  struct Case {
    std::string text, fragment;
  };
  const Case cases[] = {
      {"at 1 tap StartButton\nat 0.5 up\n", "script line 2"},
      {"at 1 click BuyEverything\n", "script line 1"},
      {"# fine\n\nat 1 key 42\n", "script line 3"},
  };
  for (const Case& c : cases) {
    Result r = Run({"--script", WriteScript("bad.txt", c.text), "--data-dir", data});
    EXPECT_EQ(r.code, 2) << c.text;
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    // Refused before anything ran: the game never made its data.
    EXPECT_FALSE(Files::Exists(dir() / "data" / "prefs.json"));
  }
}

TEST_F(Program, BadValuesStopWithExitTwoAndOneLine) {
  const auto notADirectory = dir() / "file";
  std::ofstream(notADirectory) << "x";
  const std::vector<std::vector<std::string>> bad = {
      {"--script", (dir() / "missing.txt").string()},
      {"--script", WriteScript("ok.txt", "at 1 quit\n"), "--data-dir", notADirectory.string()},
      {"--headless", "--autoplay", "--seconds", "-3"},
      {"--frobnicate"},
  };
  for (const auto& args : bad) {
    Result r = Run(args);
    EXPECT_EQ(r.code, 2) << args[0] << " " << args[1 % args.size()];
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("deepcast: ", 0), 0u) << r.err;
  }
}

TEST_F(Program, AScriptWritesItsDumpsAndTheFinalState) {
  const auto mid = dir() / "mid.json";
  const auto end = dir() / "end.json";
  const std::string script = WriteScript("s.txt", "seed 3\nat 0.5 dump " + mid.string() + "\nat 1 tap StartButton\n");
  Result r = Run({"--script", script, "--dump-state", end.string(), "--data-dir", (dir() / "data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  auto first = nlohmann::json::parse(*Files::ReadAllText(mid));
  auto last = nlohmann::json::parse(*Files::ReadAllText(end));
  EXPECT_DOUBLE_EQ(first["time"].get<double>(), 0.5);
  EXPECT_NEAR(last["time"].get<double>(), 1.0 + 1.0 / 60.0, 1e-6);
  // The click lands with the tap's up, one frame after its down: the last frame of the run.
  EXPECT_TRUE(first["active"]["StartButton"].get<bool>());
  EXPECT_FALSE(last["active"]["StartButton"].get<bool>());
  // The game's files lie in the data directory; with no sale, purchase or pause on the way, the
  // save is written when the run ends, before the final state is taken.
  EXPECT_TRUE(Files::Exists(dir() / "data" / "prefs.json"));
  EXPECT_TRUE(first["saveFile"].is_null());
  ASSERT_TRUE(last["saveFile"].is_string());
  EXPECT_EQ(nlohmann::json::parse(last["saveFile"].get<std::string>())["money"], last["money"]);
}

TEST_F(Program, AutoplayPrintsASummaryAndWritesItsJson) {
  const auto summary = dir() / "summary.json";
  Result r = Run({"--headless", "--autoplay", "--seconds", "20", "--summary-json", summary.string(), "--data-dir",
                  (dir() / "data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(Lines(r.out), 1) << r.out;
  EXPECT_NE(r.out.find("Played 20 s"), std::string::npos) << r.out;
  auto s = nlohmann::json::parse(*Files::ReadAllText(summary));
  EXPECT_DOUBLE_EQ(s["simulatedSeconds"].get<double>(), 20.0);
  EXPECT_TRUE(s["fishBySpecies"].is_object());
}

TEST_F(Program, AnAutoplayScreenshotWritesItsSummaryToo) {
  const auto shot = dir() / "shot.png";
  const auto summary = dir() / "summary.json";
  Result r = Run({"--autoplay", "--screenshot", shot.string(), "--seconds", "3", "--summary-json", summary.string(),
                  "--data-dir", (dir() / "data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::optional<std::string> text = Files::ReadAllText(summary);
  ASSERT_TRUE(text) << "no summary beside the screenshot";
  EXPECT_DOUBLE_EQ(nlohmann::json::parse(*text)["simulatedSeconds"].get<double>(), 3.0);
}

TEST_F(Program, AScreenshotSavesTheLastFrameAsAPng) {
  const auto shot = dir() / "shot.png";
  Result r = Run({"--screenshot", shot.string(), "--seconds", "0.5", "--data-dir", (dir() / "data").string()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::optional<std::string> bytes = Files::ReadAllText(shot);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->substr(1, 3), "PNG");
}

// The screen asked for is the one laid out and drawn, headless or not, and the dump says where
// the interface and the camera were.
TEST_F(Program, TheScreenSizeReachesTheDumpAndTheScreenshot) {
  const std::string script = WriteScript("s.txt", "at 0.5 quit\n");
  for (const auto& [shape, w, h] : {std::tuple{"443x960", 443, 960}, std::tuple{"960x540", 960, 540}}) {
    const auto state = dir() / (std::string(shape) + ".json");
    const auto png = dir() / (std::string(shape) + ".png");
    Result r = Run({"--script", script, "--screen", shape, "--dump-state", state.string(), "--screenshot", png.string(),
                    "--data-dir", (dir() / shape).string()});
    ASSERT_EQ(r.code, 0) << r.err;
    auto s = nlohmann::json::parse(*Files::ReadAllText(state));
    EXPECT_EQ(s["screen"], nlohmann::json::array({w, h})) << shape;
    ASSERT_TRUE(s["layout"].is_object());
    // The full-screen tap area covers the screen exactly; a hidden object has no rectangle.
    EXPECT_EQ(s["layout"]["StartButton"], nlohmann::json::array({0, 0, w, h})) << shape;
    EXPECT_FALSE(s["layout"].contains("UpgradePanel"));
    ASSERT_TRUE(s["layout"]["MoneyText"].is_array());
    EXPECT_GT(s["layout"]["MoneyText"][2].get<double>(), 0);
    EXPECT_DOUBLE_EQ(s["view"]["fieldOfView"].get<double>(), 60.0);
    EXPECT_EQ(s["view"]["position"].size(), 3u);
    std::ifstream in(png, std::ios::binary);
    unsigned char header[24] = {};
    in.read(reinterpret_cast<char*>(header), 24);
    const int pw = header[16] << 24 | header[17] << 16 | header[18] << 8 | header[19];
    const int ph = header[20] << 24 | header[21] << 16 | header[22] << 8 | header[23];
    EXPECT_EQ(pw, w);
    EXPECT_EQ(ph, h);
  }
  // A run without a picture lays the interface out the same as one with it.
  const auto plain = dir() / "plain.json";
  ASSERT_EQ(Run({"--script", script, "--screen", "443x960", "--dump-state", plain.string(), "--data-dir",
                 (dir() / "plain").string()})
                .code,
            0);
  EXPECT_EQ(nlohmann::json::parse(*Files::ReadAllText(plain))["layout"],
            nlohmann::json::parse(*Files::ReadAllText(dir() / "443x960.json"))["layout"]);
}

}  // namespace
}  // namespace deepcast::test

namespace deepcast::test {
namespace {

TEST_F(Program, AScriptCanEndWithAScreenshotOfItsLastFrame) {
  const auto png = dir() / "last.png";
  Result r = Run({"--script", WriteScript("shot.txt", "at 0.5 tap StartButton\nat 1 quit\n"), "--data-dir",
                  (dir() / "data").string(), "--screenshot", png.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  std::ifstream in(png, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

// SDL, SDL_ttf and SDL_image are opened when a window, a picture or a sound first needs them, not
// by the system's loader at start-up: a headless run never pays for them. A function of theirs
// called without going through engine/sdl would have the loader open them again.
TEST(ProgramStart, TheLoaderOpensNoSdlLibraryAtStart) {
  if (kProgram.empty()) GTEST_SKIP() << "the program is not built beside the tests";
  if (!kProgramRunner.empty()) GTEST_SKIP() << "under an emulator the loader lists the emulator's libraries";
  // The loader lists what it opens and stops before main (were it not to, --version only prints).
  std::FILE* pipe = ::popen(("LD_TRACE_LOADED_OBJECTS=1 " + ProgramForShell() + "--version 2>&1").c_str(), "r");
  ASSERT_TRUE(pipe);
  std::string listing;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) listing.append(buffer, n);
  ::pclose(pipe);
  if (listing.find("libc.so") == std::string::npos) GTEST_SKIP() << "this loader does not list: " << listing;
  EXPECT_EQ(listing.find("libSDL2"), std::string::npos) << listing;
}

}  // namespace
}  // namespace deepcast::test
