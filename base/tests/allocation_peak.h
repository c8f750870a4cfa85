// Test support: the most heap memory that a piece of code holds at once, counted through the
// address sanitizer's allocation hooks. Only sanitized builds can count (`make test` is one);
// elsewhere `counts_allocations` is false and the tests that need it skip.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own interface; GCC installs no header for it.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                  std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace base::testing {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool counts_allocations = true;
#else
inline constexpr bool counts_allocations = false;
#endif

namespace detail {

// Signed: blocks made before the hooks were installed are freed without ever being counted.
inline std::atomic<std::int64_t> live_bytes{0};
inline std::atomic<std::int64_t> peak_bytes{0};

#if defined(__SANITIZE_ADDRESS__)
// Called by the sanitizer on every thread; they must not allocate.
inline void on_malloc(const volatile void*, std::size_t size) {
  const auto n = static_cast<std::int64_t>(size);
  const std::int64_t now = live_bytes.fetch_add(n, std::memory_order_relaxed) + n;
  std::int64_t peak = peak_bytes.load(std::memory_order_relaxed);
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
  }
}
inline void on_free(const volatile void* p) {
  live_bytes.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)),
                       std::memory_order_relaxed);
}
#endif

}  // namespace detail

// The peak of heap bytes held while `f` ran, above what was held when it began (0 when the
// build cannot count). Other threads' allocations in that time count too.
template <class F>
std::size_t peak_allocation(F&& f) {
#if defined(__SANITIZE_ADDRESS__)
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(detail::on_malloc, detail::on_free) != 0;
  (void)installed;
  const std::int64_t start = detail::live_bytes.load(std::memory_order_relaxed);
  detail::peak_bytes.store(start, std::memory_order_relaxed);
  std::forward<F>(f)();
  const std::int64_t peak = detail::peak_bytes.load(std::memory_order_relaxed);
  return peak > start ? static_cast<std::size_t>(peak - start) : 0;
#else
  std::forward<F>(f)();
  return 0;
#endif
}

}  // namespace base::testing
