#include "gui/detail/block_pool.h"

namespace gui::detail::pool {

constinit thread_local Lists lists;

namespace {

// Stays readable after the thread's destructors ran (trivial): a block freed after its
// thread's pool has gone goes straight back to the global allocator.
constinit thread_local bool gone = false;

void release() {
  gone = true;
  lists.open = false;
  for (std::size_t c = 0; c < classes; ++c) {
    const std::size_t size = class_size(c);
    for (FreeBlock* b = lists.free[c]; b;) {
      unpoison(b, size);
      FreeBlock* next = b->next;
      ::operator delete(b, size);
      b = next;
    }
    lists.free[c] = nullptr;
  }
  lists.kept = 0;
}

struct Releaser {
  ~Releaser() { release(); }
};

// Once per thread, when the pool first makes or keeps a block.
[[gnu::noinline]] void set_up_release() {
  thread_local Releaser releaser;
  (void)releaser;
  lists.open = true;
}

}  // namespace

void* alloc_slow(std::size_t size) {
  if (size > pooled_max_size) return ::operator new(size);
  // Set up where a block is made too, not only where one is kept: a releaser first asked for
  // while the program exits (a static freeing its blocks after the thread's own destructors
  // ran) would never run, and the blocks kept then would stay for ever.
  if (!lists.open && !gone) set_up_release();
  // The whole class size, so that any block of the class serves any size in it.
  return ::operator new(class_size(class_of(size)));
}

void free_slow(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (size > pooled_max_size) {
    ::operator delete(p, size);
    return;
  }
  const std::size_t block = class_size(class_of(size));
  if (gone || lists.kept + block > kept_bytes) {
    ::operator delete(p, block);
    return;
  }
  // A thread that only frees blocks made elsewhere.
  if (!lists.open) set_up_release();
  auto* b = static_cast<FreeBlock*>(p);
  b->next = lists.free[class_of(size)];
  poison(b, block);
  lists.free[class_of(size)] = b;
  lists.kept += block;
}

}  // namespace gui::detail::pool
