// The preferences' two catalogue buttons on a 100,000-photo library, in the main window's Editor
// as the program starts it, each beside SQLite doing the same work on a copy of the catalogue
// through a connection of its own. The UI waits as long as the command takes.
//
// BM_BackUpLibrary: back_up_library (the copy, its flush and rename, the pruning, the toast).
// BM_VacuumIntoCopy, its floor: "VACUUM INTO" a new file from the copy.
// BM_CheckLibrary: check_library (the integrity check's first row, the toast).
// BM_IntegrityCheckCopy, its floor: "PRAGMA integrity_check" on the copy, first row read.
// BM_BackUpAgainstVacuumPaired, BM_CheckAgainstIntegrityPaired: each command and its floor in
//   turn, the order swapped every pair (base/bench/paired.h: `ratio` is the median of the
//   pairs' ratios).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "app/assets.h"
#include "app/bench/bench_home.h"
#include "app/editor/editor.h"
#include "app/editor/library_checks.h"
#include "base/bench/paired.h"
#include "gui/platform/test/test_app_context.h"
#include "ui/components/toast.h"

namespace {

namespace fs = std::filesystem;

// A temporary home whose photo.json names a library of 100,000 photos, and a copy of its
// catalogue beside it for the floors.
struct Home {
  photo_app::bench::BenchHome base{"checks-bench", 100'000};
  fs::path copy = base.folder / "copy.sqlite";
  Home() { fs::copy_file(base.library / "catalog.sqlite", copy); }
};

Home& home() {
  static Home h;
  return h;
}

// The start as main runs it: the main window with the library open.
void start(gui::TestAppContext& cx) {
  (void)photo_app::bench::start_main_window(cx);
  auto editor = photo_app::editor::main_editor(cx.app());
  if (!editor || !editor->read(cx.app()).state.library) std::abort();
}

template <class Command>
void measure_command(benchmark::State& state, Command command, std::string_view expected) {
  Home& h = home();
  gui::TestAppContext cx(photo_app::app_asset_source());
  start(cx);
  auto editor = photo_app::editor::main_editor(cx.app());
  for (auto _ : state) {
    (void)editor->update(
        cx.app(), [&](photo_app::editor::Editor& e, gui::Context<photo_app::editor::Editor>& ecx) {
          command(e, ecx);
        });
  }
  const auto& toast = cx.app().global<ui::components::toast::ToastState>().current;
  if (!toast || std::string_view(toast->message) != expected) {
    state.SkipWithError("the command did not succeed");
  }
  (void)h;
}

void BM_BackUpLibrary(benchmark::State& state) {
  measure_command(state, &photo_app::editor::back_up_library, "The library was backed up.");
}
BENCHMARK(BM_BackUpLibrary)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_CheckLibrary(benchmark::State& state) {
  measure_command(state, &photo_app::editor::check_library, "The library is in good order.");
}
BENCHMARK(BM_CheckLibrary)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

sqlite3* open_copy() {
  sqlite3* db = nullptr;
  if (sqlite3_open(home().copy.c_str(), &db) != SQLITE_OK) std::abort();
  return db;
}

void BM_VacuumIntoCopy(benchmark::State& state) {
  sqlite3* db = open_copy();
  const fs::path target = home().base.folder / "vacuumed.sqlite";
  const std::string sql = "VACUUM INTO '" + target.string() + "'";
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
      state.SkipWithError(sqlite3_errmsg(db));
      break;
    }
  }
  sqlite3_close(db);
  fs::remove(target);
}
BENCHMARK(BM_VacuumIntoCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

void BM_IntegrityCheckCopy(benchmark::State& state) {
  sqlite3* db = open_copy();
  for (auto _ : state) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_ROW) {
      state.SkipWithError(sqlite3_errmsg(db));
      sqlite3_finalize(st);
      break;
    }
    benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
}
BENCHMARK(BM_IntegrityCheckCopy)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// Seconds taken by f().
template <class F>
double seconds(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

template <class Command, class Floor>
void measure_paired(benchmark::State& state, Command command, std::string_view expected,
                    const char* floor_name, Floor floor) {
  gui::TestAppContext cx(photo_app::app_asset_source());
  start(cx);
  auto editor = photo_app::editor::main_editor(cx.app());
  sqlite3* db = open_copy();
  bool failed = false;
  base_bench::run_paired(
      state, "command",
      [&] {
        return seconds([&] {
          (void)editor->update(
              cx.app(), [&](photo_app::editor::Editor& e,
                            gui::Context<photo_app::editor::Editor>& ecx) { command(e, ecx); });
        });
      },
      floor_name, [&] { return seconds([&] { failed |= !floor(db); }); });
  sqlite3_close(db);
  const auto& toast = cx.app().global<ui::components::toast::ToastState>().current;
  if (failed || !toast || std::string_view(toast->message) != expected) {
    state.SkipWithError("the command or its floor did not succeed");
  }
}

void BM_BackUpAgainstVacuumPaired(benchmark::State& state) {
  const fs::path target = home().base.folder / "vacuumed.sqlite";
  const std::string sql = "VACUUM INTO '" + target.string() + "'";
  measure_paired(state, &photo_app::editor::back_up_library, "The library was backed up.", "vacuum",
                 [&](sqlite3* db) {
                   fs::remove(target);
                   return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
                 });
  fs::remove(target);
}
BENCHMARK(BM_BackUpAgainstVacuumPaired)->Unit(benchmark::kMillisecond)->Iterations(9);

void BM_CheckAgainstIntegrityPaired(benchmark::State& state) {
  measure_paired(state, &photo_app::editor::check_library, "The library is in good order.",
                 "integrity", [](sqlite3* db) {
                   sqlite3_stmt* st = nullptr;
                   const bool ok = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st,
                                                      nullptr) == SQLITE_OK &&
                                   sqlite3_step(st) == SQLITE_ROW;
                   if (ok) benchmark::DoNotOptimize(sqlite3_column_text(st, 0));
                   sqlite3_finalize(st);
                   return ok;
                 });
}
BENCHMARK(BM_CheckAgainstIntegrityPaired)->Unit(benchmark::kMillisecond)->Iterations(9);

}  // namespace

BENCHMARK_MAIN();
