// photo.json at start against a plain parse of the same bytes: a store of 200 looks with
// edited settings and 100 presets, read from a file in a temporary data folder. The floor is
// base::json::parse of the bytes already in memory, so the ratio also carries the file read.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/store_loader.h"
#include "base/json/parse.h"
#include "library/store.h"

namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path folder;
  std::string bytes;

  Fixture() {
    std::string pattern = (fs::temp_directory_path() / "zv-app-bench-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
    photo_app::library::Store store;
    for (int i = 0; i < 200; ++i) {
      settings::UserLook look{fmt::format("Look number {}", i), {}, {}};
      look.settings.exposure = 0.01f * static_cast<float>(i % 300) - 1.0f;
      look.settings.contrast = static_cast<float>(i % 41) - 20.0f;
      look.settings.highlights = -0.7f * static_cast<float>(i % 50);
      look.settings.shadows = 0.3f * static_cast<float>(i % 70);
      look.settings.temperature = 0.11f * static_cast<float>(i % 90);
      look.groups = {settings::SettingsGroup::Tone, settings::SettingsGroup::WhiteBalance};
      store.looks.push_back(std::move(look));
    }
    for (int i = 0; i < 100; ++i) {
      settings::Preset preset{fmt::format("Preset {}", i), {}};
      preset.options.quality = static_cast<std::uint8_t>(60 + i % 40);
      preset.options.long_edge = 1000 + 20 * i;
      preset.options.suffix = fmt::format("-web{}", i);
      preset.options.watermark =
          settings::Watermark{"© studio", settings::WatermarkCorner::TopLeft, 3.5f, 55.5f};
      store.export_presets.push_back(std::move(preset));
    }
    bytes = photo_app::library::store_document(store);
    std::ofstream(folder / "photo.json", std::ios::binary) << bytes;
  }
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_ParseJson(benchmark::State& state) {
  const std::string& bytes = fixture().bytes;
  for (auto _ : state) {
    auto value = base::json::parse(bytes);
    benchmark::DoNotOptimize(value);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_LoadStoreAtStart(benchmark::State& state) {
  const fs::path& folder = fixture().folder;
  for (auto _ : state) {
    auto store = photo_app::load_store_at_start(folder);
    if (store.looks.size() != 200 || store.export_presets.size() != 100) {
      state.SkipWithError("the store did not read back whole");
      break;
    }
    benchmark::DoNotOptimize(store);
  }
}

// Alternating, so that both see the same machine load.
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStoreAtStart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadStoreAtStart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
