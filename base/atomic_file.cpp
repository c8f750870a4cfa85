#include "base/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

#include <fmt/format.h>

namespace base {

namespace {

// Attempts at a free ".part" name before giving up.
constexpr int kTemporaryNameAttempts = 1000;

// Shared by every caller in the process, so that two threads never pick the same name.
std::atomic<std::uint64_t> temporary_counter{0};

// Documents share one fixed temporary name per target; a second writer truncating it while the
// first is between write and rename would put a half-written file in place.
std::mutex document_mutex;

void remove_quietly(const std::filesystem::path& path) {
  (void)file_ops().unlink(path.c_str());
}

// Writes `bytes` into the freshly created `temporary` and puts it in place of `target`.
Result<void, IoError> fill_and_commit(UniqueFd file, const std::filesystem::path& temporary,
                                      const std::filesystem::path& target,
                                      std::span<const std::uint8_t> bytes) {
  if (auto written = write_all(file.get(), bytes); !written) {
    (void)file.close();
    remove_quietly(temporary);
    return written;
  }
  return commit_temporary_file(std::move(file), temporary, target);
}

std::span<const std::uint8_t> as_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

Result<void, IoError> commit_temporary_file(UniqueFd file, const std::filesystem::path& temporary,
                                            const std::filesystem::path& target) {
  // Without the flush, a crash after the rename can leave a target of the right name and no
  // content: the rename may reach the disk before the data does.
  auto done = file_ops().fsync(file.get());
  auto closed = file.close();
  if (done && !closed) done = fail(closed.error());
  if (done) done = file_ops().rename(temporary.c_str(), target.c_str());
  if (!done) {
    remove_quietly(temporary);
    return done;
  }
  // The rename itself is only durable once the folder's entries are on the disk.
  return sync_folder(target.parent_path());
}

Result<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                            std::span<const std::uint8_t> bytes) {
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::string name = target.filename().string();
  const auto pid = static_cast<long long>(::getpid());

  for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
    const std::uint64_t n = temporary_counter.fetch_add(1, std::memory_order_relaxed);
    std::filesystem::path temporary = folder / fmt::format(".{}.{}-{}.part", name, pid, n);
    auto file = UniqueFd::open(temporary, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (!file) {
      if (file.error() == IoError::system(EEXIST)) continue;
      return fail(file.error());
    }
    return fill_and_commit(std::move(*file), temporary, target, bytes);
  }
  return fail(IoError::of(IoErrorKind::NoFreeTemporaryName));
}

Result<void, IoError> write_file_atomically(const std::filesystem::path& target,
                                            std::string_view bytes) {
  return write_file_atomically(target, as_bytes(bytes));
}

Result<void, IoError> write_document_atomically(const std::filesystem::path& target,
                                                std::string_view text, ParentFolder parent) {
  if (!target.has_relative_path()) return fail(IoError::of(IoErrorKind::NoParentDirectory));
  std::filesystem::path temporary = target;
  temporary.replace_extension(".json.tmp");

  std::lock_guard lock(document_mutex);
  if (parent == ParentFolder::Create) {
    if (auto made = create_folders(target.parent_path()); !made) return made;
  }
  // O_NOFOLLOW: the fixed name must not let a link planted there redirect the write.
  auto file = UniqueFd::open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0666);
  if (!file) {
    if (file.error() == IoError::system(ENOENT)) {
      return fail(IoError::of(IoErrorKind::NoParentDirectory));
    }
    return fail(file.error());
  }
  return fill_and_commit(std::move(*file), temporary, target, as_bytes(text));
}

}  // namespace base
