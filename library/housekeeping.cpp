#include "library/housekeeping.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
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
  // Paths are the same when their elements are: on this system, when their texts match with
  // runs of separators taken as one. Most paths have no such run: they hash as they are and
  // two of them are the same when their texts are.
  const auto doubled_separator = [](const std::string& text) {
    // Eight characters at a time: the top bit of each byte of `slashes` is set where the
    // byte is '/' (exactly: no borrow crosses bytes), and two set neighbours, within a word
    // or across two, are a run. The tail is read into a word of zeros.
    constexpr std::uint64_t kSlash = 0x2F2F'2F2F'2F2F'2F2Full;
    constexpr std::uint64_t kLow7 = 0x7F7F'7F7F'7F7F'7F7Full;
    std::uint64_t previous = 0;
    std::uint64_t runs = 0;
    for (std::size_t at = 0; at < text.size(); at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, text.data() + at, std::min<std::size_t>(8, text.size() - at));
      if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
      const std::uint64_t t = word ^ kSlash;
      const std::uint64_t slashes = ~(((t & kLow7) + kLow7) | t | kLow7);
      runs |= (slashes & (slashes << 8)) | (slashes & (previous >> 56));
      previous = slashes;
    }
    return runs != 0;
  };
  const std::hash<std::string_view> hash_text;
  const auto hash_of = [&hash_text](const std::string& text, bool doubled) {
    if (!doubled) return hash_text(text);
    std::string key;
    for (const char c : text)
      if (c != '/' || key.empty() || key.back() != '/') key.push_back(c);
    return hash_text(key);
  };
  const auto same_elements = [](const std::string& a, const std::string& b) {
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
      if (a[i] != b[j]) return false;
      const bool separator = a[i] == '/';
      ++i;
      ++j;
      if (separator) {
        while (i < a.size() && a[i] == '/') ++i;
        while (j < b.size() && b[j] == '/') ++j;
      }
    }
    return i == a.size() && j == b.size();
  };
  // Whether each row's path has a run of separators, found when the row is prepared.
  std::vector<std::uint8_t> doubled(photos.size());
  const auto same = [&](std::size_t a, std::size_t b) {
    const std::string& x = photos[a].second.native();
    const std::string& y = photos[b].second.native();
    return doubled[a] | doubled[b] ? same_elements(x, y) : x == y;
  };

  // The paths asked so far, in an open-addressed table of at least twice as many slots as
  // rows: each slot the first row of its path (+1; 0 is free) with the answer in the top bit,
  // beside the upper half of the path's hash, so that a probe rarely reads another row's
  // path. No allocation per path, and a table small enough to share the caches with the
  // file system's own lookups.
  struct Slot {
    std::uint32_t row = 0;
    std::uint32_t check = 0;
  };
  constexpr std::uint32_t kPresent = 0x8000'0000u;
  std::size_t slots = 16;
  while (slots < 2 * photos.size()) slots *= 2;
  std::vector<Slot> table(slots);

  // Rows are scattered in memory and the table is larger than the caches: the path of the row
  // eight ahead is fetched early, and the slot of the row four ahead once its hash is known.
  constexpr std::size_t kTextAhead = 8;
  constexpr std::size_t kSlotAhead = 4;
  std::array<std::size_t, kSlotAhead> hashes{};
  const auto prepare = [&](std::size_t row) {
    if (row + kTextAhead < photos.size())
      __builtin_prefetch(photos[row + kTextAhead].second.native().data());
    if (row < photos.size()) {
      const std::string& text = photos[row].second.native();
      doubled[row] = doubled_separator(text);
      const std::size_t hash = hash_of(text, doubled[row] != 0);
      hashes[row % kSlotAhead] = hash;
      __builtin_prefetch(&table[hash & (slots - 1)]);
    }
  };
  for (std::size_t row = 0; row < kSlotAhead; ++row) prepare(row);

  std::unordered_set<std::int64_t> missing;
  for (std::size_t row = 0; row < photos.size(); ++row) {
    const std::size_t hash = hashes[row % kSlotAhead];
    prepare(row + kSlotAhead);
    const auto check = static_cast<std::uint32_t>(hash >> 32);
    std::size_t at = hash & (slots - 1);
    while (table[at].row != 0 &&
           (table[at].check != check || !same((table[at].row & ~kPresent) - 1, row)))
      at = (at + 1) & (slots - 1);
    if (table[at].row == 0) {
      table[at] = {
          static_cast<std::uint32_t>(row + 1) | (present(photos[row].second) ? kPresent : 0),
          check};
    }
    if (!(table[at].row & kPresent)) missing.insert(photos[row].first);
  }
  return missing;
}

}  // namespace photo_app::library
