// Reading the EXIF block of a picture (with or without the "Exif" 00 00 prefix) into the
// orientation and capture facts, and copying a block with its orientation reset to 1.
// Never fails on directory content (unreadable fields are absent); never reads outside the block.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "imageio/image_error.h"

namespace imageio {

struct ExifData {
  std::optional<std::uint16_t> orientation;  // 0x0112, main directory
  std::optional<std::string> make;           // 0x010F
  std::optional<std::string> model;          // 0x0110
  std::optional<std::string> lens_model;     // 0xA434, Exif directory
  // As stored (normally YYYY:MM:DD HH:MM:SS): the last readable DateTimeOriginal (0x9003),
  // else the first readable DateTime (0x0132) of the main directory.
  std::optional<std::string> date_time;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> exposure_time;  // as stored, 0x829A
  std::optional<double> f_number;                                        // 0x829D
  std::optional<std::uint32_t> iso;                                      // 0x8827
  std::optional<double> focal_length;                                    // 0x920A, millimetres
  // Latitude and longitude in degrees, north and east positive.
  std::optional<std::pair<double, double>> position;

  friend bool operator==(const ExifData&, const ExifData&) = default;
};

// Fails only when the block is not a TIFF structure: Damaged "not an EXIF block" or
// "short EXIF block".
base::Result<ExifData, ImageError> parse_exif(std::span<const std::uint8_t> block);

// A copy of the block, the same length, in which every main-directory Orientation value that
// parse_exif would read (BYTE, UNDEFINED, SHORT or LONG) says 1; only those value bytes change.
// A block without a readable header comes back as a plain copy.
std::vector<std::uint8_t> reset_exif_orientation(std::span<const std::uint8_t> block);

}  // namespace imageio
