// The file system calls our own file code makes, as one replaceable table, and I/O errors.
// Owns the process-wide current table; tests swap in a table that fails chosen calls.
// Never buffers, retries or interprets a call: that is for the helpers below and their callers.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace base {

enum class IoErrorKind {
  System,               // an operating system error; `code` holds the errno value
  NoFreeTemporaryName,  // "no free temporary name"
  WriteZero,            // "failed to write whole buffer"
  NoParentDirectory,    // "no parent directory"
  Other,                // a failure another layer reports in its own words (`text`)
};

// The fixed text of a kind; for System it is "system error" (IoError::message adds the detail).
std::string_view message(IoErrorKind kind);

struct IoError {
  IoErrorKind kind = IoErrorKind::System;
  int code = 0;      // errno for System, 0 otherwise
  std::string text;  // Other only

  static IoError system(int code) { return {IoErrorKind::System, code, {}}; }
  static IoError last_system();  // from errno
  static IoError of(IoErrorKind kind) { return {kind, 0, {}}; }
  static IoError other(std::string text) { return {IoErrorKind::Other, 0, std::move(text)}; }

  // The kind's text, the system's own text for the errno, or the text of Other.
  std::string message() const;
  bool operator==(const IoError&) const = default;
};

// The table. Every member defaults to the plain system call; a test derives from it, overrides
// the calls it wants to fail and forwards the rest to FileOps::. The members report failure as
// an IoError instead of -1 and errno, and never repeat a call interrupted by a signal (EINTR
// comes back as an error: write_all repeats it, a caller of write must).
class FileOps {
 public:
  virtual ~FileOps() = default;

  virtual Result<int, IoError> open(const char* path, int flags, mode_t mode);
  virtual Result<std::size_t, IoError> read(int fd, void* buffer, std::size_t size);
  virtual Result<std::size_t, IoError> write(int fd, const void* bytes, std::size_t size);
  virtual Result<void, IoError> fsync(int fd);
  virtual Result<void, IoError> close(int fd);  // the descriptor is gone even when it fails
  virtual Result<void, IoError> rename(const char* from, const char* to);
  virtual Result<void, IoError> unlink(const char* path);
  virtual Result<void, IoError> mkdir(const char* path, mode_t mode);
};

// The table in use (the plain system calls unless a ScopedFileOps is alive).
FileOps& file_ops();

// Puts `ops` in place of the current table for its lifetime, then restores the previous one.
// Meant for tests: swap before starting the threads that do file work, not while they run.
class ScopedFileOps {
 public:
  explicit ScopedFileOps(FileOps& ops);
  ~ScopedFileOps();
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  FileOps* previous_;
};

// An open descriptor that is closed through the current table when it goes out of scope.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  ~UniqueFd();

  // Opens `path`; fails with the system's error.
  static Result<UniqueFd, IoError> open(const std::filesystem::path& path, int flags,
                                        mode_t mode = 0666);

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports the error that a destructor would have to drop.
  Result<void, IoError> close();

 private:
  int fd_ = -1;
};

// Writes every byte: repeats short and interrupted writes. Fails with WriteZero when a write
// takes no bytes, or with the system's error.
Result<void, IoError> write_all(int fd, std::span<const std::uint8_t> bytes);

// Flushes a folder's entries (a rename or a new file in it) to the disk. File systems that
// cannot sync a folder (EINVAL) count as success.
Result<void, IoError> sync_folder(const std::filesystem::path& folder);

// Creates `folder` and every missing ancestor (mode 0777 less the umask). An existing folder
// is success; fails with the system's error (ENOTDIR where a file stands in the way).
Result<void, IoError> create_folders(const std::filesystem::path& folder);

}  // namespace base
