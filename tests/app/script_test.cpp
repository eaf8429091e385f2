/*
 * Feeds ParseScript short literal texts and checks what comes back. A good text must give a script
 * with its seed, its commands in order and its end time. A bad one must give nothing and fill the
 * ScriptError with a line number and a message. No engine or game scene is needed.
 */
#include <gtest/gtest.h>

#include "app/Script.h"

namespace deepcast {
namespace {

TEST(Script, ParsesEveryCommandWithCommentsAndBlankLines) {
  const char* text =
      "seed 7\n"
      "# a cast and a reel\n"
      "\n"
      "at 0.5 tap StartButton\n"
      "at 1 down 540 960   # hold\n"
      "at 1.5 move 600 900\n"
      "at 2 up\n"
      "at 2 click UpgradeButton\n"
      "at 3 key 2\n"
      "at 3 pause\nat 3 resume\nat 4 focus-lost\nat 4 focus-gained\n"
      "at 5 dump out.json\n"
      "at 6 quit\n";
  ScriptError err;
  auto s = ParseScript(text, &err);
  ASSERT_TRUE(s) << err.Text();
  EXPECT_EQ(s->seed, 7u);
  // The seed line, the comment and the blank line add no entry, so the twelve "at" lines are
  // commands 0 to 11: "key 2" is number 5 and "dump" number 10.
  ASSERT_EQ(s->commands.size(), 12u);
  EXPECT_EQ(s->commands[0].kind, ScriptCommand::Kind::Tap);
  EXPECT_EQ(s->commands[0].name, "StartButton");
  EXPECT_TRUE(s->commands[1].hasPoint);
  EXPECT_FLOAT_EQ(s->commands[1].y, 960);
  EXPECT_EQ(s->commands[5].digit, 2);
  EXPECT_EQ(s->commands[10].name, "out.json");
  EXPECT_DOUBLE_EQ(s->EndTime(), 6);
  EXPECT_TRUE(s->endsWithQuit());
}

TEST(Script, RejectsBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* fragment;
  };
  // Line numbers count from 1 over the whole text. In "at 2 up, at 1 up" the second line is the
  // one blamed, since time falls from 2 to 1 there.
  const Case cases[] = {
      {"at 1 tap StartButton\nseed 3\n", 2, "first line"},
      {"at 1 tap Nowhere\n", 1, "not an interface object name"},
      {"at 1 click Nowhere\n", 1, "not an interface object name"},
      {"seed -1\n", 1, "whole number"},
      {"at 2 up\nat 1 up\n", 2, "decrease"},
      {"at x up\n", 1, "not a number"},
      {"at -1 up\n", 1, ">= 0"},
      {"at nan up\n", 1, "not a number"},
      {"at 1 jump\n", 1, "unknown command"},
      {"at 1 key 12\n", 1, "digit"},
      {"at 1 down 2000 10\n", 1, "outside"},
      {"at 1 move StartButton\n", 1, "X Y"},
      {"at 1 up now\n", 1, "no arguments"},
      {"tap 1 2\n", 1, "expected"},
      {"at 1\n", 1, "expected"},
      {"at 1 click ../x\n", 1, "button"},
  };
  for (const Case& c : cases) {
    ScriptError err;
    EXPECT_FALSE(ParseScript(c.text, &err)) << c.text;
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_NE(err.message.find(c.fragment), std::string::npos) << c.text << " -> " << err.message;
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(err.Text().rfind("script line ", 0), 0u);
  }
}

TEST(Script, EmptyScriptIsValid) {
  // The error pointer may be null, here with a text that parses.
  auto s = ParseScript("# nothing\n\n", nullptr);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->commands.empty());
}

}  // namespace
}  // namespace deepcast
