/*
 * Drives the hook into fish, movers and chests and checks when a catch is taken, how the counter
 * moves and what holds the catch afterwards. Each test builds a SeaScene, adds its animals, and
 * lets SeaScene::Catch stage the contact, with reeling and a pressed finger as its inputs. The
 * results are then read from the hook, the fish and the scene's label. The later tests go on
 * stepping the scene to see whether the catch still moves with its holder.
 */
#include <gtest/gtest.h>

#include "engine/platform/Vibration.h"
#include "tests/game/sea/SeaScene.h"

namespace deepcast::test {
namespace {

Transform* ParentOf(Fish* f) { return f->transform().parent(); }

TEST(HookCatch, OnlyWhileReelingWithAFingerDown) {
  struct Case {
    bool pulling, pressed, alreadyHooked, caught;
  };
  for (const Case& k : {Case{true, true, false, true}, Case{false, true, false, false}, Case{true, false, false, false},
                        Case{true, true, true, false}}) {
    SeaScene sea;
    Fish* fish = sea.AddFish({.at = {5, -10, 0}});
    // Set by hand and not through a catch, so the count starts at 0 and the collider is still on.
    // The fourth case expects both to stay that way.
    fish->hooked = k.alreadyHooked;
    sea.Catch({fish}, k.pulling, k.pressed);
    EXPECT_EQ(sea.hook->currentHookedCount, k.caught ? 1 : 0);
    EXPECT_EQ(sea.hook->hookedFish.size(), k.caught ? 1u : 0u);
    EXPECT_EQ(fish->GetComponent<SphereCollider>()->enabled(), !k.caught);
  }
}

TEST(HookCatch, CountsUpToTheCapacityThenShowsMax) {
  struct Case {
    int upgrades;
    std::vector<std::string> labels;  // after each catch
  };
  // The hook starts with room for 2 and each upgrade here adds 1, so a row has as many labels as
  // the hook has places.
  for (const Case& k : {Case{0, {"(1 / 2)", "MAX!"}}, Case{1, {"(1 / 3)", "(2 / 3)", "MAX!"}}}) {
    SeaScene sea;
    for (int i = 0; i < k.upgrades; ++i) sea.hook->UpgradeHookMaxCount(1);
    for (const std::string& label : k.labels) {
      EXPECT_FALSE(sea.hook->fullHooked);
      sea.Catch({sea.AddFish({.at = {5, -10, 0}})});
      EXPECT_EQ(sea.hookedCount->text, label);
    }
    EXPECT_TRUE(sea.hook->fullHooked);
    // One fish more than the hook holds: it has to stay free and the count has to stay at 2 or 3.
    Fish* extra = sea.AddFish({.at = {5, -10, 0}});
    sea.Catch({extra});
    EXPECT_FALSE(extra->hooked);
    EXPECT_EQ(sea.hook->currentHookedCount, static_cast<int>(k.labels.size()));
  }
}

TEST(HookCatch, CaughtFishLosesItsCollidersAndHangsOnARandomPoint) {
  SeaScene sea;
  Fish* fish = sea.AddFish({.at = {5, -10, 0}});
  sea.PlaceHook({0, -10, 0});
  sea.Step();
  // The seed is set twice: the first draw foretells the index, the second seeding lets the catch
  // draw the same one. This holds as long as choosing the point is the catch's first draw.
  Random::InitState(99);
  const int point = Random::Range(0, 3);
  Random::InitState(99);
  sea.Catch({fish});
  EXPECT_TRUE(fish->hooked);
  EXPECT_EQ(ParentOf(fish), sea.hookPoints[static_cast<size_t>(point)]);
  for (Collider* c : fish->sceneObject().GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->enabled());
  EXPECT_TRUE(fish->GetComponent<SphereCollider>()->isTrigger());
}

TEST(HookCatch, FishWithAMouthHangsByItOnACopiedJoint) {
  SeaScene sea;
  // With one point in the list the random choice has one outcome, so the test knows where the fish
  // will hang.
  sea.hook->hookedTransforms = {sea.hookPoints[1]};
  Fish* fish = sea.AddFish({.at = {5, -10, 0}, .mouth = true});
  sea.Catch({fish});

  Transform& point = *sea.hookPoints[1];
  ExpectVectorNear(Vector3(fish->mousePoint->position().x, fish->mousePoint->position().y, 0),
                   Vector3(point.position().x, point.position().y, 0));
  CharacterJoint* joint = fish->tempJoint.get();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(&joint->sceneObject(), &point.sceneObject());
  EXPECT_EQ(joint->connectedBody.get(), fish->GetComponent<Rigidbody>());
  // Four different values, so a limit copied into the wrong slot would show.
  EXPECT_EQ(joint->lowTwistLimit.limit, -11);
  EXPECT_EQ(joint->highTwistLimit.limit, 22);
  EXPECT_EQ(joint->swing1Limit.limit, 33);
  EXPECT_EQ(joint->swing2Limit.limit, 44);
  EXPECT_TRUE(fish->GetComponent<Rigidbody>()->useGravity());
  EXPECT_FALSE(fish->GetComponent<Rigidbody>()->isKinematic());
}

TEST(HookCatch, FishWithoutAMouthRidesRigidlyWithItsPoint) {
  SeaScene sea;
  Fish* fish = sea.AddFish({.at = {5, -10, 0}});
  sea.Catch({fish});
  auto* body = fish->GetComponent<Rigidbody>();
  EXPECT_TRUE(body->isKinematic());
  EXPECT_EQ(fish->tempJoint.get(), nullptr);
  const Vector3 offset = fish->transform().localPosition();
  const Vector3 hookAt = sea.hook->transform().position();
  sea.Step(10);
  // Without this the next check would prove little, since a hook at rest keeps the offset constant
  // anyway.
  EXPECT_GT(Vector3::Distance(sea.hook->transform().position(), hookAt), 0.1f);
  ExpectVectorNear(fish->transform().localPosition(), offset, 1e-3f);
}

TEST(HookCatch, VibratesOncePerFishAlsoInOneStep) {
  SeaScene sea;
  // Room for 3, so both fish fit in the same step.
  sea.hook->UpgradeHookMaxCount(1);
  // The vibration record is static and outlives a test, so it is cleared before and after.
  Vibration::ResetForTesting();
  sea.Catch({sea.AddFish({.at = {5, -10, 0}}), sea.AddFish({.at = {6, -10, 0}})});
  EXPECT_EQ(sea.hook->currentHookedCount, 2);
  EXPECT_EQ(Vibration::calls(), 2);
  EXPECT_EQ(Vibration::lastMs(), 100);
  Vibration::ResetForTesting();
}

TEST(HookCatch, CatchingAMoverCutsItsChestLoose) {
  SeaScene sea;
  auto [chest, mover] = sea.AddChest({20, -10, 0}, 2, {5, -10, 0});
  sea.Step(2);
  ASSERT_GT(chest->rigid2->velocity().magnitude(), 0.5f);  // towed before the catch
  sea.Catch({mover});
  EXPECT_TRUE(mover->hooked);
  EXPECT_EQ(chest->chestMover.get(), nullptr);
  EXPECT_FALSE(chest->line->enabled());
  sea.Step(5);
  ExpectVectorNear(chest->rigid2->velocity(), {});
}

TEST(HookCatch, CatchingAChestHidesItsRopeButKeepsItTied) {
  SeaScene sea;
  auto [chest, mover] = sea.AddChest({5, -10, 0}, 1, {6, -10, 0});
  sea.Catch({chest});
  EXPECT_TRUE(chest->hooked);
  // Unlike a caught mover, a caught chest keeps its link; just the drawn line goes.
  EXPECT_EQ(chest->chestMover.get(), mover);
  EXPECT_FALSE(chest->line->enabled());
}

}  // namespace
}  // namespace deepcast::test
