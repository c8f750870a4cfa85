// FontBytes: the complete, immutable bytes of one font file, shared by reference count, with a
// 64-bit blob id that names those bytes within the process. Owns the mapping (or the buffer);
// never copies a mapped file and never writes to it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace text {

class FontBytes {
 public:
  // Maps a font file read-only. The same file (device and inode) keeps one blob id for the life
  // of the process, and while a mapping of it is alive the same FontBytes is handed out again.
  // Null when the file cannot be opened or mapped, is empty, or is larger than 4 GiB (table
  // offsets are 32-bit).
  static std::shared_ptr<const FontBytes> map_file(const std::string& path);
  // Bytes held in memory (made by a program or a test), with a blob id of their own.
  static std::shared_ptr<const FontBytes> from_bytes(std::vector<std::uint8_t> bytes);

  ~FontBytes();
  FontBytes(const FontBytes&) = delete;
  FontBytes& operator=(const FontBytes&) = delete;

  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  std::uint64_t blob_id() const { return blob_id_; }

 private:
  FontBytes() = default;

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::uint64_t blob_id_ = 0;
  bool mapped_ = false;
  std::vector<std::uint8_t> owned_;
};

using FontBytesRef = std::shared_ptr<const FontBytes>;

}  // namespace text
