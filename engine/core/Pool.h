#pragma once
// Room for the many small things a scene is made of (scene objects, components, their life
// tokens, the physics world's records and Bullet objects), kept by size: things of one size lie
// side by side in blocks of their own, in the order they were made, and a freed one's room goes
// to the next thing of that size. A sea of fish made in one go then has its fish, their
// transforms, their bodies and their records each in one run of memory, in the order the
// frame's walks visit them, which the processor's prefetchers follow; from the general heap
// they would lie interleaved with everything made on the way (names, lists, an Instantiate's
// maps), wherever earlier frees left room.
//
// Sizes above kLargest, and every request in a build with the address sanitizer (so that it
// still sees each thing's bounds and its use after free), go to the general heap.
#include <cstddef>
#include <new>

namespace deepcast::pool {

constexpr size_t kLargest = 2048;
constexpr size_t kMostAligned = 64;

// Room for `bytes` aligned to `align` (a power of two, at most kMostAligned). Thread-safe.
void* Allocate(size_t bytes, size_t align = alignof(std::max_align_t));
// Gives back what Allocate(bytes, align) handed out.
void Free(void* p, size_t bytes, size_t align = alignof(std::max_align_t));

// The pooled room of one size: slots handed out and not freed, and slots the blocks hold.
struct Usage {
  size_t live = 0;
  size_t slots = 0;
};
Usage UsageFor(size_t bytes, size_t align = alignof(std::max_align_t));

// Whether Allocate hands out pooled room in this build (not with the address sanitizer).
bool Enabled();

// Blocks of kBlockBytes, each starting on a multiple of its size, for things kept side by side
// (the pool's own blocks, the physics world's body slab). They are cut in address order from
// 2 MB spans that the kernel is asked to back with huge pages where it can: a sea of thousands
// of fish spreads its walks over tens of megabytes, and in 4 KB pages each of those walks would
// miss the processor's page-table cache on almost every fish. A block given back goes to the
// next one taken and stays with the process. With the address sanitizer each block is a plain
// aligned allocation, freed when given back.
constexpr size_t kBlockBytes = size_t{64} << 10;
void* TakeBlock();
void GiveBlock(void* block);
// Bytes of spans mapped so far (0 where blocks come from the general heap).
size_t SpanBytes();

// For std::allocate_shared and the like.
template <class T>
struct Allocator {
  using value_type = T;
  Allocator() = default;
  template <class U>
  Allocator(const Allocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(Allocate(n * sizeof(T), alignof(T))); }
  void deallocate(T* p, size_t n) { Free(p, n * sizeof(T), alignof(T)); }
  template <class U>
  bool operator==(const Allocator<U>&) const {
    return true;
  }
};

// Deletes what was made in pooled room (`new (Allocate(sizeof(T), alignof(T))) T(...)`).
template <class T>
struct Delete {
  void operator()(T* p) const {
    if (!p) return;
    p->~T();
    Free(p, sizeof(T), alignof(T));
  }
};

// Makes a T in pooled room; the pointer deletes it there.
template <class T, class... Args>
T* Make(Args&&... args) {
  void* room = Allocate(sizeof(T), alignof(T));
  try {
    return ::new (room) T(static_cast<Args&&>(args)...);
  } catch (...) {
    Free(room, sizeof(T), alignof(T));
    throw;
  }
}

}  // namespace deepcast::pool
