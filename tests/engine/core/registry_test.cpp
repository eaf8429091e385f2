#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// The hooks a type overrides are read from the type itself.
struct Quiet : Component {};
struct Ticker : Component {
  int updates = 0;
  void Update() override { ++updates; }
};
struct ForwardsToTheBase : Ticker {
  int late = 0;
  void LateUpdate() override {
    ++late;
    Component::LateUpdate();  // a plain forward to the base must not stop the calls
  }
};
struct Listener : Component {
  void OnTriggerExit(Collider&) override {}
};

TEST(ComponentHooks, TheTypeSaysWhichHooksItOverrides) {
  using H = ComponentHook;
  auto has = [](uint8_t hooks, H h) { return (hooks & static_cast<uint8_t>(h)) != 0; };
  constexpr uint8_t quiet = Component::HooksOf<Quiet>();
  constexpr uint8_t forwards = Component::HooksOf<ForwardsToTheBase>();
  constexpr uint8_t listener = Component::HooksOf<Listener>();
  EXPECT_EQ(quiet, 0);
  EXPECT_EQ(Component::HooksOf<Transform>(), 0);
  EXPECT_TRUE(has(forwards, H::Update));  // inherited from Ticker
  EXPECT_TRUE(has(forwards, H::LateUpdate));
  EXPECT_FALSE(has(forwards, H::FixedUpdate));
  EXPECT_EQ(listener, static_cast<uint8_t>(H::TriggerExit));
}

TEST(ComponentHooks, AForwardingOverrideKeepsBeingCalledAndCopiesKeepTheirHooks) {
  test::Harness h;
  auto* f = h.Create("f")->AddComponent<ForwardsToTheBase>();
  h.Frames(3);
  EXPECT_EQ(f->updates, 3);
  EXPECT_EQ(f->late, 3);
  SceneObject* copy = Instantiate(f->sceneObject());
  auto* g = copy->GetComponent<ForwardsToTheBase>();
  ASSERT_EQ(g->late, 3);  // fields are copied
  h.Frames(2);
  EXPECT_EQ(g->late, 5);
  EXPECT_EQ(f->late, 5);
}

// Removing components keeps everyone else's order, hooks and routines, whether the removed one
// stood first, in the middle or last, and a component made later at a freed address starts clean.
struct Recorder : Component {
  std::vector<std::string>* log = nullptr;
  int wakes = 0;
  void Update() override { log->push_back(name()); }
  Routine Tick() {
    for (;;) {
      ++wakes;
      co_await NextFrame{};
    }
  }
};

TEST(ComponentRegistry, RemovalKeepsTheOthersInOrderWithTheirRoutines) {
  for (int removed : {0, 2, 4}) {
    SCOPED_TRACE(removed);
    test::Harness h;
    std::vector<std::string> log;
    std::vector<Recorder*> all;
    for (int i = 0; i < 5; ++i) {
      auto* r = h.Create("r" + std::to_string(i))->AddComponent<Recorder>();
      r->log = &log;
      r->StartRoutine(r->Tick());
      r->Invoke([r] { r->wakes += 100; }, 0.5f);
      all.push_back(r);
    }
    h.Frames(1);
    log.clear();
    Destroy(&all[removed]->sceneObject());
    // A newcomer may take the freed address; it has no routines or calls of the old one.
    auto* fresh = h.Create("new")->AddComponent<Recorder>();
    fresh->log = &log;
    h.Frames(1);
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) {
      if (i != removed) expected.push_back("r" + std::to_string(i));
    }
    expected.emplace_back("new");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(fresh->wakes, 0);
    h.Seconds(1);
    for (int i = 0; i < 5; ++i) {
      if (i != removed) {
        EXPECT_GT(all[i]->wakes, 100) << i;
      }
    }
    EXPECT_EQ(fresh->wakes, 0);
    EXPECT_EQ(h.engine().FindObjectsOfType<Recorder>().size(), 5u);
  }
}

}  // namespace
}  // namespace deepcast
