// Preview files on disk and the `thumb` column that names the current one, plus the clean-ups
// run at every open of the library's catalogue. Owns no state; deletes only files whose names
// it built from checked keys.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "settings/settings.h"

namespace photo_app::catalog {

// The `thumb` value of a photo whose picture could not be loaded for a preview.
inline constexpr std::string_view unreadable_thumb = "unreadable";

// True for a preview key as the library makes them: 12 lower-case hexadecimal digits. Keys read
// from the catalogue must pass before they become file names to write or delete.
bool is_preview_key(std::string_view key);

// folder/previews/<id mod 100, two digits>/<id>-<key>.jpg (the remainder taken non-negative).
std::filesystem::path preview_path(const std::filesystem::path& folder, std::int64_t id,
                                   std::string_view key);

// Writes a preview file (making its sub-folder) through a ".part" file renamed into place.
// Fails with Io, also for a key that is_preview_key refuses.
base::Result<std::filesystem::path, CatalogError> write_preview(
    const std::filesystem::path& folder, std::int64_t id, std::string_view key,
    std::span<const std::uint8_t> bytes);

// Deletes a preview file; true when one was deleted. Keys that are not preview keys ('',
// "unreadable", anything stored by another program) delete nothing.
bool remove_preview(const std::filesystem::path& folder, std::int64_t id, std::string_view key);

// Deletes the photos marked removed, with their previews; their virtual copies become
// ordinary photos and keywords no photo uses any more go. Fails with Sqlite.
base::Result<void, CatalogError> purge_removed_photos(Catalog& catalog);

// Clears "unreadable" marks so that every such photo gets another preview attempt.
base::Result<void, CatalogError> reset_unreadable_thumbs(Catalog& catalog);

// One photo waiting for a preview.
struct PendingThumb {
  std::int64_t id = 0;
  std::string path;
  settings::Settings settings;  // what to render the preview with
  // The row's text as it stands: the preview is recorded against these bytes (a text another
  // program wrote need not be the one the parsed value would be written as).
  std::string settings_json;
};

// The pending-thumb query, newest photo id first: photos not removed whose `thumb` is ''.
inline constexpr sql::Sql pending_thumbs_query =
    "SELECT id, path, settings FROM photos WHERE thumb = '' AND removed = 0 ORDER BY id DESC "
    "LIMIT ?1";

// Maps the current row of pending_thumbs_query. Fails with Sqlite for a wrongly typed column.
base::Result<PendingThumb, CatalogError> next_pending_thumb_row(const sql::Statement& row);

// Runs pending_thumbs_query with ?1 = limit and collects every row. Fails with Sqlite.
base::Result<std::vector<PendingThumb>, CatalogError> pending_thumbs(Catalog& catalog,
                                                                     std::int64_t limit);

// Records `key` as the photo's current preview only while its settings text is still
// `settings_json`; true when the row changed. Fails with Sqlite.
base::Result<bool, CatalogError> set_thumb_if_unchanged(Catalog& catalog, std::int64_t id,
                                                        std::string_view key,
                                                        std::string_view settings_json);

}  // namespace photo_app::catalog
