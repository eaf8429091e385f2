/*
 * Checks when component hooks fire and when destroyed objects vanish. Tracer components append
 * "tag:hook" lines to a vector that TraceScope publishes through a global pointer, and most tests
 * compare that vector with an expected sequence. Other tests watch Ref handles turn empty or use
 * small components of their own. A scope must be open before the hooks of interest run, or their
 * lines are dropped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// Null outside a TraceScope, which makes Say a no-op. Scopes don't nest: the inner one's
// destructor sets null instead of restoring the outer vector.
std::vector<std::string>* gTrace = nullptr;

struct Tracer : Component {
  std::string tag = "t";
  void Say(const std::string& what) {
    if (gTrace) gTrace->push_back(tag + ":" + what);
  }
  void Awake() override { Say("Awake"); }
  void OnEnable() override { Say("OnEnable"); }
  void Start() override { Say("Start"); }
  void FixedUpdate() override { Say("FixedUpdate"); }
  void Update() override { Say("Update"); }
  void LateUpdate() override { Say("LateUpdate"); }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }
};

// Declare it after the Harness: locals die in reverse order, so the pointer is cleared before the
// harness is torn down and late hooks can't write to a dead vector.
struct TraceScope {
  std::vector<std::string> lines;
  TraceScope() { gTrace = &lines; }
  ~TraceScope() { gTrace = nullptr; }
};

TEST(Lifecycle, HooksRunInOrderFromCreationToUpdate) {
  test::Harness h;
  TraceScope trace;
  h.Create("a")->AddComponent<Tracer>();
  h.Frames(2, 0.02f);
  // Each 0.02 s frame yields one FixedUpdate here, and Start appears only in the first, so two
  // frames give 2 + 4 + 3 = 9 lines.
  std::vector<std::string> want = {"t:Awake",      "t:OnEnable",    "t:Start",  "t:FixedUpdate", "t:Update",
                                   "t:LateUpdate", "t:FixedUpdate", "t:Update", "t:LateUpdate"};
  EXPECT_EQ(trace.lines, want);
}

TEST(Lifecycle, BuildHoldsAwakeUntilFieldsAreWired) {
  test::Harness h;
  TraceScope trace;
  Tracer* t = nullptr;
  h.Build([&](Scene& s) {
    t = s.CreateObject("a")->AddComponent<Tracer>();
    EXPECT_TRUE(trace.lines.empty());
    t->tag = "wired";
  });
  // Awake and OnEnable have both run once Build returns; Start is absent because no frame has
  // passed.
  ASSERT_EQ(trace.lines.size(), 2u);
  EXPECT_EQ(trace.lines[0], "wired:Awake");
}

TEST(Lifecycle, DeactivationDisablesChildrenAndReactivationDoesNotReawake) {
  test::Harness h;
  TraceScope trace;
  SceneObject* parent = h.Create("p");
  SceneObject* child = h.Create("c", &parent->transform());
  child->AddComponent<Tracer>();
  h.Frames(1);
  trace.lines.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  parent->SetActive(true);
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"t:OnDisable", "t:OnEnable"}));
}

TEST(Lifecycle, ComponentOnInactiveObjectWakesAtActivation) {
  test::Harness h;
  TraceScope trace;
  SceneObject* o = h.Create("o");
  o->SetActive(false);
  o->AddComponent<Tracer>();
  EXPECT_TRUE(trace.lines.empty());
  o->SetActive(true);
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"t:Awake", "t:OnEnable"}));
}

TEST(Lifecycle, DestroyIsDeferredToFrameEndAndRefsGoEmpty) {
  test::Harness h;
  TraceScope trace;
  SceneObject* o = h.Create("o");
  SceneObject* child = h.Create("child", &o->transform());
  Ref<Tracer> ref = child->AddComponent<Tracer>();
  Ref<SceneObject> objRef = o;
  h.Frames(1);
  struct Killer : Component {
    Ref<SceneObject> victim;
    bool sawAliveAfterDestroy = false;
    void Update() override {
      // Destroy empties the Ref by the end of the frame, so a later Update would find no victim.
      if (!victim) return;
      Destroy(victim.get());
      sawAliveAfterDestroy = static_cast<bool>(victim);
    }
  };
  auto* k = h.Create("k")->AddComponent<Killer>();
  k->victim = o;
  h.Frames(1);
  EXPECT_TRUE(k->sawAliveAfterDestroy);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(objRef);
  EXPECT_EQ(ref.get(), nullptr);
  // Only the parent was destroyed, so this line also proves that the child's component went with
  // it.
  EXPECT_EQ(trace.lines.back(), "t:OnDestroy");
}

TEST(Lifecycle, TimedDestroyWaitsItsDelay) {
  test::Harness h;
  Ref<SceneObject> o = h.Create("o");
  Destroy(o.get(), 1.5f);
  // Stops 0.05 s short of the 1.5 s delay; the next call passes it by 0.01 s.
  h.Until(1.45f);
  EXPECT_TRUE(o);
  h.Until(1.51f);
  EXPECT_FALSE(o);
}

TEST(Lifecycle, PauseReachesActiveComponents) {
  test::Harness h;
  struct P : Component {
    std::vector<bool> seen;
    void OnApplicationPause(bool p) override { seen.push_back(p); }
  };
  auto* p = h.Create("p")->AddComponent<P>();
  h.engine().SetApplicationPaused(true);
  h.engine().SetApplicationPaused(false);
  EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace deepcast

namespace deepcast {
namespace {

struct SelfRemover : Component {
  void Awake() override { Destroy(&sceneObject()); }
};

TEST(Lifecycle, ObjectRemovingItselfInAwakeIsFreedAfterTheWalk) {
  test::Harness h;
  Ref<SceneObject> a, b;
  h.Build([&](Scene& s) {
    a = s.CreateObject("a");
    a->AddComponent<SelfRemover>();
    a->AddComponent<Tracer>();  // still woken: the walk finishes before the object goes
    b = s.CreateObject("b");
  });
  EXPECT_FALSE(a);
  EXPECT_TRUE(b);
  // Outside Build, Awake runs inside AddComponent, so the object is already gone when that call
  // returns, with no frame needed.
  Ref<SceneObject> c = h.Create("c");
  c->AddComponent<SelfRemover>();
  EXPECT_FALSE(c);
}

}  // namespace
}  // namespace deepcast
