// Albums and smart albums: collection rows, a smart album's rules as JSON text, and the SQL
// conditions the rules add to photo lists; plus the LIKE pattern and local time stamp those
// conditions use. Values are owned by the caller; deleting and renaming are the library's.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "catalog/dynamic_sql.h"
#include "catalog/error.h"
#include "catalog/photos.h"
#include "catalog/sqlite.h"

namespace photo_app::catalog {

inline constexpr std::size_t collection_name_limit = 200;  // characters
// A days rule reaches back at most this far (about 274 years).
inline constexpr std::uint32_t rules_days_limit = 100'000;

// A smart album's rules. A field at its default adds no condition; "none" for flag or label is
// a value of its own (unflagged, unlabelled photos), while an absent one selects nothing. A
// flag or label set to a code that has no word counts as absent.
struct Rules {
  std::uint8_t min_rating = 0;
  std::optional<Flag> flag;
  std::optional<ColorLabel> label;  // 0..5
  std::string keyword;
  std::string camera;
  std::optional<bool> edited;
  std::optional<std::uint32_t> days;

  bool operator==(const Rules&) const = default;
};

struct Collection {
  std::int64_t id = 0;
  std::string name;
  bool smart = false;
  Rules rules;              // meaningful for smart albums only
  std::uint32_t count = 0;  // 0 as read; the library fills it in for the sidebar
};

// The collection row with this id, or nothing. Fails with Sqlite (also for a wrongly typed
// column).
base::Result<std::optional<Collection>, CatalogError> load_collection(Catalog& catalog,
                                                                      std::int64_t id);

// Steps `statement` (columns id, name, smart, rules) and maps the row; nothing at the end.
// Fails with Sqlite for a failed step or a NULL or wrongly typed column.
base::Result<std::optional<Collection>, CatalogError> next_collection_row(
    sql::Statement& statement);

// The rules of a JSON text: an object (keys in any order, unknown keys skipped) or an array of
// up to seven values in field order. Anything else, a repeated key, a wrong type, a number out
// of range or an unknown word gives the default rules as a whole; never fails.
Rules read_rules(std::string_view text);

// Compact JSON with all seven keys in field order; absent values as null.
std::string write_rules(const Rules& rules);

// A new album (with the photos added) or smart album (photo list ignored) under the name
// trimmed and cut to 200 characters; returns its id. Not atomic: a failure while adding leaves
// the new album behind. Fails with Sqlite.
base::Result<std::int64_t, CatalogError> create_collection(Catalog& catalog, std::string_view name,
                                                           bool smart,
                                                           std::span<const std::int64_t> photos);

// Adds photos to an album in list order; returns how many were not in it yet. The first
// failure ends the call, keeping earlier rows. Fails with Sqlite.
base::Result<std::size_t, CatalogError> add_to_collection(Catalog& catalog, std::int64_t collection,
                                                          std::span<const std::int64_t> photos);

// Stores the rules (an id without a row changes nothing). Fails with Sqlite.
base::Result<void, CatalogError> set_collection_rules(Catalog& catalog, std::int64_t collection,
                                                      const Rules& rules);

// The keyword rule's condition: the photos of every keyword whose name contains the text, one
// list per statement through the keyword index, rather than a look at each photo's keywords.
inline constexpr sql::Sql keyword_rule_clause =
    "p.id IN (SELECT photo FROM photo_keywords WHERE keyword IN (SELECT id FROM keywords WHERE "
    "name LIKE ? ESCAPE '\\'))";
// The same test for a keyword on many photos, made so that it cannot lead the statement: SQLite
// takes any IN list to be short and reads each listed photo's row, where the other rules, tested
// on the ordered index first, leave far fewer rows to read. The list is the same statement's, made
// once per run of the statement (on its first call) in the statement's own read transaction, and
// each candidate looks itself up in it without a lookup in the keyword tables (which costs a
// B-tree search a photo).
inline constexpr sql::Sql keyword_rule_test_clause = "photo_keyword_like(p.id, ?)";

// Adds photo_keyword_like(photo, pattern) to a connection: 1 when the photo has a keyword whose
// name is LIKE the pattern (ESCAPE '\'), 0 when not, NULL for a NULL pattern; and
// photo_keyword_links_beyond(pattern, limit): 1 when more than `limit` links lead to such
// keywords, 0 when not, NULL for a NULL pattern. Both read the same list of the pattern's photos,
// kept per connection for committed data and brought up to date with the connection's own writes
// of keyword links through its preupdate hook, which this takes: nothing else may set one on the
// connection. A failure of the list's statement fails the statement they are called from with
// the same code.
base::Result<void, sql::SqliteFailure> add_keyword_rule_function(sql::Connection& connection);

// Appends the conditions over photos `p` of the rules that are set, in field order, with one
// parameter each. A days rule compares `taken` with the local time `days` before `now`.
void rule_clauses(const Rules& rules, std::chrono::system_clock::time_point now,
                  std::vector<sql::Sql>& clauses, std::vector<SqlValue>& params);

// "%" + the text with "%", "_" and "\" each preceded by "\" + "%": for LIKE ... ESCAPE '\'.
std::string like_pattern(std::string_view text);

// "%Y-%m-%dT%H:%M:%S" in the system's time zone (UTC when it is unknown); the empty text for a
// time outside the years 0 to 9999, where the text would no longer sort as time.
std::string format_local_timestamp(std::chrono::system_clock::time_point time);

}  // namespace photo_app::catalog
