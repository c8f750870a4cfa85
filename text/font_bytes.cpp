/*
 * Hands out font bytes backed by a read-only mapping or by a buffer it takes over. Mapped files go
 * through a table keyed by device and inode that holds weak references only: the mapping goes away
 * with its last user, while the entry and its blob id stay for the next `map_file`.
 */
#include "text/font_bytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

namespace text {

namespace {

std::atomic<std::uint64_t> next_blob_id{1};

// Files seen by this process: one blob id per file, and the live mapping if any, so that two
// registries of one process share both.
struct FileEntry {
  std::uint64_t blob_id = 0;
  std::weak_ptr<const FontBytes> bytes;
};
std::mutex files_mutex;
std::map<std::pair<dev_t, ino_t>, FileEntry>& files() {
  // Never destroyed, so a call made while the program exits still finds the table.
  static auto* table = new std::map<std::pair<dev_t, ino_t>, FileEntry>();
  return *table;
}

constexpr std::uint64_t max_font_file = 0xFFFFFFFFull;

}  // namespace

FontBytes::~FontBytes() {
  // A buffer from `from_bytes` is freed by `owned_` and must not be unmapped.
  if (mapped_ && data_ != nullptr) {
    ::munmap(const_cast<std::uint8_t*>(data_), size_);
  }
}

std::shared_ptr<const FontBytes> FontBytes::map_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 ||
      static_cast<std::uint64_t>(st.st_size) > max_font_file) {
    ::close(fd);
    return nullptr;
  }
  const auto key = std::make_pair(st.st_dev, st.st_ino);
  // Held from the lookup until the new mapping is stored; otherwise two threads could both map the
  // same file.
  std::lock_guard lock(files_mutex);
  FileEntry& entry = files()[key];
  if (auto live = entry.bytes.lock()) {
    ::close(fd);
    return live;
  }
  // The mapping stays valid after the descriptor is closed.
  void* map = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
  ::close(fd);
  if (map == MAP_FAILED) return nullptr;
  // 0 means no id has been given yet, which is why the counter starts at 1. A failed mapping uses
  // up no id.
  if (entry.blob_id == 0) entry.blob_id = next_blob_id.fetch_add(1);
  std::shared_ptr<FontBytes> bytes(new FontBytes());
  bytes->data_ = static_cast<const std::uint8_t*>(map);
  bytes->size_ = static_cast<std::size_t>(st.st_size);
  bytes->mapped_ = true;
  bytes->blob_id_ = entry.blob_id;
  entry.bytes = bytes;
  return bytes;
}

std::shared_ptr<const FontBytes> FontBytes::from_bytes(std::vector<std::uint8_t> data) {
  std::shared_ptr<FontBytes> bytes(new FontBytes());
  bytes->owned_ = std::move(data);
  // Taken after the move, so that it points into the buffer this object owns.
  bytes->data_ = bytes->owned_.data();
  bytes->size_ = bytes->owned_.size();
  bytes->blob_id_ = next_blob_id.fetch_add(1);
  return bytes;
}

}  // namespace text
