// Test support: JPEG files made with libjpeg at test time: baseline or progressive, grey, RGB or
// CMYK (with the Adobe marker libjpeg writes for it), with an ICC profile when given, and the
// places in them that the damage tests cut or rewrite.
#pragma once

#include <cstdio>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

namespace imageio::testing {

struct JpegRecipe {
  std::uint32_t width = 64;
  std::uint32_t height = 48;
  int components = 3;  // 1 grey, 3 RGB, 4 CMYK
  bool progressive = false;
  int quality = 90;
  const std::vector<std::uint8_t>* icc = nullptr;
};

// `sample(x, y, c)` gives each stored sample (for CMYK what the file stores, which an Adobe
// reader takes as the complement of the ink).
inline std::vector<std::uint8_t> make_jpeg(
    const JpegRecipe& recipe,
    const std::function<std::uint8_t(std::uint32_t, std::uint32_t, int)>& sample) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = recipe.width;
  c.image_height = recipe.height;
  c.input_components = recipe.components;
  c.in_color_space = recipe.components == 1   ? JCS_GRAYSCALE
                     : recipe.components == 4 ? JCS_CMYK
                                              : JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, recipe.quality, TRUE);
  if (recipe.progressive) jpeg_simple_progression(&c);
  jpeg_start_compress(&c, TRUE);
  if (recipe.icc) {
    jpeg_write_icc_profile(&c, recipe.icc->data(), static_cast<unsigned int>(recipe.icc->size()));
  }
  std::vector<std::uint8_t> row(std::size_t{recipe.width} * recipe.components);
  while (c.next_scanline < recipe.height) {
    const std::uint32_t y = c.next_scanline;
    for (std::uint32_t x = 0; x < recipe.width; ++x)
      for (int k = 0; k < recipe.components; ++k)
        row[std::size_t{x} * recipe.components + k] = sample(x, y, k);
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<std::uint8_t> bytes(out, out + size);
  std::free(out);
  jpeg_destroy_compress(&c);
  return bytes;
}

// Smooth shading with fine noise, so that every block holds coefficients.
inline std::vector<std::uint8_t> make_textured_jpeg(const JpegRecipe& recipe) {
  return make_jpeg(recipe, [](std::uint32_t x, std::uint32_t y, int k) {
    const std::uint32_t noise =
        (x * 73856093u ^ y * 19349663u ^ std::uint32_t(k) * 83492791u) >> 27;
    return static_cast<std::uint8_t>((x * 3 + y * 5 + std::uint32_t(k) * 40 + noise) & 0xFF);
  });
}

// The offset of the first frame header (SOF0 or SOF2) marker, none when there is none.
inline std::optional<std::size_t> frame_header(const std::vector<std::uint8_t>& jpeg) {
  for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) return i;
  }
  return std::nullopt;
}

// The frame header made to claim another size.
inline void set_jpeg_size(std::vector<std::uint8_t>& jpeg, std::uint16_t width,
                          std::uint16_t height) {
  const std::size_t at = *frame_header(jpeg);
  jpeg[at + 5] = std::uint8_t(height >> 8);
  jpeg[at + 6] = std::uint8_t(height);
  jpeg[at + 7] = std::uint8_t(width >> 8);
  jpeg[at + 8] = std::uint8_t(width);
}

}  // namespace imageio::testing
