// Desktop integration: opening URLs and files, showing a file in the file manager, the
// freedesktop recently-used list. GIO and D-Bus when present, else the fallback each names.
// Calls may block briefly (launching, D-Bus): call them off the UI thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace platform {

enum class DesktopErrorKind {
  InvalidUri,    // not of the form scheme ":" ..., or not an absolute path
  LaunchFailed,  // no program took it; `detail` says what happened
  RecentList,    // the recently-used list could not be read or written
};

struct DesktopError {
  DesktopErrorKind kind = DesktopErrorKind::LaunchFailed;
  std::string detail;
  std::string message() const;
};

// Whether `uri` starts with a scheme: a letter, then letters, digits, "+", "-" or ".", then ":".
bool has_uri_scheme(std::string_view uri);

// "file:///home/a%20b/x.jpg": every byte but unreserved characters and "/" percent-encoded.
// Nothing for a relative path.
std::optional<std::string> file_uri(const std::filesystem::path& path);

// Opens `uri` with the desktop's handler for it: GIO first, then `xdg-open`. Fails with
// InvalidUri when it has no scheme (so it can never pass for an option), or LaunchFailed.
base::Result<void, DesktopError> open_uri(std::string_view uri);

// Runs `xdg-open uri` from PATH as its only argument (no shell) and waits for it. Fails
// with InvalidUri, or LaunchFailed when it cannot start or exits with a failure.
base::Result<void, DesktopError> open_uri_with_xdg_open(std::string_view uri);

// Opens an absolute path with its default program. Fails like open_uri.
base::Result<void, DesktopError> open_path(const std::filesystem::path& path);

// Shows `path` selected in the file manager (org.freedesktop.FileManager1.ShowItems on the
// session bus), else opens the folder that holds it. Fails like open_uri.
base::Result<void, DesktopError> reveal_path(const std::filesystem::path& path);

// Adds `path` to the recently-used list in the data home (recently-used.xbel) for the
// application `app_name`, started by `exec` ("zorv-vantorra %u"). Fails with RecentList.
base::Result<void, DesktopError> add_recent_document(const std::filesystem::path& path,
                                                     std::string_view app_name,
                                                     std::string_view exec);
// The same with the list file given. An existing list that does not parse is left as it is.
base::Result<void, DesktopError> add_recent_document_to(const std::filesystem::path& list,
                                                        const std::filesystem::path& path,
                                                        std::string_view app_name,
                                                        std::string_view exec);

}  // namespace platform
