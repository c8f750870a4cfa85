#include "catalog/backups.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <ctime>
#include <tuple>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "base/file_ops.h"

namespace photo_app::catalog {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view backup_prefix = "catalog-";
constexpr std::string_view broken_prefix = "catalog.broken-";
constexpr std::string_view sqlite_suffix = ".sqlite";
constexpr std::string_view part_suffix = ".part";

// "Exists" for the naming rules: its metadata can be read.
bool entry_exists(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
  fs::path result = path;
  result += std::string(suffix);
  return result;
}

// Where a backup sorts: by the stamp in its name, then by its number (the plain name is 1).
// Names without a stamp sort first, among themselves by name.
struct BackupKey {
  bool stamped = false;
  std::string stamp;
  std::uint64_t number = 0;
  std::string name;

  auto tie() const { return std::tie(stamped, stamp, number, name); }
  bool operator<(const BackupKey& other) const { return tie() < other.tie(); }
};

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

BackupKey backup_key(const std::string& name) {
  BackupKey key;
  key.name = name;
  std::string_view rest(name);
  if (!rest.starts_with(backup_prefix) || !rest.ends_with(sqlite_suffix)) return key;
  rest.remove_prefix(backup_prefix.size());
  rest.remove_suffix(sqlite_suffix.size());
  // "YYYYMMDD-HHMMSS", optionally "-n".
  constexpr std::size_t stamp_length = 15;
  if (rest.size() < stamp_length) return key;
  std::string_view stamp = rest.substr(0, stamp_length);
  if (!all_digits(stamp.substr(0, 8)) || stamp[8] != '-' || !all_digits(stamp.substr(9))) {
    return key;
  }
  std::string_view tail = rest.substr(stamp_length);
  std::uint64_t number = 1;
  if (!tail.empty()) {
    if (tail[0] != '-' || !all_digits(tail.substr(1))) return key;
    auto [end, ec] = std::from_chars(tail.data() + 1, tail.data() + tail.size(), number);
    if (ec != std::errc() || end != tail.data() + tail.size()) return key;
  }
  key.stamped = true;
  key.stamp = std::string(stamp);
  key.number = number;
  return key;
}

void remove_quietly(const fs::path& path) {
  (void)base::file_ops().unlink(path.c_str());
}

// Leftovers of backups that were interrupted (a crash during the copy): never a backup.
void remove_stale_parts(const fs::path& backups) {
  std::error_code ec;
  for (fs::directory_iterator it(backups, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(backup_prefix) && name.ends_with(std::string(sqlite_suffix) + ".part")) {
      remove_quietly(it->path());
    }
  }
}

}  // namespace

std::string backup_stamp(std::chrono::system_clock::time_point time) {
  const std::time_t seconds = static_cast<std::time_t>(
      std::chrono::floor<std::chrono::seconds>(time.time_since_epoch()).count());
  // tzset picks up the zone from TZ or /etc/localtime; without either, glibc uses UTC.
  ::tzset();
  std::tm tm{};
  if (::localtime_r(&seconds, &tm) == nullptr && ::gmtime_r(&seconds, &tm) == nullptr) return "0";
  const long long year = static_cast<long long>(tm.tm_year) + 1900;
  if (year < -9999 || year > 9999) return "0";
  return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", year, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                     tm.tm_min, tm.tm_sec);
}

std::vector<fs::path> list_backups(const fs::path& folder) {
  std::vector<std::pair<BackupKey, fs::path>> found;
  std::error_code ec;
  for (fs::directory_iterator it(folder / backups_folder_name, ec), end; !ec && it != end;
       it.increment(ec)) {
    const fs::path& path = it->path();
    // path::extension is empty for a name that only begins with a dot.
    if (path.filename().extension() != sqlite_suffix) continue;
    std::error_code type_ec;
    if (it->is_directory(type_ec)) continue;
    found.emplace_back(backup_key(path.filename().string()), path);
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<fs::path> paths;
  paths.reserve(found.size());
  for (auto& [key, path] : found) paths.push_back(std::move(path));
  return paths;
}

base::Result<fs::path, CatalogError> backup_catalog(Catalog& catalog) {
  std::error_code ec;
  fs::path backups = fs::absolute(catalog.folder() / backups_folder_name, ec);
  if (ec) return base::fail(CatalogError::from_io(base::IoError::system(ec.value())));
  if (auto made = base::create_folders(backups); !made) {
    return base::fail(CatalogError::from_io(made.error()));
  }

  fs::path target =
      backups / fmt::format("{}{}{}", backup_prefix, backup_stamp(catalog.now()), sqlite_suffix);
  for (int n = 2; entry_exists(target); ++n) {
    target = backups /
             fmt::format("{}{}-{}{}", backup_prefix, backup_stamp(catalog.now()), n, sqlite_suffix);
  }

  // The copy is made under a name that does not count as a backup and renamed once it is on
  // the disk, so that an interrupted copy can never be taken for the newest backup.
  const fs::path part = with_suffix(target, part_suffix);
  remove_quietly(part);  // VACUUM INTO refuses an existing file
  if (auto copied = execute_with_text(catalog.connection(), "VACUUM INTO ?1", part.string());
      !copied) {
    remove_quietly(part);
    return base::fail(CatalogError(std::move(copied.error())));
  }
  auto file = base::UniqueFd::open(part, O_RDONLY | O_CLOEXEC);
  if (!file) {
    remove_quietly(part);
    return base::fail(CatalogError::from_io(file.error()));
  }
  if (auto committed = base::commit_temporary_file(std::move(*file), part, target); !committed) {
    // A failed folder flush leaves the backup in place; it still counts.
    if (!entry_exists(target)) return base::fail(CatalogError::from_io(committed.error()));
  }

  remove_stale_parts(backups);
  std::vector<fs::path> all = list_backups(catalog.folder());
  if (all.size() > kept_backups) {
    for (std::size_t i = 0; i < all.size() - kept_backups; ++i) remove_quietly(all[i]);
  }
  return target;
}

base::Result<void, CatalogError> backup_if_due(Catalog& catalog) {
  std::vector<fs::path> backups = list_backups(catalog.folder());
  if (!backups.empty()) {
    struct stat st {};
    if (::stat(backups.back().c_str(), &st) == 0) {
      const auto modified = std::chrono::system_clock::time_point(
          std::chrono::duration_cast<std::chrono::system_clock::duration>(
              std::chrono::seconds(st.st_mtim.tv_sec) +
              std::chrono::nanoseconds(st.st_mtim.tv_nsec)));
      const auto now = catalog.now();
      if (modified > now) return {};
      if (std::chrono::floor<std::chrono::seconds>(now - modified) <= backup_interval) return {};
    }
  }

  std::int64_t photos = 0;
  {
    auto count = catalog.connection().prepare("SELECT COUNT(*) FROM photos WHERE removed = 0");
    if (!count) return base::fail(CatalogError(std::move(count.error())));
    auto row = count->step();
    if (!row) return base::fail(CatalogError(std::move(row.error())));
    if (*row) {
      auto value = count->column_int(0);
      if (!value) return base::fail(CatalogError(std::move(value.error())));
      photos = *value;
    }
  }
  if (photos == 0) return {};

  auto made = backup_catalog(catalog);
  if (!made) return base::fail(made.error());
  return {};
}

base::Result<std::optional<fs::path>, CatalogError> quarantine_catalog(
    const fs::path& folder, std::chrono::system_clock::time_point now) {
  const fs::path file = folder / catalog_file_name;
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::optional<fs::path>();

  const std::string stamp = backup_stamp(now);
  auto taken = [](const fs::path& p) {
    return entry_exists(p) || entry_exists(with_suffix(p, "-wal")) ||
           entry_exists(with_suffix(p, "-shm"));
  };
  fs::path broken = folder / fmt::format("{}{}{}", broken_prefix, stamp, sqlite_suffix);
  for (int n = 2; taken(broken); ++n) {
    broken = folder / fmt::format("{}{}-{}{}", broken_prefix, stamp, n, sqlite_suffix);
  }

  if (auto moved = base::file_ops().rename(file.c_str(), broken.c_str()); !moved) {
    return base::fail(CatalogError::from_io(moved.error()));
  }
  // The log and index files belong to the broken copy: left behind, SQLite would apply them to
  // whatever catalogue is put in its place. One that cannot be moved is deleted (the broken copy
  // loses its last writes, the catalogue put in its place stays sound); one that can be neither
  // moved nor deleted stops the repair, with everything moved so far put back.
  std::vector<std::string_view> moved_sides;
  for (std::string_view side : {std::string_view("-wal"), std::string_view("-shm")}) {
    fs::path from = with_suffix(file, side);
    if (!entry_exists(from)) continue;
    if (base::file_ops().rename(from.c_str(), with_suffix(broken, side).c_str())) {
      moved_sides.push_back(side);
      continue;
    }
    auto removed = base::file_ops().unlink(from.c_str());
    if (!removed && entry_exists(from)) {
      for (std::string_view back : moved_sides) {
        (void)base::file_ops().rename(with_suffix(broken, back).c_str(),
                                      with_suffix(file, back).c_str());
      }
      (void)base::file_ops().rename(broken.c_str(), file.c_str());
      return base::fail(CatalogError::from_io(removed.error()));
    }
  }
  (void)base::sync_folder(folder);
  return std::optional<fs::path>(broken);
}

}  // namespace photo_app::catalog
