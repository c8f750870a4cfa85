// The catalogue at library size, 10,000 and 100,000 photos with 10 keywords each (the shared
// fill: 500 keywords, 50 folders, rows of about 2 KB, most of it the settings text): each list
// query beside the plain statement that defines its rows and beside the cheapest statement that
// reads the same data; opening beside its quick_check; the import write beside the sqlite3
// command-line tool inserting the same rows from one prepared script; the search index build
// beside one INSERT ... SELECT of the same texts. Run with --benchmark_repetitions and
// --benchmark_enable_random_interleaving so that each figure and its floor alternate.
//
// Built with ZV_BENCH_BEFORE it measures a catalogue without the derived schema (an older
// build's own code): inserts go photo by photo and the index benchmarks are left out.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "catalog/bench/catalog_fill.h"
#include "catalog/catalog.h"
#include "catalog/collections.h"
#include "catalog/lists.h"
#include "catalog/photos.h"
#include "catalog/search.h"
#include "catalog/stored_settings.h"
#include "catalog/tests/reference_queries.h"
#ifndef ZV_BENCH_BEFORE
#include "catalog/search_index.h"
#endif

namespace photo_app::catalog {
namespace {

namespace fs = std::filesystem;
using namespace testing;

// The shared fill's 500 keywords and 50 folders, ten keywords a photo; no albums, so that the
// insert is an import's write alone.
fill::FillRecipe recipe_of(int count) {
  return {.photos = count, .albums = 0, .smart_albums = 0};
}

CatalogOptions fixed_clock() {
  return fill::fixed_clock_options();
}

// The import's write, batch after batch.
bool insert_all(Catalog& catalog, const std::vector<NewPhoto>& photos, int batch_size) {
#ifdef ZV_BENCH_BEFORE
  // An older build has no batch write: photo by photo, a transaction per batch.
  for (std::size_t first = 0; first < photos.size();
       first += static_cast<std::size_t>(batch_size)) {
    const std::size_t end = std::min(photos.size(), first + static_cast<std::size_t>(batch_size));
    auto batch =
        sql::with_transaction(catalog.connection(), [&]() -> base::Result<void, CatalogError> {
          for (std::size_t i = first; i < end; ++i) {
            auto id = insert_photo(catalog, photos[i]);
            if (!id) return base::fail(std::move(id.error()));
          }
          return {};
        });
    if (!batch) {
      fmt::print(stderr, "filling the library failed: {}\n", batch.error().message());
      return false;
    }
  }
  return true;
#else
  auto inserted = fill::insert_photos(catalog, photos, batch_size);
  if (!inserted) fmt::print(stderr, "filling the library failed: {}\n", inserted.error().message());
  return inserted.has_value();
#endif
}

#ifdef ZV_BENCH_BEFORE
std::vector<NewPhoto> make_photos(const fill::FillRecipe& recipe) {
  std::mt19937 random(recipe.seed);
  std::vector<NewPhoto> photos;
  for (int i = 0; i < recipe.photos; ++i) photos.push_back(fill::photo_number(recipe, i, random));
  return photos;
}
#else
using fill::make_photos;
#endif

// A backup newer than a day, so that opening makes none.
void add_recent_backup(const fs::path& folder) {
  fs::create_directories(folder / "backups");
  FILE* f = std::fopen((folder / "backups" / "catalog-20990101-000000.sqlite").c_str(), "w");
  if (f) std::fclose(f);
}

struct Library {
  fill::TempLibrary folder;
  std::optional<Catalog> catalog;
  std::int64_t smart_album = 0;
  std::int64_t keyword_album = 0;
  std::uintmax_t file_size = 0;
};

const Rules three_rules{.min_rating = 3, .keyword = "sun", .days = 5 * 365};
// One keyword of the 500 (on about 2 % of the photos) and a rating.
const Rules keyword_rule{.min_rating = 2, .keyword = "castle 7"};
const PhotoQuery two_words{.text = "beach canon"};

std::uintmax_t catalog_size(const fs::path& folder) {
  std::error_code ec;
  std::uintmax_t size = fs::file_size(folder / catalog_file_name, ec);
  return ec ? 0 : size;
}

Library* library_of(int count) {
  static std::map<int, std::unique_ptr<Library>> libraries;
  auto& slot = libraries[count];
  if (!slot) {
    auto library = std::make_unique<Library>();
    // ZV_BENCH_KEEP=1 leaves the libraries behind for a look with the sqlite3 tool.
    if (const char* keep = std::getenv("ZV_BENCH_KEEP"); keep && *keep) {
      library->folder.keep();
      fmt::print(stderr, "library of {} photos: {}\n", count, library->folder.folder().string());
    }
    {
      auto opened = open_or_create_catalog(library->folder.folder(), fixed_clock());
      const fill::FillRecipe recipe = recipe_of(count);
      if (!opened || !insert_all(*opened, make_photos(recipe), recipe.batch_size)) return nullptr;
      auto album = create_collection(*opened, "Recent sun", true, {});
      if (!album || !set_collection_rules(*opened, *album, three_rules)) return nullptr;
      library->smart_album = *album;
      auto keyword_album = create_collection(*opened, "Castle", true, {});
      if (!keyword_album || !set_collection_rules(*opened, *keyword_album, keyword_rule)) {
        return nullptr;
      }
      library->keyword_album = *keyword_album;
      // Everything in the file, nothing left in the log.
      if (!opened->connection().execute_batch("PRAGMA wal_checkpoint(TRUNCATE)")) return nullptr;
    }
    library->file_size = catalog_size(library->folder.folder());
    add_recent_backup(library->folder.folder());
    auto opened = open_or_create_catalog(library->folder.folder(), fixed_clock());
    if (!opened) return nullptr;
    library->catalog.emplace(std::move(*opened));
    slot = std::move(library);
  }
  return slot.get();
}

Library* library_or_skip(benchmark::State& state) {
  Library* library = library_of(static_cast<int>(state.range(0)));
  if (library == nullptr) state.SkipWithError("the library could not be made");
  return library;
}

// Times `body` on the library; `prepare`, when given, runs before each call outside the time
// (false skips the benchmark).
template <class F, class Prepare = std::nullptr_t>
void run(benchmark::State& state, F&& body, Prepare&& prepare = nullptr) {
  Library* library = library_or_skip(state);
  if (library == nullptr) return;
  std::size_t rows = 0;
  for (auto _ : state) {
    if constexpr (!std::is_same_v<std::decay_t<Prepare>, std::nullptr_t>) {
      state.PauseTiming();
      if (!prepare(*library)) {
        state.SkipWithError("the library could not be prepared");
        return;
      }
      state.ResumeTiming();
    }
    auto result = body(*library);
    if (!result) {
      state.SkipWithError(result.error().message().c_str());
      return;
    }
    rows = result->size();
    benchmark::DoNotOptimize(result->data());
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["file_MB"] = static_cast<double>(library->file_size) / 1e6;
}

// All the rows of a fixed statement, as text.
base::Result<std::vector<std::string>, CatalogError> statement_rows(Catalog& catalog,
                                                                    sql::Sql text) {
  auto statement = catalog.connection().prepare(text);
  if (!statement) return base::fail(CatalogError(std::move(statement.error())));
  auto rows = rows_as_text(*statement);
  if (!rows) return base::fail(CatalogError(std::move(rows.error())));
  return std::move(*rows);
}

void BM_SearchTwoWords(benchmark::State& state) {
  run(state, [](Library& l) {
    return query_photos(*l.catalog, scope::All{}, two_words, PhotoSort::TakenNewest);
  });
}
void BM_SearchTwoWordsPlain(benchmark::State& state) {
  run(state, [](Library& l) {
    return reference_query(*l.catalog, scope::All{}, two_words, PhotoSort::TakenNewest);
  });
}
void BM_SmartAlbumThreeRules(benchmark::State& state) {
  run(state, [](Library& l) {
    return query_photos(*l.catalog, scope::Collection{l.smart_album}, {}, PhotoSort::TakenNewest);
  });
}
void BM_SmartAlbumThreeRulesPlain(benchmark::State& state) {
  run(state, [](Library& l) {
    return reference_query(*l.catalog, scope::Collection{l.smart_album}, {},
                           PhotoSort::TakenNewest);
  });
}
// The first list after a write, which reads the rule's keyword links again: a live refresh
// while importing, or the reload after an edit. The write (the album's own rules stored again)
// is left out of the time.
void BM_SmartAlbumThreeRulesAfterWrite(benchmark::State& state) {
  run(
      state,
      [](Library& l) {
        return query_photos(*l.catalog, scope::Collection{l.smart_album}, {},
                            PhotoSort::TakenNewest);
      },
      [](Library& l) {
        return set_collection_rules(*l.catalog, l.smart_album, three_rules).has_value();
      });
}
#ifndef ZV_BENCH_BEFORE
// The first list after an import's batch, as a live refresh lists it: 500 more photos of ten
// keywords written through the batch write, in place of the batch before (deleted with it), so
// that the library keeps its size; the writes are left out of the time, and the last batch is
// deleted at the end.
void BM_SmartAlbumThreeRulesAfterImport(benchmark::State& state) {
  Library* library = library_or_skip(state);
  if (library == nullptr) return;
  Catalog& catalog = *library->catalog;
  const int count = static_cast<int>(state.range(0));
  fill::FillRecipe recipe = recipe_of(count);
  std::mt19937 random(recipe.seed + 1);
  std::vector<NewPhoto> batch;
  for (int i = 0; i < recipe.batch_size; ++i) {
    batch.push_back(fill::photo_number(recipe, count + i, random));
  }
  std::vector<std::int64_t> written;
  const auto delete_written = [&] {
    return sql::with_transaction(catalog.connection(), [&]() -> base::Result<void, CatalogError> {
      for (std::int64_t id : written) {
        auto deleted = catalog.connection().prepare("DELETE FROM photos WHERE id = ?1");
        if (!deleted) return base::fail(CatalogError(std::move(deleted.error())));
        if (auto done = deleted->bind(1, id).execute(); !done) {
          return base::fail(CatalogError(std::move(done.error())));
        }
      }
      return {};
    });
  };
  std::size_t rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto deleted = delete_written();
    auto inserted = deleted ? insert_photo_batch(catalog, batch)
                            : base::Result<std::vector<std::int64_t>, CatalogError>(
                                  base::fail(std::move(deleted.error())));
    if (!inserted) {
      state.SkipWithError(inserted.error().message().c_str());
      return;
    }
    written = std::move(*inserted);
    state.ResumeTiming();
    auto listed =
        query_photos(catalog, scope::Collection{library->smart_album}, {}, PhotoSort::TakenNewest);
    if (!listed) {
      state.SkipWithError(listed.error().message().c_str());
      return;
    }
    rows = listed->size();
    benchmark::DoNotOptimize(listed->data());
  }
  if (auto deleted = delete_written(); !deleted) {
    state.SkipWithError(deleted.error().message().c_str());
  }
  state.counters["rows"] = static_cast<double>(rows);
}
#endif
void BM_SmartAlbumOneKeyword(benchmark::State& state) {
  run(state, [](Library& l) {
    return query_photos(*l.catalog, scope::Collection{l.keyword_album}, {}, PhotoSort::TakenNewest);
  });
}
void BM_SmartAlbumOneKeywordPlain(benchmark::State& state) {
  run(state, [](Library& l) {
    return reference_query(*l.catalog, scope::Collection{l.keyword_album}, {},
                           PhotoSort::TakenNewest);
  });
}
void BM_FolderCounts(benchmark::State& state) {
  run(state, [](Library& l) { return folder_counts(*l.catalog); });
}
void BM_FolderCountsPlain(benchmark::State& state) {
  run(state, [](Library& l) { return statement_rows(*l.catalog, reference_folder_counts_sql); });
}
void BM_FolderCountsFloor(benchmark::State& state) {
  run(state, [](Library& l) {
    return statement_rows(*l.catalog,
                          "SELECT folder, COUNT(*) FROM photos WHERE removed = 0 GROUP BY folder");
  });
}
void BM_KeywordCounts(benchmark::State& state) {
  run(state, [](Library& l) { return keyword_counts(*l.catalog); });
}
void BM_KeywordCountsPlain(benchmark::State& state) {
  run(state, [](Library& l) { return statement_rows(*l.catalog, reference_keyword_counts_sql); });
}
void BM_KeywordCountsFloor(benchmark::State& state) {
  run(state, [](Library& l) {
    return statement_rows(*l.catalog,
                          "SELECT keyword, COUNT(*) FROM photo_keywords GROUP BY keyword");
  });
}
void BM_CountAll(benchmark::State& state) {
  run(state, [](Library& l) -> base::Result<std::vector<std::uint32_t>, CatalogError> {
    auto n = count_photos(*l.catalog, scope::All{});
    if (!n) return base::fail(std::move(n.error()));
    return std::vector<std::uint32_t>{*n};
  });
}
void BM_CountAllFloor(benchmark::State& state) {
  run(state, [](Library& l) {
    return statement_rows(*l.catalog, "SELECT COUNT(*) FROM photos WHERE removed = 0");
  });
}

// One full record, as the inspector reads it.
void BM_ReadPhoto(benchmark::State& state) {
  Library* library = library_or_skip(state);
  if (library == nullptr) return;
  std::mt19937 random(11);
  std::uniform_int_distribution<std::int64_t> id(1, state.range(0));
  for (auto _ : state) {
    auto photo = read_photo(*library->catalog, id(random));
    if (!photo) {
      state.SkipWithError(photo.error().message().c_str());
      return;
    }
    benchmark::DoNotOptimize(photo->keywords.data());
  }
}

// Opening the library as the application does each start (no backup is due).
void BM_Open(benchmark::State& state) {
  Library* library = library_or_skip(state);
  if (library == nullptr) return;
  for (auto _ : state) {
    auto opened = open_or_create_catalog(library->folder.folder(), fixed_clock());
    if (!opened) {
      state.SkipWithError(opened.error().message().c_str());
      return;
    }
  }
}
// The check the open begins with, alone on a connection of its own.
void BM_OpenQuickCheckOnly(benchmark::State& state) {
  Library* library = library_or_skip(state);
  if (library == nullptr) return;
  for (auto _ : state) {
    auto connection = sql::Connection::open(library->folder.folder() / catalog_file_name);
    if (!connection) {
      state.SkipWithError(connection.error().text.c_str());
      return;
    }
    auto check = run_quick_check(*connection);
    if (!check || *check != "ok") {
      state.SkipWithError("quick_check failed");
      return;
    }
  }
}

// The import's write of the whole library into a new catalogue.
void BM_Insert(benchmark::State& state) {
  const fill::FillRecipe recipe = recipe_of(static_cast<int>(state.range(0)));
  const std::vector<NewPhoto> photos = make_photos(recipe);
  for (auto _ : state) {
    state.PauseTiming();
    fill::TempLibrary folder;
    auto catalog = open_or_create_catalog(folder.folder(), fixed_clock());
    if (!catalog) {
      state.SkipWithError(catalog.error().message().c_str());
      return;
    }
    state.ResumeTiming();
    if (!insert_all(*catalog, photos, recipe.batch_size)) {
      state.SkipWithError("the insert failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

std::string sql_text(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string sql_value(const std::optional<double>& v) {
  return v ? fmt::format("{}", *v) : "NULL";
}

// Rows of one table as multi-row INSERT statements of up to 200 rows each.
class ScriptTable {
 public:
  ScriptTable(std::string& script, std::string head) : script_(script), head_(std::move(head)) {}
  ~ScriptTable() { flush(); }
  void add(const std::string& values) {
    if (rows_ == 0) script_ += head_;
    script_ += rows_ == 0 ? "(" : ",\n(";
    script_ += values;
    script_ += ')';
    if (++rows_ == 200) flush();
  }
  void flush() {
    if (rows_ > 0) script_ += ";\n";
    rows_ = 0;
  }

 private:
  std::string& script_;
  std::string head_;
  int rows_ = 0;
};

// The rows the import writes, as one script for the sqlite3 tool: folders, keywords, photos,
// links and (with the search index) the index rows, in one transaction, at the same
// synchronous level and with the same foreign keys as the catalogue's own connections.
std::string insert_script(const std::vector<NewPhoto>& photos, bool with_index) {
  std::string script = "PRAGMA synchronous = NORMAL;\nPRAGMA foreign_keys = ON;\nBEGIN;\n";
  std::map<std::string, int> folders;
  std::map<std::string, int> keywords;
  std::string folder_rows;
  std::string keyword_rows;
  std::string photo_rows;
  std::string link_rows;
  std::string index_rows;
  {
    ScriptTable folder_table(folder_rows, "INSERT INTO folders (id, path, name) VALUES ");
    ScriptTable keyword_table(keyword_rows, "INSERT INTO keywords (id, name) VALUES ");
    ScriptTable photo_table(
        photo_rows,
        "INSERT INTO photos (id, folder, path, file_name, size, modified, hash, width, height, "
        "format, taken, camera, lens, iso, aperture, shutter, focal, lat, lon, imported, batch, "
        "rating, flag, label, title, caption, settings, edited, edited_at) VALUES ");
    ScriptTable link_table(link_rows, "INSERT INTO photo_keywords (photo, keyword) VALUES ");
    ScriptTable index_table(index_rows, "INSERT INTO photo_search (rowid, text) VALUES ");
    for (std::size_t i = 0; i < photos.size(); ++i) {
      const NewPhoto& p = photos[i];
      const std::string parent = p.path.parent_path().string();
      auto [folder, made] = folders.try_emplace(parent, static_cast<int>(folders.size()) + 1);
      if (made) {
        folder_table.add(fmt::format("{}, {}, {}", folder->second, sql_text(parent),
                                     sql_text(p.path.parent_path().filename().string())));
      }
      const StoredSettings settings = stored_settings(p.settings);
      const std::int64_t id = static_cast<std::int64_t>(i) + 1;
      photo_table.add(fmt::format(
          "{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, NULL, NULL, {}, "
          "{}, {}, {}, {}, {}, {}, {}, {}, {}",
          id, folder->second, sql_text(p.path.string()), sql_text(p.path.filename().string()),
          p.size, p.modified, sql_text(p.hash), p.width, p.height, sql_text(p.format),
          sql_text(p.capture.taken), sql_text(p.capture.camera), sql_text(p.capture.lens),
          p.capture.iso ? std::to_string(*p.capture.iso) : "NULL", sql_value(p.capture.aperture),
          sql_text(p.capture.shutter), sql_value(p.capture.focal), fill::kClockSeconds, p.batch,
          stored_rating(p.rating), stored_flag(p.flag), static_cast<int>(p.label),
          sql_text(p.title), sql_text(p.caption), sql_text(settings.text), settings.edited ? 1 : 0,
          settings.edited ? fill::kClockSeconds : 0));
      // A drawn keyword is linked once, as the catalogue links it.
      std::vector<std::string> names;
      for (const std::string& k : p.keywords) {
        if (std::find(names.begin(), names.end(), k) == names.end()) names.push_back(k);
      }
      for (const std::string& k : names) {
        auto [keyword, added] = keywords.try_emplace(k, static_cast<int>(keywords.size()) + 1);
        if (added) keyword_table.add(fmt::format("{}, {}", keyword->second, sql_text(k)));
        link_table.add(fmt::format("{}, {}", id, keyword->second));
      }
#ifndef ZV_BENCH_BEFORE
      if (with_index) {
        index_table.add(
            fmt::format("{}, {}", id,
                        sql_text(photo_search_text(p.path.filename().string(), p.capture.camera,
                                                   p.capture.lens, p.title, p.caption, names))));
      }
#endif
    }
  }
  return script + folder_rows + keyword_rows + photo_rows + link_rows + index_rows + "COMMIT;\n";
}

// The same rows inserted by the sqlite3 tool from one prepared script, into a new catalogue of
// the same schema less the search index's triggers (the script writes the index rows itself).
void BM_InsertCli(benchmark::State& state) {
  const fill::FillRecipe recipe = recipe_of(static_cast<int>(state.range(0)));
  const std::vector<NewPhoto> photos = make_photos(recipe);
#ifdef ZV_BENCH_BEFORE
  const bool with_index = false;
#else
  const bool with_index = true;
#endif
  const std::string script = insert_script(photos, with_index);
  const fill::TempLibrary script_folder;
  const fs::path script_file = script_folder.folder() / "insert.sql";
  if (FILE* f = std::fopen(script_file.c_str(), "w")) {
    std::fwrite(script.data(), 1, script.size(), f);
    std::fclose(f);
  }
  for (auto _ : state) {
    state.PauseTiming();
    fill::TempLibrary folder;
    {
      auto made = open_or_create_catalog(folder.folder(), fixed_clock());
      if (!made) {
        state.SkipWithError("the catalogue could not be made");
        break;
      }
      if (with_index &&
          !made->connection().execute_batch(
              "DROP TRIGGER photo_search_photo_insert; DROP TRIGGER photo_search_photo_update; "
              "DROP TRIGGER photo_search_photo_delete; DROP TRIGGER photo_search_link_insert; "
              "DROP TRIGGER photo_search_link_delete; DROP TRIGGER photo_search_link_update; "
              "DROP TRIGGER photo_search_keyword_update;")) {
        state.SkipWithError("the triggers could not be dropped");
        break;
      }
    }
    const std::string command =
        fmt::format("sqlite3 -batch '{}' < '{}' > /dev/null 2>&1",
                    (folder.folder() / catalog_file_name).string(), script_file.string());
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("the sqlite3 tool failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["script_MB"] = static_cast<double>(script.size()) / 1e6;
}

#ifndef ZV_BENCH_BEFORE
// Building the search index as the open does for a catalogue without one.
void BM_SearchIndexBuild(benchmark::State& state) {
  Library* library = library_or_skip(state);
  if (library == nullptr) return;
  for (auto _ : state) {
    state.PauseTiming();
    if (auto removed = remove_search_index(*library->catalog); !removed) {
      state.SkipWithError(removed.error().message().c_str());
      return;
    }
    state.ResumeTiming();
    if (auto built = rebuild_search_index(*library->catalog); !built) {
      state.SkipWithError(built.error().message().c_str());
      return;
    }
  }
}

// One INSERT ... SELECT of the same texts into a new full-text table of the same definition.
void BM_SearchIndexBuildFloor(benchmark::State& state) {
  Library* library = library_or_skip(state);
  if (library == nullptr) return;
  sql::Connection& c = library->catalog->connection();
  for (auto _ : state) {
    state.PauseTiming();
    if (!c.execute_batch("DROP TABLE IF EXISTS floor_search; CREATE VIRTUAL TABLE floor_search "
                         "USING fts5(text, tokenize = 'trigram case_sensitive 1')")) {
      state.SkipWithError("the floor table could not be made");
      return;
    }
    state.ResumeTiming();
    if (!c.execute_batch("BEGIN; INSERT INTO floor_search (rowid, text) SELECT id, text FROM "
                         "photo_search_source; COMMIT;")) {
      state.SkipWithError("the floor insert failed");
      return;
    }
  }
  (void)c.execute_batch("DROP TABLE IF EXISTS floor_search");
}
#endif

void sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->UseRealTime();
}
void once(benchmark::internal::Benchmark* b) {
  sizes(b);
  b->Iterations(1);
}

BENCHMARK(BM_SearchTwoWords)->Apply(sizes);
BENCHMARK(BM_SearchTwoWordsPlain)->Apply(sizes);
BENCHMARK(BM_SmartAlbumThreeRules)->Apply(sizes);
BENCHMARK(BM_SmartAlbumThreeRulesPlain)->Apply(sizes);
BENCHMARK(BM_SmartAlbumThreeRulesAfterWrite)->Apply(sizes);
#ifndef ZV_BENCH_BEFORE
BENCHMARK(BM_SmartAlbumThreeRulesAfterImport)->Apply(sizes);
#endif
BENCHMARK(BM_SmartAlbumOneKeyword)->Apply(sizes);
BENCHMARK(BM_SmartAlbumOneKeywordPlain)->Apply(sizes);
BENCHMARK(BM_FolderCounts)->Apply(sizes);
BENCHMARK(BM_FolderCountsPlain)->Apply(sizes);
BENCHMARK(BM_FolderCountsFloor)->Apply(sizes);
BENCHMARK(BM_KeywordCounts)->Apply(sizes);
BENCHMARK(BM_KeywordCountsPlain)->Apply(sizes);
BENCHMARK(BM_KeywordCountsFloor)->Apply(sizes);
BENCHMARK(BM_CountAll)->Apply(sizes);
BENCHMARK(BM_CountAllFloor)->Apply(sizes);
BENCHMARK(BM_ReadPhoto)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open)->Apply(sizes);
BENCHMARK(BM_OpenQuickCheckOnly)->Apply(sizes);
BENCHMARK(BM_Insert)->Apply(once);
BENCHMARK(BM_InsertCli)->Apply(once);
#ifndef ZV_BENCH_BEFORE
BENCHMARK(BM_SearchIndexBuild)->Apply(once);
BENCHMARK(BM_SearchIndexBuildFloor)->Apply(once);
#endif

}  // namespace
}  // namespace photo_app::catalog

BENCHMARK_MAIN();
