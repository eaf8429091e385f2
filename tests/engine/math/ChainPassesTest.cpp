#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/math/ChainPasses.h"
#include "tests/support/PlainChain.h"

namespace deepcast {
namespace {

// A chain point with something beside it, as a game keeps them: the passes touch `at` alone.
struct Bead {
  Vector2 at;
  Vector2 before;
};
using Chain = std::vector<Bead>;

ChainPoints Points(Chain& chain) { return {&chain.front().at, sizeof(Bead)}; }

Chain MakeChain(const std::vector<Vector2>& at) {
  Chain c;
  for (const Vector2& p : at) c.push_back({p, Vector2(p.y, -p.x)});
  return c;
}

// The plain reading of the passes, on this test's records.
void PlainPass(Chain& chain, float rest, const Vector2& start, const Vector2& end) {
  test::PlainChainPass(
      chain, [](auto& point) -> Vector2& { return point.at; }, rest, start, end);
}

std::vector<uint32_t> Bits(const Chain& chain) {
  std::vector<uint32_t> b;
  for (const Bead& s : chain) {
    for (float f : {s.at.x, s.at.y, s.before.x, s.before.y}) b.push_back(std::bit_cast<uint32_t>(f));
  }
  return b;
}

constexpr ChainLanes kAllLanes[] = {ChainLanes::Plain, ChainLanes::Four, ChainLanes::Eight};

TEST(ChainPasses, FourLanesRunEverywhereAndTheWidestIsChosen) {
  EXPECT_TRUE(CanRunChainLanes(ChainLanes::Plain));
  EXPECT_TRUE(CanRunChainLanes(ChainLanes::Four));
  EXPECT_TRUE(CanRunChainLanes(WidestChainLanes()));
  if (CanRunChainLanes(ChainLanes::Eight)) {
    EXPECT_EQ(WidestChainLanes(), ChainLanes::Eight);
  }
}

// However the passes are spread over registers, the points come out exactly as the plain reading's
// passes one after another leave them: chains of every length up to a few registers' worth,
// real-valued points and points on a lattice (so pairs sit exactly at the rest length, on top of
// each other, or with coordinates of zero and minus zero apart).
TEST(ChainPasses, EveryWidthGivesThePlainPassesBitForBit) {
  std::mt19937 rng(20261223);
  std::uniform_real_distribution<float> anywhere(-4.0f, 4.0f);
  int compared[3] = {};
  for (int trial = 0; trial < 1200; ++trial) {
    const int count = 1 + trial % 70;
    const int passes = trial % 3 == 0 ? 50 : 1 + static_cast<int>(rng() % 60);
    const bool lattice = (trial / 70) % 2 == 1;  // every length both ways
    auto pick = [&] {
      if (!lattice) return Vector2(anywhere(rng), anywhere(rng));
      // Minus zero now and then, so a coordinate's gap can be +0 one way and -0 the other.
      auto coordinate = [&] { return rng() % 7 == 0 ? -0.0f : static_cast<float>(rng() % 5); };
      const float x = coordinate();
      return Vector2(x, coordinate());
    };
    std::vector<Vector2> at;
    for (int i = 0; i < count; ++i) at.push_back(pick());
    const Chain chain = MakeChain(at);
    const float rest =
        lattice ? static_cast<float>(rng() % 4) : (trial % 7 == 0 ? 0.0f : anywhere(rng) * anywhere(rng));
    const Vector2 start = pick(), end = pick();
    Chain plain = chain;
    for (int p = 0; p < passes; ++p) PlainPass(plain, rest, start, end);
    for (int l = 0; l < 3; ++l) {
      if (!CanRunChainLanes(kAllLanes[l])) continue;
      Chain together = chain;
      RunConstraintPasses(kAllLanes[l], Points(together), count, rest, start, end, passes);
      ASSERT_EQ(Bits(together), Bits(plain))
          << "lanes " << l << ", trial " << trial << ", " << count << " points, " << passes << " passes";
      ++compared[l];
    }
  }
  EXPECT_EQ(compared[0], 1200);
  EXPECT_EQ(compared[1], 1200);
}

// Chains run side by side come out exactly as each run on its own: batches of one to nine chains,
// most of one shape (35 points, 50 passes) and some of other lengths and pass counts among them, on
// every width; a plain Vector2 array works as well as a field of a struct.
TEST(ChainPasses, ChainsSideBySideGetExactlyTheirOwnPoints) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> anywhere(-4.0f, 4.0f);
  for (int trial = 0; trial < 60; ++trial) {
    const int chains = 1 + trial % 9;
    std::vector<Chain> points(chains);
    std::vector<ChainJob> jobs;
    for (int r = 0; r < chains; ++r) {
      const bool common = (trial + r) % 4 != 0;
      const int count = common ? 35 : 1 + static_cast<int>(rng() % 60);
      const int passes = common ? 50 : 1 + static_cast<int>(rng() % 60);
      std::vector<Vector2> at;
      for (int i = 0; i < count; ++i) at.emplace_back(anywhere(rng), anywhere(rng));
      points[r] = MakeChain(at);
      jobs.push_back({ChainPoints{}, count, 0.05f + 0.1f * static_cast<float>(rng() % 5), Vector2(anywhere(rng), 0),
                      Vector2(anywhere(rng), -3), passes});
    }
    for (ChainLanes lanes : kAllLanes) {
      if (!CanRunChainLanes(lanes)) continue;
      std::vector<Chain> alone = points, together = points;
      std::vector<std::vector<Vector2>> bare(chains);  // the last chain as a plain array
      for (int r = 0; r < chains; ++r) {
        const ChainJob& j = jobs[r];
        RunConstraintPasses(lanes, Points(alone[r]), j.count, j.rest, j.start, j.end, j.passes);
        if (r + 1 < chains) {
          jobs[r].points = Points(together[r]);
        } else {
          for (const Bead& b : together[r]) bare[r].push_back(b.at);
          jobs[r].points = ChainPoints{bare[r].data()};
        }
      }
      RunConstraintPasses(lanes, jobs);
      for (int r = 0; r < chains; ++r) {
        for (size_t i = 0; i < alone[r].size(); ++i) {
          const Vector2 got = r + 1 < chains ? together[r][i].at : bare[r][i];
          ASSERT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(alone[r][i].at))
              << "lanes " << static_cast<int>(lanes) << ", trial " << trial << ", chain " << r << ", point " << i;
          if (r + 1 < chains) {
            ASSERT_EQ(std::bit_cast<uint64_t>(together[r][i].before), std::bit_cast<uint64_t>(points[r][i].before));
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace deepcast
