#include "engine/core/Pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "tests/support/Harness.h"

namespace deepcast {
namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

// Sizes either side of the steps the pool keeps its slots in, with the alignment asked for.
struct Request {
  size_t bytes, align;
};
const Request kRequests[] = {{1, 8},
                             {15, 16},
                             {16, 16},
                             {17, 16},
                             {63, 16},
                             {64, 64},
                             {65, 64},
                             {100, 64},
                             {200, 16},
                             {pool::kLargest, 16},
                             {pool::kLargest + 1, 16}};

TEST(Pool, HandsOutAlignedRoomThatHoldsWhatWasAskedAndNothingElse) {
  for (const Request& r : kRequests) {
    SCOPED_TRACE(testing::Message() << r.bytes << " bytes aligned to " << r.align);
    const pool::Usage before = pool::UsageFor(r.bytes, r.align);
    std::vector<unsigned char*> made;
    for (int i = 0; i < 40; ++i) {
      auto* p = static_cast<unsigned char*>(pool::Allocate(r.bytes, r.align));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(Address(p) % r.align, 0u);
      std::memset(p, i + 1, r.bytes);
      made.push_back(p);
    }
    // Each one kept what was written into it: no two overlap.
    for (size_t i = 0; i < made.size(); ++i) {
      for (size_t b = 0; b < r.bytes; ++b) ASSERT_EQ(made[i][b], static_cast<unsigned char>(i + 1));
    }
    if (pool::Enabled() && r.bytes <= pool::kLargest) {
      EXPECT_EQ(pool::UsageFor(r.bytes, r.align).live, before.live + made.size());
    }
    for (unsigned char* p : made) pool::Free(p, r.bytes, r.align);
    EXPECT_EQ(pool::UsageFor(r.bytes, r.align).live, before.live);
  }
  pool::Free(nullptr, 32);  // nothing to give back
}

TEST(Pool, ThingsMadeAgainTakeTheRunTheyHadInTheOrderMade) {
  if (!pool::Enabled()) GTEST_SKIP() << "the address sanitizer's build uses the general heap";
  // A size nothing else in this test program asks for.
  constexpr size_t kBytes = 1968;
  auto makeRun = [] {
    std::vector<void*> run;
    for (int i = 0; i < 100; ++i) run.push_back(pool::Allocate(kBytes));
    return run;
  };
  const std::vector<void*> first = makeRun();
  // Side by side, in the order made, but where a new block begins (a block holds 33 of them).
  size_t sideBySide = 0;
  for (size_t i = 1; i < first.size(); ++i) sideBySide += Address(first[i]) == Address(first[i - 1]) + kBytes;
  EXPECT_GE(sideBySide, first.size() - 5);
  // Freed in another order than made (as a scene's teardown might), then made again: the same
  // room, in the same order, not the order it was freed in.
  for (size_t i = 0; i < first.size(); i += 2) pool::Free(first[i], kBytes);
  for (size_t i = 1; i < first.size(); i += 2) pool::Free(first[first.size() - i], kBytes);
  EXPECT_EQ(makeRun(), first);
  for (void* p : first) pool::Free(p, kBytes);
  EXPECT_EQ(pool::UsageFor(kBytes).live, 0u);
}

TEST(Pool, BlocksAreWholeAlignedAndComeBackLowestFirst) {
  std::vector<unsigned char*> blocks;
  // More than one span's worth, so a second span is mapped and cut too.
  constexpr size_t kMany = 40;
  for (size_t i = 0; i < kMany; ++i) {
    auto* b = static_cast<unsigned char*>(pool::TakeBlock());
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Address(b) % pool::kBlockBytes, 0u);
    std::memset(b, static_cast<int>(i + 1), pool::kBlockBytes);
    blocks.push_back(b);
  }
  for (size_t i = 0; i < blocks.size(); ++i) {
    EXPECT_EQ(blocks[i][0], static_cast<unsigned char>(i + 1));
    EXPECT_EQ(blocks[i][pool::kBlockBytes - 1], static_cast<unsigned char>(i + 1));
  }
  if (pool::Enabled()) {
#if defined(__linux__)
    EXPECT_GE(pool::SpanBytes(), 2 * (size_t{2} << 20));
#endif
    // Given back in any order, they are taken again from the lowest address up, so a world made
    // again lays its bodies out as the first did.
    std::vector<unsigned char*> sorted = blocks;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < blocks.size(); i += 2) pool::GiveBlock(blocks[i]);
    for (size_t i = 1; i < blocks.size(); i += 2) pool::GiveBlock(blocks[i]);
    blocks.clear();
    for (size_t i = 0; i < kMany; ++i) blocks.push_back(static_cast<unsigned char*>(pool::TakeBlock()));
    EXPECT_EQ(blocks, sorted);
  }
  for (unsigned char* b : blocks) pool::GiveBlock(b);
  pool::GiveBlock(nullptr);  // nothing to give back
}

TEST(Pool, ManyThreadsAtOnceLoseNoSlot) {
  const pool::Usage before = pool::UsageFor(48);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      std::vector<void*> held;
      for (int round = 0; round < 200; ++round) {
        for (int i = 0; i < 20; ++i) held.push_back(pool::Allocate(48));
        for (void* p : held) pool::Free(p, 48);
        held.clear();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(pool::UsageFor(48).live, before.live);
}

// A component bigger than its base, freed through a pointer to the base: its room goes back to
// the size it was made in (a wrong size would leave that one's count up, and hand the slot to
// things of another size).
struct Roomy : Component {
  char fill[333] = {};
};
struct Aligned : Component {
  alignas(64) float lane[16] = {};
};

TEST(Pool, ObjectsGoBackToTheSizeTheyWereMadeIn) {
  test::Harness h;
  SceneObject* o = h.Create("holder");
  const pool::Usage roomy = pool::UsageFor(sizeof(Roomy), alignof(Roomy));
  const pool::Usage aligned = pool::UsageFor(sizeof(Aligned), alignof(Aligned));
  {
    std::unique_ptr<Component> a = std::make_unique<Roomy>();
    std::unique_ptr<Component> b = std::make_unique<Aligned>();
    EXPECT_EQ(Address(b.get()) % 64, 0u);
    if (pool::Enabled()) {
      EXPECT_EQ(pool::UsageFor(sizeof(Roomy), alignof(Roomy)).live, roomy.live + 1);
      EXPECT_EQ(pool::UsageFor(sizeof(Aligned), alignof(Aligned)).live, aligned.live + 1);
    }
  }
  auto* added = o->AddComponent<Roomy>();
  Destroy(added);
  h.Frames(1);
  EXPECT_EQ(pool::UsageFor(sizeof(Roomy), alignof(Roomy)).live, roomy.live);
  EXPECT_EQ(pool::UsageFor(sizeof(Aligned), alignof(Aligned)).live, aligned.live);
}

}  // namespace
}  // namespace deepcast
