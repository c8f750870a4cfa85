// The lists of the sources sidebar (keywords and folders with the number of their photos), a
// photo's snapshots and history steps, and photo positions for the map. Rows are plain values
// owned by the caller; removed photos are never counted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "catalog/error.h"
#include "catalog/sqlite.h"
#include "settings/settings.h"

namespace photo_app::catalog {

struct KeywordCount {
  std::string name;
  std::uint32_t count = 0;
};

struct FolderCount {
  std::int64_t id = 0;
  std::filesystem::path path;
  std::string name;
  std::uint32_t count = 0;
};

// One step of a photo's edit history.
struct HistoryEntry {
  std::int64_t id = 0;
  std::string label;
  std::int64_t at = 0;  // Unix seconds
  settings::Settings settings;
};

// One named version of a photo's develop settings.
struct Snapshot {
  std::int64_t id = 0;
  std::string name;
  std::int64_t at = 0;  // Unix seconds
  settings::Settings settings;
};

struct GeotagRow {
  std::int64_t id = 0;
  double lat = 0;
  double lon = 0;
};

// The history panel's query, for next_settings_entry_row<HistoryEntry>.
inline constexpr sql::Sql history_query =
    "SELECT id, label, at, settings FROM history WHERE photo = ?1 ORDER BY id";

// The photo's `limit` newest history steps, newest first. The history_photo index is walked
// backwards, so a long history costs no more than the rows returned. Fails with Sqlite.
base::Result<std::vector<HistoryEntry>, CatalogError> recent_history(Catalog& catalog,
                                                                     std::int64_t photo,
                                                                     std::uint32_t limit);

// Keywords used by at least one photo that is not removed, by name (ASCII letter case
// ignored). Fails with Sqlite.
base::Result<std::vector<KeywordCount>, CatalogError> keyword_counts(Catalog& catalog);

// Folders holding at least one photo that is not removed, by name (ASCII letter case
// ignored), then path. Fails with Sqlite.
base::Result<std::vector<FolderCount>, CatalogError> folder_counts(Catalog& catalog);

// The photo's snapshots, oldest first. Fails with Sqlite.
base::Result<std::vector<Snapshot>, CatalogError> list_snapshots(Catalog& catalog,
                                                                 std::int64_t photo);

// Steps `statement` (columns id, text, at, settings) and maps the row into a HistoryEntry or
// a Snapshot; nothing at the end. Settings text that cannot be read gives the defaults. Fails
// with Sqlite for a failed step or a wrongly typed column.
template <class Entry>
base::Result<std::optional<Entry>, CatalogError> next_settings_entry_row(sql::Statement& statement);

// Every photo with a stored position, in id order: the statement next_geotag_row steps.
inline constexpr sql::Sql geotag_query =
    "SELECT id, lat, lon FROM photos WHERE lat IS NOT NULL AND lon IS NOT NULL ORDER BY id";

// Steps `statement` (columns id, lat, lon) and maps the row; nothing at the end. An integer
// position reads as that number. Fails with Sqlite.
base::Result<std::optional<GeotagRow>, CatalogError> next_geotag_row(sql::Statement& statement);

extern template base::Result<std::optional<HistoryEntry>, CatalogError>
next_settings_entry_row<HistoryEntry>(sql::Statement&);
extern template base::Result<std::optional<Snapshot>, CatalogError>
next_settings_entry_row<Snapshot>(sql::Statement&);

}  // namespace photo_app::catalog
