// Opening a library at size: open_library on catalogues of 100,000 and 10,000 photos (filled as
// catalog/bench fills them) against its floor, the same work as plain calls back to back in the
// same process: open_or_create_catalog, the reload's catalogue calls and save_store. Each of
// them also runs alone (its share), and quick_check with the reload for the second target.
// Every open is timed alone (manual time): closing the previous library is not part of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

#include <fmt/format.h>

#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "library/bench/reload_floor.h"
#include "library/editor_state.h"
#include "library/open.h"
#include "library/store.h"
#include "library/testing/fake_host.h"

namespace photo_app::library {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Made {
  catalog::fill::TempLibrary folder;  // the library is folder/"Bench.tarnu"
  fs::path library() const { return folder.folder() / "Bench.tarnu"; }
  fs::path data() const { return folder.folder() / "data"; }
};

// One filled library per size, made on first use, closed, and opened once (so that the daily
// backup and the first migration are behind it) before any timing.
Made* made(int photos) {
  static std::map<int, std::unique_ptr<Made>> all;
  auto& slot = all[photos];
  if (slot) return slot.get();
  auto m = std::make_unique<Made>();
  {
    auto opened = catalog::open_or_create_catalog(m->library());
    if (!opened) return nullptr;
    if (auto filled = catalog::fill::fill_catalog(*opened, {.photos = photos}); !filled) {
      fmt::print(stderr, "filling the library failed: {}\n", filled.error().message());
      return nullptr;
    }
  }
  if (!catalog::open_or_create_catalog(m->library())) return nullptr;
  slot = std::move(m);
  return slot.get();
}

Made* made_of(benchmark::State& state) {
  Made* m = made(static_cast<int>(state.range(0)));
  if (m == nullptr) state.SkipWithError("the library could not be made");
  return m;
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_OpenLibrary(benchmark::State& state) {
  Made* m = made_of(state);
  if (m == nullptr) return;
  std::size_t rows = 0;
  for (auto _ : state) {
    auto editor = std::make_unique<EditorState>();
    testing::FakeHost host(*editor);
    host.data = m->data();
    const auto start = Clock::now();
    const bool opened = open_library(*editor, host, m->library());
    state.SetIterationTime(seconds_since(start));
    if (!opened) return state.SkipWithError("open_library failed");
    rows = editor->library->photos.size();
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// The same work as plain calls: open, a library value, the reload's queries, the Store write.
void BM_OpenFloor(benchmark::State& state) {
  Made* m = made_of(state);
  if (m == nullptr) return;
  for (auto _ : state) {
    EditorState editor;
    testing::FakeHost host(editor);
    host.data = m->data();
    const auto start = Clock::now();
    auto opened = catalog::open_or_create_catalog(m->library(), catalog_options(host));
    if (!opened) return state.SkipWithError("the catalogue did not open");
    Library library = fresh_library(std::move(*opened), SortOrder::TakenNewest);
    bench::reload_floor(library);
    editor.store.library = m->library();
    save_store(editor.store, host);
    state.SetIterationTime(seconds_since(start));
  }
}

void BM_Share_OpenCatalog(benchmark::State& state) {
  Made* m = made_of(state);
  if (m == nullptr) return;
  for (auto _ : state) {
    const auto start = Clock::now();
    auto opened = catalog::open_or_create_catalog(m->library());
    state.SetIterationTime(seconds_since(start));
    if (!opened) return state.SkipWithError("the catalogue did not open");
  }
}

// One open library for the shares that need one.
Library* open_once(Made& m) {
  static std::map<const Made*, std::optional<Library>> open;
  auto& slot = open[&m];
  if (!slot) {
    auto opened = catalog::open_or_create_catalog(m.library());
    if (!opened) return nullptr;
    slot.emplace(fresh_library(std::move(*opened), SortOrder::TakenNewest));
  }
  return &*slot;
}

void BM_Share_ReloadFloor(benchmark::State& state) {
  Made* m = made_of(state);
  Library* l = m ? open_once(*m) : nullptr;
  if (l == nullptr) return state.SkipWithError("the catalogue did not open");
  for (auto _ : state) {
    const auto start = Clock::now();
    bench::reload_floor(*l);
    state.SetIterationTime(seconds_since(start));
  }
}

void BM_Share_SaveStore(benchmark::State& state) {
  Made* m = made_of(state);
  if (m == nullptr) return;
  EditorState editor;
  testing::FakeHost host(editor);
  host.data = m->data();
  editor.store.library = m->library();
  for (auto _ : state) {
    const auto start = Clock::now();
    save_store(editor.store, host);
    state.SetIterationTime(seconds_since(start));
  }
}

void BM_QuickCheckAndReload(benchmark::State& state) {
  Made* m = made_of(state);
  Library* l = m ? open_once(*m) : nullptr;
  if (l == nullptr) return state.SkipWithError("the catalogue did not open");
  for (auto _ : state) {
    const auto start = Clock::now();
    auto check = catalog::run_quick_check(l->catalog.connection());
    benchmark::DoNotOptimize(check);
    bench::reload_floor(*l);
    state.SetIterationTime(seconds_since(start));
  }
}

#define ZV_SIZES ->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseManualTime()
BENCHMARK(BM_OpenFloor) ZV_SIZES;
BENCHMARK(BM_OpenLibrary) ZV_SIZES;
BENCHMARK(BM_QuickCheckAndReload) ZV_SIZES;
BENCHMARK(BM_Share_OpenCatalog) ZV_SIZES;
BENCHMARK(BM_Share_ReloadFloor) ZV_SIZES;
BENCHMARK(BM_Share_SaveStore) ZV_SIZES;

}  // namespace
}  // namespace photo_app::library

BENCHMARK_MAIN();
