// The first-bytes rules: each format at the shortest length it needs, the lengths just short of
// it, rule order, and the HEIF brand box read within its own size.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "imageio/image_format.h"

namespace imageio {
namespace {

using Bytes = std::vector<std::uint8_t>;

using namespace std::string_view_literals;

// Takes the length from the view, so zero bytes inside survive. Callers with embedded zeros need
// the sv suffix: without it "RIFF\0\0\0\0WEBP" would end after four bytes.
Bytes bytes_of(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Fills with zeros up to n bytes, and would cut a longer string down to n.
Bytes padded(std::string_view s, std::size_t n) {
  Bytes b = bytes_of(s);
  b.resize(n, 0);
  return b;
}

// An "ftyp" box of `box_size` with a major brand and compatible brands from offset 16.
Bytes ftyp(std::uint32_t box_size, std::string_view major,
           const std::vector<std::string>& compatible) {
  // The size is written big-endian and is not checked against the bytes that follow, so a case can
  // claim too much or too little: 4096 becomes 00 00 10 00.
  Bytes b = {std::uint8_t(box_size >> 24), std::uint8_t(box_size >> 16),
             std::uint8_t(box_size >> 8), std::uint8_t(box_size)};
  for (char c : std::string_view("ftyp")) b.push_back(std::uint8_t(c));
  for (char c : major) b.push_back(std::uint8_t(c));
  // These four bytes fill offsets 12 to 15, which puts the first compatible brand at 16.
  b.insert(b.end(), {0, 0, 0, 0});  // minor version
  for (const auto& brand : compatible)
    for (char c : brand) b.push_back(std::uint8_t(c));
  return b;
}

// An empty expected value means that no format is recognised.
struct Case {
  const char* name;
  Bytes bytes;
  std::optional<ImageFormat> expected;
};

TEST(Sniff, FirstBytesNameTheFormat) {
  // For HEIF a compatible brand counts only if it fits whole inside the box: one at offset 16 ends
  // at 20, so a size of 20 admits it and 19 does not. A size larger than the data is bounded by
  // the data, and the major brand at offset 8 is read even when the box claims only 4 bytes.
  const Case cases[] = {
      {"png signature", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}, ImageFormat::Png},
      {"png signature cut to 7", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A}, std::nullopt},
      {"jpeg", {0xFF, 0xD8, 0xFF}, ImageFormat::Jpeg},
      {"two bytes never", {0xFF, 0xD8}, std::nullopt},
      {"tiff little-endian", {'I', 'I', 0x2A, 0x00}, ImageFormat::Tiff},
      {"tiff big-endian", {'M', 'M', 0x00, 0x2A}, ImageFormat::Tiff},
      {"bigtiff little-endian", {'I', 'I', 0x2B, 0x00}, ImageFormat::Tiff},
      {"bigtiff big-endian", {'M', 'M', 0x00, 0x2B}, ImageFormat::Tiff},
      {"tiff of the wrong order", {'I', 'I', 0x00, 0x2A}, std::nullopt},
      {"webp", padded("RIFF\0\0\0\0WEBP"sv, 12), ImageFormat::WebP},
      {"riff without webp", padded("RIFF\0\0\0\0WAVE"sv, 12), std::nullopt},
      {"riff with webp cut to 11", padded("RIFF\0\0\0\0WEB"sv, 11), std::nullopt},
      {"gif87a", bytes_of("GIF87a"), ImageFormat::Gif},
      {"gif89a", bytes_of("GIF89a"), ImageFormat::Gif},
      {"gif88a", bytes_of("GIF88a"), std::nullopt},
      {"bm alone", bytes_of("BM"), std::nullopt},
      {"bm in 14 bytes", padded("BM", 14), std::nullopt},
      {"bm in 15 bytes", padded("BM", 15), ImageFormat::Bmp},
      {"exr", {0x76, 0x2F, 0x31, 0x01}, ImageFormat::Exr},
      {"radiance", bytes_of("#?RADIANCE"), ImageFormat::Hdr},
      {"rgbe", bytes_of("#?RGBE"), ImageFormat::Hdr},
      {"nine bytes of radiance", bytes_of("#?RADIANC"), std::nullopt},
      {"psd", bytes_of("8BPS"), ImageFormat::Psd},
      {"heic major brand", ftyp(24, "heic", {"mif1"}), ImageFormat::Heif},
      {"avif listing mif1", ftyp(20, "avif", {"mif1"}), ImageFormat::Heif},
      {"avif whose box ends before mif1", ftyp(19, "avif", {"mif1"}), std::nullopt},
      {"avif alone", ftyp(20, "avif", {"avif"}), std::nullopt},
      {"box size below 12 still reads the major brand", ftyp(4, "mif1", {}), ImageFormat::Heif},
      {"brand beyond the box", ftyp(16, "isom", {"heic"}), std::nullopt},
      {"box claiming more than there is", ftyp(4096, "isom", {"msf1"}), ImageFormat::Heif},
      {"nothing", {}, std::nullopt},
      {"text", bytes_of("hello world"), std::nullopt},
  };
  for (const Case& c : cases) {
    // Names the row in a failure message, since all rows share one assertion.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sniff_image_format(c.bytes), c.expected);
  }
}

TEST(Sniff, EarlierRulesWin) {
  // A PNG signature followed by another format's signature stays PNG.
  Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 'G', 'I', 'F', '8', '9', 'a'};
  EXPECT_EQ(sniff_image_format(png), ImageFormat::Png);
  // "RIFF" without "WEBP" goes on to the later rules, none of which holds here.
  EXPECT_EQ(sniff_image_format(padded("RIFF\0\0\0\0AVI "sv, 16)), std::nullopt);
}

TEST(Sniff, HeifBrandNeedsTwelveBytes) {
  Bytes b = ftyp(12, "heic", {});
  // The helper adds the minor version and so returns 16 bytes; cutting to 12 ends the data right
  // after the major brand.
  b.resize(12);
  EXPECT_TRUE(is_heif_brand(b));
  // At 11 bytes the last letter of the brand is gone, though the box size still says 12.
  b.pop_back();
  EXPECT_FALSE(is_heif_brand(b));
}

}  // namespace
}  // namespace imageio
