// A vector that keeps its first N elements inline and then grows on the heap to the next
// power of two. For child lists, which are rebuilt every frame and mostly short. Its heap
// blocks come from the per-thread block pool: a list that outgrows its room does so again
// in the next frame, and each growth was a trip through malloc and free.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "gui/detail/block_pool.h"

namespace gui {

template <class T, std::size_t N>
class SmallVec {
 public:
  SmallVec() = default;
  SmallVec(SmallVec&& o) noexcept { take(std::move(o)); }
  SmallVec& operator=(SmallVec&& o) noexcept {
    if (this != &o) {
      destroy();
      take(std::move(o));
    }
    return *this;
  }
  SmallVec(const SmallVec&) = delete;
  SmallVec& operator=(const SmallVec&) = delete;
  ~SmallVec() { destroy(); }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  bool is_inline() const { return heap_ == nullptr; }
  T* data() { return heap_ ? heap_ : inline_data(); }
  const T* data() const { return heap_ ? heap_ : inline_data(); }
  T* begin() { return data(); }
  T* end() { return data() + size_; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size_; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  std::span<T> span() { return {data(), size_}; }
  std::span<const T> span() const { return {data(), size_}; }

  template <class... A>
  T& emplace_back(A&&... a) {
    if (size_ == capacity_) grow();
    T* slot = data() + size_;
    std::construct_at(slot, std::forward<A>(a)...);
    ++size_;
    return *slot;
  }
  void push_back(T v) { emplace_back(std::move(v)); }
  // Room for `n` elements without growing again.
  void reserve(std::size_t n) {
    if (n > capacity_) grow_to(n);
  }
  void clear() {
    std::destroy_n(data(), size_);
    size_ = 0;
  }

 private:
  T* inline_data() { return std::launder(reinterpret_cast<T*>(inline_)); }
  const T* inline_data() const { return std::launder(reinterpret_cast<const T*>(inline_)); }
  // The pool's blocks are aligned for any fundamental type; a T that asks for more keeps
  // the global allocator's aligned form.
  static T* allocate(std::size_t n) {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      return static_cast<T*>(::operator new(n * sizeof(T), std::align_val_t(alignof(T))));
    } else {
      return static_cast<T*>(detail::pooled_alloc(n * sizeof(T)));
    }
  }
  static void deallocate(T* p, std::size_t n) noexcept {
    if constexpr (alignof(T) > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
      ::operator delete(p, std::align_val_t(alignof(T)));
    } else {
      detail::pooled_free(p, n * sizeof(T));
    }
  }
  void grow() { grow_to(capacity_ * 2); }
  void grow_to(std::size_t next) {
    T* fresh = allocate(next);
    T* old = data();
    for (std::size_t i = 0; i < size_; ++i) {
      std::construct_at(fresh + i, std::move(old[i]));
      std::destroy_at(old + i);
    }
    if (heap_) deallocate(heap_, capacity_);
    heap_ = fresh;
    capacity_ = next;
  }
  void destroy() {
    clear();
    if (heap_) deallocate(heap_, capacity_);
    heap_ = nullptr;
    capacity_ = N;
  }
  void take(SmallVec&& o) {
    if (o.heap_) {
      heap_ = std::exchange(o.heap_, nullptr);
      size_ = std::exchange(o.size_, 0);
      capacity_ = std::exchange(o.capacity_, N);
      return;
    }
    for (std::size_t i = 0; i < o.size_; ++i)
      std::construct_at(inline_data() + i, std::move(o.inline_data()[i]));
    size_ = o.size_;
    o.clear();
  }

  alignas(T) unsigned char inline_[sizeof(T) * N];
  T* heap_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = N;
};

}  // namespace gui
