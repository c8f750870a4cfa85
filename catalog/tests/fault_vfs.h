// Test support: an SQLite VFS named "zv-fault" that wraps the default one and fails the n-th
// xWrite and/or xSync, for fault loops over catalogue code (open with ConnectionOptions::vfs).
//
//   auto& vfs = FaultVfs::instance();
//   for (int n = 1;; ++n) {
//     vfs.arm(VfsCall::Any, n);
//     ... open a catalogue with options.connection.vfs = FaultVfs::name ...
//     if (!vfs.disarm()) break;  // the n-th call never came
//   }
#pragma once

#include <mutex>
#include <string>

namespace photo_app::catalog::testing {

enum class VfsCall { Write, Sync, Any };

class FaultVfs {
 public:
  static constexpr const char* name = "zv-fault";

  // Registers the VFS on first use.
  static FaultVfs& instance();

  // From now, the n-th (1-based) call of `call` kind on files whose path contains `filter`
  // (every file when empty) fails with an I/O error; with `persistent`, every later one too.
  void arm(VfsCall call, int nth, bool persistent = false, std::string filter = {});
  // Stops failing; says whether a fault was injected since arm.
  bool disarm();

  // Called by the wrapped files: whether this call fails.
  bool hit(VfsCall call, bool watched);
  const std::string& filter() const { return filter_; }

 private:
  FaultVfs() = default;
  std::mutex mutex_;
  VfsCall armed_ = VfsCall::Any;
  int remaining_ = 0;
  bool persistent_ = false;
  bool fired_ = false;
  std::string filter_;
};

}  // namespace photo_app::catalog::testing
