// Keeping an open library in step with the disk, off the UI thread: removing preview files no
// photo refers to any more (each time a library opens), and finding the photos whose file has
// gone (from the periodic update, at most once a minute while the list stays the same). Both
// run on the background executor and own everything they touch.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <unordered_set>
#include <utility>

#include "catalog/catalog.h"
#include "library/host.h"

namespace photo_app::library {

// A preview file younger than this is never tidied away: it may have been written after the
// catalogue was read.
inline constexpr std::chrono::seconds kPreviewTidyAge{600};

// Removes, from each sub-folder of folder/previews, every file whose name is no photo's current
// preview ("<id>-<thumb>.jpg" for a thumb neither empty nor "unreadable") and whose last write
// is at least 600 s before `now`. Files directly in "previews", folders, links and whatever a
// link points to are left alone: the walk descends only into real folders, opened without
// following links, so a library folder carried in from elsewhere cannot aim it outside.
// Reads the catalogue through a connection of its own; when that fails nothing is removed and
// "could not tidy the thumbnails: " with the error is logged (warning, photo_app::editor).
void tidy_previews_task(const std::filesystem::path& folder, LibraryHost& host,
                        const catalog::CatalogOptions& options = {});
void tidy_previews_task(const std::filesystem::path& folder, LibraryHost& host,
                        const catalog::CatalogOptions& options,
                        std::chrono::system_clock::time_point now);

// Whether a path names an existing regular file, following links.
using FilePresence = std::function<bool(const std::filesystem::path&)>;
bool regular_file_present(const std::filesystem::path& path);

// The photos (id, path) whose file is not an existing regular file (a path that cannot be
// examined counts as missing); each distinct path is asked once, as virtual copies share
// their photo's path. Any thread.
std::unordered_set<std::int64_t> check_missing_files_task(
    std::span<const std::pair<std::int64_t, std::filesystem::path>> photos,
    const FilePresence& present = regular_file_present);

}  // namespace photo_app::library
