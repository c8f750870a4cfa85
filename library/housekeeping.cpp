#include "library/housekeeping.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "catalog/previews.h"
#include "library/open.h"

namespace photo_app::library {

namespace fs = std::filesystem;

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using Dir = std::unique_ptr<DIR, DirCloser>;

// A folder opened without following a link at its last step; `at` is the folder it lies in
// (AT_FDCWD for a whole path).
Dir open_folder(int at, const char* name) {
  const int fd = ::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = ::fdopendir(fd);
  if (!dir) ::close(fd);
  return Dir(dir);
}

bool is_dot(const char* name) {
  return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

// The preview names of every row that has one. False (logged) when the catalogue fails.
bool read_keep_set(const fs::path& folder, LibraryHost& host,
                   const catalog::CatalogOptions& options, std::unordered_set<std::string>& keep) {
  const auto fail = [&host](const catalog::CatalogError& error) {
    host.log(LogLevel::Warn, kEditorLogTarget,
             fmt::format("could not tidy the thumbnails: {}", error.message()));
    return false;
  };
  auto catalog = catalog::open_catalog(folder, options);
  if (!catalog) return fail(catalog.error());
  auto query = catalog->connection().prepare(
      "SELECT id, thumb FROM photos WHERE thumb != '' AND thumb != ?1");
  if (!query) return fail(catalog::CatalogError(std::move(query.error())));
  query->bind(1, catalog::unreadable_thumb);  // a failed bind shows at the first step
  while (true) {
    auto row = query->step();
    if (!row) return fail(catalog::CatalogError(std::move(row.error())));
    if (!*row) break;
    auto id = query->column_int(0);
    auto thumb = query->column_text(1);
    if (!id || !thumb) continue;  // a value of another type names no file
    keep.insert(fmt::format("{}-{}.jpg", *id, *thumb));
  }
  return true;
}

}  // namespace

void tidy_previews_task(const fs::path& folder, LibraryHost& host,
                        const catalog::CatalogOptions& options) {
  tidy_previews_task(folder, host, options, std::chrono::system_clock::now());
}

void tidy_previews_task(const fs::path& folder, LibraryHost& host,
                        const catalog::CatalogOptions& options,
                        std::chrono::system_clock::time_point now) {
  std::unordered_set<std::string> keep;
  if (!read_keep_set(folder, host, options, keep)) return;

  const fs::path previews = folder / catalog::previews_folder_name;
  const Dir top = open_folder(AT_FDCWD, previews.c_str());
  if (!top) return;
  const int top_fd = ::dirfd(top.get());
  while (const dirent* group = ::readdir(top.get())) {
    if (is_dot(group->d_name)) continue;
    // Only a real folder is entered; a link, even to a folder, fails to open here.
    const Dir files = open_folder(top_fd, group->d_name);
    if (!files) continue;
    const int files_fd = ::dirfd(files.get());
    while (const dirent* file = ::readdir(files.get())) {
      if (is_dot(file->d_name)) continue;
      struct stat info {};
      if (::fstatat(files_fd, file->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISDIR(info.st_mode) || S_ISLNK(info.st_mode)) continue;
      const auto written = std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(
              std::chrono::seconds(info.st_mtim.tv_sec) +
              std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
      if (written > now || now - written < kPreviewTidyAge) continue;
      if (keep.contains(file->d_name)) continue;
      (void)::unlinkat(files_fd, file->d_name, 0);  // a file that will not go is left
    }
  }
}

bool regular_file_present(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::unordered_set<std::int64_t> check_missing_files_task(
    std::span<const std::pair<std::int64_t, fs::path>> photos, const FilePresence& present) {
  // Paths are the same when their elements are: on this system that is the text with runs of
  // separators taken as one. Most paths have none, and are looked up by their own text.
  std::deque<std::string> collapsed;
  const auto key_of = [&collapsed](const fs::path& path) -> std::string_view {
    const std::string& text = path.native();
    if (text.find("//") == std::string::npos) return text;
    std::string& key = collapsed.emplace_back();
    for (const char c : text)
      if (c != '/' || key.empty() || key.back() != '/') key.push_back(c);
    return key;
  };
  std::unordered_map<std::string_view, bool> known;
  known.reserve(photos.size());
  std::unordered_set<std::int64_t> missing;
  for (const auto& [id, path] : photos) {
    auto [at, added] = known.try_emplace(key_of(path), false);
    if (added) at->second = present(path);
    if (!at->second) missing.insert(id);
  }
  return missing;
}

}  // namespace photo_app::library
