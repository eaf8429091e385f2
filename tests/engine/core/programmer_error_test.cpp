#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Assert.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// Each kind of programmer error: what provokes it and the line it writes.
struct Kind {
  const char* what;
  std::function<void()> provoke;
  const char* line;
  bool release = true;  // a release build checks it too (an empty Ref is checked in debug builds only)
};
const Kind kKinds[] = {
    {"a plain report", [] { ProgrammerError("[Test] the widget is not wired"); }, "[Test] the widget is not wired"},
    {"an empty reference dereferenced",
     [] {
       Ref<SceneObject> empty;
       EXPECT_EQ(empty.operator->(), nullptr) << "the release branch hands back nothing to reach through";
     },
     "[Ref] an empty reference was dereferenced", false},
    {"a wiring fault at start",
     [] {
       EXPECT_FALSE(CheckWired("[Widget]", "Knob", {{"dial", true}, {"spring", false}, {"stop", false}}));
     },
     "[Widget] Knob is not wired: spring, stop"},
};

// Release builds write one line and go on; inside a tolerated scope a debug build does the same.
TEST(ProgrammerError, ToleratedWritesOneErrorLineAndReturns) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    LogCapture log;
    ToleratedProgrammerErrors tolerated;
    EXPECT_FALSE(ProgrammerErrorsStop());
    k.provoke();
#ifdef NDEBUG
    if (!k.release) {
      EXPECT_EQ(tolerated.count(), 0);
      EXPECT_TRUE(log.entries().empty());
      continue;
    }
#endif
    EXPECT_EQ(tolerated.count(), 1);
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_THAT(log.entries()[0].text, testing::StartsWith(k.line));
  }
  // All wired is no error at all.
  ToleratedProgrammerErrors tolerated;
  EXPECT_TRUE(CheckWired("[Widget]", "Knob", {{"dial", true}}));
  EXPECT_EQ(tolerated.count(), 0);
}

#ifndef NDEBUG
// A debug build stops at the first programmer error, naming it.
TEST(ProgrammerErrorDeathTest, DebugBuildStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.what);
    EXPECT_DEATH(k.provoke(), testing::HasSubstr(k.line));
  }
  // With no engine there is nothing to hand back, so even a release build stops here.
  EXPECT_DEATH((void)Engine::Current(), "called with no engine");
}
#endif

// A Ref whose target is destroyed reads as empty; reaching through it is the programmer error a
// debug build reports.
TEST(ProgrammerError, DestroyedTargetMakesRefEmptyNotDangling) {
  test::Harness h;
  SceneObject* o = h.Create("gone");
  Ref<SceneObject> ref = o;
  EXPECT_EQ(ref.get(), o);
  Destroy(o);
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  ToleratedProgrammerErrors tolerated;
  EXPECT_EQ(ref.operator->(), nullptr);
#ifndef NDEBUG
  EXPECT_EQ(tolerated.count(), 1);
#endif
}

}  // namespace
}  // namespace deepcast
