// What a decode keeps besides the pixels: resolution and the raw metadata blocks.
// Owns copies of the blocks; never parses them (EXIF is read by imageio/exif.h).
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "imageio/limits.h"

namespace imageio {

using Bytes = std::vector<std::uint8_t>;

struct ImageMetadata {
  // Horizontal and vertical dots per inch; only the PSD reader fills it.
  std::optional<std::pair<double, double>> resolution;
  std::optional<Bytes> icc_profile;  // as found in the file
  // As the codec reports it; after the pixels were turned upright, a copy saying orientation 1.
  std::optional<Bytes> exif;
  std::optional<Bytes> xmp;
  std::optional<Bytes> iptc;

  friend bool operator==(const ImageMetadata&, const ImageMetadata&) = default;
};

// Drops every block longer than limits.max_metadata_bytes (a block of exactly that length stays).
ImageMetadata keep_metadata_within(ImageMetadata metadata, const DecodeLimits& limits);

}  // namespace imageio
