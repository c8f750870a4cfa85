/*
 * Names a picture's format by trying one signature test after another and returning at the first
 * match. The HEIF test leads back here: heif_decoder::sniff looks for "ftyp" at offset 4, then
 * calls is_heif_brand, which itself examines only the brands. No state is kept between calls.
 */
#include "imageio/image_format.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "imageio/detail/decoders.h"

namespace imageio {

namespace {

constexpr std::array<std::string_view, 8> kHeifBrands = {"mif1", "msf1", "heic", "hevc",
                                                         "heim", "heis", "heix", "hevx"};

// Reads four bytes at `at`, so the caller must have checked the length.
bool is_listed_brand(const std::uint8_t* at) {
  return std::any_of(kHeifBrands.begin(), kHeifBrands.end(), [at](std::string_view brand) {
    return std::memcmp(at, brand.data(), 4) == 0;
  });
}

}  // namespace

bool is_heif_brand(std::span<const std::uint8_t> bytes) {
  const std::size_t n = bytes.size();
  if (n < 12) return false;
  // The box may claim more than there is, or less than its own fixed part.
  std::size_t end = std::min<std::size_t>(detail::be32(bytes.data()), n);
  // A claimed size of 0 becomes 12, leaving only the major brand.
  end = std::min<std::size_t>(std::max<std::size_t>(end, 12), n);
  if (is_listed_brand(bytes.data() + 8)) return true;
  // Bytes 12 to 15 hold the minor version, not a brand. A 24-byte box has compatible brands at 16
  // and 20.
  for (std::size_t at = 16; at + 4 <= end; at += 4) {
    if (is_listed_brand(bytes.data() + at)) return true;
  }
  return false;
}

std::optional<ImageFormat> sniff_image_format(std::span<const std::uint8_t> bytes) {
  using namespace detail;
  if (bytes.size() < 3) return std::nullopt;
  if (png_decoder::sniff(bytes)) return ImageFormat::Png;
  if (jpeg_decoder::sniff(bytes)) return ImageFormat::Jpeg;
  if (tiff_decoder::sniff(bytes)) return ImageFormat::Tiff;
  if (webp_decoder::sniff(bytes)) return ImageFormat::WebP;
  if (gif_decoder::sniff(bytes)) return ImageFormat::Gif;
  if (bmp_decoder::sniff(bytes)) return ImageFormat::Bmp;
  if (exr_decoder::sniff(bytes)) return ImageFormat::Exr;
  if (hdr_decoder::sniff(bytes)) return ImageFormat::Hdr;
  if (detail::starts_with(bytes, "8BPS")) return ImageFormat::Psd;
  if (heif_decoder::sniff(bytes)) return ImageFormat::Heif;
  return std::nullopt;
}

}  // namespace imageio
