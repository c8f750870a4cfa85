// The program's private folder for sockets and short-lived files that no other user may see.
#pragma once

#include <filesystem>
#include <string_view>

#include "base/file_ops.h"
#include "base/result.h"

namespace platform {

// The error text when a folder of that name exists but is not ours alone.
inline constexpr std::string_view kFolderNotPrivate = "the folder is not private";

// $XDG_RUNTIME_DIR/<app_id> when XDG_RUNTIME_DIR is absolute, else /tmp/<app_id>-<uid>. The
// folder is made 0700 when missing (its parent is not made), then checked with lstat: a folder,
// no link, owned by our user and of mode 0700 exactly. Anything else is refused with
// kFolderNotPrivate and left untouched, since another user may have put it there first.
// Fails with the system's error of mkdir or lstat, or Other when `app_id` is not one plain
// file name (empty, ".", "..", or holding a "/" or a 0 byte).
base::Result<std::filesystem::path, base::IoError> private_runtime_folder(std::string_view app_id);

}  // namespace platform
