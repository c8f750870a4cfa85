// Time-stamped backups of the catalogue in "backups" (at most five kept), and moving a damaged
// catalogue aside. Owns no state; deletes only backups beyond the five newest.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"

namespace photo_app::catalog {

// Backups kept after each new one.
inline constexpr std::size_t kept_backups = 5;

// A newest backup at most this old (in whole seconds) makes the daily backup wait.
inline constexpr std::chrono::seconds backup_interval{86'400};

// "%Y%m%d-%H%M%S" in the system's time zone (UTC when it cannot be determined); "0" for a
// time outside the years -9999 to 9999.
std::string backup_stamp(std::chrono::system_clock::time_point time);

// Writes a compacted copy of the catalogue to backups/"catalog-" stamp ".sqlite" (or
// stamp "-2", "-3", ... when the name is taken), through a ".part" file that is flushed and
// renamed into place, then deletes the oldest backups beyond five. Returns the new path.
// Fails with Io (folder, flush or rename) or Sqlite (the copy); nothing is pruned then.
base::Result<std::filesystem::path, CatalogError> backup_catalog(Catalog& catalog);

// The backups of a library, oldest first by the time stamp in their names (the number suffix
// of a stamp taken twice counts after the plain name); every ".sqlite" file of the folder
// counts, those without a stamp as the oldest. Never fails: an unreadable folder gives none.
std::vector<std::filesystem::path> list_backups(const std::filesystem::path& folder);

// Backs up when the library holds photos and its newest backup is more than a day old (or
// missing, or its time unreadable). Fails with what backup_catalog or the count fail with.
base::Result<void, CatalogError> backup_if_due(Catalog& catalog);

// Moves a damaged folder/catalog.sqlite aside to "catalog.broken-" stamp ".sqlite" (stamp
// "-2", ... when taken, so an earlier broken copy is never replaced), with its "-wal" and
// "-shm" files beside it under the same new name; a side file that cannot be moved is deleted,
// so that it never meets the catalogue put in its place. Returns the new path, or nothing when
// catalog.sqlite is not a regular file. Fails with Io when the catalogue cannot be renamed, or
// a side file neither renamed nor deleted (the files moved so far are then put back).
base::Result<std::optional<std::filesystem::path>, CatalogError> quarantine_catalog(
    const std::filesystem::path& folder, std::chrono::system_clock::time_point now);

}  // namespace photo_app::catalog
