/*
 * Drives an Animator by triggers, parameters and engine frames, and checks the state it lands in.
 * SetTrigger records a trigger, a tick uses it to take a transition, and a timed state then runs
 * out, raises onStateEnd and moves on to its follower. The fixture's engine supplies the frames
 * and owns the scene that holds the animator.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace deepcast {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    Log::SetConsole(false);
    rod = engine.activeScene().CreateObject("rod")->AddComponent<Animator>();
  }
  ~AnimatorTest() override { Log::SetConsole(true); }

  Engine engine;
  Animator* rod = nullptr;
};

TEST_F(AnimatorTest, TriggersAreRecordedInOrder) {
  rod->SetTrigger("StartFishing");
  rod->SetTrigger("Reload");
  rod->SetTrigger("StartFishing");
  EXPECT_EQ(rod->firedTriggers(), (std::vector<std::string>{"StartFishing", "Reload", "StartFishing"}));
  EXPECT_TRUE(rod->IsTriggerSet("Reload"));
  // Resetting clears the pending flag only. The list of fired triggers is a separate log that
  // keeps duplicates and order.
  rod->ResetTrigger("Reload");
  EXPECT_FALSE(rod->IsTriggerSet("Reload"));
  EXPECT_EQ(rod->firedTriggers().size(), 3u) << "resetting does not rewrite the history";

  rod->SetBool("bent", true);
  rod->SetFloat("speed", 2.5f);
  EXPECT_TRUE(rod->GetBool("bent"));
  EXPECT_FALSE(rod->GetBool("never"));
  EXPECT_EQ(rod->GetFloat("speed"), 2.5f);
}

TEST_F(AnimatorTest, TriggerSwitchesStateAndTheEndIsRaisedOnce) {
  // The first state added is current without a call to Play. Its length of 0 means it never runs
  // out, as the 60 idle frames below show.
  rod->AddState("Idle", 0);
  rod->AddState("Cast", 0.5f, "Idle");
  rod->AddTransition("Idle", "StartFishing", "Cast");
  std::vector<std::string> ended;
  rod->onStateEnd.AddListener([&](const std::string& s) { ended.push_back(s); });
  EXPECT_EQ(rod->currentState(), "Idle");

  rod->SetTrigger("StartFishing");
  engine.Tick(kFrame);
  EXPECT_EQ(rod->currentState(), "Cast");
  EXPECT_FALSE(rod->IsTriggerSet("StartFishing")) << "the switch uses the trigger up";
  // Cast lasts 0.5 s, which is 30 frames. One tick and these 28 make 29, so it is still running;
  // two more make 31 and take it past its end.
  engine.RunFrames(28);
  EXPECT_TRUE(ended.empty());
  engine.RunFrames(2);
  EXPECT_EQ(ended, std::vector<std::string>{"Cast"});
  EXPECT_EQ(rod->currentState(), "Idle");
  engine.RunFrames(60);
  EXPECT_EQ(ended.size(), 1u);

  // A disabled animator holds still.
  rod->Play("Cast");
  // Sixty frames would be twice the length of Cast, yet neither the state nor its time moves.
  rod->SetEnabled(false);
  engine.RunFrames(60);
  EXPECT_EQ(rod->currentState(), "Cast");
  EXPECT_EQ(rod->stateTime(), 0);
}

}  // namespace
}  // namespace deepcast
