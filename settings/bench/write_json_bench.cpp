#include <benchmark/benchmark.h>

#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace {

// The edit panels write the text on every slider step, so a full value (the most masks and
// spots sanitizing keeps) must stay far below a frame.
void BM_SettingsToJsonFull(benchmark::State& state) {
  settings::testing::SampleMaker make(5);
  const settings::Settings s = make.settings(32, 256);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string text = settings::settings_to_json(s);
    bytes = text.size();
    benchmark::DoNotOptimize(text);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_SettingsToJsonFull)->Unit(benchmark::kMicrosecond);

void BM_SettingsToJsonDefault(benchmark::State& state) {
  const settings::Settings s = settings::default_settings();
  for (auto _ : state) benchmark::DoNotOptimize(settings::settings_to_json(s));
}
BENCHMARK(BM_SettingsToJsonDefault)->Unit(benchmark::kMicrosecond);

void BM_SettingsToValueFull(benchmark::State& state) {
  settings::testing::SampleMaker make(5);
  const settings::Settings s = make.settings(32, 256);
  for (auto _ : state) benchmark::DoNotOptimize(settings::settings_to_value(s));
}
BENCHMARK(BM_SettingsToValueFull)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
