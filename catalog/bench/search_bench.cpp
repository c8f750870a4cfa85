// Photo lists at library size: on 100,000 photos with 10 keywords each (the shared fill), a
// two-word search and a smart album of three rules, both sorted by capture date; and the same
// statements with the same parameters run by the sqlite3 command-line tool, as the floor of what
// SQLite itself takes (its ".timer" times each statement, output formatting included).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/collections.h"
#include "catalog/dynamic_sql.h"
#include "catalog/photos.h"
#include "catalog/search.h"

namespace photo_app::catalog {
namespace {

namespace fs = std::filesystem;

// Statements per sqlite3 process. The first is discarded, so the tool's benchmarks take cli_runs -
// 1 = 29 iterations, one for each remaining time.
constexpr int cli_runs = 30;

// The catalogue is declared after the folder, so it is destroyed first and its connection closes
// before the folder object goes.
struct Library {
  fill::TempLibrary folder;
  std::optional<Catalog> catalog;
  std::int64_t smart_album = 0;
};

// Only these fields are set. Flag, label, camera and edited stay absent or empty and add no
// condition, which leaves exactly three; 5 * 365 gives 1825 days.
const Rules three_rules{.min_rating = 3, .keyword = "sun", .days = 5 * 365};
const PhotoQuery two_words{.text = "beach canon"};

Library* shared_library() {
  static Library library;
  // The initializer runs once per process and its result is kept, so after a failure every later
  // caller gets null at once instead of trying the fill again.
  static bool made = [] {
    auto opened = open_or_create_catalog(library.folder.folder(), fill::fixed_clock_options());
    if (!opened) return false;
    if (auto filled = fill::fill_catalog(*opened, fill::FillSpec{}); !filled) {
      fmt::print(stderr, "filling the library failed: {}\n", filled.error().message());
      return false;
    }
    auto album = create_collection(*opened, "Recent sun", true, {});
    // A new collection is stored with the rules '{}', which set no condition, so the album filters
    // nothing until this update.
    if (!album || !set_collection_rules(*opened, *album, three_rules)) return false;
    library.smart_album = *album;
    // Moved in last, once every step has succeeded: a non-null result from this function means
    // that the catalogue is present, and callers dereference it unchecked.
    library.catalog.emplace(std::move(*opened));
    return true;
  }();
  return made ? &library : nullptr;
}

// Times the whole in-process path: each iteration calls query_photos anew and gets the complete
// list back.
void run_list(benchmark::State& state, const PhotoScope& scope, const PhotoQuery& query) {
  Library* library = shared_library();
  if (library == nullptr) {
    state.SkipWithError("the library could not be made");
    return;
  }
  std::size_t rows = 0;
  for (auto _ : state) {
    auto list = query_photos(*library->catalog, scope, query, PhotoSort::TakenNewest);
    if (!list) {
      state.SkipWithError(list.error().message().c_str());
      return;
    }
    rows = list->size();
    benchmark::DoNotOptimize(list->data());
  }
  // The length of the last list, reported beside the time so that a filter matching nothing is not
  // mistaken for a fast one.
  state.counters["rows"] = static_cast<double>(rows);
}

// The SQL literal of a parameter for the tool's ".parameter set".
std::string sql_literal(const SqlValue& value) {
  if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
  if (const auto* t = std::get_if<std::string>(&value)) {
    std::string out = "'";
    for (char c : *t) {
      // A quote inside the text is doubled, as SQL requires: O'Hara becomes 'O''Hara'.
      if (c == '\'') out += '\'';
      out += c;
    }
    return out + "'";
  }
  return "NULL";
}

// The photo-list statement of the filter, as select_photo_rows joins it.
std::string list_statement(const PhotoFilter& filter) {
  sql::SqlBuilder text(
      "SELECT p.id, p.path, p.file_name, p.width, p.height, p.rating, p.flag, p.label, "
      "p.edited,\n"
      "                    p.taken, p.copy_name, p.thumb\n"
      "             FROM photos p WHERE ");
  text.append_joined(filter.clauses, " AND ").append(" ORDER BY ").append(filter.order);
  return std::string(text.text());
}

// Runs the statement cli_runs times in one sqlite3 process; the ".timer" real times in
// seconds, or nothing when the tool failed.
std::vector<double> cli_times(const fs::path& db, const PhotoFilter& filter) {
  std::string script = ".parameter init\n";
  for (std::size_t i = 0; i < filter.params.size(); ++i) {
    // SQLite numbers plain ? placeholders from 1 in the order of the text, so params[0] is set as
    // ?1. The clauses and parameters must therefore stay in the same order.
    script += fmt::format(".parameter set ?{} {}\n", i + 1, sql_literal(filter.params[i]));
  }
  // Rows are discarded, while the timer's lines still have to reach the pipe, where they are
  // parsed below.
  script += ".output /dev/null\n.timer on\n";
  const std::string statement = list_statement(filter) + ";\n";
  for (int i = 0; i < cli_runs; ++i) script += statement;

  const char* tmp = std::getenv("TMPDIR");
  std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/zv-sql-XXXXXX";
  // mkstemp replaces the X characters in place, so from here on path names the file actually
  // created.
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return {};
  (void)!::write(fd, script.data(), script.size());
  ::close(fd);
  // Error output is merged into the pipe so that the tool's own message can be printed when the
  // count of times is wrong.
  const std::string command = "sqlite3 -batch '" + db.string() + "' < '" + path + "' 2>&1";
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    ::pclose(pipe);
  }
  ::unlink(path.c_str());

  std::vector<double> times;
  const std::string marker = "Run Time: real ";
  for (std::size_t at = out.find(marker); at != std::string::npos; at = out.find(marker, at)) {
    at += marker.size();
    // strtod stops at the first character that is not part of the number, so "real 0.012 user"
    // yields 0.012.
    times.push_back(std::strtod(out.c_str() + at, nullptr));
  }
  // All or nothing: a failed statement leaves fewer times, and callers index the result as a full
  // set.
  if (times.size() != static_cast<std::size_t>(cli_runs)) {
    fmt::print(stderr, "sqlite3 said: {}\n", out.substr(0, 500));
    return {};
  }
  return times;
}

void run_cli(benchmark::State& state, const PhotoScope& scope, const PhotoQuery& query) {
  Library* library = shared_library();
  if (library == nullptr) {
    state.SkipWithError("the library could not be made");
    return;
  }
  // Built once, outside the measured times, so the tool's figures cover the statement alone and
  // every run has identical parameters.
  auto filter = build_photo_filter(*library->catalog, scope, query, PhotoSort::TakenNewest);
  if (!filter) {
    state.SkipWithError(filter.error().message().c_str());
    return;
  }
  const std::vector<double> times =
      cli_times(library->folder.folder() / catalog_file_name, *filter);
  if (times.empty()) {
    state.SkipWithError("the sqlite3 tool failed");
    return;
  }
  // The first run reads the file into the tool's page cache; the rest are the floor.
  std::size_t next = 1;
  for (auto _ : state) {
    state.SetIterationTime(times[next]);
    // Steps through 1 to 29 and then returns to 1, never to index 0.
    next = next + 1 < times.size() ? next + 1 : 1;
  }
}

void BM_SearchTwoWords(benchmark::State& state) {
  run_list(state, scope::All{}, two_words);
}
BENCHMARK(BM_SearchTwoWords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchTwoWordsCli(benchmark::State& state) {
  run_cli(state, scope::All{}, two_words);
}
BENCHMARK(BM_SearchTwoWordsCli)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(cli_runs - 1);

void BM_SmartAlbumThreeRules(benchmark::State& state) {
  Library* library = shared_library();
  // The 0 is never queried: it is passed only when the library is null, and run_list then skips
  // before using the scope.
  run_list(state, scope::Collection{library ? library->smart_album : 0}, {});
}
BENCHMARK(BM_SmartAlbumThreeRules)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SmartAlbumThreeRulesCli(benchmark::State& state) {
  Library* library = shared_library();
  run_cli(state, scope::Collection{library ? library->smart_album : 0}, {});
}
BENCHMARK(BM_SmartAlbumThreeRulesCli)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(cli_runs - 1);

}  // namespace
}  // namespace photo_app::catalog

BENCHMARK_MAIN();
