#include "gui/detail/block_pool.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace gui::detail {

namespace {

constexpr std::size_t kStep = 16;
constexpr std::size_t kClasses = pooled_max_size / kStep;
// Room for the blocks of a large frame (a grid of 500 tiles makes about 2,000 divs and
// their texts); past it freed blocks go back to the global allocator.
constexpr std::size_t kKeptBytes = std::size_t{16} << 20;

// A kept block stays poisoned under AddressSanitizer, so that a use after free is still
// reported; the pool unpoisons a block before it reads the link kept in it.
void poison(void* p, std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(p, size);
#else
  (void)p, (void)size;
#endif
}
void unpoison(void* p, std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(p, size);
#else
  (void)p, (void)size;
#endif
}

// A free block holds the link to the next one of its class, so keeping a block never
// allocates.
struct FreeBlock {
  FreeBlock* next;
};

std::size_t class_of(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / kStep;
}
std::size_t class_size(std::size_t c) {
  return (c + 1) * kStep;
}

// Trivially destructible, so that reaching it takes no check of whether it is made yet: it is
// read for every block a frame makes and drops. The releaser below empties it when its thread
// ends, and pool_gone, also trivial, stays readable after that: a block freed after its
// thread's pool has gone goes straight back to the global allocator.
struct Pool {
  FreeBlock* free[kClasses] = {};
  std::size_t kept = 0;
  bool releasing = false;  // the releaser is set up
};
constinit thread_local bool pool_gone = false;
constinit thread_local Pool pool;

void release_pool() {
  pool_gone = true;
  for (std::size_t c = 0; c < kClasses; ++c) {
    const std::size_t size = class_size(c);
    for (FreeBlock* b = pool.free[c]; b;) {
      unpoison(b, size);
      FreeBlock* next = b->next;
      ::operator delete(b, size);
      b = next;
    }
    pool.free[c] = nullptr;
  }
  pool.kept = 0;
}

struct PoolReleaser {
  ~PoolReleaser() { release_pool(); }
};

// Once per thread, when the pool first makes or keeps a block.
[[gnu::noinline]] void set_up_release() {
  thread_local PoolReleaser releaser;
  (void)releaser;
  pool.releasing = true;
}

}  // namespace

void* pooled_alloc(std::size_t size) {
  if (size > pooled_max_size) return ::operator new(size);
  const std::size_t c = class_of(size);
  const std::size_t block = class_size(c);
  if (!pool_gone) {
    if (FreeBlock* b = pool.free[c]) {
      unpoison(b, block);
      pool.free[c] = b->next;
      pool.kept -= block;
      return b;
    }
  }
  // Set up where a block is made too, not only where one is kept: a releaser first asked for
  // while the program exits (a static freeing its blocks after the thread's own destructors
  // ran) would never run, and the blocks kept then would stay for ever.
  if (!pool.releasing && !pool_gone) set_up_release();
  // The whole class size, so that any block of the class serves any size in it.
  return ::operator new(block);
}

void pooled_free(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size > pooled_max_size) {
    ::operator delete(p, size);
    return;
  }
  const std::size_t c = class_of(size);
  const std::size_t block = class_size(c);
  if (pool_gone || pool.kept + block > kKeptBytes) {
    ::operator delete(p, block);
    return;
  }
  // A thread that only frees blocks made elsewhere.
  if (!pool.releasing) set_up_release();
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.free[c];
  poison(b, block);
  pool.free[c] = b;
  pool.kept += block;
}

}  // namespace gui::detail
