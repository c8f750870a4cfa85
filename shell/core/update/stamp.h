// The stamp of the last successful update check (update-check.json in the data folder), when
// the automatic check is due, and the sweep of update folders left in the temporary folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/file_ops.h"
#include "base/result.h"

namespace shell::update {

inline constexpr std::int64_t kCheckInterval = 86400;  // seconds between automatic checks
inline constexpr std::int64_t kLeftoverAge = 600;      // seconds before a folder counts as left

// data_dir() / "update-check.json"; none without a data folder.
std::optional<std::filesystem::path> stamp_path();

// The stamp's "last_check"; 0 for a missing or unreadable file, bad JSON, a missing, repeated
// or non-integer "last_check", or text after the object. Other keys are ignored.
std::int64_t read_stamp(const std::filesystem::path& path);
// `{\n  "last_check": N\n}` (N = max(now, 0)) through update-check.json.tmp, creating the
// folder when missing.
base::Result<void, base::IoError> write_stamp(const std::filesystem::path& path, std::int64_t now);

// Whether an automatic check is due at `now` (seconds since 1970) after `last_check`. Never
// before 1970; a negative last_check, or one more than a day ahead of the clock, counts as 0
// so that a bad stamp cannot stop automatic checks for good.
bool check_due(std::int64_t last_check, std::int64_t now);

// Removes the folders "<temp_prefix>-update-" + 16 hex digits of the temporary folder that are
// this user's own, not links, and last changed at least kLeftoverAge ago. Blocking; every
// failure is skipped silently.
void clean_update_leftovers();

}  // namespace shell::update
