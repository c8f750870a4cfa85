// Blocks of the sizes a frame makes and drops by the thousand (elements, their boxed extras),
// kept per thread for the next frame. Most of these blocks are larger than malloc's fast
// bins, and each trip through its slow path also consolidates them: a frame of a few
// thousand elements spent a fifth of its time in malloc and free.
#pragma once

#include <cstddef>
#include <new>

namespace gui::detail {

// A block of at least `size` bytes, aligned for any fundamental type. Freed blocks of the
// same size class (16-byte steps up to `pooled_max_size`) are reused; larger sizes go to
// the global allocator.
void* pooled_alloc(std::size_t size);
// `size` must be the size the block was asked for. A block may be freed on any thread: it
// then joins that thread's pool.
void pooled_free(void* p, std::size_t size) noexcept;

inline constexpr std::size_t pooled_max_size = 4096;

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
