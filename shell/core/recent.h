// The rule by which a path enters the recent documents list, and the writer of recent.json.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/file_ops.h"
#include "base/result.h"

namespace shell {

inline constexpr std::size_t kRecentMax = 20;

// Puts the path, resolved through links to its absolute form (as given when that fails), at
// the head of the list, removes its other entries, and keeps min(limit, 20) entries (0 empties
// the list).
void add_recent_path(std::vector<std::filesystem::path>& list, const std::filesystem::path& path,
                     std::uint64_t limit);

// Writes {"paths": [...]} (indented) to `folder`/recent.json through recent.json.tmp, creating
// the folder. A path that is not valid UTF-8 fails with "path contains invalid UTF-8 characters".
base::Result<void, base::IoError> save_recent_files(const std::vector<std::filesystem::path>& paths,
                                                    const std::filesystem::path& folder);

}  // namespace shell
