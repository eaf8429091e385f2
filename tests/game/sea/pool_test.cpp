/*
 * Checks how caught fish and chests return to the sea through the pools, and how a chest is towed
 * by its mover. Handing a creature to the pools queues it and draws one again straight away, so
 * most tests look at the object right after that single call. A draw prefers a waiting object and
 * copies a template only when the queue is empty. Chests add a second object: the mover that leads
 * them, linked both ways and joined by a rope, which has to be pooled, replaced or cut loose along
 * with them.
 */
#include <gtest/gtest.h>

#include "tests/game/sea/SeaScene.h"

namespace deepcast::test {
namespace {

// A draw may pick either of the two spawn points at a depth, so both are accepted and the tests
// don't depend on the choice.
bool AtOneOf(const Vector3& p, float depth) {
  return Vector3::Distance(p, SeaScene::SpawnPoint(depth, 0)) < 1e-3f ||
         Vector3::Distance(p, SeaScene::SpawnPoint(depth, 1)) < 1e-3f;
}

TEST(FishPool, SoldFishComesBackAtASpawnPointOfItsTier) {
  SeaScene sea;
  Fish* fish = sea.AddFish({.at = {5, -10, 0}, .tier = 3});
  auto* body = fish->GetComponent<Rigidbody>();
  fish->hooked = true;
  body->SetIsKinematic(true);
  const Quaternion turned = Quaternion::Euler(0, 0, 30);
  fish->transform().SetRotation(turned);

  sea.pools->EnequeueFish(fish);
  EXPECT_TRUE(fish->sceneObject().activeSelf());
  // The queue is empty and the fish active because the same call that queued it also drew it out
  // again.
  EXPECT_TRUE(sea.pools->threeTierFishList.fishQueue.empty());
  EXPECT_TRUE(AtOneOf(fish->transform().position(), -30)) << fish->transform().position();
  EXPECT_EQ(fish->transform().parent(), sea.pools->poolParent.get());
  EXPECT_FALSE(fish->hooked);
  EXPECT_FALSE(body->isKinematic());
  // The draw clears the hook state but keeps the rotation, so the 30 degree turn survives. A fresh
  // copy of a template starts unrotated instead, as the next test shows.
  EXPECT_TRUE(Quaternion::Approximately(fish->transform().rotation(), turned, 1e-5f));
  // A new run begins at once, from the spawn point.
  const Vector3 expected = (fish->targetPosition - fish->transform().position()).normalized();
  ExpectVectorNear(fish->dirToTarget, expected);
  EXPECT_GT(Vector3::Distance(fish->targetPosition, {5, -10, 0}), 0.0f);
}

TEST(FishPool, TemplatesAreUsedOnlyOnAnEmptyQueue) {
  SeaScene sea;
  Fish* model = sea.AddFish({.at = {0, -5, 0}, .tier = 4, .inactive = true, .name = "Template"});
  sea.pools->fourTierFishList.fishList.emplace_back(&model->sceneObject());

  // Nothing waits in the queue, so this draw has to copy the template. The template itself stays
  // inactive, which is why the active count is 1.
  sea.pools->DequeueFish(4, sea.pools->poolParent.get());
  ASSERT_EQ(sea.CountActive("Template"), 1);
  SceneObject* copy = sea.pools->poolParent->GetChild(0) ? &sea.pools->poolParent->GetChild(0)->sceneObject() : nullptr;
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(AtOneOf(copy->transform().position(), -40));
  EXPECT_TRUE(Quaternion::Approximately(copy->transform().rotation(), Quaternion::identity()));

  // Queueing switches the fish off. The next draw must wake this same object, so the number of
  // active copies stays at 1.
  Fish* queued = sea.AddFish({.at = {5, -10, 0}, .tier = 4});
  sea.pools->fourTierFishList.EnqueueFish(&queued->sceneObject());
  EXPECT_FALSE(queued->sceneObject().activeSelf());
  sea.pools->DequeueFish(4, sea.pools->poolParent.get());
  EXPECT_EQ(sea.CountActive("Template"), 1);
  EXPECT_TRUE(queued->sceneObject().activeSelf());
}

// Tier 7 has no pool, so the fish is neither moved nor switched off.
TEST(FishPool, UnknownTierIsPaidButNotPooled) {
  SeaScene sea;
  Fish* fish = sea.AddFish({.at = {5, -10, 0}, .tier = 7});
  sea.pools->EnequeueFish(fish);
  EXPECT_TRUE(fish->sceneObject().activeSelf());
  ExpectVectorNear(fish->transform().position(), {5, -10, 0});
}

TEST(FishPool, EmptyPoolWithoutTemplatesIsLogged) {
  SeaScene sea;
  LogCapture log;
  EXPECT_EQ(sea.pools->twoTierFishList.DequeueFish(nullptr), nullptr);
  EXPECT_TRUE(log.Contains("needs a template and a spawn point"));
}

// The mover is still free, so it goes through its pool with the chest and comes back as the same
// object. Both land at the mover's depth of -70, whatever the chest's tier. The mover's row
// depends on that tier: 1 gives 13, while 2 and 3 give their own number.
TEST(ChestPool, SoldChestIsRedrawnWithItsFreeMover) {
  struct Case {
    int chestTier;
    int moverRow;
  };
  for (const Case& k : {Case{1, 13}, Case{2, 2}, Case{3, 3}}) {
    SeaScene sea;
    auto [chest, mover] = sea.AddChest({5, -10, 0}, k.chestTier, {8, -10, 0});
    // Switched off beforehand, so finding it enabled later proves that the draw turned it on.
    chest->line->SetEnabled(false);
    sea.pools->EnequeueFish(chest);

    EXPECT_TRUE(chest->sceneObject().activeSelf());
    EXPECT_TRUE(mover->sceneObject().activeSelf());
    EXPECT_EQ(chest->chestMover.get(), mover);
    EXPECT_EQ(mover->GetComponent<ChestMover>()->chest.get(), chest);
    EXPECT_TRUE(AtOneOf(mover->transform().position(), -70));
    ExpectVectorNear(chest->transform().position(), mover->transform().position());
    ExpectEulerNear(chest->transform().localEulerAngles(), {0, 180, 0});
    EXPECT_TRUE(chest->line->enabled());
    EXPECT_EQ(mover->usingMapDataNumber, k.moverRow) << k.chestTier;
    auto* rope = chest->sceneObject().GetComponentInChildren<RopeBridge>();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->StartPoint.get(), &chest->transform());
    EXPECT_EQ(rope->EndPoint.get(), &mover->transform());
  }
}

TEST(ChestPool, RopeLineComesBackTwoSecondsAfterTheDraw) {
  SeaScene sea;
  auto [chest, mover] = sea.AddChest({5, -10, 0}, 2, {8, -10, 0});
  sea.pools->EnequeueFish(chest);
  // The draw has already enabled the line, so it is switched off again here to expose the second,
  // delayed enabling between 1.9 and 2.1 seconds.
  chest->line->SetEnabled(false);
  sea.h.Seconds(1.9f);
  EXPECT_FALSE(chest->line->enabled());
  sea.h.Seconds(0.2f);
  EXPECT_TRUE(chest->line->enabled());
}

TEST(ChestPool, ChestWhoseMoverWasCaughtGetsAnotherMover) {
  for (bool spareQueued : {true, false}) {
    SeaScene sea;
    auto [chest, mover] = sea.AddChest({5, -10, 0}, 2, {8, -10, 0});
    sea.hook->UpgradeHookMaxCount(1);
    // The mover is caught before its chest, so by the time the chest is pooled its old mover is on
    // the hook and can't lead it.
    sea.Catch({mover});
    sea.Catch({chest});
    ASSERT_EQ(sea.hook->currentHookedCount, 2);

    Fish* spare = sea.AddFish({.at = {9, -10, 0}, .tier = 0, .inactive = !spareQueued, .name = "Mover"});
    // The replacement needs this component for its link back to the chest; a copied template
    // brings its own along.
    spare->sceneObject().AddComponent<ChestMover>();
    if (spareQueued) {
      sea.pools->chestMover.EnqueueFish(&spare->sceneObject());
    } else {
      sea.pools->chestMover.fishList.emplace_back(&spare->sceneObject());
    }

    sea.pools->EnequeueFish(chest);
    EXPECT_TRUE(mover->hooked);  // still on the hook, not pooled with the chest
    EXPECT_TRUE(mover->sceneObject().activeSelf());
    Fish* lead = chest->chestMover.get();
    ASSERT_NE(lead, nullptr);
    EXPECT_NE(lead, mover);
    EXPECT_EQ(lead == spare, spareQueued);  // a template is copied only when none waits
    EXPECT_EQ(lead->GetComponent<ChestMover>()->chest.get(), chest);
    EXPECT_EQ(lead->usingMapDataNumber, 2);
  }
}

TEST(ChestTow, TowedOnlyBeyondTheLeash) {
  struct Case {
    float distance;
    Vector3 velocity;
  };
  // The leash is 5 long. At 5.1 the chest moves at speed 1 along +x towards its mover, and at 4.9
  // it stands still. The upward velocity set beforehand must vanish in both cases, which shows
  // that towing replaces the velocity instead of adding to it.
  for (const Case& k : {Case{5.1f, {1, 0, 0}}, Case{4.9f, {0, 0, 0}}}) {
    SeaScene sea;
    auto [chest, mover] = sea.AddChest({5, -10, 0}, 1, {5 + k.distance, -10, 0});
    chest->rigid2->SetVelocity({0, 3, 0});
    sea.Step(2);
    ExpectVectorNear(chest->rigid2->velocity(), k.velocity, 1e-4f);
    EXPECT_NEAR(chest->distToMover, k.distance, 0.05f);
    EXPECT_FALSE(chest->hooked);
  }
}

TEST(ChestTow, StopsWhenCutLoose) {
  SeaScene sea;
  auto [chest, mover] = sea.AddChest({5, -10, 0}, 1, {15, -10, 0});
  // At a distance of 10 these steps get the chest moving, so the zero velocity at the end means it
  // was stopped, not that it never started.
  sea.Step(2);
  mover->Hooked(sea.hookPoints[0]);
  EXPECT_EQ(chest->chestMover.get(), nullptr);
  EXPECT_FALSE(chest->line->enabled());
  sea.Step(3);
  ExpectVectorNear(chest->rigid2->velocity(), {});
}

}  // namespace
}  // namespace deepcast::test
