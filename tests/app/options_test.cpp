/*
 * Feeds argument lists to ParseOptions and checks the exit code, message and options that come
 * back, without starting a game. An exit code of -1 means the run may go ahead, while 0 or 2 means
 * stop with that code. The tests cover accepted flags, refusals, screen sizes, and the two
 * requests that only print.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace deepcast {
namespace {

TEST(Options, ReadsTheDocumentedFlags) {
  auto r = ParseOptions({"--headless", "--autoplay", "--seconds", "600", "--seed", "9", "--data-dir", "/tmp/d",
                         "--ad-fill", "0.5", "--ad-latency", "2", "--summary-json", "s.json"});
  // Stops the test on a refusal, before the checks below dereference values that a failed parse
  // may not have set.
  ASSERT_EQ(r.exitCode, -1) << r.message;
  EXPECT_TRUE(r.options.headless);
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_DOUBLE_EQ(*r.options.seconds, 600);
  EXPECT_EQ(*r.options.seed, 9u);
  EXPECT_EQ(r.options.dataDir, "/tmp/d");
  EXPECT_DOUBLE_EQ(*r.options.adFill, 0.5);
}

TEST(Options, RefusesBadValuesWithExitTwoAndOneLine) {
  // Some rows hold a good value in a bad combination: "--seconds 5" and "--headless" both pass
  // above beside --autoplay, but are refused alone.
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"--autoplay", "--seconds", "-5"},
      {"--autoplay", "--seconds", "0"},
      {"--autoplay", "--seconds", "lots"},
      {"--seed", "-1"},
      {"--ad-fill", "1.5"},
      {"--ad-latency", "-1"},
      {"--autoplay", "--seconds", "nan"},
      {"--ad-fill", "nan"},
      {"--ad-latency", "inf"},
      {"--dump-state", "x.json"},
      {"--script", "a", "--autoplay"},
      {"--seconds", "5"},
      {"--headless"},
      {"--summary-json", "s.json"},
      {"--screen", "540"},
      {"--screen", "540x"},
      {"--screen", "x960"},
      {"--screen", "0x960"},
      {"--screen", "540x-960"},
      {"--screen", "540x960x2"},
      {"--screen", "9000x960"},
      {"--screen", "54.5x960"},
      {"--screen", " 540x960"},
  };
  for (const auto& args : bad) {
    auto r = ParseOptions(args);
    EXPECT_EQ(r.exitCode, 2) << args[0];
    EXPECT_EQ(r.message.find('\n'), std::string::npos) << r.message;
    // Searching backwards from position 0 can match only at the start, so this checks the prefix.
    EXPECT_EQ(r.message.rfind("deepcast: ", 0), 0u) << r.message;
  }
}

TEST(Options, TheScreenIsAPhoneUnlessToldAndTakesWidthByHeight) {
  auto plain = ParseOptions({"--headless", "--autoplay"});
  EXPECT_EQ(plain.options.screenWidth, 540);
  EXPECT_EQ(plain.options.screenHeight, 960);
  // Covers a capital X as separator and both extremes: 8192 is accepted, while 0 and 9000 are
  // refused above.
  const struct {
    const char* text;
    int width, height;
  } good[] = {{"443x960", 443, 960}, {"960X540", 960, 540}, {"1x1", 1, 1}, {"8192x8192", 8192, 8192}};
  for (const auto& g : good) {
    auto r = ParseOptions({"--screen", g.text, "--headless", "--autoplay"});
    ASSERT_EQ(r.exitCode, -1) << g.text << ": " << r.message;
    EXPECT_EQ(r.options.screenWidth, g.width) << g.text;
    EXPECT_EQ(r.options.screenHeight, g.height) << g.text;
  }
}

TEST(Options, VersionAndHelpStopWithZero) {
  EXPECT_EQ(ParseOptions({"--version"}).exitCode, 0);
  auto help = ParseOptions({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.message.find("--autoplay"), std::string::npos);
}

}  // namespace
}  // namespace deepcast
