// What the format writers share: the sample conversion of whole pictures and of row bands,
// the EXIF block as it is embedded, and the per-format entry points. Internal to imageio.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/result.h"
#include "imageio/detail/codec.h"
#include "imageio/export_encoder.h"

namespace imageio::detail {

// How samples are laid out for one codec.
struct Conversion {
  bool sixteen_bit = false;
  bool keep_alpha = false;
  bool flatten = false;  // onto white, when alpha is dropped
  // Each grey pixel written as three equal colour samples: the same bytes as gray_to_rgb
  // followed by the conversion, without the copy of the picture in between.
  bool widen_grey = false;
};

// The layout a conversion gives for this picture (grey or RGB, alpha, 8 or 16 bits).
ColourType layout_of(const PixelBuffer& pixels, const Conversion& conversion);

// Bytes of one converted row.
std::size_t row_bytes_of(const PixelBuffer& pixels, const Conversion& conversion);

// Converts rows [first, first + count) into `out` (count × row_bytes_of bytes), spread over the
// worker pool when the rows are many.
void convert_rows(const PixelBuffer& pixels, const Conversion& conversion, std::uint32_t first,
                  std::uint32_t count, std::uint8_t* out);

// The whole picture converted.
base::Result<PixelBytes, ImageError> convert_pixels(const PixelBuffer& pixels,
                                                    const Conversion& conversion);

// The picture's samples as 32-bit floats, grey widened to RGB, alpha kept: what OpenEXR takes.
base::Result<std::vector<float>, ImageError> convert_to_floats(const PixelBuffer& pixels);

// Hands a codec the converted rows a band at a time. When the conversion would reproduce the
// stored samples bit for bit (8-bit samples into an 8-bit layout, 16-bit into 16-bit, nothing
// added or dropped) the rows are the picture's own; otherwise each band is converted into one
// scratch buffer, made once.
class RowBands {
 public:
  static base::Result<RowBands, ImageError> make(const PixelBuffer& pixels,
                                                 const Conversion& conversion,
                                                 std::uint32_t band_rows);

  // The converted rows [first, first + count), count <= band_rows, valid until the next call.
  const std::uint8_t* rows(std::uint32_t first, std::uint32_t count);
  std::size_t row_bytes() const { return row_bytes_; }
  bool borrows() const { return borrows_; }

 private:
  const PixelBuffer* pixels_ = nullptr;
  Conversion conversion_;
  std::size_t row_bytes_ = 0;
  bool borrows_ = false;
  std::vector<std::uint8_t> scratch_;
};

// The EXIF block as embedded: orientation reset to 1, the "Exif" 00 00 prefix taken off;
// none when no block was given or nothing is left of it.
std::optional<Bytes> exif_to_embed(const std::optional<Bytes>& exif);

// A result vector with room for `bytes`, reserved but not touched (so untouched pages cost
// nothing); a reservation the machine refuses is simply not made.
Bytes output_with_room(std::uint64_t bytes);

using EncodeResult = base::Result<Bytes, ImageError>;

EncodeResult encode_png(const PixelBuffer& pixels, const EncodeOptions& options);
EncodeResult encode_jpeg(const PixelBuffer& pixels, const EncodeOptions& options);
EncodeResult encode_tiff(const PixelBuffer& pixels, const EncodeOptions& options);
EncodeResult encode_webp(const PixelBuffer& pixels, const EncodeOptions& options);
EncodeResult encode_gif(const PixelBuffer& pixels);
EncodeResult encode_bmp(const PixelBuffer& pixels);
EncodeResult encode_tga(const PixelBuffer& pixels);
EncodeResult encode_exr(const PixelBuffer& pixels);

// The JPEG quantisation table for a quality (0 counts as 1, above 100 as 100), in natural
// (row-major) order: the example tables of the JPEG standard scaled by
// s = 5000 / q below 50, else 200 − 2q, each entry (entry × s + 50) / 100 limited to 1..255.
std::array<std::uint16_t, 64> jpeg_quant_table(bool chrominance, std::uint8_t quality);

// NeuQuant colour quantisation of opaque RGB pixels (3 bytes each) to at most `colours`
// palette entries (2..256), learning from every pixel (sampling factor 1). Returns the palette
// (3 bytes an entry) and writes each pixel's palette index to `indices`.
std::vector<std::uint8_t> neuquant(std::span<const std::uint8_t> rgb, int colours,
                                   std::span<std::uint8_t> indices);

}  // namespace imageio::detail
