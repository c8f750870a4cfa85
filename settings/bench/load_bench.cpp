#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "settings/copy_groups.h"
#include "settings/load.h"
#include "settings/sanitize.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace {

settings::Settings full_sanitized(std::uint32_t seed) {
  settings::testing::SampleMaker make(seed, settings::testing::SampleMaker::Numbers::Finite);
  return settings::sanitized_copy(make.settings(32, 256));
}

// A stored document the system wrote: one typed read.
void BM_ParseStored(benchmark::State& state) {
  const std::string text = settings::settings_to_json(full_sanitized(5));
  for (auto _ : state) benchmark::DoNotOptimize(settings::parse_settings(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseStored)->Unit(benchmark::kMicrosecond);

// The same document carrying a set-aside value: the lenient path, one typed read per key and
// per mask and spot.
void BM_ParseWithSetAside(benchmark::State& state) {
  std::string text = settings::settings_to_json(full_sanitized(5));
  text.pop_back();
  text += R"(,"unread":{"exposure":"unreadable"}})";
  for (auto _ : state) benchmark::DoNotOptimize(settings::parse_settings(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseWithSetAside)->Unit(benchmark::kMicrosecond);

// One move of the look strength slider over a photo with full mask and spot lists.
void BM_BlendLook(benchmark::State& state) {
  const settings::Settings base = full_sanitized(5);
  const settings::Settings look = full_sanitized(6);
  const std::vector<settings::SettingsGroup> groups(settings::all_settings_groups.begin(),
                                                    settings::all_settings_groups.end());
  for (auto _ : state) benchmark::DoNotOptimize(settings::blend_look(look, groups, base, 0.3f));
}
BENCHMARK(BM_BlendLook)->Unit(benchmark::kMicrosecond);

}  // namespace
