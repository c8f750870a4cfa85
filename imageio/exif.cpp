/*
 * Walks the directories of a TIFF-structured block and gathers their entries into one ExifData, or
 * rewrites the orientation in a copy. parse_exif keeps a list of directories to read: the main one
 * comes first, its pointer entries queue the others, and the directory's kind picks the function
 * that interprets each entry. GPS values are collected in GpsParts and become a position only once
 * every directory has been read. reset_exif_orientation looks at the main directory alone and has
 * to cover the same value types as the reader.
 */
#include "imageio/exif.h"

#include <algorithm>
#include <cmath>

#include "imageio/tiff_ifd.h"

namespace imageio {

namespace {

using tiff::Block;
using tiff::Entry;

enum class Directory { Main, Exif, Gps };

constexpr std::uint16_t kMake = 0x010F;
constexpr std::uint16_t kModel = 0x0110;
constexpr std::uint16_t kOrientation = 0x0112;
constexpr std::uint16_t kDateTime = 0x0132;
constexpr std::uint16_t kExifPointer = 0x8769;
constexpr std::uint16_t kGpsPointer = 0x8825;
constexpr std::uint16_t kExposureTime = 0x829A;
constexpr std::uint16_t kFNumber = 0x829D;
constexpr std::uint16_t kIso = 0x8827;
constexpr std::uint16_t kDateTimeOriginal = 0x9003;
constexpr std::uint16_t kFocalLength = 0x920A;
constexpr std::uint16_t kLensModel = 0xA434;
// These small numbers are looked up only in entries of a directory reached through kGpsPointer;
// the main and Exif switches do not know them.
constexpr std::uint16_t kGpsLatitudeRef = 1;
constexpr std::uint16_t kGpsLatitude = 2;
constexpr std::uint16_t kGpsLongitudeRef = 3;
constexpr std::uint16_t kGpsLongitude = 4;

// The orientation as the reader takes it: a LONG keeps its low 16 bits.
std::optional<std::uint16_t> read_orientation(const Block& block, const Entry& e) {
  const auto value = tiff::read_unsigned(block, e);
  if (!value) return std::nullopt;
  // For example, a LONG of 0x00010006 gives 6.
  return static_cast<std::uint16_t>(*value & 0xFFFFu);
}

// What the GPS directory holds until the position is formed.
struct GpsParts {
  // Reference letters and angles are separate entries that may come in either order, so the sign
  // cannot be applied while reading.
  std::optional<std::uint8_t> latitude_ref;
  std::optional<std::uint8_t> longitude_ref;
  std::optional<double> latitude;
  std::optional<double> longitude;
};

void read_main(const Block& block, const Entry& e, ExifData& out,
               std::vector<std::pair<std::uint64_t, Directory>>& pending) {
  switch (e.tag) {
    case kMake:
      // Assigned for each matching entry, so the last of several repeated tags decides; kDateTime
      // below keeps the first readable one instead.
      out.make = tiff::read_exif_text(block, e);
      break;
    case kModel:
      out.model = tiff::read_exif_text(block, e);
      break;
    case kOrientation:
      out.orientation = read_orientation(block, e);
      break;
    case kDateTime:
      if (!out.date_time) out.date_time = tiff::read_exif_text(block, e);
      break;
    case kExifPointer:
    case kGpsPointer:
      // The directory is only queued here. It is read after the main one is finished, which lets
      // DateTimeOriginal replace a DateTime already stored.
      if (const auto offset = tiff::read_unsigned(block, e))
        pending.emplace_back(*offset, e.tag == kExifPointer ? Directory::Exif : Directory::Gps);
      break;
    default:
      break;
  }
}

void read_exif_directory(const Block& block, const Entry& e, ExifData& out) {
  switch (e.tag) {
    case kExposureTime:
      // Cleared first, so a repeated entry of another type leaves no value behind from the earlier
      // one.
      out.exposure_time.reset();
      if (e.type == tiff::kRational || e.type == tiff::kSRational)
        out.exposure_time.emplace(block.u32(e.value_offset), block.u32(e.value_offset + 4));
      break;
    case kFNumber:
      out.f_number = tiff::read_rational(block, e, 0);
      break;
    case kFocalLength:
      out.focal_length = tiff::read_rational(block, e, 0);
      break;
    case kIso:
      out.iso = tiff::read_unsigned(block, e);
      break;
    case kDateTimeOriginal:
      // An unreadable DateTimeOriginal keeps what was read before.
      if (auto text = tiff::read_exif_text(block, e)) out.date_time = std::move(text);
      break;
    case kLensModel:
      out.lens_model = tiff::read_exif_text(block, e);
      break;
    default:
      break;
  }
}

void read_gps_directory(const Block& block, const Entry& e, GpsParts& gps) {
  switch (e.tag) {
    case kGpsLatitudeRef:
      // Only the first value byte is kept, whatever the entry's type; value_offset must already
      // lie inside the block.
      gps.latitude_ref = block.bytes[e.value_offset];
      break;
    case kGpsLongitudeRef:
      gps.longitude_ref = block.bytes[e.value_offset];
      break;
    case kGpsLatitude:
      gps.latitude = tiff::read_gps_coordinate(block, e);
      break;
    case kGpsLongitude:
      gps.longitude = tiff::read_gps_coordinate(block, e);
      break;
    default:
      break;
  }
}

// All or nothing: a missing, non-finite or out-of-range coordinate drops the whole position.
std::optional<std::pair<double, double>> form_position(const GpsParts& gps) {
  if (!gps.latitude || !gps.longitude) return std::nullopt;
  double latitude = *gps.latitude;
  double longitude = *gps.longitude;
  // An absent reference compares unequal to the letter, so the angle stays positive: 33.5 with 'S'
  // becomes -33.5, without a reference it remains 33.5.
  if (gps.latitude_ref == std::uint8_t{'S'}) latitude = -latitude;
  if (gps.longitude_ref == std::uint8_t{'W'}) longitude = -longitude;
  // The finite test is needed for NaN, which would pass the comparison with 90. Exactly 90 is
  // accepted.
  if (!std::isfinite(latitude) || std::abs(latitude) > 90.0) return std::nullopt;
  if (!std::isfinite(longitude) || std::abs(longitude) > 180.0) return std::nullopt;
  return std::pair{latitude, longitude};
}

}  // namespace

base::Result<ExifData, ImageError> parse_exif(std::span<const std::uint8_t> block_bytes) {
  const auto bytes = tiff::strip_exif_prefix(block_bytes);
  const auto header = tiff::read_tiff_header(bytes);
  if (!header) return base::fail(header.error());
  const Block block{bytes, header->order};

  ExifData out;
  GpsParts gps;
  // Directories still to read, the last added first; each offset is read once, so pointer
  // loops end. Only the main directory adds to it (at most kMaxEntries pointers).
  std::vector<std::pair<std::uint64_t, Directory>> pending{{header->main_ifd, Directory::Main}};
  std::vector<std::uint64_t> visited;
  while (!pending.empty()) {
    // Copied rather than bound by reference, because pop_back destroys the element.
    const auto [offset, kind] = pending.back();
    pending.pop_back();
    // Compared by offset alone, not by kind: if an Exif and a GPS pointer name the same offset,
    // only the one queued last is read.
    if (std::find(visited.begin(), visited.end(), offset) != visited.end()) continue;
    visited.push_back(offset);
    for (const Entry& e : tiff::read_ifd(block, offset)) {
      switch (kind) {
        case Directory::Main:
          read_main(block, e, out, pending);
          break;
        case Directory::Exif:
          read_exif_directory(block, e, out);
          break;
        case Directory::Gps:
          read_gps_directory(block, e, gps);
          break;
      }
    }
  }
  // Formed after the loop, since the four parts may be spread over several GPS directories.
  out.position = form_position(gps);
  return out;
}

std::vector<std::uint8_t> reset_exif_orientation(std::span<const std::uint8_t> block_bytes) {
  std::vector<std::uint8_t> copy(block_bytes.begin(), block_bytes.end());
  // The length of the prefix that was taken off: 6 when it is present, otherwise 0. The copy keeps
  // the prefix, while offsets in the block count from the TIFF header.
  const std::size_t start = block_bytes.size() - tiff::strip_exif_prefix(block_bytes).size();
  const std::span<const std::uint8_t> bytes = std::span(copy).subspan(start);
  const auto header = tiff::read_tiff_header(bytes);
  if (!header) return copy;
  const Block block{bytes, header->order};
  const bool little = header->order == tiff::ByteOrder::Little;

  // The entries are found first and written after, so a write never changes what is read.
  // Every type the reader takes an orientation from is rewritten in that type, or the kept
  // block would ask for the turn again.
  const std::vector<Entry> entries = tiff::read_ifd(block, header->main_ifd);
  for (const Entry& e : entries) {
    // The scan goes on past the first match, because parse_exif takes the last orientation entry
    // and a repeated one left alone would still count.
    if (e.tag != kOrientation) continue;
    // With a prefix, a value at offset 18 of the TIFF data is byte 24 of the copy.
    std::uint8_t* value = copy.data() + start + e.value_offset;
    switch (e.type) {
      case tiff::kByte:
      case tiff::kUndefined:
        value[0] = 1;
        break;
      case tiff::kShort:
        // The value 1 in the block's own byte order: 01 00 for little-endian, 00 01 for
        // big-endian.
        value[0] = little ? 1 : 0;
        value[1] = little ? 0 : 1;
        break;
      case tiff::kLong:
        // All four bytes are written, so no high bits of the old value remain.
        value[0] = little ? 1 : 0;
        value[1] = 0;
        value[2] = 0;
        value[3] = little ? 0 : 1;
        break;
      default:
        break;
    }
  }
  return copy;
}

}  // namespace imageio
