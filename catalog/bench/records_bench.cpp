// Photo records at library size: 100,000 photos with 10 keywords each (the shared fill), inserted
// in batches of 500 per transaction as an import does; reading one full record; the keyword sidebar
// list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/lists.h"
#include "catalog/photos.h"

namespace photo_app::catalog {
namespace {

// The photos alone: albums would add writes that are not an import's.
const fill::FillSpec insert_spec{.albums = 0, .smart_albums = 0};

// One library shared by the read benchmarks, made on first use.
Catalog* shared_library() {
  static fill::TempLibrary folder;
  static std::optional<Catalog> catalog = [&]() -> std::optional<Catalog> {
    auto opened = open_or_create_catalog(folder.folder());
    if (!opened || !fill::fill_catalog(*opened, insert_spec)) return std::nullopt;
    return std::move(*opened);
  }();
  return catalog ? &*catalog : nullptr;
}

void BM_InsertLibrary(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    fill::TempLibrary folder;
    auto catalog = open_or_create_catalog(folder.folder());
    if (!catalog) {
      state.SkipWithError(catalog.error().message().c_str());
      return;
    }
    state.ResumeTiming();
    if (auto filled = fill::fill_catalog(*catalog, insert_spec); !filled) {
      state.SkipWithError(filled.error().message().c_str());
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * insert_spec.photos);
}
BENCHMARK(BM_InsertLibrary)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ReadPhoto(benchmark::State& state) {
  Catalog* catalog = shared_library();
  if (catalog == nullptr) {
    state.SkipWithError("the library could not be made");
    return;
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<std::int64_t> id(1, insert_spec.photos);
  for (auto _ : state) {
    auto photo = read_photo(*catalog, id(random));
    if (!photo) {
      state.SkipWithError(photo.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(photo->keywords.data());
  }
}
BENCHMARK(BM_ReadPhoto)->Unit(benchmark::kMicrosecond);

void BM_KeywordCounts(benchmark::State& state) {
  Catalog* catalog = shared_library();
  if (catalog == nullptr) {
    state.SkipWithError("the library could not be made");
    return;
  }
  for (auto _ : state) {
    auto counts = keyword_counts(*catalog);
    if (!counts) {
      state.SkipWithError(counts.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(counts->data());
  }
}
BENCHMARK(BM_KeywordCounts)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace photo_app::catalog

BENCHMARK_MAIN();
