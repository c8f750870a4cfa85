/*
 * Times compute_histogram over one buffer of random bytes, four per pixel, filled before the timed
 * loop.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "settings/histogram.h"

namespace {

// One preview's worth of pixels (a 2048 × 1365 long edge).
void BM_ComputeHistogram(benchmark::State& state) {
  std::vector<std::uint8_t> px(std::size_t{2048} * 1365 * 4);
  // The fixed seed gives every run the same bytes, which keeps timings comparable.
  std::mt19937 rng(1);
  for (auto& v : px) v = static_cast<std::uint8_t>(rng());
  for (auto _ : state) benchmark::DoNotOptimize(settings::compute_histogram(px));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * px.size()));
}
BENCHMARK(BM_ComputeHistogram)->Unit(benchmark::kMillisecond);

}  // namespace
