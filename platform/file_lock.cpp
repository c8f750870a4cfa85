/*
 * Takes an exclusive flock on a file without waiting and ties it to an object's lifetime.
 * try_lock_file hands the new descriptor to a FileLock before it tries to lock, so a failed flock
 * closes the descriptor on return. A moved-from object holds -1, which its destructor skips.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace platform {

std::string LockError::message() const {
  switch (kind) {
    case LockErrorKind::Open:
      return "cannot open the lock file: " + std::system_category().message(code);
    case LockErrorKind::Taken:
      return "the lock is held elsewhere";
    case LockErrorKind::Lock:
      return "cannot lock the file: " + std::system_category().message(code);
  }
  return "cannot lock the file";
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

// The descriptor held here goes to `other`, so an earlier lock is released when `other` is
// destroyed, not at the assignment.
FileLock& FileLock::operator=(FileLock&& other) noexcept {
  std::swap(fd_, other.fd_);
  return *this;
}

FileLock::~FileLock() {
  if (fd_ >= 0) ::close(fd_);
}

base::Result<FileLock, LockError> try_lock_file(const std::filesystem::path& path) {
  // O_CLOEXEC: a launched program must not keep the lock alive after we end.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) return base::fail(LockError{LockErrorKind::Open, errno});
  FileLock lock(fd);
  int result;
  do {
    result = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int code = errno;
    return base::fail(
        LockError{code == EWOULDBLOCK ? LockErrorKind::Taken : LockErrorKind::Lock, code});
  }
  return lock;
}

}  // namespace platform
