/*
 * Runs tweens on transforms, materials and plain floats through whole engine frames and compares
 * the values with ones worked out by hand. A tween is started by a static Tween call, shaped by
 * chained setters on the handle, then advanced by the engine until it completes, is killed or
 * loses its target. The running tweens and the default ease are shared static state, so the
 * fixture puts the ease back after each test.
 */
#include <gtest/gtest.h>

#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace deepcast {
namespace {

// At this step a one second tween takes 60 frames, and the frame counts below follow from that.
constexpr float kFrame = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() {
    Log::SetConsole(false);
    fish = &engine.activeScene().CreateObject("fish")->transform();
  }
  ~TweenTest() override {
    // One test changes the default ease, and a leftover value would alter the curves of later
    // tests.
    Tween::defaultEase = Ease::OutQuad;
    Log::SetConsole(true);
  }
  void Frames(int n) { engine.RunFrames(n, kFrame); }

  Engine engine;
  Transform* fish = nullptr;
};

TEST_F(TweenTest, LinearMoveReachesItsEndExactlyAtDurationAndCompletesOnce) {
  fish->SetPosition({0, 3, 0});
  int completions = 0;
  auto h = Tween::MoveX(*fish, 6, 1).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  Frames(59);
  EXPECT_LT(fish->position().x, 6);
  // After 59 of 60 frames the value is 6 * 59 / 60 = 5.9.
  EXPECT_NEAR(fish->position().x, 6 * 59 / 60.0f, 1e-3f);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(h.isActive());
  Frames(1);
  // The last frame must write the end value itself, not a sum of steps, so the comparison is
  // exact.
  EXPECT_EQ(fish->position().x, 6);
  EXPECT_EQ(fish->position().y, 3) << "one axis only";
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(h.isActive());
  Frames(30);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, DefaultEaseIsOutQuadUnlessChanged) {
  struct Case {
    bool linear;
    float halfway;
  };
  // OutQuad gives 1 - (1 - t)^2. Halfway that is 0.75, or 7.5 of 10, where linear gives 5. Both
  // end on exactly 10.
  for (Case c : {Case{false, 7.5f}, Case{true, 5.0f}}) {
    fish->SetPosition({0, 0, 0});
    auto h = Tween::MoveY(*fish, 10, 1);
    if (c.linear) h.SetEase(Ease::Linear);
    Frames(30);
    EXPECT_NEAR(fish->position().y, c.halfway, 1e-3f) << (c.linear ? "linear" : "default");
    Frames(30);
    EXPECT_EQ(fish->position().y, 10);
  }
  Tween::defaultEase = Ease::Linear;
  fish->SetPosition({0, 0, 0});
  Tween::MoveZ(*fish, 10, 1);
  Frames(30);
  EXPECT_NEAR(fish->position().z, 5, 1e-3f);
}

TEST_F(TweenTest, YoyoForeverGoesBackAndForth) {
  fish->SetLocalPosition({-2, 0, 0});
  auto h = Tween::LocalMoveX(*fish, 2, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  bool completed = false;
  h.OnComplete([&] { completed = true; });
  // One leg lasts 0.5 s, or 30 frames. Each pass checks the middle of a leg, where x is 0, and
  // then its end: 2 after even legs and -2 after odd ones.
  for (int cycle = 0; cycle < 20; ++cycle) {
    Frames(15);
    EXPECT_NEAR(fish->localPosition().x, 0, 1e-3f);
    Frames(15);
    EXPECT_NEAR(fish->localPosition().x, cycle % 2 == 0 ? 2 : -2, 1e-3f) << "cycle " << cycle;
  }
  EXPECT_TRUE(h.isActive());
  // Each one-way leg counts as a loop, so there and back is two. An endless tween doesn't report
  // completion.
  EXPECT_EQ(h.completedLoops(), 20);
  EXPECT_FALSE(completed);
}

TEST_F(TweenTest, FiniteLoopsEndWhereTheirLoopTypeSays) {
  struct Case {
    LoopType type;
    int loops;
    float end;
  };
  // Restart repeats 0 to 1 and ends on 1. Yoyo ends on 0 after an even number of legs and on 1
  // after an odd number. Incremental starts each loop where the last one ended, so three loops
  // reach 3.
  for (Case c : {Case{LoopType::Restart, 3, 1}, Case{LoopType::Yoyo, 2, 0}, Case{LoopType::Yoyo, 3, 1},
                 Case{LoopType::Incremental, 3, 3}}) {
    fish->SetPosition({0, 0, 0});
    int completions = 0;
    Tween::MoveX(*fish, 1, 0.25f).SetLoops(c.loops, c.type).OnComplete([&] { ++completions; });
    // A loop of 0.25 s is 15 frames. The five spare frames show that the value stays put and that
    // completion isn't reported twice.
    Frames(15 * c.loops + 5);
    EXPECT_EQ(fish->position().x, c.end) << static_cast<int>(c.type) << " x" << c.loops;
    EXPECT_EQ(completions, 1);
  }
}

TEST_F(TweenTest, BlendableColoursAddWhereOverwritingOnesFight) {
  auto outline = Material::Create("outline");
  outline->SetColor("_Outline_Color", {0.2f, 0.2f, 0.2f, 1});
  // Each blendable tween adds its own share of the change. The first adds 0.8 to red and the
  // second adds 0.8 to blue, so halfway both stand at 0.2 + 0.4 = 0.6. Alpha loses 1 through the
  // second tween alone and is at 0.5.
  Tween::BlendableColor(outline, "_Outline_Color", {1, 0.2f, 0.2f, 1}, 1).SetEase(Ease::Linear);
  Tween::BlendableColor(outline, "_Outline_Color", {0.2f, 0.2f, 1, 0}, 1).SetEase(Ease::Linear);
  Frames(30);
  Color c = outline->GetColor("_Outline_Color");
  EXPECT_NEAR(c.r, 0.6f, 1e-3f);
  EXPECT_NEAR(c.b, 0.6f, 1e-3f);
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
  Frames(30);
  c = outline->GetColor("_Outline_Color");
  EXPECT_NEAR(c.r, 1, 1e-4f);
  EXPECT_NEAR(c.g, 0.2f, 1e-4f);
  EXPECT_NEAR(c.b, 1, 1e-4f);
  EXPECT_NEAR(c.a, 0, 1e-4f);

  auto tint = Material::Create("tint", Color::black());
  Tween::Color(tint, Material::kMainColor, Color::red(), 1).SetEase(Ease::Linear);
  Tween::Color(tint, Material::kMainColor, Color::blue(), 1).SetEase(Ease::Linear);
  Frames(60);
  EXPECT_EQ(tint->color(), Color::blue()) << "the later tween writes last";
}

TEST_F(TweenTest, BlendablePulseReturnsToItsStartOnEachYoyo) {
  auto outline = Material::Create("outline");
  const Color start{0.1f, 0.1f, 0.1f, 1};
  outline->SetColor("_Outline_Color", start);
  Tween::BlendableColor(outline, "_Outline_Color", {1, 0.69803923f, 0.023529412f, 0}, 1)
      .SetEase(Ease::Linear)
      .SetLoops(-1, LoopType::Yoyo);
  // Sixty frames go out and sixty come back. What was added on the way out has to be taken off
  // again, or the colour would drift with each pulse.
  Frames(120);
  const Color c = outline->GetColor("_Outline_Color");
  EXPECT_NEAR(c.r, start.r, 1e-3f);
  EXPECT_NEAR(c.a, start.a, 1e-3f);
}

TEST_F(TweenTest, TweenDiesWithItsTarget) {
  bool completed = false;
  auto h = Tween::MoveX(*fish, 5, 1).OnComplete([&] { completed = true; });
  Frames(10);
  Destroy(fish->sceneObject());
  // The tween goes without completing, so OnComplete must not run for an object that no longer
  // exists.
  Frames(2);
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(Tween::ActiveCount(), 0);
  EXPECT_FALSE(completed);

  // Linked to an object, a tween on anything dies with that object.
  SceneObject* label = engine.activeScene().CreateObject("label");
  float value = 0;
  // A float tween has only a setter and no target object to watch, so the link is what ends it.
  auto f = Tween::Float(0, 1, 1, [&](float v) { value = v; }).SetLink(*label);
  // The test keeps no pointer to this material. The tween doesn't keep it alive either, so it ends
  // on the next frame.
  auto m = Tween::Color(Material::Create("gone"), Material::kMainColor, Color::red(), 1);
  Frames(1);
  EXPECT_FALSE(m.isActive()) << "nobody holds the material any more";
  Destroy(label);
  Frames(2);
  EXPECT_FALSE(f.isActive());
  EXPECT_GT(value, 0);
}

TEST_F(TweenTest, DelayReadsTheStartValueWhenItEnds) {
  fish->SetPosition({0, 0, 0});
  Tween::MoveX(*fish, 2, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f).SetRelative();
  // The delay is 30 frames, so after 20 nothing has moved. The fish is then put at 10, the last 10
  // frames of delay pass and the move runs for 30, ending at 10 + 2 = 12. A start value read at
  // creation would have ended it at 2.
  Frames(20);
  EXPECT_EQ(fish->position().x, 0);
  fish->SetPosition({10, 0, 0});
  Frames(10 + 30);
  EXPECT_NEAR(fish->position().x, 12, 1e-4f);
}

TEST_F(TweenTest, KillCompletingJumpsToTheEndAndChainsTheNextLeg) {
  int legs = 0;
  float moveX = 4;
  // The callback starts the next leg with itself as the completion, and it reaches the locals by
  // reference, so the chain must be stopped before they go out of scope.
  std::function<void()> next = [&] {
    ++legs;
    moveX = -moveX;
    Tween::LocalMoveX(*fish, moveX, 1).OnComplete(next);
  };
  auto first = Tween::LocalMoveX(*fish, moveX, 1).OnComplete(next);
  Frames(5);
  // Completing by Kill writes the end value and runs the callback at once, without a frame. The
  // callback turns moveX to -4 and leaves one new tween active.
  first.Kill(true);
  EXPECT_EQ(fish->localPosition().x, 4);
  EXPECT_EQ(legs, 1);
  EXPECT_EQ(Tween::ActiveCount(), 1);
  Frames(60);
  EXPECT_EQ(legs, 2);
  EXPECT_EQ(fish->localPosition().x, -4);

  // Without the completing argument no callback runs, so the chain stops and legs stays at 2.
  Tween::KillAll();
  EXPECT_EQ(Tween::ActiveCount(), 0);
  Frames(120);
  EXPECT_EQ(legs, 2);
}

TEST_F(TweenTest, MissingPropertyGivesAnEmptyHandle) {
  LogCapture log;
  // The material has no such property. The handle is empty but still accepts chained setters, and
  // the failure is logged once.
  auto h = Tween::Color(Material::Create("plain"), "_Outline_Color", Color::red(), 1).SetLoops(-1);
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(log.entries().size(), 1u);
}

}  // namespace
}  // namespace deepcast
