// Reading the TIFF structure inside an EXIF block: header, directories and entry values.
// Works in place on borrowed bytes; never reads outside them and never allocates beyond texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "imageio/image_error.h"

namespace imageio::tiff {

enum class ByteOrder : std::uint8_t { Little, Big };

// Entry types, by their numbers in the file.
enum Type : std::uint16_t {
  kByte = 1,
  kAscii = 2,
  kShort = 3,
  kLong = 4,
  kRational = 5,
  kSByte = 6,
  kUndefined = 7,
  kSShort = 8,
  kSLong = 9,
  kSRational = 10,
  kFloat = 11,
  kDouble = 12,
};

// Bytes of one value of a type; unknown types count as 0.
std::uint32_t type_size(std::uint16_t type);

// At most this many entries of one directory are read, and this many bytes of one text.
inline constexpr std::uint32_t kMaxEntries = 1024;
inline constexpr std::uint32_t kMaxTextBytes = 1024;

struct Header {
  ByteOrder order = ByteOrder::Little;
  std::uint32_t main_ifd = 0;  // offset of the main directory from the first header byte
};

struct Entry {
  std::uint16_t tag = 0;
  std::uint16_t type = 0;
  std::uint32_t count = 0;
  std::size_t value_offset = 0;  // absolute; count × type_size bytes lie inside the block
};

// A TIFF structure: its bytes (after any "Exif" 00 00 prefix) and its byte order.
struct Block {
  std::span<const std::uint8_t> bytes;
  ByteOrder order = ByteOrder::Little;

  std::uint16_t u16(std::size_t at) const;  // at + 2 <= size
  std::uint32_t u32(std::size_t at) const;  // at + 4 <= size
};

// The TIFF structure inside an EXIF block: after "Exif" 00 00 when the block begins so.
std::span<const std::uint8_t> strip_exif_prefix(std::span<const std::uint8_t> block);

// Fails with Damaged "not an EXIF block" (no "II"/"MM" pair or magic 42) or "short EXIF block".
base::Result<Header, ImageError> read_tiff_header(std::span<const std::uint8_t> bytes);

// The readable entries of the directory at offset, in file order (at most kMaxEntries read;
// entries of size 0 or with values outside the block are skipped).
std::vector<Entry> read_ifd(const Block& block, std::uint64_t offset);

// Value readers: each gives nothing when the type does not fit or the value is unusable.
// The first value as an unsigned number, for BYTE, UNDEFINED, SHORT and LONG.
std::optional<std::uint32_t> read_unsigned(const Block& block, const Entry& entry);
// The n-th rational (RATIONAL or SRATIONAL) as numerator ÷ denominator; none for a zero
// denominator or n >= count.
std::optional<double> read_rational(const Block& block, const Entry& entry, std::uint32_t n);
// ASCII only: up to kMaxTextBytes, cut at the first zero, lossy UTF-8, white space trimmed;
// none when empty.
std::optional<std::string> read_exif_text(const Block& block, const Entry& entry);
// Degrees + minutes ÷ 60 + seconds ÷ 3600 from up to three rationals; none without degrees.
std::optional<double> read_gps_coordinate(const Block& block, const Entry& entry);

}  // namespace imageio::tiff
