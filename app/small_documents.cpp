/*
 * Reads a small file whole into memory under the caller's size limit, and renames a broken one to
 * a free name beside it. The outcome of a read is a status, and bytes are handed back just with
 * Read, so a caller can tell a file that could not be read from one whose content is wrong.
 */
#include "app/small_documents.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <fmt/format.h>

#include <array>
#include <cerrno>

#include "base/file_ops.h"
#include "catalog/backups.h"

namespace photo_app {

namespace fs = std::filesystem;

DocumentBytes read_small_document(const fs::path& path, std::size_t max_bytes) {
  DocumentBytes out;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; the check for a regular
  // file then refuses it.
  auto fd = base::UniqueFd::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (!fd) {
    out.status = fd.error().code == ENOENT ? DocumentStatus::Missing : DocumentStatus::Failed;
    return out;
  }
  struct stat st {};
  if (::fstat(fd->get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    out.status = DocumentStatus::Failed;
    return out;
  }
  if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > max_bytes) {
    out.status = DocumentStatus::TooLarge;
    return out;
  }
  out.bytes.reserve(static_cast<std::size_t>(st.st_size));
  std::array<char, 65536> buffer{};
  while (true) {
    auto n = base::file_ops().read(fd->get(), buffer.data(), buffer.size());
    if (!n) {
      if (n.error().code == EINTR) continue;
      out.status = DocumentStatus::Failed;
      out.bytes.clear();
      return out;
    }
    if (*n == 0) break;
    // The file may grow after fstat, so the limit is applied again to the bytes received.
    if (out.bytes.size() + *n > max_bytes) {
      out.status = DocumentStatus::TooLarge;
      out.bytes.clear();
      return out;
    }
    out.bytes.append(buffer.data(), *n);
  }
  out.status = DocumentStatus::Read;
  return out;
}

std::optional<fs::path> set_aside_broken(const fs::path& file,
                                         std::chrono::system_clock::time_point now) {
  const std::string stem = file.stem().native();
  const std::string extension = file.extension().native();
  const std::string stamp = catalog::backup_stamp(now);
  // lstat also counts a dangling link as taken, which rename would otherwise replace.
  auto taken = [](const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
  };
  fs::path target = file.parent_path() / fmt::format("{}.broken-{}{}", stem, stamp, extension);
  for (int n = 2; taken(target); ++n) {
    target = file.parent_path() / fmt::format("{}.broken-{}-{}{}", stem, stamp, n, extension);
  }
  if (!base::file_ops().rename(file.c_str(), target.c_str())) return std::nullopt;
  return target;
}

}  // namespace photo_app
