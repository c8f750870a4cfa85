#include "platform/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace platform {

base::Result<std::filesystem::path, base::IoError> private_runtime_folder(std::string_view app_id) {
  if (app_id.empty() || app_id == "." || app_id == ".." ||
      app_id.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    return std::unexpected(base::IoError::other("not a folder name: the application identifier"));
  }
  std::filesystem::path folder;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') {
    folder = std::filesystem::path(runtime) / std::string(app_id);
  } else {
    folder =
        std::filesystem::path("/tmp") / (std::string(app_id) + "-" + std::to_string(::getuid()));
  }

  bool made = false;
  if (::mkdir(folder.c_str(), 0700) == 0) {
    made = true;
  } else if (errno != EEXIST) {
    return std::unexpected(base::IoError::last_system());
  }
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return std::unexpected(base::IoError::last_system());
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
    return std::unexpected(base::IoError::other(std::string(kFolderNotPrivate)));
  }
  if ((info.st_mode & 07777) != 0700) {
    // A umask can only take bits away from what we just made; put back our own rights. A folder
    // found with other rights is not ours to change.
    if (!made || ::chmod(folder.c_str(), 0700) != 0) {
      return std::unexpected(base::IoError::other(std::string(kFolderNotPrivate)));
    }
  }
  return folder;
}

}  // namespace platform
