// Counts the allocations this process makes through operator new, for benchmarks that report
// how many a frame makes. Linked into a benchmark, alloc_count.cpp replaces the global
// operator new and delete (plain and array forms) with malloc and free plus a count.
#pragma once

#include <cstdint>

namespace photo_app::bench {

// The allocations made through operator new so far, on every thread.
std::uint64_t allocations();

// The mean number of allocations each of `n` calls of `f` makes. Kept out of line, so that a
// profiler can be told to collect inside it alone.
template <class F>
[[gnu::noinline]] double allocations_per_call(int n, F&& f) {
  const std::uint64_t before = allocations();
  for (int i = 0; i < n; ++i) f();
  return static_cast<double>(allocations() - before) / n;
}

}  // namespace photo_app::bench
