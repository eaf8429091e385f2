/*
 * Checks the scene layer and two global services against a live harness: copying object trees,
 * parenting, switching scenes, seeded random numbers and the log switch. Object tests build a
 * small hierarchy, perform one operation and then read both the result and the source, since a
 * copy must not disturb its template. The random and log tests work on state shared by the whole
 * process, so they seed it or put it back themselves.
 */
#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

// Carries one reference meant to point into the copied tree, one meant to point out of it, and a
// list that mixes both, so remapping is checked for single fields and for containers.
struct Holder : Component {
  Ref<Transform> inside;
  Ref<Transform> outside;
  std::vector<Ref<SceneObject>> list;
  int value = 0;
  bool awoke = false;
  void Awake() override { awoke = true; }
};

TEST(Instantiate, CopiesTreeAndRemapsRefsInsideKeepsOutside) {
  test::Harness h;
  SceneObject* world = h.Create("world");
  SceneObject* tpl = h.Create("fish");
  SceneObject* mouth = h.Create("mouth", &tpl->transform());
  mouth->transform().SetLocalPosition({0.5f, 0, 0});
  auto* holder = tpl->AddComponent<Holder>();
  holder->inside = &mouth->transform();
  holder->outside = &world->transform();
  holder->list = {Ref<SceneObject>(mouth), Ref<SceneObject>(world)};
  holder->value = 7;
  // The copy is given its own position, so this one must not show up in it: the mouth ends at 5 +
  // 0.5 = 5.5, not at 1.5.
  tpl->transform().SetPosition({1, 2, 0});

  SceneObject* copy = Instantiate(*tpl, Vector3{5, 0, 0}, Quaternion::identity());
  auto* c = copy->GetComponent<Holder>();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(c, holder);
  EXPECT_TRUE(c->awoke);
  EXPECT_EQ(c->value, 7);
  ASSERT_EQ(copy->transform().childCount(), 1);
  Transform* copiedMouth = copy->transform().GetChild(0);
  EXPECT_EQ(c->inside.get(), copiedMouth);
  EXPECT_EQ(c->outside.get(), &world->transform());
  EXPECT_EQ(c->list[0].get(), &copiedMouth->sceneObject());
  EXPECT_EQ(c->list[1].get(), world);
  EXPECT_FLOAT_EQ(copiedMouth->position().x, 5.5f);
  // Remapping works on the copy's fields; the template must still point at its own child.
  EXPECT_EQ(holder->inside.get(), &mouth->transform());
}

TEST(Instantiate, InactiveTemplateStaysAsleep) {
  test::Harness h;
  SceneObject* tpl = h.Create("tpl");
  // Deactivated before the component is added, so Awake has not run on the template when it is
  // copied.
  tpl->SetActive(false);
  tpl->AddComponent<Holder>();
  SceneObject* copy = Instantiate(*tpl);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_FALSE(copy->GetComponent<Holder>()->awoke);
  copy->SetActive(true);
  EXPECT_TRUE(copy->GetComponent<Holder>()->awoke);
}

TEST(Transform, SetParentKeepsOrNotTheWorldPose) {
  test::Harness h;
  SceneObject* p = h.Create("p");
  p->transform().SetPosition({10, 0, 0});
  p->transform().SetRotation(Quaternion::Euler(0, 0, 90));
  SceneObject* a = h.Create("a");
  a->transform().SetPosition({1, 0, 0});
  // With true the world position stays at (1, 0, 0) and the local pose is worked out anew under
  // the turned parent.
  a->transform().SetParent(&p->transform(), true);
  EXPECT_NEAR(a->transform().position().x, 1, 1e-5);
  EXPECT_NEAR(a->transform().position().y, 0, 1e-5);
  SceneObject* b = h.Create("b");
  b->transform().SetPosition({1, 0, 0});
  // With false the local (1, 0, 0) is kept and read in the parent's space: turned to (0, 1, 0),
  // then moved to (10, 1, 0).
  b->transform().SetParent(&p->transform(), false);
  EXPECT_NEAR(b->transform().position().x, 10, 1e-5);  // +x turned to +y by the parent
  EXPECT_NEAR(b->transform().position().y, 1, 1e-5);
  Vector3 w = p->transform().TransformPoint({2, 0, 0});
  Vector3 back = p->transform().InverseTransformPoint(w);
  EXPECT_NEAR(back.x, 2, 1e-5);
  EXPECT_EQ(p->transform().GetChild(0), &a->transform());
  // Children are listed in the order they were attached, so a came first until this call.
  b->transform().SetAsFirstSibling();
  EXPECT_EQ(p->transform().GetChild(0), &b->transform());
}

TEST(SceneManager, BackgroundLoadWaitsForActivationAndKeepsSurvivors) {
  test::Harness h;
  auto& sm = h.engine().sceneManager();
  sm.AddScene("splash", [](Scene& s) { s.CreateObject("logo"); });
  sm.AddScene("game", [](Scene& s) { s.CreateObject("rod"); });
  EXPECT_EQ(sm.sceneCountInBuildSettings(), 2);
  // Scenes are numbered in the order they were added: splash is 0, game is 1.
  sm.LoadScene(0);
  Ref<SceneObject> keeper = h.Create("services");
  DontDestroyOnLoad(keeper.get());
  auto op = sm.LoadSceneAsync(1);
  ASSERT_TRUE(op);
  op->allowSceneActivation = false;
  h.Frames(10);
  // Progress holds at 0.9 while activation is forbidden, and the old scene stays in place however
  // many frames pass.
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_NE(h.engine().FindObject("logo"), nullptr);
  op->allowSceneActivation = true;
  // The switch happens inside a frame, so one must run after activation is allowed.
  h.Frames(1);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(h.engine().FindObject("logo"), nullptr);
  EXPECT_NE(h.engine().FindObject("rod"), nullptr);
  EXPECT_TRUE(keeper);
  EXPECT_EQ(h.engine().activeScene().buildIndex(), 1);
}

TEST(SceneManager, RefusesIndexOutsideTheBuildList) {
  test::Harness h;
  LogCapture log;
  EXPECT_EQ(h.engine().sceneManager().LoadSceneAsync(3), nullptr);
  EXPECT_FALSE(h.engine().sceneManager().LoadScene(-1));
  // The two refusals together leave exactly two log entries; the capture is made after the
  // harness.
  EXPECT_EQ(log.entries().size(), 2u);
}

TEST(Random, SeedReplaysAndRangesKeepTheirBounds) {
  Random::InitState(42);
  int a = Random::Range(0, 1000);
  Random::InitState(42);
  EXPECT_EQ(Random::Range(0, 1000), a);
  for (int i = 0; i < 2000; ++i) {
    int r = Random::Range(0, 3);
    // The integer range leaves out its upper end, while the float range below may return either
    // end.
    EXPECT_TRUE(r >= 0 && r < 3);
    float f = Random::Range(1.f, 2.f);
    EXPECT_TRUE(f >= 1.f && f <= 2.f);
    EXPECT_LE(Random::insideUnitSphere().magnitude(), 1.f + 1e-6f);
  }
  // Equal ends leave no integer under that rule, yet the call must return the lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
}

TEST(Log, SwitchTurnsEverythingOff) {
  LogCapture log;
  Log::SetConsole(false);
  Log::Info("one");
  Log::SetEnabled(false);
  Log::Info("two");
  // The switches are global, so they are turned back on before the check; otherwise later tests
  // that read the log would find nothing.
  Log::SetEnabled(true);
  Log::SetConsole(true);
  EXPECT_EQ(log.Lines(), std::vector<std::string>{"one"});
}

}  // namespace
}  // namespace deepcast
