/*
 * Runs components' routines and delayed calls through simulated frames and checks when they wake,
 * what stops them and how they hand over to each other. The components' routines write times, step
 * numbers or phases into vectors on the component; a test starts them, advances the harness, then
 * reads the vectors. StartRoutine runs a body up to its first wait before it returns, so a started
 * routine has left an entry before a frame has passed, and the expected counts build on that.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Harness.h"

namespace deepcast {
namespace {

struct Caster : Component {
  std::vector<double> resumedAt;
  int fixedSteps = 0;
  // One entry shorter than resumedAt, because the entry made before the first wait has no step
  // count beside it.
  std::vector<int> fixedAtResume;
  void FixedUpdate() override { ++fixedSteps; }
  Routine Cast() {
    resumedAt.push_back(Time::timeAsDouble());
    co_await WaitForSeconds{0.2f};
    resumedAt.push_back(Time::timeAsDouble());
    fixedAtResume.push_back(fixedSteps);
    co_await WaitForSeconds{0.45f};
    resumedAt.push_back(Time::timeAsDouble());
    fixedAtResume.push_back(fixedSteps);
  }
};

TEST(Routine, WaitsResumeAtTheFirstFrameAtOrPastTheirTime) {
  struct Case {
    float frame;
    double first, second;
    int fixedFirst, fixedSecond;
  };
  // Started in the first frame's Update. With 1/60 s frames the 0.2 s wait ends at frame 13 and the
  // 0.45 s wait at frame 40; with 0.02 s frames at 0.22 and 0.68.
  for (const Case& c : {Case{1.0f / 60, 13.0 / 60, 40.0 / 60, 10, 33}, Case{0.02f, 0.22, 0.68, 11, 34}}) {
    test::Harness h;
    auto* caster = h.Create("rod")->AddComponent<Caster>();
    // Starts the routine from inside a frame, so the wait is counted from that frame's time and
    // not from zero: 1/60 + 0.2 = 13/60, and 0.02 + 0.2 = 0.22.
    struct Starter : Component {
      Caster* target;
      bool done = false;
      void Update() override {
        if (!done) target->StartRoutine(target->Cast());
        done = true;
      }
    };
    // target has no default value, so it must be set before the first frame runs Update.
    h.Create("s")->AddComponent<Starter>()->target = caster;
    h.Frames(60, c.frame);
    ASSERT_EQ(caster->resumedAt.size(), 3u);
    EXPECT_NEAR(caster->resumedAt[1], c.first, 1e-5);
    EXPECT_NEAR(caster->resumedAt[2], c.second, 1e-5);
    // Fixed steps are 0.02 s apart and those due run before the wake: 13/60 s holds 10 whole steps
    // and 40/60 s holds 33, while 0.02 s frames give one step each, hence 11 and 34.
    EXPECT_EQ(caster->fixedAtResume[0], c.fixedFirst);
    EXPECT_EQ(caster->fixedAtResume[1], c.fixedSecond);
  }
}

TEST(Routine, StopsWhenItsObjectIsDeactivatedOrByStopAll) {
  test::Harness h;
  auto* caster = h.Create("rod")->AddComponent<Caster>();
  caster->StartRoutine(caster->Cast());
  caster->sceneObject().SetActive(false);
  caster->sceneObject().SetActive(true);
  // Cast needs 0.65 s of waiting in total, so one second would let a surviving routine finish with
  // three entries. Reactivating the object does not bring the routine back.
  h.Seconds(1);
  EXPECT_EQ(caster->resumedAt.size(), 1u);

  caster->StartRoutine(caster->Cast());
  caster->StopAllRoutines();
  h.Seconds(1);
  // The second start adds its immediate entry to the one already there; nothing follows once it is
  // stopped.
  EXPECT_EQ(caster->resumedAt.size(), 2u);
}

TEST(Routine, DisablingTheComponentAloneKeepsItRunning) {
  test::Harness h;
  auto* caster = h.Create("rod")->AddComponent<Caster>();
  caster->StartRoutine(caster->Cast());
  caster->SetEnabled(false);
  h.Seconds(1);
  EXPECT_EQ(caster->resumedAt.size(), 3u);
}

TEST(Routine, CannotStartOnAnInactiveObject) {
  test::Harness h;
  LogCapture log;
  auto* caster = h.Create("rod")->AddComponent<Caster>();
  caster->sceneObject().SetActive(false);
  EXPECT_FALSE(caster->StartRoutine(caster->Cast()));
  // Cast() was called, yet its body never ran: creating a routine does not execute it, and the
  // refused start leaves it untouched.
  EXPECT_TRUE(caster->resumedAt.empty());
  EXPECT_TRUE(log.Contains("inactive"));
}

// The numbers pushed give the expected order of execution across both routines.
struct Nester : Component {
  std::vector<int> steps;
  Routine Inner() {
    steps.push_back(2);
    co_await NextFrame{};
    steps.push_back(3);
  }
  Routine Outer() {
    steps.push_back(1);
    co_await Inner();
    steps.push_back(4);
    co_await EndOfFrame{};
    steps.push_back(5);
  }
};

TEST(Routine, NestedRoutineRunsAtOnceAndHandsBack) {
  test::Harness h;
  auto* n = h.Create("n")->AddComponent<Nester>();
  n->StartRoutine(n->Outer());
  EXPECT_EQ(n->steps, (std::vector<int>{1, 2}));
  h.Frames(1);
  // One frame is enough: the NextFrame wake pushes 3 and ends Inner, Outer goes on in the same
  // wake with 4, and the end of that frame brings 5.
  EXPECT_EQ(n->steps, (std::vector<int>{1, 2, 3, 4, 5}));
}

// Each wait is read afresh every time the routine stops, so a routine that changes the kind of
// wait it is in is woken by the right phase each time.
struct Switcher : Component {
  struct Wake {
    long long frame;
    bool fixed;
    bool afterLateUpdate;
    bool operator==(const Wake&) const = default;
  };
  std::vector<Wake> wakes;
  // True from LateUpdate until the next FixedUpdate or Update, which tells an end-of-frame wake
  // from one earlier in a frame.
  bool lateDone = false;
  void FixedUpdate() override { lateDone = false; }
  void Update() override { lateDone = false; }
  void LateUpdate() override { lateDone = true; }
  void Note() { wakes.push_back({Time::frameCount(), Time::inFixedTimeStep(), lateDone}); }
  Routine Run() {
    co_await WaitForFixedUpdate{};
    Note();
    co_await EndOfFrame{};
    Note();
    co_await NextFrame{};
    Note();
    co_await WaitForFixedUpdate{};
    Note();
  }
};

TEST(Routine, EachWaitIsWokenByItsOwnPhase) {
  test::Harness h;
  auto* s = h.Create("s")->AddComponent<Switcher>();
  s->StartRoutine(s->Run());
  h.Frames(4, 0.02f);
  // Frames are compared relative to the first wake, so the test does not depend on where the frame
  // count starts. The zero covers an empty list, which the next line then reports.
  const long long start = s->wakes.empty() ? 0 : s->wakes[0].frame;
  ASSERT_EQ(s->wakes.size(), 4u);
  EXPECT_EQ(s->wakes[0], (Switcher::Wake{start, true, false}));
  EXPECT_EQ(s->wakes[1], (Switcher::Wake{start, false, true}));
  EXPECT_EQ(s->wakes[2], (Switcher::Wake{start + 1, false, false}));
  // The routine asks for a fixed step after that frame's step has already run, so it wakes one
  // frame later, at start + 2.
  EXPECT_EQ(s->wakes[3], (Switcher::Wake{start + 2, true, false}));
}

TEST(Routine, StopOneLeavesTheOthers) {
  test::Harness h;
  auto* caster = h.Create("rod")->AddComponent<Caster>();
  RoutineHandle a = caster->StartRoutine(caster->Cast());
  caster->StartRoutine(caster->Cast());
  // Both routines come from the same method on the same component, so the handle alone tells them
  // apart.
  caster->StopRoutine(a);
  h.Seconds(1);
  EXPECT_EQ(caster->resumedAt.size(), 4u);  // two starts, one routine finished
}

// Routines stopped among the others leave gaps the end-of-frame sweep closes; every routine left
// still wakes at its own time and then the next frame, and the kept waits stay in line throughout.
TEST(Routine, RoutinesLeftAfterASweepStillWakeAtTheirTimes) {
  struct Sleeper : Component {
    std::vector<double> wokeAt;
    std::vector<long long> wokeFrame;
    Routine Sleep(float seconds) {
      co_await WaitForSeconds{seconds};
      wokeAt.push_back(Time::timeAsDouble());
      wokeFrame.push_back(Time::frameCount());
      co_await NextFrame{};
      wokeFrame.push_back(Time::frameCount());
    }
  };
  constexpr float kFrame = 1.0f / 60;
  test::Harness h;
  std::vector<Sleeper*> sleepers;
  std::vector<RoutineHandle> handles;
  for (int i = 0; i < 6; ++i) {
    auto* s = h.Create("sleeper" + std::to_string(i))->AddComponent<Sleeper>();
    sleepers.push_back(s);
    // Waits run from 0.6 s down to 0.1 s, so the routines wake in the reverse of the order they
    // were started in.
    handles.push_back(s->StartRoutine(s->Sleep(0.1f * static_cast<float>(6 - i))));
  }
  h.Frames(1, kFrame);
  sleepers[0]->StopRoutine(handles[0]);
  sleepers[3]->StopAllRoutines();
  // With the frame already run this makes 51 frames, 0.85 s, well past the longest wait of 0.6 s.
  for (int f = 0; f < 50; ++f) {
    h.Frames(1, kFrame);
    ASSERT_EQ(h.engine().StaleCache(), "") << "frame " << f;
  }
  for (int i = 0; i < 6; ++i) {
    const Sleeper& s = *sleepers[static_cast<size_t>(i)];
    if (i == 0 || i == 3) {
      EXPECT_TRUE(s.wokeFrame.empty()) << i;
      continue;
    }
    const double wait = 0.1 * (6 - i);
    ASSERT_EQ(s.wokeFrame.size(), 2u) << i;
    EXPECT_GE(s.wokeAt[0] + 1e-5, wait) << i;
    // One frame earlier the wait was not yet over, so the wake came at the first possible frame: a
    // 0.5 s wait must end before about 0.517 s.
    EXPECT_LT(s.wokeAt[0] - kFrame, wait) << i;
    EXPECT_EQ(s.wokeFrame[1], s.wokeFrame[0] + 1) << i;
  }
}

TEST(Invoke, CallsAfterItsDelayUnlessCancelledOrDestroyed) {
  test::Harness h;
  auto* c = h.Create("c")->AddComponent<Caster>();
  int calls = 0;
  c->Invoke([&] { ++calls; }, 0.5f);
  h.Until(0.48f);  // 29 frames: 0.4833 s
  EXPECT_EQ(calls, 0);
  h.Until(0.52f);
  EXPECT_EQ(calls, 1);
  c->Invoke([&] { ++calls; }, 0.1f);
  c->CancelInvoke();
  // Made after the cancel, so this call is still pending when its object is destroyed; neither it
  // nor the cancelled one may raise the count.
  c->Invoke([&] { ++calls; }, 0.1f);
  Destroy(&c->sceneObject());
  h.Seconds(1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace deepcast
