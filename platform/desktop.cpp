/*
 * Hands files and links to the desktop's own programs and records documents in its recently-used
 * list. Paths become file URIs first; opening then tries GIO and falls back to xdg-open, while
 * revealing tries the file manager on D-Bus and falls back to opening the enclosing folder. The
 * list functions take a separate route: load the existing list, add or update one entry, write it
 * all back. Failures come back as a DesktopError, and the calls block the calling thread while
 * they wait.
 */
#include "platform/desktop.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/folders.h"
#include "platform/session_bus.h"

extern char** environ;

namespace platform {

namespace {

// D-Bus calls wait at most this long; a file manager that is slow to start still shows up.
constexpr int dbus_timeout_ms = 5000;
// A recently-used list larger than this is not ours to rewrite.
constexpr std::uintmax_t max_recent_list_bytes = 32u << 20;

base::Result<void, DesktopError> fail(DesktopErrorKind kind, std::string detail) {
  return base::fail(DesktopError{kind, std::move(detail)});
}

// Plain ASCII ranges, so the answer does not change with the locale as isalnum's may. Bytes of
// 0x80 and above are always escaped.
bool is_unreserved(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

base::Result<void, DesktopError> open_with_gio(std::string_view uri) {
  detail::ErrorGuard e;
  std::string u(uri);
  if (g_app_info_launch_default_for_uri(u.c_str(), nullptr, &e.error)) return {};
  return fail(DesktopErrorKind::LaunchFailed, e.error ? e.error->message : "no handler");
}

// False means there was no bus or no successful reply in time, and reveal_path then opens the
// folder instead.
bool show_items_over_dbus(const std::string& uri) {
  GDBusConnection* bus = detail::session_bus();
  if (!bus) return false;
  GVariantBuilder items;
  g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
  g_variant_builder_add(&items, "s", uri.c_str());
  detail::ErrorGuard e;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
      "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(ass)", &items, ""), nullptr,
      G_DBUS_CALL_FLAGS_NONE, dbus_timeout_ms, nullptr, &e.error);
  if (!reply) return false;
  g_variant_unref(reply);
  return true;
}

// Owns the bookmark file, so that each early return of add_recent_document_to frees it.
struct BookmarkGuard {
  GBookmarkFile* file = g_bookmark_file_new();
  ~BookmarkGuard() { g_bookmark_file_free(file); }
};

}  // namespace

std::string DesktopError::message() const {
  switch (kind) {
    case DesktopErrorKind::InvalidUri:
      return "not a URI: " + detail;
    case DesktopErrorKind::LaunchFailed:
      return "could not open: " + detail;
    case DesktopErrorKind::RecentList:
      return "recently-used list: " + detail;
  }
  // Reached by a kind without a case above, which then shows the bare detail.
  return detail;
}

// Tests only the form of the scheme: a letter, then letters, digits, "+", "-" or "." up to the
// first colon. "mailto:x" passes; "1a:x", ":x" and "/a:b" do not. As the first character must be a
// letter, text starting with "-" cannot reach xdg-open as an option.
bool has_uri_scheme(std::string_view uri) {
  std::size_t colon = uri.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(uri[0])) return false;
  for (char c : uri.substr(1, colon - 1)) {
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::optional<std::string> file_uri(const std::filesystem::path& path) {
  const std::string& p = path.native();
  if (p.empty() || p[0] != '/') return std::nullopt;
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out = "file://";
  for (char ch : p) {
    // Must be unsigned: byte 0xC3 gives the indices 12 and 3, hence "%C3", whereas a negative char
    // would index before the table.
    auto c = static_cast<unsigned char>(ch);
    if (is_unreserved(c) || c == '/') {
      out += ch;
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xf];
    }
  }
  return out;
}

base::Result<void, DesktopError> open_uri_with_xdg_open(std::string_view uri) {
  if (!has_uri_scheme(uri)) return fail(DesktopErrorKind::InvalidUri, std::string(uri));
  std::string arg(uri);
  char program[] = "xdg-open";
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  // No shell is involved, so the URI needs no quoting. posix_spawnp returns the error number
  // instead of setting errno, which is why rc goes to strerror.
  int rc = posix_spawnp(&pid, program, nullptr, nullptr, argv, environ);
  if (rc != 0)
    return fail(DesktopErrorKind::LaunchFailed, std::string("xdg-open: ") + std::strerror(rc));
  int status = 0;
  // Waits until xdg-open exits, which also reaps the child. A signal may interrupt the wait, so
  // EINTR tries again.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR)
      return fail(DesktopErrorKind::LaunchFailed, std::string("xdg-open: ") + std::strerror(errno));
  }
  // The exit code has a meaning only after a normal exit, so WIFEXITED is tested first; death by a
  // signal counts as a failure.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return fail(DesktopErrorKind::LaunchFailed, "xdg-open failed for " + arg);
  }
  return {};
}

base::Result<void, DesktopError> open_uri(std::string_view uri) {
  if (!has_uri_scheme(uri)) return fail(DesktopErrorKind::InvalidUri, std::string(uri));
  // GIO's error is dropped here: when both ways fail, the caller sees the one from xdg-open.
  if (open_with_gio(uri)) return {};
  return open_uri_with_xdg_open(uri);
}

base::Result<void, DesktopError> open_path(const std::filesystem::path& path) {
  auto uri = file_uri(path);
  if (!uri) return fail(DesktopErrorKind::InvalidUri, path.string());
  return open_uri(*uri);
}

base::Result<void, DesktopError> reveal_path(const std::filesystem::path& path) {
  auto uri = file_uri(path);
  if (!uri) return fail(DesktopErrorKind::InvalidUri, path.string());
  if (show_items_over_dbus(*uri)) return {};
  // Without a file manager on the bus, its folder is the next best thing.
  std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : path;
  return open_path(folder);
}

base::Result<void, DesktopError> add_recent_document(const std::filesystem::path& path,
                                                     std::string_view app_name,
                                                     std::string_view exec) {
  auto home = data_home();
  if (!home) return fail(DesktopErrorKind::RecentList, "no home folder");
  return add_recent_document_to(*home / "recently-used.xbel", path, app_name, exec);
}

base::Result<void, DesktopError> add_recent_document_to(const std::filesystem::path& list,
                                                        const std::filesystem::path& path,
                                                        std::string_view app_name,
                                                        std::string_view exec) {
  auto uri = file_uri(path);
  if (!uri) return fail(DesktopErrorKind::InvalidUri, path.string());
  BookmarkGuard bookmarks;
  std::error_code ec;
  if (std::filesystem::exists(list, ec)) {
    auto size = std::filesystem::file_size(list, ec);
    // The limit is 32 × 1,048,576 = 33,554,432 bytes. A size that cannot be determined is refused
    // with the same message.
    if (ec || size > max_recent_list_bytes)
      return fail(DesktopErrorKind::RecentList, "list too large to rewrite");
    detail::ErrorGuard e;
    // A list we cannot read is someone's data: leave it alone rather than replace it.
    if (size > 0 && !g_bookmark_file_load_from_file(bookmarks.file, list.c_str(), &e.error)) {
      return fail(DesktopErrorKind::RecentList, e.error ? e.error->message : "unreadable");
    }
  } else {
    // An error here is not reported on its own; if the folder is still missing, the write at the
    // end fails and says so.
    std::filesystem::create_directories(list.parent_path(), ec);
  }
  // Guesses from the name alone, as no data is passed; the document itself is not opened.
  gchar* content_type = g_content_type_guess(path.c_str(), nullptr, 0, nullptr);
  gchar* mime = content_type ? g_content_type_get_mime_type(content_type) : nullptr;
  // Creates the entry if the list has none for this URI; the calls below then add to that same
  // entry.
  g_bookmark_file_set_mime_type(bookmarks.file, uri->c_str(),
                                mime ? mime : "application/octet-stream");
  g_free(mime);
  g_free(content_type);
  const std::string name(app_name), command(exec);
  // Adding an application already listed raises its count and time stamp.
  g_bookmark_file_add_application(bookmarks.file, uri->c_str(), name.c_str(), command.c_str());
  GDateTime* now = g_date_time_new_now_utc();
  g_bookmark_file_set_visited_date_time(bookmarks.file, uri->c_str(), now);
  g_date_time_unref(now);
  // g_file_set_contents underneath: a temporary file renamed over the list.
  detail::ErrorGuard e;
  // Writes the whole list, including the entries loaded above. Changes made to it by another
  // program since the load are overwritten.
  if (!g_bookmark_file_to_file(bookmarks.file, list.c_str(), &e.error)) {
    return fail(DesktopErrorKind::RecentList, e.error ? e.error->message : "not written");
  }
  return {};
}

}  // namespace platform
