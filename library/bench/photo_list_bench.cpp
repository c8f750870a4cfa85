// The photo list at library size: reload_sources and a live refresh whose ids did not change,
// on catalogues of 100,000 and 10,000 photos filled as catalog/bench fills them (50 folders,
// 30 albums of which 10 smart, 500 keywords), each beside the catalogue calls it makes run
// back to back in the same process (its floor), and each of those calls alone (its share).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/lists.h"
#include "catalog/search.h"
#include "library/bench/reload_floor.h"
#include "library/editor_state.h"
#include "library/photo_list.h"
#include "library/testing/fake_host.h"

namespace photo_app::library {
namespace {

struct Shared {
  catalog::fill::TempLibrary folder;
  EditorState editor;
  testing::FakeHost host{editor};
};

// One library per size, made on first use and kept for the whole run.
Shared* shared(int photos) {
  static std::map<int, std::unique_ptr<Shared>> made;
  auto& slot = made[photos];
  if (slot) return slot->editor.library ? slot.get() : nullptr;
  slot = std::make_unique<Shared>();
  auto opened =
      catalog::open_or_create_catalog(slot->folder.folder(), catalog::fill::fixed_clock_options());
  if (!opened) return nullptr;
  if (auto filled = catalog::fill::fill_catalog(*opened, {.photos = photos}); !filled) {
    fmt::print(stderr, "filling the library failed: {}\n", filled.error().message());
    return nullptr;
  }
  slot->editor.library.emplace(fresh_library(std::move(*opened), SortOrder::TakenNewest));
  reload_sources(*slot->editor.library, slot->host);
  return slot.get();
}

Library* library_of(benchmark::State& state) {
  Shared* s = shared(static_cast<int>(state.range(0)));
  if (s == nullptr) state.SkipWithError("the library could not be made");
  return s ? &*s->editor.library : nullptr;
}

void BM_ReloadSources(benchmark::State& state) {
  Shared* s = shared(static_cast<int>(state.range(0)));
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  for (auto _ : state) reload_sources(*s->editor.library, s->host);
  state.counters["rows"] = static_cast<double>(s->editor.library->photos.size());
}

using bench::query_albums;
using bench::query_counts;
using bench::query_folders;
using bench::query_keywords;
using bench::query_list;

void BM_ReloadFloor(benchmark::State& state) {
  Library* l = library_of(state);
  if (l == nullptr) return;
  for (auto _ : state) bench::reload_floor(*l);
}

template <void (*Call)(Library&)>
void BM_Call(benchmark::State& state) {
  Library* l = library_of(state);
  if (l == nullptr) return;
  for (auto _ : state) Call(*l);
}

void BM_RefreshUnchanged(benchmark::State& state) {
  Shared* s = shared(static_cast<int>(state.range(0)));
  if (s == nullptr) return state.SkipWithError("the library could not be made");
  const auto revision = s->editor.library->list_revision;
  for (auto _ : state) refresh_photo_list(s->editor, s->host);
  if (s->editor.library->list_revision != revision) state.SkipWithError("the list changed");
}

void BM_IdQuery(benchmark::State& state) {
  Library* l = library_of(state);
  if (l == nullptr) return;
  for (auto _ : state) {
    auto ids = query_photo_ids(l->catalog, l->source, l->filter, l->sort);
    benchmark::DoNotOptimize(ids);
  }
}

// Floor and candidate alternate, so that the machine's load falls on both alike.
#define ZV_SIZES ->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime()
BENCHMARK(BM_ReloadFloor) ZV_SIZES;
BENCHMARK(BM_ReloadSources) ZV_SIZES;
BENCHMARK(BM_IdQuery) ZV_SIZES;
BENCHMARK(BM_RefreshUnchanged) ZV_SIZES;
BENCHMARK(BM_Call<query_list>)->Name("BM_Share/query_photos") ZV_SIZES;
BENCHMARK(BM_Call<query_folders>)->Name("BM_Share/folder_counts") ZV_SIZES;
BENCHMARK(BM_Call<query_albums>)->Name("BM_Share/albums_with_counts") ZV_SIZES;
BENCHMARK(BM_Call<query_keywords>)->Name("BM_Share/keyword_counts") ZV_SIZES;
BENCHMARK(BM_Call<query_counts>)->Name("BM_Share/source_counts") ZV_SIZES;

}  // namespace
}  // namespace photo_app::library

BENCHMARK_MAIN();
