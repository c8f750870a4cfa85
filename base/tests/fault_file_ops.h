// Test support: a base::FileOps that counts calls and fails the n-th one of a chosen kind,
// for fault loops over any code that does its file work through base::file_ops().
//
//   FaultFileOps faults;
//   base::ScopedFileOps use(faults);
//   for (int n = 1;; ++n) {
//     faults.arm(FileCall::Any, n, EIO);
//     ... run the code, check the files ...
//     if (!faults.disarm()) break;  // the n-th call never came: every call has been failed once
//   }
#pragma once

#include <array>
#include <cerrno>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/file_ops.h"

namespace base::testing {

enum class FileCall { Open, Read, Write, Fsync, Close, Rename, Unlink, Mkdir, Any };

inline const char* name(FileCall call) {
  static constexpr std::array<const char*, 9> names = {
      "open", "read", "write", "fsync", "close", "rename", "unlink", "mkdir", "any"};
  return names[static_cast<std::size_t>(call)];
}

class FaultFileOps : public FileOps {
 public:
  // The n-th call (1-based) of `call` kind from now fails with `code`; with `persistent`, every
  // later one of that kind as well. For Write a code of 0 makes the call take no bytes.
  void arm(FileCall call, int nth, int code, bool persistent = false) {
    std::lock_guard lock(mutex_);
    armed_ = call;
    remaining_ = nth;
    code_ = code;
    persistent_ = persistent;
    fired_ = false;
    fired_call_.clear();
    log_.clear();
  }

  // Stops failing; says whether a fault was injected since arm.
  bool disarm() {
    std::lock_guard lock(mutex_);
    remaining_ = 0;
    persistent_ = false;
    return fired_;
  }

  // The kind of the call that failed first since arm ("" when none did).
  std::string fired_call() const {
    std::lock_guard lock(mutex_);
    return fired_call_;
  }

  // Every call since arm, as "open <path>", "fsync 5", "rename <from> <to>", ...: tests read
  // the order of operations from it.
  std::vector<std::string> log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }

  Result<int, IoError> open(const char* path, int flags, mode_t mode) override {
    if (auto e = hit(FileCall::Open, std::string("open ") + path)) return fail(*e);
    auto fd = FileOps::open(path, flags, mode);
    if (fd) note(" -> " + std::to_string(*fd));
    return fd;
  }
  Result<std::size_t, IoError> read(int fd, void* buffer, std::size_t size) override {
    if (auto e = hit(FileCall::Read, "read " + std::to_string(fd))) return fail(*e);
    return FileOps::read(fd, buffer, size);
  }
  Result<std::size_t, IoError> write(int fd, const void* bytes, std::size_t size) override {
    if (auto e = hit(FileCall::Write, "write " + std::to_string(fd))) {
      if (e->code == 0) return std::size_t{0};
      return fail(*e);
    }
    return FileOps::write(fd, bytes, size);
  }
  Result<void, IoError> fsync(int fd) override {
    if (auto e = hit(FileCall::Fsync, "fsync " + std::to_string(fd))) return fail(*e);
    return FileOps::fsync(fd);
  }
  Result<void, IoError> close(int fd) override {
    if (auto e = hit(FileCall::Close, "close " + std::to_string(fd))) {
      (void)FileOps::close(fd);  // a failed close still releases the descriptor
      return fail(*e);
    }
    return FileOps::close(fd);
  }
  Result<void, IoError> rename(const char* from, const char* to) override {
    if (auto e = hit(FileCall::Rename, std::string("rename ") + from + " " + to)) return fail(*e);
    return FileOps::rename(from, to);
  }
  Result<void, IoError> unlink(const char* path) override {
    if (auto e = hit(FileCall::Unlink, std::string("unlink ") + path)) return fail(*e);
    return FileOps::unlink(path);
  }
  Result<void, IoError> mkdir(const char* path, mode_t mode) override {
    if (auto e = hit(FileCall::Mkdir, std::string("mkdir ") + path)) return fail(*e);
    return FileOps::mkdir(path, mode);
  }

 private:
  // Logs the call and decides whether it fails.
  std::optional<IoError> hit(FileCall call, std::string entry) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(entry));
    if (armed_ != FileCall::Any && armed_ != call) return std::nullopt;
    if (remaining_ <= 0) return std::nullopt;
    if (--remaining_ > 0) return std::nullopt;
    if (persistent_) remaining_ = 1;
    if (!fired_) fired_call_ = name(call);
    fired_ = true;
    log_.back() += " FAILED";
    return IoError::system(code_);
  }

  void note(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!log_.empty()) log_.back() += text;
  }

  mutable std::mutex mutex_;
  FileCall armed_ = FileCall::Any;
  int remaining_ = 0;
  int code_ = EIO;
  bool persistent_ = false;
  bool fired_ = false;
  std::string fired_call_;
  std::vector<std::string> log_;
};

}  // namespace base::testing
