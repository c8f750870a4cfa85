// Photo lists and counts: a scope, the browser's filters and a sort order become conditions
// over the photos table `p` with bound parameters, run as one statement per call. Keeps no
// state; rows are plain values owned by the caller. Removed photos never appear.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "catalog/dynamic_sql.h"
#include "catalog/error.h"
#include "catalog/photos.h"
#include "catalog/sqlite.h"

namespace photo_app::catalog {

// The kinds of scope; each adds at most one condition, except a smart album (its rules).
namespace scope {
struct All {};
struct LastImport {};
struct Picked {};
struct Edited {};
struct VirtualCopies {};
struct Folder {
  std::int64_t id = 0;
};
struct Collection {
  std::int64_t id = 0;
};
struct Keyword {
  std::string name;  // matched whole, letter case ignored as the keywords table does
};
}  // namespace scope

using PhotoScope =
    std::variant<scope::All, scope::LastImport, scope::Picked, scope::Edited, scope::VirtualCopies,
                 scope::Folder, scope::Collection, scope::Keyword>;

enum class FlagFilter : std::uint8_t { Any = 0, Picked = 1, Rejected = 2, NotRejected = 3 };

// The browser's and the assistant's filters.
struct PhotoQuery {
  std::string text;  // words that must each occur in some field; empty for none
  bool edited = false;
  FlagFilter flag = FlagFilter::Any;
  std::uint8_t label = 255;  // ColorLabel code, 255 for any
  std::uint8_t min_rating = 0;
};

enum class PhotoSort : std::uint8_t {
  TakenNewest = 0,
  TakenOldest = 1,
  Name = 2,
  Edited = 3,
  Rating = 4,
  Label = 5,
};

// The names the preferences keep a sort order under ("taken_newest" ... "label").
std::string_view photo_sort_name(PhotoSort sort);
std::optional<PhotoSort> photo_sort_from_name(std::string_view name);

// The ORDER BY text of a sort order; each ends in p.id so equal keys come in id order. A value
// outside the list sorts as TakenNewest.
sql::Sql photo_sort_order(PhotoSort sort);

// Search words beyond these are ignored.
inline constexpr std::size_t max_search_words = 16;

// The words of a search text: split at Unicode white space, empty pieces skipped, the first
// max_search_words kept, each with its bytes as given.
std::vector<std::string_view> search_words(std::string_view text);

// The conditions that test keywords and words. A keyword is found through the list of photos
// of its keyword ids; a word must occur in the file name, camera, lens, title, caption or a
// keyword name (six patterns); long enough words first narrow through the search index (one
// full-text query). Named so that tests can set them beside the plain statements.
// Photos not marked removed. Without statistics SQLite takes an equality on an indexed column to
// keep a handful of rows, and would walk the index on `removed` (which keeps nearly all) rather
// than one that gives the order or narrows; likely() tells it the test keeps nearly every row
// and changes nothing else.
inline constexpr sql::Sql not_removed_clause = "likely(p.removed = 0)";
inline constexpr sql::Sql keyword_scope_clause =
    "p.id IN (SELECT photo FROM photo_keywords WHERE keyword IN (SELECT id FROM keywords WHERE "
    "name = ?))";
inline constexpr sql::Sql search_word_clause =
    "(p.file_name LIKE ? ESCAPE '\\' OR p.camera LIKE ? ESCAPE '\\' OR p.lens LIKE ? ESCAPE "
    "'\\'\n"
    "              OR p.title LIKE ? ESCAPE '\\' OR p.caption LIKE ? ESCAPE '\\'\n"
    "              OR p.id IN (SELECT photo FROM photo_keywords WHERE keyword IN (SELECT id FROM "
    "keywords WHERE name LIKE ? ESCAPE '\\')))";
inline constexpr sql::Sql search_index_clause =
    "p.id IN (SELECT rowid FROM photo_search WHERE photo_search MATCH ?)";

// Conditions (joined with AND), one parameter per "?" in the order they appear, and the order.
struct PhotoFilter {
  std::vector<sql::Sql> clauses;
  std::vector<SqlValue> params;
  sql::Sql order = photo_sort_order(PhotoSort::TakenNewest);
};

// build_photo_filter, then select_photo_rows. Fails with Sqlite.
base::Result<std::vector<PhotoRow>, CatalogError> query_photos(Catalog& catalog,
                                                               const PhotoScope& scope,
                                                               const PhotoQuery& query,
                                                               PhotoSort sort);

// The conditions of the scope and the filters. Reads the catalogue only to load a collection;
// a collection that no longer exists matches no photo. Fails with Sqlite.
base::Result<PhotoFilter, CatalogError> build_photo_filter(Catalog& catalog,
                                                           const PhotoScope& scope,
                                                           const PhotoQuery& query, PhotoSort sort);

// The photo-list statement over the conditions (at least one), prepared anew. Fails with
// Sqlite for the statement, a parameter count that does not match, or the first row that does
// not map; no partial list is returned.
base::Result<std::vector<PhotoRow>, CatalogError> select_photo_rows(
    Catalog& catalog, std::span<const sql::Sql> clauses, std::span<const SqlValue> params,
    sql::Sql order);

// The photos of a scope that are not removed; filters do not apply. Fails with Sqlite.
base::Result<std::uint32_t, CatalogError> count_photos(Catalog& catalog, const PhotoScope& scope);

// The count statement over the conditions (at least one), prepared anew. Fails with Sqlite,
// also for a count that does not fit 32 bits.
base::Result<std::uint32_t, CatalogError> count_photo_rows(Catalog& catalog,
                                                           std::span<const sql::Sql> clauses,
                                                           std::span<const SqlValue> params);

// Appends the condition and parameter of a scope (a smart album's rules for one). Fails with
// Sqlite when a collection cannot be loaded.
base::Result<void, CatalogError> scope_clauses(Catalog& catalog, const PhotoScope& scope,
                                               std::vector<sql::Sql>& clauses,
                                               std::vector<SqlValue>& params);

}  // namespace photo_app::catalog
