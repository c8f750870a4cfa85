// The search index: a full-text table of trigrams over each photo's searched texts, which
// narrows a text search to its candidates before the LIKE clauses decide. Derived data: it can
// be dropped and is rebuilt at open; owns no state beyond the schema objects it names.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "catalog/error.h"
#include "catalog/sqlite.h"

namespace photo_app::catalog {

// A word needs this many characters before the index can narrow by it: the trigram tokenizer
// finds nothing for a shorter one.
inline constexpr std::size_t search_index_min_word_chars = 3;

// What the connection knows of the search index.
enum class SearchIndexState : std::uint8_t {
  Unknown,   // not looked at yet
  Absent,    // no index, or one this program did not define: writers leave it to the triggers
  Damaged,   // ours, but failing its checks: kept current, never used to narrow, rebuilt
  Unusable,  // this SQLite folds case beyond ASCII, so the index could miss matches: kept only
  Ready,     // ours and sound: searches narrow through it
};

// True when writers keep the index current themselves (rather than leaving it to the
// triggers, or there being none).
inline bool search_index_present(SearchIndexState state) {
  return state == SearchIndexState::Damaged || state == SearchIndexState::Unusable ||
         state == SearchIndexState::Ready;
}

// The state of the index as this connection sees it, checked on first use and then kept.
// Fails with Sqlite.
base::Result<SearchIndexState, CatalogError> search_index_state(Catalog& catalog);

// Checks the index objects and their contents against each other (definitions, one row per
// photo, no hold left behind, a probe). Fails with Sqlite.
base::Result<SearchIndexState, sql::SqliteFailure> check_search_index(sql::Connection& connection);

// Drops whatever search index the file holds (also one whose tables are too damaged to drop the
// ordinary way) and builds it anew from the photos, logging progress for large libraries. Run
// by the library's main connection at open, inside its own transaction. Fails with Sqlite.
base::Result<void, CatalogError> rebuild_search_index(Catalog& catalog);

// Drops every object of the search index in one transaction; the triggers go with it, so writes
// no longer touch it. Fails with Sqlite.
base::Result<void, CatalogError> remove_search_index(Catalog& catalog);

// Libraries at least this large log the progress of long work at open.
inline constexpr std::int64_t logged_library_photos = 10'000;

// The full-text query that finds the photos containing every word that is long enough, valid
// UTF-8 and free of NUL characters, each as a quoted phrase of its ASCII-lower-cased text; none
// when no word qualifies.
std::optional<std::string> search_match_query(std::span<const std::string_view> words);

// The indexed text of a photo: its file name, camera, lens, title and caption and its keyword
// names as stored, each on a line of its own, ASCII letters lower-cased, NUL characters turned
// into line breaks. Matches what the derived view computes from the rows, up to the order of
// the keywords (which no word can span).
std::string photo_search_text(std::string_view file_name, std::string_view camera,
                              std::string_view lens, std::string_view title,
                              std::string_view caption, std::span<const std::string> keywords);

// A writer that indexes its photos itself: while the hold stands, the triggers leave the index
// alone; the writer must write the index rows of every photo it touched before releasing it,
// in the same transaction (a hold is never committed). Fails with Sqlite.
base::Result<std::int64_t, sql::SqliteFailure> hold_search_index(sql::Connection& connection);
base::Result<void, sql::SqliteFailure> release_search_index(sql::Connection& connection,
                                                            std::int64_t hold);

// The highest photo id with an index row (0 for none).
base::Result<std::int64_t, sql::SqliteFailure> last_search_row(sql::Connection& connection);

// The index row of one photo.
struct SearchRow {
  std::int64_t id = 0;
  std::string text;  // photo_search_text
};

// Writes index rows, replacing any row a photo had; `last_row` is last_search_row as it stood
// before the caller's first row, and rows past it are appended. Meant for the end of a
// writer's transaction: the rows of one call go in a few statements.
base::Result<void, sql::SqliteFailure> write_search_rows(sql::Connection& connection,
                                                         std::span<const SearchRow> rows,
                                                         std::int64_t last_row);

// Rewrites the index row of a photo from its stored row and keywords (removing it when the
// photo is gone).
base::Result<void, sql::SqliteFailure> refresh_search_row(sql::Connection& connection,
                                                          std::int64_t id);

}  // namespace photo_app::catalog
