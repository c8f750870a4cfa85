// The union of 200 overlapping circles, each its own input of four cubics: flattening, the
// polygon engine, and tracing every result edge back to its circle.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "document/boolean.h"
#include "geometry/arc.h"

namespace {

std::vector<document::FilledPath> circles(int count) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> pos(0, 200), radius(8, 20);
  std::vector<document::FilledPath> out;
  for (int i = 0; i < count; ++i)
    out.push_back({geometry::circle_path({pos(rng), pos(rng)}, radius(rng), 0.01),
                   document::FillRule::NonZero});
  return out;
}

void BM_UnionOfCircles(benchmark::State& st) {
  const std::vector<document::FilledPath> inputs = circles(static_cast<int>(st.range(0)));
  std::size_t elements = 0;
  for (auto _ : st) {
    const geometry::Path out = document::combine_paths(document::PathOp::Union, inputs);
    elements = out.size();
    benchmark::DoNotOptimize(out.elements().data());
  }
  st.counters["result_elements"] = static_cast<double>(elements);
}
BENCHMARK(BM_UnionOfCircles)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
