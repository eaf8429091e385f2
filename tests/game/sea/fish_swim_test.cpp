/*
 * Checks how a fish picks a point inside its map row, turns and swims towards it, and senses the
 * hook. Waking a fish makes it draw a target at once, so the swim tests place the row and seed the
 * generator first, then read the target, facing or velocity that results. A row whose two corners
 * coincide leaves nothing to chance and fixes the run exactly. The sensing tests start the fish's
 * routines by hand and step game time past their waits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/sea/SeaScene.h"

namespace deepcast::test {
namespace {

// A fish in a scene of its own row, asleep until the test wakes it.
struct SwimCase {
  SeaScene sea;
  Fish* fish = nullptr;

  SwimCase(const Vector3& at, const Vector3& lo, const Vector3& hi) {
    // The row must be in place before the fish is added, because the fish is built awake and put
    // to sleep afterwards. Wake therefore enables it a second time, and that draw is the one the
    // tests read.
    sea.rows->mapDataList[5] = {1, lo, hi};
    fish = sea.AddFish({.at = at, .row = 5});
    fish->sceneObject().SetActive(false);
  }
  void Wake() { fish->sceneObject().SetActive(true); }
};

TEST(FishSwim, DrawsTargetXThenYInsideItsRow) {
  SwimCase c({0, -5, 0}, {3, -20, 5}, {9, -11, 5});
  Random::InitState(17);
  // These two draws replay what the fish will take from the same seed, so swapping x and y in the
  // fish would fail here. The row's z of 5 is ignored: the target stays at z 0.
  const float x = Random::Range(3.0f, 9.0f);
  const float y = Random::Range(-20.0f, -11.0f);
  Random::InitState(17);
  c.Wake();
  ExpectVectorNear(c.fish->targetPosition, {x, y, 0}, 0);
  ExpectVectorNear(c.fish->dirToTarget, (Vector3(x, y, 0) - Vector3(0, -5, 0)).normalized());
}

TEST(FishSwim, RowWithEqualCornersPinsThatAxis) {
  SwimCase c({0, -5, 0}, {4, -20, 0}, {4, -10, 0});
  for (int seed : {1, 2, 3}) {
    Random::InitState(static_cast<uint32_t>(seed));
    c.fish->sceneObject().SetActive(false);
    c.Wake();
    EXPECT_EQ(c.fish->targetPosition.x, 4.0f);
    EXPECT_GE(c.fish->targetPosition.y, -20.0f);
    EXPECT_LE(c.fish->targetPosition.y, -10.0f);
  }
}

TEST(FishSwim, FacesTheRunItDraws) {
  struct Case {
    Vector3 target;
    Vector3 angle;
  };
  // A climb of 45 degrees appears as 45 - 360 = -315, and heading left adds a half turn of yaw
  // without changing that angle. A level run gives plain 0.
  for (const Case& k : {Case{{1, 1, 0}, {0, 0, -315}}, Case{{-1, 1, 0}, {0, -180, -315}}, Case{{1, 0, 0}, {0, 0, 0}},
                        Case{{-1, 0, 0}, {0, -180, 0}}}) {
    SwimCase c({0, 0, 0}, k.target, k.target);
    c.Wake();
    ExpectVectorNear(c.fish->targetAngle, k.angle, 1e-3f);
  }
}

// A run's yaw counts as heading right only from 81 to 99 whole degrees.
TEST(FishSwim, YawWindowDecidesTheFacing) {
  struct Case {
    float yaw;
    float facing;
  };
  // The fraction is dropped before comparing: 80.9 counts as 80 and faces left, while 99.95 counts
  // as 99 and still faces right.
  for (const Case& k :
       {Case{80.9f, -180}, Case{81.05f, 0}, Case{90, 0}, Case{99.95f, 0}, Case{100.1f, -180}, Case{270, -180}}) {
    const float rad = k.yaw * Mathf::kDeg2Rad;
    // The fish sits behind the sea's plane so that the run to its target has this yaw.
    SwimCase c({0, -5, -std::cos(rad)}, {std::sin(rad), -5, 0}, {std::sin(rad), -5, 0});
    c.Wake();
    EXPECT_EQ(c.fish->targetAngle.y, k.facing) << "yaw " << k.yaw;
  }
}

TEST(FishSwim, OvershootsItsTargetUntilTheNextDraw) {
  SwimCase c({0, -5, 0}, {0.5f, -5, 0}, {0.5f, -5, 0});
  c.fish->changePositionTime = 1;  // the next draw comes after exactly 1 s
  c.Wake();
  // The direction is fixed at the draw, so at 1 unit per second the fish is near x = 0.9, well
  // past its target at 0.5.
  c.sea.h.Seconds(0.9f);
  EXPECT_GT(c.fish->transform().position().x, 0.8f);
  ExpectVectorNear(c.fish->GetComponent<Rigidbody>()->velocity(), {1, 0, 0});
  c.sea.h.Seconds(0.4f);  // redrawn: it turns back towards the point
  EXPECT_LT(c.fish->GetComponent<Rigidbody>()->velocity().x, 0.0f);
}

TEST(FishSwim, TurnsTowardsItsFacingAtItsRotationSpeed) {
  SwimCase c({0, -5, 0}, {1, -4, 0}, {1, -4, 0});
  c.fish->rotationSpeed = 2;
  c.Wake();
  const Quaternion start = c.fish->transform().rotation();
  c.sea.Frame();
  // One frame covers 2 * 0.005 = 0.01 of the way to the facing.
  const Quaternion expected = Quaternion::Lerp(start, Quaternion::Euler(0, 0, -315), 2 * 0.005f);
  EXPECT_TRUE(Quaternion::Approximately(c.fish->transform().rotation(), expected, 1e-4f));
}

TEST(FishSwim, ListedInTheSeaWhileEnabled) {
  SeaScene sea;
  Fish* a = sea.AddFish({.at = {0, -5, 0}});
  Fish* b = sea.AddFish({.at = {1, -5, 0}});
  Fish* c = sea.AddFish({.at = {2, -5, 0}});
  auto listed = [&] {
    std::vector<Fish*> out;
    for (const auto& f : sea.pools->generatedFishList) out.push_back(f.get());
    return out;
  };
  EXPECT_EQ(listed(), (std::vector<Fish*>{a, b, c}));
  b->sceneObject().SetActive(false);
  EXPECT_EQ(listed(), (std::vector<Fish*>{a, c}));
  b->sceneObject().SetActive(true);
  // A fish enabled again joins at the end and does not regain its old place.
  EXPECT_EQ(listed(), (std::vector<Fish*>{a, c, b}));
}

// Hook sensing is kept on the fish although nothing in the game starts it.
TEST(FishSenses, FindTargetSeesTheHookUntilTheBaitIsBitten) {
  SeaScene sea;
  Fish* fish = sea.AddFish({.at = {0, -10, 0}});
  // A kinematic body keeps the hook from falling away during the waits.
  sea.hookBody->SetIsKinematic(true);  // the hook waits beside the fish
  sea.PlaceHook({1, -10, 0});
  fish->StartRoutine(fish->FindTarget());
  sea.h.Seconds(0.65f);
  EXPECT_EQ(fish->target.get(), &sea.hook->transform());
  EXPECT_FALSE(fish->targetSearching);
  fish->BiteBait();
  EXPECT_TRUE(sea.logic->biteBate);
  sea.h.Seconds(0.65f);
  EXPECT_EQ(fish->target.get(), nullptr);
  EXPECT_TRUE(fish->targetSearching);
}

TEST(FishSenses, ChangeDirDrawsWholeTurningRatesWhileSearching) {
  SeaScene sea;
  Fish* fish = sea.AddFish({.at = {0, -10, 0}});
  fish->StartRoutine(fish->ChangeDir());
  sea.h.Seconds(4.1f);
  const float rate = fish->rotationSpeed;
  EXPECT_EQ(rate, std::floor(rate));
  EXPECT_GE(rate, -100.0f);
  // The top is 99 because the whole-number draw leaves out 100.
  EXPECT_LE(rate, 99.0f);
  fish->targetSearching = false;
  sea.h.Seconds(4.1f);  // the draw under way lands, then the routine ends
  const float last = fish->rotationSpeed;
  sea.h.Seconds(8.0f);
  EXPECT_EQ(fish->rotationSpeed, last);
}

TEST(FishSwim, MissingRowIsLoggedAndTheFishKeepsStill) {
  SeaScene sea;
  // The capture has to exist before the fish is built, since the failed lookup happens as it
  // wakes. The scene's rows run from 0 to 13, so 40 finds none.
  LogCapture log;
  Fish* fish = sea.AddFish({.at = {0, -5, 0}, .row = 40});
  sea.h.Frames(3);
  EXPECT_TRUE(log.Contains("has no swim row 40"));
  ExpectVectorNear(fish->GetComponent<Rigidbody>()->velocity(), {});
}

}  // namespace
}  // namespace deepcast::test
