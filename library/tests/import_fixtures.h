// Test files of an import: small JPEGs with an EXIF date and an embedded XMP packet, and packets
// that carry a rating.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "base/tests/temp_folder.h"
#include "imageio/export_encoder.h"
#include "imageio/tests/tiff_builder.h"

namespace photo_app::library::testing {

// An XMP packet whose one description gives xmp:Rating.
inline std::string rated_packet(int rating) {
  return fmt::format(
      "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF "
      "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><rdf:Description "
      "rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" "
      "xmp:Rating=\"{}\"/></rdf:RDF></x:xmpmeta>",
      rating);
}

// A small JPEG whose pixels follow `seed` (so files of different seeds differ), with an EXIF
// block of a Canon EOS R6 at 1/250 s dated `date` (none when empty) and an embedded XMP packet
// when given.
inline void write_jpeg(const std::filesystem::path& path, unsigned seed,
                       const std::string& date = "", const std::string& xmp = "") {
  std::vector<std::uint8_t> rgb(32 * 24 * 3);
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * seed + seed);
  imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), 32, 24, false,
                              imageio::ColourModel::Rgb};
  imageio::EncodeOptions options;
  if (!date.empty()) {
    imageio::testing::TiffBuilder b(false);
    const int exif = b.add_ifd();
    b.ascii(0, 0x010F, "Canon").ascii(0, 0x0110, "Canon EOS R6").pointer(0, 0x8769, exif);
    b.ascii(exif, 0x9003, date).rationals(exif, 0x829A, {{1, 250}});
    options.exif = b.build().bytes;
  }
  auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Jpeg, options);
  ASSERT_TRUE(bytes);
  std::string file(bytes->begin(), bytes->end());
  if (!xmp.empty()) {
    // An APP1 segment of the XMP namespace right after the start marker.
    const std::string body = std::string("http://ns.adobe.com/xap/1.0/") + '\0' + xmp;
    const std::size_t length = body.size() + 2;
    std::string segment = "\xFF\xE1";
    segment.push_back(static_cast<char>(length >> 8));
    segment.push_back(static_cast<char>(length & 0xFF));
    file.insert(2, segment + body);
  }
  std::filesystem::create_directories(path.parent_path());
  base::testing::write_text(path, file);
}

}  // namespace photo_app::library::testing
