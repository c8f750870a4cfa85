// Two measurements of one benchmark taken in turn, the order swapped every pair, so that a busy
// machine and warm caches weigh on both alike. The figure to read is `ratio`, the median of the
// pairs' ratios (first over second), beside the least and greatest of them, the ratio of the
// two totals and each side's mean.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace base_bench {

// `first` and `second` each take one measurement and give its duration in seconds.
template <class First, class Second>
void run_paired(benchmark::State& state, const std::string& first_name, First&& first,
                const std::string& second_name, Second&& second) {
  double first_total = 0, second_total = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    double a = 0, b = 0;
    if (ratios.size() % 2 == 0) {
      a = first();
      b = second();
    } else {
      b = second();
      a = first();
    }
    first_total += a;
    second_total += b;
    ratios.push_back(b > 0 ? a / b : 0.0);
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  std::sort(ratios.begin(), ratios.end());
  state.counters[first_name + "_ms"] = first_total * 1e3 / n;
  state.counters[second_name + "_ms"] = second_total * 1e3 / n;
  state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
  state.counters["ratio_min"] = ratios.empty() ? 0.0 : ratios.front();
  state.counters["ratio_max"] = ratios.empty() ? 0.0 : ratios.back();
  state.counters["ratio_mean"] = second_total > 0 ? first_total / second_total : 0.0;
}

}  // namespace base_bench
