/*
 * Holds one process-wide pointer to the application's descriptor and derives the data folders from
 * it. set_app publishes the pointer and the readers load it with acquire, so whoever sees it also
 * sees the descriptor behind it. Until then app() panics, while the folder functions return
 * nullopt.
 */
#include "shell/core/app.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>

#include "platform/folders.h"
#include "shell/core/crash.h"

namespace shell {

namespace {
std::atomic<const AppInfo*> installed{nullptr};
}  // namespace

void set_app(const AppInfo& info) {
  const AppInfo* none = nullptr;
  // Swaps only from null, so a later call leaves the first descriptor in place.
  installed.compare_exchange_strong(none, &info, std::memory_order_acq_rel);
}

const AppInfo& app() {
  const AppInfo* info = installed.load(std::memory_order_acquire);
  if (info == nullptr) panic("shell::set_app runs before anything asks for the app");
  return *info;
}

bool app_installed() {
  return installed.load(std::memory_order_acquire) != nullptr;
}

std::optional<std::filesystem::path> data_dir() {
  const AppInfo* info = installed.load(std::memory_order_acquire);
  if (info == nullptr) return std::nullopt;
  return platform::data_folder(info->app_id);
}

std::optional<std::filesystem::path> samples_dir() {
  auto dir = data_dir();
  if (!dir) return std::nullopt;
  return *dir / "samples";
}

std::optional<std::filesystem::path> logs_dir() {
  auto dir = data_dir();
  if (!dir) return std::nullopt;
  return *dir / "logs";
}

base::Result<void, base::IoError> create_private_folder(const std::filesystem::path& folder) {
  std::filesystem::path parent = folder.parent_path();
  // For "a/b/" parent_path() is "a/b", the folder itself. Going up once more gives "a", which
  // leaves the folder to the mkdir below and its 0700.
  if (folder.filename().empty()) parent = parent.parent_path();
  if (!parent.empty()) {
    if (auto made = base::create_folders(parent); !made) return made;
  }
  if (::mkdir(folder.c_str(), 0700) == 0) return {};
  const int error = errno;
  std::error_code ec;
  // An existing folder counts as success and keeps its permissions; anything else of that name is
  // reported as ENOTDIR.
  if (error == EEXIST && std::filesystem::is_directory(folder, ec)) return {};
  return std::unexpected(base::IoError::system(error == EEXIST ? ENOTDIR : error));
}

}  // namespace shell
