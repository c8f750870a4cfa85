#include "doc/models/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>
#include <utility>

#include "base/file_ops.h"
#include "base/hash.h"

namespace doc::models {

namespace fs = std::filesystem;

namespace {

// Model files reach 4 GiB: read them in large blocks through one buffer.
constexpr std::size_t kHashBlock = 1 << 20;

// A path with "." and empty components dropped, so that paths that differ only in doubled
// separators or "." components compare equal. ".." is kept: resolving it without the file
// system could make two different files look the same.
std::string normal_form(const fs::path& path) {
  std::string out;
  for (const fs::path& part : path) {
    const std::string& s = part.native();
    if (s.empty() || s == ".") continue;
    if (s == "/") {
      // clear + push_back: GCC 12 at -O3 warns falsely (-Wrestrict) on assigning "/" here.
      out.clear();
      out.push_back('/');
      continue;
    }
    if (!out.empty() && out.back() != '/') out += '/';
    out += s;
  }
  return out;
}

bool inside(const std::string& path, const std::string& folder) {
  if (!path.starts_with(folder)) return false;
  return path.size() == folder.size() || folder.ends_with('/') || path[folder.size()] == '/';
}

// The files whose digest was checked in this run, as (normal form of the path, digest text).
class VerifiedFiles {
 public:
  bool contains(const fs::path& path, std::string_view sha256) {
    std::lock_guard lock(mutex_);
    return entries_.contains({normal_form(path), std::string(sha256)});
  }
  void insert(const fs::path& path, std::string_view sha256) {
    std::lock_guard lock(mutex_);
    entries_.insert({normal_form(path), std::string(sha256)});
  }
  void forget_inside(const fs::path& folder) {
    const std::string prefix = normal_form(folder);
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const auto& entry) { return inside(entry.first, prefix); });
  }

 private:
  std::mutex mutex_;
  std::set<std::pair<std::string, std::string>> entries_;
};

VerifiedFiles& verified_files() {
  static VerifiedFiles files;
  return files;
}

const Model* find_model(std::span<const Model> models, std::string_view id) {
  for (const Model& m : models) {
    if (m.id == id) return &m;
  }
  return nullptr;
}

bool belongs_here(const ModelFile& file) {
  return !file.platform || *file.platform == kPlatformTag;
}

// The SHA-256 digest of a file as hex text. Fails with the system's message.
base::Result<std::string, std::string> hash_file(const fs::path& path) {
  auto fd = base::UniqueFd::open(path, O_RDONLY | O_CLOEXEC);
  if (!fd) return base::fail(fd.error().message());
  auto buffer = std::make_unique<std::uint8_t[]>(kHashBlock);
  base::Sha256 hasher;
  for (;;) {
    auto n = base::file_ops().read(fd->get(), buffer.get(), kHashBlock);
    if (!n) {
      if (n.error().kind == base::IoErrorKind::System && n.error().code == EINTR) continue;
      return base::fail(n.error().message());
    }
    if (*n == 0) break;
    hasher.update(std::span<const std::uint8_t>(buffer.get(), *n));
  }
  const base::Digest digest = hasher.finish();
  return base::to_hex(digest);
}

}  // namespace

fs::path installed_model_file(const fs::path& root, const Model& model, const ModelFile& file) {
  return root / model.name / model.version / file.name;
}

std::vector<const ModelFile*> model_files_for_platform(const Model& model) {
  std::vector<const ModelFile*> out;
  for (const ModelFile& f : model.file) {
    if (belongs_here(f)) out.push_back(&f);
  }
  return out;
}

bool model_available_here(const Model& model, std::span<const Model> models) {
  const auto has_file_here = [](const Model& m) {
    return std::any_of(m.file.begin(), m.file.end(), belongs_here);
  };
  if (!has_file_here(model)) return false;
  if (!model.needs) return true;
  const Model* needed = find_model(models, *model.needs);
  return needed && has_file_here(*needed);
}

std::uint64_t model_download_size(const Model& model, std::span<const Model> models) {
  const auto size_here = [](const Model& m) {
    std::uint64_t total = 0;
    for (const ModelFile* f : model_files_for_platform(m)) total += f->size;
    return total;
  };
  std::uint64_t total = size_here(model);
  if (model.needs) {
    if (const Model* needed = find_model(models, *model.needs)) total += size_here(*needed);
  }
  return total;
}

bool model_file_present(const fs::path& root, const Model& model, const ModelFile& file) {
  struct stat st {};
  if (::stat(installed_model_file(root, model, file).c_str(), &st) != 0) return false;
  return S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) == file.size;
}

base::Result<std::vector<fs::path>, ModelError> verified_model_paths(const fs::path& root,
                                                                     const Model& model) {
  const auto files = model_files_for_platform(model);
  if (files.empty()) return base::fail(ModelError::not_for_this_computer(model.id));
  std::vector<fs::path> paths;
  paths.reserve(files.size());
  for (const ModelFile* file : files) {
    if (!model_file_present(root, model, *file)) {
      return base::fail(ModelError::not_installed(model.id));
    }
    fs::path path = installed_model_file(root, model, *file);
    // The set's lock is not held while hashing: two callers may hash one file at once and
    // both insert the same entry, which is harmless.
    if (!verified_files().contains(path, file->sha256)) {
      auto digest = hash_file(path);
      if (!digest) return base::fail(ModelError::io(std::move(digest.error())));
      if (*digest != file->sha256) return base::fail(ModelError::damaged(file->name));
      verified_files().insert(path, file->sha256);
    }
    paths.push_back(std::move(path));
  }
  return paths;
}

void remember_verified_model_file(const fs::path& path, std::string_view sha256) {
  verified_files().insert(path, sha256);
}

base::Result<void, ModelError> remove_model_files(const fs::path& root,
                                                  std::string_view model_name) {
  // The name becomes one path component: "", "." or ".." would remove the models folder or
  // what lies above it.
  if (!is_safe_name(model_name)) {
    return base::fail(ModelError::io(std::make_error_code(std::errc::invalid_argument).message()));
  }
  const fs::path folder = root / std::string(model_name);
  std::error_code ec;
  fs::remove_all(folder, ec);  // never follows links; a missing folder is no error
  if (ec && ec != std::errc::no_such_file_or_directory) {
    return base::fail(ModelError::io(ec.message()));
  }
  verified_files().forget_inside(folder);
  return {};
}

void collect_line_set(std::string_view text, std::unordered_set<std::string>& lines) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (end == std::string_view::npos) {
      text = {};
    } else {
      text.remove_prefix(end + 1);
      if (line.ends_with('\r')) line.remove_suffix(1);
    }
    lines.emplace(line);
  }
}

void walk_model_folders(const fs::path& folder,
                        const std::function<void(const fs::directory_entry&)>& visit) {
  // Error codes throughout: the iterators' own ++ would throw on a folder that vanishes.
  std::error_code ec;
  for (fs::directory_iterator top(folder, ec), end; !ec && top != end; top.increment(ec)) {
    const fs::directory_entry& child = *top;
    std::error_code child_ec;
    if (child.is_symlink(child_ec) || !child.is_directory(child_ec)) continue;
    for (fs::directory_iterator inner(child.path(), child_ec); !child_ec && inner != end;
         inner.increment(child_ec)) {
      visit(*inner);
    }
  }
}

std::optional<std::chrono::nanoseconds> file_age(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto to_ns = [](const timespec& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  const auto age = to_ns(now) - to_ns(st.st_mtim);
  if (age < std::chrono::nanoseconds::zero()) return std::nullopt;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(age);
}

}  // namespace doc::models
