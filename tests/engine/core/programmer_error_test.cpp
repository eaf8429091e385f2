#include <gtest/gtest.h>

#include "engine/core/Assert.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// Release builds write one line and go on; inside a tolerated scope a debug build does the same.
TEST(ProgrammerError, ToleratedWritesOneErrorLineAndReturns) {
  LogCapture log;
  ToleratedProgrammerErrors tolerated;
  EXPECT_FALSE(ProgrammerErrorsStop());
  ProgrammerError("[Test] the widget is not wired");
  EXPECT_EQ(tolerated.count(), 1);
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
  EXPECT_EQ(log.entries()[0].text, "[Test] the widget is not wired");
}

#ifndef NDEBUG
// A debug build stops at the first programmer error, naming it.
TEST(ProgrammerErrorDeathTest, DebugBuildStops) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(ProgrammerError("[Test] the widget is not wired"), "the widget is not wired");
  EXPECT_DEATH(
      {
        Ref<SceneObject> empty;
        (void)empty->name;
      },
      "empty reference was dereferenced");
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
