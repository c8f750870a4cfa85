// The 24-megapixel JPEG the decode and load benchmarks read: made here with libjpeg (quality 90,
// 4:2:0), smooth shading with fine noise, about the cost per pixel of a photograph. With
// ZV_BENCH_JPEG_OUT set it is also written there, so that outside decoders can be timed on the
// same file.
#pragma once

#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace imageio::bench {

inline constexpr std::uint32_t kJpegWidth = 6000;
inline constexpr std::uint32_t kJpegHeight = 4000;

inline std::vector<std::uint8_t> make_photo_jpeg() {
  std::vector<std::uint8_t> row(std::size_t{kJpegWidth} * 3);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = kJpegWidth;
  c.image_height = kJpegHeight;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::uint32_t seed = 12345;
  while (c.next_scanline < kJpegHeight) {
    const std::uint32_t y = c.next_scanline;
    for (std::uint32_t x = 0; x < kJpegWidth; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int noise = int(seed >> 28) - 8;
      const double s = std::sin(x * 0.003) * std::cos(y * 0.004);
      row[x * 3 + 0] = std::uint8_t(std::clamp(128 + int(100 * s) + noise, 0, 255));
      row[x * 3 + 1] = std::uint8_t(std::clamp(int(x * 255 / kJpegWidth) + noise, 0, 255));
      row[x * 3 + 2] = std::uint8_t(std::clamp(int(y * 255 / kJpegHeight) + noise, 0, 255));
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  if (const char* path = std::getenv("ZV_BENCH_JPEG_OUT")) {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  return bytes;
}

inline const std::vector<std::uint8_t>& photo_jpeg() {
  static const std::vector<std::uint8_t> bytes = make_photo_jpeg();
  return bytes;
}

}  // namespace imageio::bench
