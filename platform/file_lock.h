// An exclusive, non-waiting lock on a file (flock), held for as long as its descriptor is open.
// Owns the open descriptor; never waits for another holder and never writes the file.
#pragma once

#include <filesystem>
#include <string>

#include "base/result.h"

namespace platform {

enum class LockErrorKind {
  Open,   // the file could not be opened or created; `code` holds errno
  Taken,  // another open file description holds the lock
  Lock,   // flock failed for another reason (ENOLCK, ...); `code` holds errno
};

struct LockError {
  LockErrorKind kind = LockErrorKind::Open;
  int code = 0;  // errno of the failed call (EWOULDBLOCK for Taken)

  std::string message() const;
};

class FileLock {
 public:
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();  // closing the descriptor releases the lock

 private:
  friend base::Result<FileLock, LockError> try_lock_file(const std::filesystem::path& path);
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// Opens `path` for writing (created empty when missing, never truncated) and takes the
// exclusive lock without waiting. Any other open file description of the file, in this process
// or another, is refused while the lock lives. The descriptor is not inherited across exec.
// Fails with Open, Taken when another holder has the lock, or Lock.
base::Result<FileLock, LockError> try_lock_file(const std::filesystem::path& path);

}  // namespace platform
