// Test support: the peak of the heap memory a piece of work holds, counted by the address
// sanitizer's allocation hooks (every malloc and free of the process, libraries' own included).
// Without the sanitizer there is no count, and measured() says so.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's allocator interface (GCC ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                  std::size_t),
                                              void (*free_hook)(const volatile void*));
std::size_t __sanitizer_get_allocated_size(const volatile void* p);
}
#endif

namespace imageio::testing {

class AllocWatch {
 public:
  AllocWatch() {
    install();
    state().current.store(0);
    state().peak.store(0);
    state().on.store(true);
  }
  ~AllocWatch() { state().on.store(false); }
  AllocWatch(const AllocWatch&) = delete;
  AllocWatch& operator=(const AllocWatch&) = delete;

  static constexpr bool measured() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
  }

  // The most bytes allocated while watching and not yet freed, at any moment.
  std::uint64_t peak() const {
    const std::int64_t p = state().peak.load();
    return p > 0 ? static_cast<std::uint64_t>(p) : 0;
  }

 private:
  struct State {
    std::atomic<bool> on{false};
    std::atomic<std::int64_t> current{0};
    std::atomic<std::int64_t> peak{0};
  };
  static State& state() {
    static State s;
    return s;
  }

#if defined(__SANITIZE_ADDRESS__)
  static void on_malloc(const volatile void*, std::size_t size) {
    State& s = state();
    if (!s.on.load(std::memory_order_relaxed)) return;
    const std::int64_t now =
        s.current.fetch_add(static_cast<std::int64_t>(size)) + static_cast<std::int64_t>(size);
    std::int64_t peak = s.peak.load();
    while (now > peak && !s.peak.compare_exchange_weak(peak, now)) {
    }
  }
  // Blocks made before the watch began count against it when freed; that only lowers the
  // peak of work that frees more than it takes, which a load never does.
  static void on_free(const volatile void* p) {
    State& s = state();
    if (!s.on.load(std::memory_order_relaxed) || p == nullptr) return;
    s.current.fetch_sub(static_cast<std::int64_t>(__sanitizer_get_allocated_size(p)));
  }
  static void install() {
    static const bool installed = [] {
      __sanitizer_install_malloc_and_free_hooks(on_malloc, on_free);
      return true;
    }();
    (void)installed;
  }
#else
  static void install() {}
#endif
};

}  // namespace imageio::testing
