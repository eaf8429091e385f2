#include "engine/core/Pool.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace deepcast::pool {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kStep = 16;                   // slot sizes go up by this much
constexpr size_t kClasses = kLargest / kStep;  // one per slot size, 16 to kLargest bytes
// Blocks start on a multiple of their own size, so a slot's block is found from its address.
constexpr size_t kMaxSlots = kBlockBytes / kStep;

// The slot size a request is kept in: its bytes rounded up to the step, and a request aligned
// beyond the step to a whole number of 64-byte lines (slots start on a line in each block, so
// each such slot does too).
size_t SlotFor(size_t bytes, size_t align) {
  const size_t step = align > kStep ? kMostAligned : kStep;
  const size_t slot = (bytes + step - 1) / step * step;
  return slot == 0 ? step : slot;
}

// At the start of each block: which of its slots are free. A slot is handed out from the first
// block (in the order they were made) with one free, and its first free slot there, so things
// made again after many were freed (a new sea after the last) take up the same runs in the
// same order, rather than the order they were freed in.
struct Block {
  size_t index = 0;  // among its size's blocks
  size_t slot = 0, count = 0, free = 0;
  uint64_t freeBits[kMaxSlots / 64] = {};
  char* Slots() { return reinterpret_cast<char*>(this) + kHeader; }
  static constexpr size_t kHeader =
      (sizeof(size_t) * 4 + kMaxSlots / 8 + kMostAligned - 1) / kMostAligned * kMostAligned;
};

struct Size {
  std::vector<Block*> blocks;
  size_t firstFree = 0;  // no block before this one has a free slot
  size_t live = 0, slots = 0;
};

struct Pools {
  std::mutex lock;
  std::array<Size, kClasses> sizes{};
};

Pools& State() {
  // Never destroyed: things made in pooled room may be freed as the process ends. Its blocks
  // are kept for the life of the process.
  static Pools* pools = new Pools;
  return *pools;
}

bool InPool(size_t bytes, size_t align) { return kPooled && bytes <= kLargest && align <= kMostAligned; }

// The spans blocks are cut from: 2 MB each, on a multiple of 2 MB, so that each can be one huge
// page. The first few stay in plain pages: a huge page is resident as a whole, and a scene this
// small (the shipped one maps two spans) touches only part of its blocks and fits the page-table
// cache anyway.
constexpr size_t kSpanBytes = size_t{2} << 20;
constexpr size_t kPlainSpans = 2;

struct Room {
  std::mutex lock;
  char* next = nullptr;
  char* end = nullptr;
  std::vector<char*> given;  // blocks given back, highest first: the lowest is taken again first
  size_t spanBytes = 0;
};

Room& Blocks() {
  static Room* room = new Room;  // never destroyed, like the pools
  return *room;
}

// A fresh span, or null where none can be mapped; `huge` asks for huge pages behind it.
char* MapSpan(bool huge) {
#if defined(__linux__)
  // Twice the span, then the ends cut off, to have one on a multiple of its size.
  void* mapped = mmap(nullptr, 2 * kSpanBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  char* raw = static_cast<char*>(mapped);
  const size_t lead = (kSpanBytes - (reinterpret_cast<uintptr_t>(raw) & (kSpanBytes - 1))) & (kSpanBytes - 1);
  char* span = raw + lead;
  if (lead > 0) munmap(raw, lead);
  munmap(span + kSpanBytes, kSpanBytes - lead);
#if defined(MADV_HUGEPAGE)
  // Only advice: without huge pages the span is plain pages, as the heap's would be.
  if (huge) madvise(span, kSpanBytes, MADV_HUGEPAGE);
#else
  (void)huge;
#endif
  return span;
#else
  (void)huge;
  return nullptr;
#endif
}

Block* NewBlock(Size& size, size_t slot) {
  void* room = TakeBlock();
  auto* block = ::new (room) Block;
  block->index = size.blocks.size();
  block->slot = slot;
  block->count = (kBlockBytes - Block::kHeader) / slot;
  block->free = block->count;
  for (size_t i = 0; i < block->count; ++i) block->freeBits[i / 64] |= uint64_t{1} << (i % 64);
  size.blocks.push_back(block);
  size.slots += block->count;
  return block;
}

}  // namespace

bool Enabled() { return kPooled; }

void* TakeBlock() {
  if (!kPooled) return ::operator new (kBlockBytes, std::align_val_t{kBlockBytes});
  Room& room = Blocks();
  std::lock_guard<std::mutex> hold(room.lock);
  if (!room.given.empty()) {
    char* block = room.given.back();
    room.given.pop_back();
    return block;
  }
  if (room.next == room.end) {
    char* span = MapSpan(room.spanBytes >= kPlainSpans * kSpanBytes);
    if (!span) return ::operator new (kBlockBytes, std::align_val_t{kBlockBytes});
    room.next = span;
    room.end = span + kSpanBytes;
    room.spanBytes += kSpanBytes;
  }
  void* block = room.next;
  room.next += kBlockBytes;
  return block;
}

void GiveBlock(void* block) {
  if (!block) return;
  if (!kPooled) {
    ::operator delete (block, std::align_val_t{kBlockBytes});
    return;
  }
  Room& room = Blocks();
  std::lock_guard<std::mutex> hold(room.lock);
  // A world made again after the last takes its blocks back in address order, as it first did.
  char* at = static_cast<char*>(block);
  room.given.insert(std::upper_bound(room.given.begin(), room.given.end(), at, std::greater<>()), at);
}

size_t SpanBytes() {
  Room& room = Blocks();
  std::lock_guard<std::mutex> hold(room.lock);
  return room.spanBytes;
}

void* Allocate(size_t bytes, size_t align) {
  if (!InPool(bytes, align)) {
    return align > __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? ::operator new (bytes, std::align_val_t{align})
                                                    : ::operator new(bytes);
  }
  const size_t slot = SlotFor(bytes, align);
  Pools& pools = State();
  std::lock_guard<std::mutex> hold(pools.lock);
  Size& size = pools.sizes[slot / kStep - 1];
  while (size.firstFree < size.blocks.size() && size.blocks[size.firstFree]->free == 0) ++size.firstFree;
  Block* block = size.firstFree < size.blocks.size() ? size.blocks[size.firstFree] : NewBlock(size, slot);
  size_t word = 0;
  while (block->freeBits[word] == 0) ++word;
  const auto bit = static_cast<size_t>(__builtin_ctzll(block->freeBits[word]));
  block->freeBits[word] &= block->freeBits[word] - 1;
  --block->free;
  ++size.live;
  return block->Slots() + (word * 64 + bit) * slot;
}

void Free(void* p, size_t bytes, size_t align) {
  if (!p) return;
  if (!InPool(bytes, align)) {
    if (align > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      ::operator delete (p, std::align_val_t{align});
    } else {
      ::operator delete(p);
    }
    return;
  }
  Pools& pools = State();
  std::lock_guard<std::mutex> hold(pools.lock);
  // The block starts at the slot's address rounded down to the block's size (worked out as an
  // offset from the slot, so the pointer stays a pointer).
  char* at = static_cast<char*>(p);
  auto* block = reinterpret_cast<Block*>(at - (reinterpret_cast<uintptr_t>(at) & (uintptr_t{kBlockBytes} - 1)));
  const size_t i = static_cast<size_t>(at - block->Slots()) / block->slot;
  block->freeBits[i / 64] |= uint64_t{1} << (i % 64);
  ++block->free;
  Size& size = pools.sizes[block->slot / kStep - 1];
  --size.live;
  size.firstFree = std::min(size.firstFree, block->index);
}

Usage UsageFor(size_t bytes, size_t align) {
  if (!InPool(bytes, align)) return {};
  Pools& pools = State();
  std::lock_guard<std::mutex> hold(pools.lock);
  const Size& size = pools.sizes[SlotFor(bytes, align) / kStep - 1];
  return {size.live, size.slots};
}

}  // namespace deepcast::pool
