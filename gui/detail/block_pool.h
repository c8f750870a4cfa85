// Blocks of the sizes a frame makes and drops by the thousand (elements, their boxed extras),
// kept per thread for the next frame. Most of these blocks are larger than malloc's fast
// bins, and each trip through its slow path also consolidates them: a frame of a few
// thousand elements spent a fifth of its time in malloc and free.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace gui::detail {

inline constexpr std::size_t pooled_max_size = 4096;

// The per-thread lists the inline paths below reach directly: a frame makes and drops
// thousands of blocks, and a call into the pool's own file cost about as much again as the
// list operation itself. Trivially destructible and constant-initialized, so that reaching
// it takes no check of whether it is made yet.
namespace pool {
inline constexpr std::size_t step = 16;
inline constexpr std::size_t classes = pooled_max_size / step;
// Room for the blocks of a large frame (a grid of 500 tiles makes about 2,000 divs and
// their texts); past it freed blocks go back to the global allocator.
inline constexpr std::size_t kept_bytes = std::size_t{16} << 20;
// A free block holds the link to the next one of its class, so keeping a block never
// allocates.
struct FreeBlock {
  FreeBlock* next;
};
struct Lists {
  FreeBlock* free[classes] = {};
  std::size_t kept = 0;
  // Blocks may be kept: the thread's releaser is set up and has not run.
  bool open = false;
};
extern constinit thread_local Lists lists;

constexpr std::size_t class_of(std::size_t size) {
  return size == 0 ? 0 : (size - 1) / step;
}
constexpr std::size_t class_size(std::size_t c) {
  return (c + 1) * step;
}

// A kept block stays poisoned under AddressSanitizer, so that a use after free is still
// reported; the pool unpoisons a block before it reads the link kept in it.
inline void poison(void* p, std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_POISON_MEMORY_REGION(p, size);
#else
  (void)p, (void)size;
#endif
}
inline void unpoison(void* p, std::size_t size) {
#if defined(__SANITIZE_ADDRESS__)
  ASAN_UNPOISON_MEMORY_REGION(p, size);
#else
  (void)p, (void)size;
#endif
}

// What the inline paths leave: an empty list, a large block, a full pool, a thread whose
// pool is not set up yet or has gone.
void* alloc_slow(std::size_t size);
void free_slow(void* p, std::size_t size) noexcept;
}  // namespace pool

// A block of at least `size` bytes, aligned for any fundamental type. Freed blocks of the
// same size class (16-byte steps up to `pooled_max_size`) are reused; larger sizes go to
// the global allocator.
inline void* pooled_alloc(std::size_t size) {
  if (size <= pooled_max_size) {
    const std::size_t c = pool::class_of(size);
    if (pool::FreeBlock* b = pool::lists.free[c]) {
      const std::size_t block = pool::class_size(c);
      pool::unpoison(b, block);
      pool::lists.free[c] = b->next;
      pool::lists.kept -= block;
      return b;
    }
  }
  return pool::alloc_slow(size);
}
// `size` must be the size the block was asked for. A block may be freed on any thread: it
// then joins that thread's pool.
inline void pooled_free(void* p, std::size_t size) noexcept {
  if (p && size <= pooled_max_size && pool::lists.open) {
    const std::size_t c = pool::class_of(size);
    const std::size_t block = pool::class_size(c);
    if (pool::lists.kept + block <= pool::kept_bytes) {
      auto* b = static_cast<pool::FreeBlock*>(p);
      b->next = pool::lists.free[c];
      pool::poison(b, block);
      pool::lists.free[c] = b;
      pool::lists.kept += block;
      return;
    }
  }
  pool::free_slow(p, size);
}

// A base whose objects come from the pool: for types made and dropped every frame. Sized
// delete passes the size of the dynamic type when the destructor is virtual.
struct Pooled {
  static void* operator new(std::size_t size) { return pooled_alloc(size); }
  static void operator delete(void* p, std::size_t size) noexcept { pooled_free(p, size); }
  // Over-aligned types keep the global allocator.
  static void* operator new(std::size_t size, std::align_val_t al) {
    return ::operator new(size, al);
  }
  static void operator delete(void* p, std::size_t size, std::align_val_t al) noexcept {
    ::operator delete(p, size, al);
  }
};

// An allocator on the pool, for the shared blocks a frame makes by the thousand
// (`std::allocate_shared`: the control block and the value in one pooled block).
template <class T>
struct PoolAllocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
  using value_type = T;
  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}  // NOLINT: rebinding converts freely
  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
    return static_cast<T*>(pooled_alloc(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { pooled_free(p, n * sizeof(T)); }
  friend bool operator==(const PoolAllocator&, const PoolAllocator&) { return true; }
};

}  // namespace gui::detail
