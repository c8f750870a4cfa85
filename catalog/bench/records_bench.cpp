// Photo records at library size: 100,000 photos with 10 keywords each, inserted in batches of
// 500 per transaction as an import does; reading one full record; the keyword sidebar list.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "catalog/lists.h"
#include "catalog/photos.h"

namespace photo_app::catalog {
namespace {

namespace fs = std::filesystem;

constexpr int library_photos = 100'000;
constexpr int keywords_per_photo_here = 10;
constexpr int batch_size = 500;
constexpr int vocabulary = 2'000;

fs::path make_temp_folder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zv-bench-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

struct TempLibrary {
  fs::path folder = make_temp_folder();
  ~TempLibrary() {
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
};

NewPhoto photo_number(int i, std::mt19937& random) {
  NewPhoto p;
  p.path = "/pictures/" + std::to_string(2000 + i % 100) + "/IMG_" + std::to_string(i) + ".jpg";
  p.size = 4'000'000 + i;
  p.modified = 1'600'000'000 + i;
  p.hash = "hash-" + std::to_string(i);
  p.width = 6000;
  p.height = 4000;
  p.format = "jpeg";
  p.capture.taken = "2024-03-05T14:07:09";
  p.capture.camera = "Camera";
  p.capture.iso = 400;
  p.capture.aperture = 2.8;
  p.batch = 1 + i / batch_size;
  p.rating = static_cast<std::uint8_t>(i % 6);
  std::uniform_int_distribution<int> word(0, vocabulary - 1);
  for (int k = 0; k < keywords_per_photo_here; ++k) {
    p.keywords.push_back("keyword " + std::to_string(word(random)));
  }
  if (i % 4 == 0) p.settings.exposure = 0.5f;
  return p;
}

// Inserts the whole library; false on any failure.
bool fill(Catalog& catalog, benchmark::State* state) {
  std::mt19937 random(7);
  sql::Connection& connection = catalog.connection();
  for (int first = 0; first < library_photos; first += batch_size) {
    auto batch = sql::with_transaction(connection, [&]() -> base::Result<void, CatalogError> {
      for (int i = first; i < first + batch_size; ++i) {
        auto id = insert_photo(catalog, photo_number(i, random));
        if (!id) return base::fail(std::move(id.error()));
      }
      return {};
    });
    if (!batch) {
      if (state) state->SkipWithError(batch.error().message().c_str());
      return false;
    }
  }
  return true;
}

// One library shared by the read benchmarks, made on first use.
Catalog* shared_library() {
  static TempLibrary folder;
  static std::optional<Catalog> catalog = [&]() -> std::optional<Catalog> {
    auto opened = open_or_create_catalog(folder.folder);
    if (!opened || !fill(*opened, nullptr)) return std::nullopt;
    return std::move(*opened);
  }();
  return catalog ? &*catalog : nullptr;
}

void BM_InsertLibrary(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TempLibrary folder;
    auto catalog = open_or_create_catalog(folder.folder);
    if (!catalog) {
      state.SkipWithError(catalog.error().message().c_str());
      return;
    }
    state.ResumeTiming();
    if (!fill(*catalog, &state)) return;
  }
  state.SetItemsProcessed(state.iterations() * library_photos);
}
BENCHMARK(BM_InsertLibrary)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_ReadPhoto(benchmark::State& state) {
  Catalog* catalog = shared_library();
  if (catalog == nullptr) {
    state.SkipWithError("the library could not be made");
    return;
  }
  std::mt19937 random(11);
  std::uniform_int_distribution<std::int64_t> id(1, library_photos);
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
