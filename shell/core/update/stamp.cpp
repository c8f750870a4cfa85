#include "shell/core/update/stamp.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "base/atomic_file.h"
#include "base/json/reader.h"
#include "shell/core/app.h"

namespace shell::update {

std::optional<std::filesystem::path> stamp_path() {
  auto dir = data_dir();
  if (!dir) return std::nullopt;
  return *dir / "update-check.json";
}

namespace {

constexpr std::size_t kMaxStampBytes = 4096;

// The stamp's text, or none when it cannot be read or is larger than any stamp we write
// could be (with room for a hand-edited one).
std::optional<std::string> read_small_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(kMaxStampBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return std::nullopt;
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxStampBytes) return std::nullopt;
  return text;
}

std::optional<std::int64_t> parse_stamp(std::string_view text) {
  base::json::ReaderOptions options;
  options.reject_duplicate_members = true;
  base::json::Reader r(text, options);
  auto begin = r.next();
  if (!begin || begin->token != base::json::Token::BeginObject) return std::nullopt;
  std::optional<std::int64_t> last_check;
  for (;;) {
    auto e = r.next();
    if (!e) return std::nullopt;
    if (e->token == base::json::Token::EndObject) break;
    if (e->text != "last_check") {
      if (!r.skip_value()) return std::nullopt;
      continue;
    }
    auto v = r.next();
    if (!v || v->token != base::json::Token::Number) return std::nullopt;
    last_check = base::json::integer_as<std::int64_t>(v->number);
    if (!last_check) return std::nullopt;
  }
  if (!r.next()) return std::nullopt;  // only white space after the object
  return last_check;
}

}  // namespace

std::int64_t read_stamp(const std::filesystem::path& path) {
  const auto text = read_small_file(path);
  if (!text) return 0;
  return parse_stamp(*text).value_or(0);
}

base::Result<void, base::IoError> write_stamp(const std::filesystem::path& path, std::int64_t now) {
  const std::string text =
      fmt::format("{{\n  \"last_check\": {}\n}}", std::max<std::int64_t>(now, 0));
  // A data folder made here is private, as every other maker of it leaves it.
  if (path.has_parent_path() && path.parent_path() != path.root_path()) {
    (void)create_private_folder(path.parent_path());
  }
  return base::write_document_atomically(path, text, base::ParentFolder::Create);
}

bool check_due(std::int64_t last_check, std::int64_t now) {
  if (now < 0) return false;
  // A stamp from before 1970, or from further ahead than one interval, was not written by a
  // check of this clock; left as it is it would keep the check from ever coming due.
  if (last_check < 0 || last_check - now > kCheckInterval) last_check = 0;
  if (last_check > now) return false;
  return now - last_check >= kCheckInterval;
}

namespace {

bool leftover_name(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() != prefix.size() + 16) return false;
  return std::all_of(
      name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      });
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// Removes everything inside the open folder `dir`, then the folder `name` in `parent`.
// Works through descriptors relative to the folder being emptied and never follows a link:
// a link inside is removed as a link, whatever it points to.
void remove_tree_at(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(fd));
    if (!dir) {
      ::close(fd);
      return;
    }
    while (dirent* entry = ::readdir(dir.get())) {
      const std::string_view child = entry->d_name;
      if (child == "." || child == "..") continue;
      struct stat st {};
      if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      if (S_ISDIR(st.st_mode)) {
        remove_tree_at(fd, entry->d_name);
      } else {
        ::unlinkat(fd, entry->d_name, 0);
      }
    }
  }
  ::unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

void clean_update_leftovers() {
  std::error_code ec;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(ec);
  if (ec) return;
  const std::string prefix = std::string(app().temp_prefix) + "-update-";
  const int tfd = ::open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (tfd < 0) return;
  std::unique_ptr<DIR, DirCloser> dir(::fdopendir(tfd));
  if (!dir) {
    ::close(tfd);
    return;
  }
  const std::time_t now = std::time(nullptr);
  const uid_t me = ::geteuid();
  while (dirent* entry = ::readdir(dir.get())) {
    if (!leftover_name(entry->d_name, prefix)) continue;
    struct stat st {};
    // The shared temporary folder: only our own folders, never through a link.
    if (::fstatat(tfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISDIR(st.st_mode) || st.st_uid != me) continue;
    if (st.st_mtime > now || now - st.st_mtime < kLeftoverAge) continue;
    remove_tree_at(tfd, entry->d_name);
  }
}

}  // namespace shell::update
