#include "catalog/lists.h"

#include <sqlite3.h>

#include <limits>

#include <fmt/format.h>

#include "catalog/stored_settings.h"

namespace photo_app::catalog {

namespace {

base::Result<std::uint32_t, CatalogError> count_column(const sql::Statement& row, int column) {
  auto value = row.column_int(column);
  if (!value) return base::fail(CatalogError(std::move(value.error())));
  if (*value < 0 || *value > std::numeric_limits<std::uint32_t>::max()) {
    return base::fail(CatalogError(sql::SqliteFailure{
        SQLITE_MISMATCH, fmt::format("the count {} does not fit 32 bits unsigned", *value)}));
  }
  return static_cast<std::uint32_t>(*value);
}

// Runs `statement` to the end, mapping every row with `map`; the first failure ends it.
template <class Row, class Map>
base::Result<std::vector<Row>, CatalogError> collect(sql::Statement& statement, Map map) {
  std::vector<Row> rows;
  for (;;) {
    auto row = statement.step();
    if (!row) return base::fail(CatalogError(std::move(row.error())));
    if (!*row) break;
    auto mapped = map(statement);
    if (!mapped) return base::fail(std::move(mapped.error()));
    rows.push_back(std::move(*mapped));
  }
  return rows;
}

// The text field of an entry: `label` of a history step, `name` of a snapshot.
std::string& entry_text(HistoryEntry& e) {
  return e.label;
}
std::string& entry_text(Snapshot& e) {
  return e.name;
}

}  // namespace

base::Result<std::vector<KeywordCount>, CatalogError> keyword_counts(Catalog& catalog) {
  // Every link counted in one pass over the keyword index, less the links of removed photos
  // (found through the index on `removed`, a handful at most, and their links through the
  // primary key): the same numbers as counting the links of photos that are not removed,
  // without reading a photo row per link. `removed` > 0 or < 0 is every value but 0 (texts
  // sort above all numbers) in two index ranges. A link always names a photo that exists, as
  // the enforced foreign key keeps it.
  auto query = catalog.connection().prepare(
      "SELECT k.name, c.n - coalesce(g.n, 0) FROM (SELECT keyword, COUNT(*) AS n FROM "
      "photo_keywords GROUP BY keyword) c\n"
      "             JOIN keywords k ON k.id = c.keyword\n"
      "             LEFT JOIN (SELECT keyword, COUNT(*) AS n FROM photo_keywords WHERE photo IN "
      "(SELECT id FROM photos WHERE removed > 0 OR removed < 0) GROUP BY keyword) g ON "
      "g.keyword = c.keyword\n"
      "             WHERE c.n - coalesce(g.n, 0) > 0 ORDER BY k.name COLLATE NOCASE");
  if (!query) return base::fail(CatalogError(std::move(query.error())));
  return collect<KeywordCount>(
      *query, [](const sql::Statement& row) -> base::Result<KeywordCount, CatalogError> {
        KeywordCount k;
        auto name = row.column_text(0);
        if (!name) return base::fail(CatalogError(std::move(name.error())));
        auto count = count_column(row, 1);
        if (!count) return base::fail(std::move(count.error()));
        k.name = std::move(*name);
        k.count = *count;
        return k;
      });
}

base::Result<std::vector<FolderCount>, CatalogError> folder_counts(Catalog& catalog) {
  // The photos counted per folder in one pass over the index on (removed, folder), then the
  // folders of those counts joined in: a folder without a photo that is not removed has no
  // count, as a folder whose count is 0 is not listed.
  auto query = catalog.connection().prepare(
      "SELECT f.id, f.path, f.name, c.n FROM (SELECT folder, COUNT(*) AS n FROM photos WHERE "
      "removed = 0 GROUP BY folder) c\n"
      "             JOIN folders f ON f.id = c.folder ORDER BY f.name COLLATE NOCASE, f.path");
  if (!query) return base::fail(CatalogError(std::move(query.error())));
  return collect<FolderCount>(
      *query, [](const sql::Statement& row) -> base::Result<FolderCount, CatalogError> {
        FolderCount f;
        auto id = row.column_int(0);
        if (!id) return base::fail(CatalogError(std::move(id.error())));
        auto path = row.column_text(1);
        if (!path) return base::fail(CatalogError(std::move(path.error())));
        auto name = row.column_text(2);
        if (!name) return base::fail(CatalogError(std::move(name.error())));
        auto count = count_column(row, 3);
        if (!count) return base::fail(std::move(count.error()));
        f.id = *id;
        f.path = std::move(*path);
        f.name = std::move(*name);
        f.count = *count;
        return f;
      });
}

template <class Entry>
base::Result<std::optional<Entry>, CatalogError> next_settings_entry_row(
    sql::Statement& statement) {
  auto row = statement.step();
  if (!row) return base::fail(CatalogError(std::move(row.error())));
  if (!*row) return std::optional<Entry>();
  auto id = statement.column_int(0);
  if (!id) return base::fail(CatalogError(std::move(id.error())));
  auto text = statement.column_text(1);
  if (!text) return base::fail(CatalogError(std::move(text.error())));
  auto at = statement.column_int(2);
  if (!at) return base::fail(CatalogError(std::move(at.error())));
  auto settings_text = statement.column_text(3);
  if (!settings_text) return base::fail(CatalogError(std::move(settings_text.error())));
  Entry entry;
  entry.id = *id;
  entry_text(entry) = std::move(*text);
  entry.at = *at;
  entry.settings = read_stored_settings(*settings_text);
  return std::optional<Entry>(std::move(entry));
}

template base::Result<std::optional<HistoryEntry>, CatalogError>
next_settings_entry_row<HistoryEntry>(sql::Statement&);
template base::Result<std::optional<Snapshot>, CatalogError> next_settings_entry_row<Snapshot>(
    sql::Statement&);

namespace {

// Every row `statement` gives, mapped by next_settings_entry_row; a failed row fails the list.
template <class Entry>
base::Result<std::vector<Entry>, CatalogError> all_settings_entries(sql::Statement& statement) {
  std::vector<Entry> entries;
  for (;;) {
    auto next = next_settings_entry_row<Entry>(statement);
    if (!next) return base::fail(std::move(next.error()));
    if (!*next) break;
    entries.push_back(std::move(**next));
  }
  return entries;
}

}  // namespace

base::Result<std::vector<Snapshot>, CatalogError> list_snapshots(Catalog& catalog,
                                                                 std::int64_t photo) {
  auto query = catalog.connection().prepare(
      "SELECT id, name, at, settings FROM snapshots WHERE photo = ?1 ORDER BY id");
  if (!query) return base::fail(CatalogError(std::move(query.error())));
  query->bind(1, photo);
  return all_settings_entries<Snapshot>(*query);
}

base::Result<std::vector<HistoryEntry>, CatalogError> recent_history(Catalog& catalog,
                                                                     std::int64_t photo,
                                                                     std::uint32_t limit) {
  auto query = catalog.connection().prepare(
      "SELECT id, label, at, settings FROM history WHERE photo = ?1 ORDER BY id DESC LIMIT ?2");
  if (!query) return base::fail(CatalogError(std::move(query.error())));
  query->bind(1, photo);
  query->bind(2, static_cast<std::int64_t>(limit));
  return all_settings_entries<HistoryEntry>(*query);
}

base::Result<std::optional<GeotagRow>, CatalogError> next_geotag_row(sql::Statement& statement) {
  auto row = statement.step();
  if (!row) return base::fail(CatalogError(std::move(row.error())));
  if (!*row) return std::optional<GeotagRow>();
  auto id = statement.column_int(0);
  if (!id) return base::fail(CatalogError(std::move(id.error())));
  auto lat = statement.column_real(1);
  if (!lat) return base::fail(CatalogError(std::move(lat.error())));
  auto lon = statement.column_real(2);
  if (!lon) return base::fail(CatalogError(std::move(lon.error())));
  return std::optional<GeotagRow>(GeotagRow{*id, *lat, *lon});
}

}  // namespace photo_app::catalog
