/*
 * Runs the POSIX file calls through one process-wide table of virtual functions and turns each
 * failure into an IoError value. UniqueFd, write_all, sync_folder and create_folders ask
 * file_ops() for the table when they run, so a table put in place by ScopedFileOps sees their
 * calls too. The atomic table pointer is the shared state, and null in it stands for the default
 * table, built on first use.
 */
#include "base/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <system_error>

namespace base {

std::string_view message(IoErrorKind kind) {
  switch (kind) {
    case IoErrorKind::System:
      return "system error";
    case IoErrorKind::NoFreeTemporaryName:
      return "no free temporary name";
    case IoErrorKind::WriteZero:
      return "failed to write whole buffer";
    case IoErrorKind::NoParentDirectory:
      return "no parent directory";
    case IoErrorKind::Other:
      return "other error";
  }
  // Reached only by a value outside the enumerators. With no default label, the compiler can warn
  // when a new kind lacks a case.
  return "unknown error";
}

IoError IoError::last_system() {
  // errno is overwritten by later calls, so this must run straight after the one that failed.
  return system(errno);
}

std::string IoError::message() const {
  if (kind == IoErrorKind::System) return std::system_category().message(code);
  if (kind == IoErrorKind::Other) return text;
  return std::string(base::message(kind));
}

Result<int, IoError> FileOps::open(const char* path, int flags, mode_t mode) {
  int fd = ::open(path, flags, mode);
  if (fd < 0) return fail(IoError::last_system());
  return fd;
}

// A count of 0 is a success here and is how end of file shows; a count below `size` is passed on
// as it is.
Result<std::size_t, IoError> FileOps::read(int fd, void* buffer, std::size_t size) {
  ssize_t n = ::read(fd, buffer, size);
  if (n < 0) return fail(IoError::last_system());
  return static_cast<std::size_t>(n);
}

Result<std::size_t, IoError> FileOps::write(int fd, const void* bytes, std::size_t size) {
  ssize_t n = ::write(fd, bytes, size);
  if (n < 0) return fail(IoError::last_system());
  return static_cast<std::size_t>(n);
}

Result<void, IoError> FileOps::fsync(int fd) {
  if (::fsync(fd) != 0) return fail(IoError::last_system());
  return {};
}

Result<void, IoError> FileOps::close(int fd) {
  // Linux releases the descriptor even when close reports EINTR, so it is never repeated.
  if (::close(fd) != 0) return fail(IoError::last_system());
  return {};
}

Result<void, IoError> FileOps::rename(const char* from, const char* to) {
  if (::rename(from, to) != 0) return fail(IoError::last_system());
  return {};
}

Result<void, IoError> FileOps::unlink(const char* path) {
  if (::unlink(path) != 0) return fail(IoError::last_system());
  return {};
}

Result<void, IoError> FileOps::mkdir(const char* path, mode_t mode) {
  if (::mkdir(path, mode) != 0) return fail(IoError::last_system());
  return {};
}

namespace {

// Never destroyed: detached job threads may still read and write files while the process runs
// its exit handlers, and a destroyed table would send their calls through a dead vtable.
FileOps& system_ops() {
  static FileOps* const ops = new FileOps;
  return *ops;
}

std::atomic<FileOps*> current_ops{nullptr};

}  // namespace

FileOps& file_ops() {
  // Acquire pairs with the release in the swaps: a thread that sees a new table pointer also sees
  // the table fully built.
  FileOps* ops = current_ops.load(std::memory_order_acquire);
  return ops ? *ops : system_ops();
}

// Scopes nest and must end in reverse order: with A then B in place, B's end restores A, and A's
// end restores null. `ops` must outlive the scope.
ScopedFileOps::ScopedFileOps(FileOps& ops)
    : previous_(current_ops.exchange(&ops, std::memory_order_acq_rel)) {}

ScopedFileOps::~ScopedFileOps() {
  current_ops.store(previous_, std::memory_order_release);
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this test a self-move would close the descriptor and leave the object empty.
  if (this != &other) {
    (void)close();
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() {
  (void)close();
}

Result<UniqueFd, IoError> UniqueFd::open(const std::filesystem::path& path, int flags,
                                         mode_t mode) {
  // O_CLOEXEC keeps the descriptor from leaking into programs the process executes.
  auto fd = file_ops().open(path.c_str(), flags | O_CLOEXEC, mode);
  if (!fd) return fail(fd.error());
  return UniqueFd(*fd);
}

Result<void, IoError> UniqueFd::close() {
  if (fd_ < 0) return {};
  // release() sets fd_ to -1 before the call, so even after a failed close the destructor cannot
  // close the same number again, which may by then belong to another file.
  return file_ops().close(release());
}

Result<void, IoError> write_all(int fd, std::span<const std::uint8_t> bytes) {
  FileOps& ops = file_ops();
  while (!bytes.empty()) {
    auto n = ops.write(fd, bytes.data(), bytes.size());
    if (!n) {
      if (n.error() == IoError::system(EINTR)) continue;
      return fail(n.error());
    }
    // Going on after a count of 0 could loop for ever.
    if (*n == 0) return fail(IoError::of(IoErrorKind::WriteZero));
    // After 4 of 10 bytes the next turn offers the other 6. The min keeps subspan in range should
    // a replaced table report more than it was given.
    bytes = bytes.subspan(std::min(*n, bytes.size()));
  }
  return {};
}

Result<void, IoError> sync_folder(const std::filesystem::path& folder) {
  // The parent path of a bare file name such as "a.txt" is empty and means the current folder.
  auto fd =
      UniqueFd::open(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY);
  if (!fd) return fail(fd.error());
  if (auto r = file_ops().fsync(fd->get()); !r && r.error() != IoError::system(EINVAL)) {
    return fail(r.error());
  }
  // Closed by hand so that its error reaches the caller; on the failure return above, the
  // destructor closes and drops it.
  return fd->close();
}

Result<void, IoError> create_folders(const std::filesystem::path& folder) {
  if (folder.empty()) return {};
  FileOps& ops = file_ops();
  // Trying the folder itself first costs one call when its parent exists; ancestors are visited
  // only on ENOENT.
  auto made = ops.mkdir(folder.c_str(), 0777);
  if (made) return {};
  if (made.error() == IoError::system(EEXIST)) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return {};
    return fail(IoError::system(ENOTDIR));
  }
  if (made.error() != IoError::system(ENOENT)) return fail(made.error());
  // A missing ancestor: make it first. A path ending in a separator has its last component
  // empty, so step over it to reach the real parent.
  std::filesystem::path parent = folder.parent_path();
  // For "a/b/" the first parent_path gives "a/b", the same folder, and the second gives "a".
  if (!folder.has_filename()) parent = parent.parent_path();
  // Ends the recursion: a relative path runs out of parents, and the root is its own parent.
  if (parent.empty() || parent == folder) return fail(made.error());
  if (auto r = create_folders(parent); !r) return r;
  made = ops.mkdir(folder.c_str(), 0777);
  // EEXIST counts as success because another process or thread may have made the folder since the
  // first try.
  if (made || made.error() == IoError::system(EEXIST)) return {};
  return fail(made.error());
}

}  // namespace base
