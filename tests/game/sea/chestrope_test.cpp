#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Time.h"
#include "engine/math/ChainPasses.h"
#include "engine/render/LineRenderer.h"
#include "game/sea/FishPool.h"
#include "game/sea/RopeBridge.h"
#include "tests/support/Harness.h"
#include "tests/support/PlainChain.h"

namespace deepcast::test {
namespace {

// A rope on its own object with a line, tied between two ends placed as asked.
struct RopeScene {
  Harness h;
  Transform *chest = nullptr, *mover = nullptr;
  RopeBridge* rope = nullptr;
  LineRenderer* line = nullptr;

  RopeScene(const Vector3& chestAt, const Vector3& moverAt, int points = 35) {
    h.Build([&](Scene& s) {
      chest = &s.CreateObject("Chest")->transform();
      chest->SetPosition(chestAt);
      mover = &s.CreateObject("Mover")->transform();
      mover->SetPosition(moverAt);
      SceneObject* o = s.CreateObject("Rope", chest);
      line = o->AddComponent<LineRenderer>();
      rope = o->AddComponent<RopeBridge>();
      rope->segmentLength = points;
      rope->StartPoint = chest;
      rope->EndPoint = mover;
    });
  }
};

// The plain reading of the passes, on this test's records.
void PlainPass(std::vector<RopeSegment>& rope, float rest, const Vector2& start, const Vector2& end) {
  test::PlainChainPass(
      rope, [](auto& point) -> Vector2& { return point.posNow; }, rest, start, end);
}

// One physics step read plainly: every point but the first moves on by its last step's motion and
// falls by one unit per second over the step, then fifty passes.
void PlainStep(std::vector<RopeSegment>& rope, float rest, const Vector2& start, const Vector2& end, float dt) {
  for (size_t i = 1; i < rope.size(); ++i) {
    const Vector2 velocity = rope[i].posNow - rope[i].posOld;
    rope[i].posOld = rope[i].posNow;
    rope[i].posNow = rope[i].posNow + velocity + Vector2(0.0f, -1.0f) * dt;
  }
  for (int p = 0; p < RopeBridge::kConstraintPasses; ++p) PlainPass(rope, rest, start, end);
}

std::vector<uint32_t> Bits(const std::vector<RopeSegment>& rope) {
  std::vector<uint32_t> b;
  for (const RopeSegment& s : rope) {
    for (float f : {s.posNow.x, s.posNow.y, s.posOld.x, s.posOld.y}) b.push_back(std::bit_cast<uint32_t>(f));
  }
  return b;
}

constexpr ChainLanes kAllLanes[] = {ChainLanes::Plain, ChainLanes::Four, ChainLanes::Eight};

ChainPoints Points(std::vector<RopeSegment>& rope) { return {&rope.front().posNow, sizeof(RopeSegment)}; }

TEST(ChestRope, StartsAsAChainHangingFromTheStartPoint) {
  RopeScene r({2, -3, 4}, {9, -3, 0});
  EXPECT_EQ(r.rope->lineRenderer.get(), r.line);
  ASSERT_EQ(r.rope->ropeSegments.size(), 35u);
  for (size_t i = 0; i < 35; ++i) {
    const Vector2 expected(2, -3 - 0.25f * static_cast<float>(i));
    EXPECT_NEAR(r.rope->ropeSegments[i].posNow.y, expected.y, 1e-4f);
    EXPECT_EQ(r.rope->ropeSegments[i].posNow.x, 2.0f);
    EXPECT_EQ(r.rope->ropeSegments[i].posOld, r.rope->ropeSegments[i].posNow);
  }
}

TEST(ChestRope, RestSpacingAndSlackFollowTheDistanceBetweenTheEnds) {
  struct Case {
    float apart;
    float firstSpacing, firstFactor, secondSpacing, secondFactor;
  };
  const Case cases[] = {
      {7, 0.16f, 0.816f, 7 / 35.0f * 0.816f, 0.8f + 0.1f * (7 / 35.0f * 0.816f)},
      {100, 100 / 35.0f * 0.8f, 1.0f, 100 / 35.0f, 1.0f},  // the long rope's rest length is the distance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.apart);
    RopeScene r({0, -5, 0}, {c.apart, -5, 0});
    r.h.Frames(1);
    EXPECT_NEAR(r.rope->ropeSegLen, c.firstSpacing, 1e-6f);
    EXPECT_NEAR(r.rope->distOfStartToEnd, c.firstSpacing, 1e-6f);
    EXPECT_NEAR(r.rope->lineLengthMultifly, c.firstFactor, 1e-6f);
    r.h.Frames(1);
    EXPECT_NEAR(r.rope->ropeSegLen, c.secondSpacing, 1e-5f);
    EXPECT_NEAR(r.rope->lineLengthMultifly, c.secondFactor, 1e-6f);
  }
}

TEST(ChestRope, TheDrawnRopeLiesInTheSeaPlane) {
  RopeScene r({0, -2, 5}, {6, -4, -3});
  r.rope->lineWidth = 0.3f;
  r.h.Frames(10);
  ASSERT_EQ(r.line->positionCount(), 35);
  EXPECT_FLOAT_EQ(r.line->startWidth, 0.3f);
  EXPECT_FLOAT_EQ(r.line->endWidth, 0.3f);
  for (int i = 0; i < 35; ++i) {
    const Vector3 p = r.line->GetPosition(i);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.x, r.rope->ropeSegments[static_cast<size_t>(i)].posNow.x);
    EXPECT_EQ(p.y, r.rope->ropeSegments[static_cast<size_t>(i)].posNow.y);
  }
  EXPECT_EQ(r.line->GetPosition(0), Vector3(0, -2, 0)) << "the first point is pinned to the chest";
}

// A physics step is one Verlet move of every point but the first and exactly fifty constraint
// passes: the same state after one pass fewer or more is measurably different.
TEST(ChestRope, APhysicsStepIsOneMoveAndFiftyConstraintPasses) {
  RopeScene r({0, 0, 0}, {4, 1, 0});
  r.rope->ropeSegLen = 0.1f;
  const std::vector<RopeSegment> start = r.rope->ropeSegments;
  r.rope->FixedUpdate();
  const std::vector<RopeSegment> stepped = r.rope->ropeSegments;

  auto byHand = [&](int passes) {
    r.rope->ropeSegments = start;
    // The chain starts at rest, so the move is the fall of one step alone.
    for (size_t i = 1; i < start.size(); ++i) r.rope->ropeSegments[i].posNow.y -= 0.02f;
    for (int p = 0; p < passes; ++p) r.rope->ApplyConstraint();
    return r.rope->ropeSegments;
  };
  auto farthestApart = [&](const std::vector<RopeSegment>& a) {
    float worst = 0;
    for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, (a[i].posNow - stepped[i].posNow).magnitude());
    return worst;
  };
  EXPECT_EQ(farthestApart(byHand(50)), 0.0f);
  EXPECT_GT(farthestApart(byHand(49)), 1e-4f);
  EXPECT_GT(farthestApart(byHand(51)), 1e-4f);
  for (size_t i = 1; i < start.size(); ++i) EXPECT_EQ(stepped[i].posOld, start[i].posNow);
  EXPECT_EQ(stepped.front().posOld, start.front().posOld) << "the first point is never moved by the step";
}

TEST(ChestRope, EveryPassPinsTheFirstPointOnTheChestAndTheLastOnTheMover) {
  RopeScene r({1, -1, 0}, {3, -2, 0});
  r.rope->ropeSegLen = 0.05f;
  r.rope->ApplyConstraint();
  EXPECT_EQ(r.rope->ropeSegments.front().posNow, Vector2(1, -1));
  // Too far apart: the last point is pulled half-way back towards its neighbour after pinning.
  const Vector2 last = r.rope->ropeSegments.back().posNow;
  EXPECT_LT(Vector2::Distance(last, r.rope->ropeSegments[33].posNow),
            Vector2::Distance(Vector2(3, -2), r.rope->ropeSegments[33].posNow));
  r.rope->ApplyConstraint();
  EXPECT_EQ(r.rope->ropeSegments.front().posNow, Vector2(1, -1));
}

TEST(ChestRope, ThePoolsTieTheFirstRopeOnTheChestOrBelowIt) {
  Harness h;
  SceneObject *chest = nullptr, *mover = nullptr;
  RopeBridge *first = nullptr, *second = nullptr;
  h.Build([&](Scene& s) {
    chest = s.CreateObject("Chest");
    mover = s.CreateObject("Mover");
    SceneObject* holder = s.CreateObject("Rope Holder", &chest->transform());
    for (RopeBridge** rope : {&first, &second}) {
      SceneObject* o = s.CreateObject(rope == &first ? "Rope" : "Spare Rope", &holder->transform());
      o->AddComponent<LineRenderer>();
      *rope = o->AddComponent<RopeBridge>();
    }
  });
  FishPool::TieChestRope(*chest, mover->transform());
  EXPECT_EQ(first->StartPoint.get(), &chest->transform());
  EXPECT_EQ(first->EndPoint.get(), &mover->transform());
  EXPECT_FALSE(second->StartPoint);
}

// One step of a small rope, already swinging, is the plain reading to the last bit: on its own,
// on every instruction set, and side by side with copies of itself. A pair a little off its rest
// spacing moves by a direction times a small error, which the shorter sum
// (a - b) * (dist - rest) / dist rounds differently.
TEST(ChestRope, OneStepIsThePlainReadingBitForBit) {
  for (const int points : {2, 3, 9, 35}) {
    SCOPED_TRACE(testing::Message() << points << " points");
    RopeScene r({1, -2, 0}, {4.5f, -3.25f, 0}, points);
    r.h.Frames(12);  // settled, with the rest spacing set from the ends' distance
    // ...and then set swinging.
    for (size_t i = 1; i < r.rope->ropeSegments.size(); ++i) {
      RopeSegment& s = r.rope->ropeSegments[i];
      s.posOld = s.posNow - Vector2(0.05f, 0.03f * static_cast<float>(i));
    }
    const std::vector<RopeSegment> before = r.rope->ropeSegments;
    const float rest = r.rope->ropeSegLen;
    const Vector2 start(1, -2), end(4.5f, -3.25f);

    std::vector<RopeSegment> plain = before;
    PlainStep(plain, rest, start, end, Time::fixedDeltaTime());
    r.rope->FixedUpdate();
    EXPECT_EQ(Bits(r.rope->ropeSegments), Bits(plain)) << "the rope's own step";

    // The passes alone, after the same move, on each set and three ropes at once.
    std::vector<RopeSegment> moved = before;
    for (size_t i = 1; i < moved.size(); ++i) {
      const Vector2 velocity = moved[i].posNow - moved[i].posOld;
      moved[i].posOld = moved[i].posNow;
      moved[i].posNow = moved[i].posNow + velocity + Vector2(0.0f, -1.0f) * Time::fixedDeltaTime();
    }
    for (ChainLanes lanes : kAllLanes) {
      if (!CanRunChainLanes(lanes)) continue;
      SCOPED_TRACE(testing::Message() << "lanes " << static_cast<int>(lanes));
      std::vector<RopeSegment> alone = moved;
      RunConstraintPasses(lanes, Points(alone), points, rest, start, end, RopeBridge::kConstraintPasses);
      EXPECT_EQ(Bits(alone), Bits(plain));
      std::vector<std::vector<RopeSegment>> three(3, moved);
      std::vector<ChainJob> jobs;
      for (auto& rope : three) jobs.push_back({Points(rope), points, rest, start, end, RopeBridge::kConstraintPasses});
      RunConstraintPasses(lanes, jobs);
      for (const auto& rope : three) EXPECT_EQ(Bits(rope), Bits(plain)) << "side by side";
    }
  }
}

}  // namespace
}  // namespace deepcast::test
