// Reading zip archives held in memory: the central directory (ZIP64 understood, archives on
// several disks refused), entries by index and by name, and entry content (stored, deflate,
// zstd) checked against its CRC-32 and declared size. Borrows the archive's bytes throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace imageio {

struct ZipError {
  enum class Kind : std::uint8_t {
    Damaged,         // the archive's structure cannot be read
    TooManyEntries,  // more entries than the caller allows
    Unreadable,      // an entry cannot be opened or its content not read
  };
  Kind kind = Kind::Damaged;
  std::string text;  // lower-case English

  const std::string& message() const { return text; }
};

template <class T>
using ZipResult = base::Result<T, ZipError>;

inline constexpr std::uint16_t kZipStored = 0;
inline constexpr std::uint16_t kZipDeflate = 8;
inline constexpr std::uint16_t kZipZstd = 93;

// One entry as the central directory describes it.
struct ZipEntry {
  std::string_view name;  // raw bytes of the archive
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::uint32_t crc32 = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t size = 0;  // declared uncompressed size
  std::uint64_t local_offset = 0;

  bool encrypted() const { return (flags & 1) != 0; }
};

// The decompressed content of one entry. Refuses output beyond the declared size and checks the
// CRC-32 when the data ends. Move-only; borrows the archive's bytes.
class ZipEntryReader {
 public:
  ZipEntryReader(ZipEntryReader&&) noexcept;
  ZipEntryReader& operator=(ZipEntryReader&&) noexcept;
  ~ZipEntryReader();

  // Up to out.size() bytes of content; 0 once the content is complete and its CRC-32 holds.
  // Fails (Unreadable) on a damaged stream, data beyond the declared size or a CRC mismatch;
  // after a failure every read fails the same way.
  ZipResult<std::size_t> read(std::span<std::uint8_t> out);

 private:
  friend class ZipArchive;
  struct Decoder;
  ZipEntryReader() = default;

  std::unique_ptr<Decoder> decoder_;
};

class ZipArchive {
 public:
  // Reads the end records and the central directory of `bytes`, which must outlive the archive
  // and its readers. Fails with TooManyEntries "{n} entries" when the archive declares more than
  // max_entries (before any entry is read), else Damaged with what is broken.
  static ZipResult<ZipArchive> open(std::span<const std::uint8_t> bytes, std::uint64_t max_entries);

  std::size_t entry_count() const { return entries_.size(); }
  // index < entry_count().
  const ZipEntry& entry(std::size_t index) const { return entries_[index]; }
  // The first entry, in central directory order, whose name is exactly `name`.
  std::optional<std::size_t> find(std::string_view name) const;

  // A reader over the entry's content. Fails (Unreadable) for encrypted entries, compression
  // methods other than stored, deflate and zstd, and a local header or data outside the archive.
  ZipResult<ZipEntryReader> open_entry(std::size_t index) const;

 private:
  std::span<const std::uint8_t> bytes_;
  std::vector<ZipEntry> entries_;
};

}  // namespace imageio
