// What a decode keeps besides the pixels, and the orientation it applies: an EXIF orientation of
// 6 turns the picture and the kept block then reads 1; orientation 1 keeps block and pixels as
// they are; blocks above the metadata limit are dropped (and then turn nothing).
#include <gtest/gtest.h>
#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "imageio/decoder.h"
#include "imageio/exif.h"
#include "imageio/tests/jpeg_builder.h"
#include "imageio/tests/picture_fixtures.h"
#include "imageio/tests/tiff_builder.h"

namespace imageio {
namespace {

using testing::Bytes;
using testing::have_tool;
using testing::read_file;
using testing::run;
namespace fs = std::filesystem;

// 16 × 12 of #336699 with a #cc3300 square at the top left.
bool make_picture(const fs::path& path) {
  return run({"convert", "-size", "16x12", "xc:#336699", "-fill", "#cc3300", "-draw",
              "rectangle 0,0 4,3", "-alpha", "off", "-depth", "8", path.string()})
      .has_value();
}

bool tag(const fs::path& path, const std::vector<std::string>& tags) {
  std::vector<std::string> args = {"exiftool", "-q", "-overwrite_original"};
  args.insert(args.end(), tags.begin(), tags.end());
  args.push_back(path.string());
  return run(args).has_value();
}

// ImageMagick's reading of the stored pixels (it reads the orientation of few formats, and
// turns none unless asked), after `options`, as 16-bit RGB fractions.
std::vector<float> reference(const fs::path& path, const std::vector<std::string>& options = {}) {
  std::vector<std::string> args = {"convert", path.string()};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-depth", "16", "RGB:-"});
  const auto out = run(args);
  std::vector<float> v;
  for (std::size_t i = 0; out && i + 1 < out->size(); i += 2)
    v.push_back(float(std::uint8_t((*out)[i]) | std::uint8_t((*out)[i + 1]) << 8) / 65535.0f);
  return v;
}

void expect_pixels(const PixelBuffer& px, const std::vector<float>& ref, float tolerance) {
  ASSERT_EQ(ref.size(), std::size_t{px.width} * px.height * 3);
  int bad = 0;
  for (std::size_t i = 0; i < ref.size() / 3 && bad < 5; ++i) {
    for (std::uint32_t k = 0; k < 3; ++k) {
      const float ours = sample_at(px.samples, i * px.channels() + k);
      if (std::abs(ours - ref[i * 3 + k]) > tolerance) {
        ADD_FAILURE() << "pixel " << i << " channel " << k << ": " << ours << " against "
                      << ref[i * 3 + k];
        ++bad;
      }
    }
  }
}

// The EXIF block of a JPEG's first "Exif" APP1 segment, after its six-byte header.
std::optional<Bytes> jpeg_exif(const Bytes& jpeg) {
  std::size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const std::size_t length = std::size_t{jpeg[at + 2]} << 8 | jpeg[at + 3];
    if (jpeg[at + 1] == 0xDA || at + 2 + length > jpeg.size()) break;
    if (jpeg[at + 1] == 0xE1 && length >= 8 &&
        std::equal(jpeg.begin() + at + 4, jpeg.begin() + at + 10, "Exif\0"))
      return Bytes(jpeg.begin() + std::ptrdiff_t(at + 10),
                   jpeg.begin() + std::ptrdiff_t(at + 2 + length));
    at += 2 + length;
  }
  return std::nullopt;
}

class DecodeMetadata : public ::testing::Test {
 protected:
  void SetUp() override {
    ZV_REQUIRE_TOOLS(have_tool("convert") && have_tool("exiftool"),
                     "convert or exiftool is missing");
  }
  base::testing::TempFolder dir_;
};

TEST_F(DecodeMetadata, OrientationSixTurnsAndTheKeptBlockReadsOne) {
  struct Case {
    const char* file;
    ImageFormat format;
    bool keeps_exif;  // TIFF's orientation is its own tag, and TIFF hands on no EXIF block
    float tolerance;
  };
  const Case cases[] = {
      {"x.jpg", ImageFormat::Jpeg, true, 3.0f / 255},
      {"x.png", ImageFormat::Png, true, 1.0f / 255},
      {"x.webp", ImageFormat::WebP, true, 3.0f / 255},
      {"x.tif", ImageFormat::Tiff, false, 1.0f / 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path path = dir_ / c.file;
    ASSERT_TRUE(make_picture(path));
    ASSERT_TRUE(tag(path, {"-Orientation#=6", "-Make=Zorv"}));
    auto decoded = decode_image(read_file(path), c.format, DecodeLimits{});
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_EQ(decoded->pixels.width, 12u);
    EXPECT_EQ(decoded->pixels.height, 16u);
    // Orientation 6: the stored picture turned a quarter clockwise.
    expect_pixels(decoded->pixels, reference(path, {"-rotate", "90"}), c.tolerance);
    ASSERT_EQ(decoded->metadata.exif.has_value(), c.keeps_exif);
    if (c.keeps_exif) {
      const auto exif = parse_exif(*decoded->metadata.exif);
      ASSERT_TRUE(exif);
      EXPECT_EQ(exif->orientation, 1);
      EXPECT_EQ(exif->make, "Zorv");
    }
  }
}

TEST_F(DecodeMetadata, OrientationOneKeepsBlockAndPixels) {
  const fs::path path = dir_ / "x.jpg";
  ASSERT_TRUE(make_picture(path));
  ASSERT_TRUE(tag(path, {"-Orientation#=1", "-Make=Zorv"}));
  const Bytes bytes = read_file(path);
  auto decoded = decode_image(bytes, ImageFormat::Jpeg, DecodeLimits{});
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels.width, 16u);
  EXPECT_EQ(decoded->pixels.height, 12u);
  EXPECT_EQ(decoded->metadata.exif, jpeg_exif(bytes));
  expect_pixels(decoded->pixels, reference(path), 3.0f / 255);
}

TEST_F(DecodeMetadata, IccProfileAndXmpPacketAreKept) {
  // A real profile for the files to carry, made by Little CMS.
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  ASSERT_TRUE(cmsSaveProfileToMem(srgb, nullptr, &size));
  Bytes profile(size);
  ASSERT_TRUE(cmsSaveProfileToMem(srgb, profile.data(), &size));
  cmsCloseProfile(srgb);
  const fs::path icc = dir_ / "srgb.icc";
  testing::write_file(icc, profile);

  for (const auto& [file, format] : {std::pair{"m.png", ImageFormat::Png},
                                     {"m.jpg", ImageFormat::Jpeg},
                                     {"m.tif", ImageFormat::Tiff},
                                     {"m.webp", ImageFormat::WebP}}) {
    SCOPED_TRACE(file);
    const fs::path path = dir_ / file;
    ASSERT_TRUE(run({"convert", "-size", "8x8", "xc:#336699", "-alpha", "off", "-profile",
                     icc.string(), path.string()}));
    ASSERT_TRUE(tag(path, {"-XMP-dc:Title=Hello Zorv"}));
    auto decoded = decode_image(read_file(path), format, DecodeLimits{});
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_EQ(decoded->metadata.icc_profile, profile);
    ASSERT_TRUE(decoded->metadata.xmp);
    const std::string xmp(decoded->metadata.xmp->begin(), decoded->metadata.xmp->end());
    EXPECT_NE(xmp.find("Hello Zorv"), std::string::npos);
    EXPECT_FALSE(decoded->metadata.resolution);
  }
}

TEST_F(DecodeMetadata, BlocksAboveTheLimitAreDroppedAndTurnNothing) {
  const fs::path path = dir_ / "x.jpg";
  ASSERT_TRUE(make_picture(path));
  ASSERT_TRUE(tag(path, {"-Orientation#=6"}));
  const Bytes bytes = read_file(path);
  const auto block = jpeg_exif(bytes);
  ASSERT_TRUE(block);

  DecodeLimits limits;
  limits.max_metadata_bytes = block->size();  // exactly the block: kept
  auto kept = decode_image(bytes, ImageFormat::Jpeg, limits);
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->metadata.exif);
  EXPECT_EQ(kept->pixels.width, 12u);

  limits.max_metadata_bytes = block->size() - 1;  // one byte short: dropped, not turned
  auto dropped = decode_image(bytes, ImageFormat::Jpeg, limits);
  ASSERT_TRUE(dropped);
  EXPECT_FALSE(dropped->metadata.exif);
  EXPECT_EQ(dropped->pixels.width, 16u);
  EXPECT_EQ(dropped->pixels.height, 12u);
}

TEST(DecodeExif, PngEXifChunkTurnsThePicture) {
  // A 2 × 1 grey PNG whose eXIf says 6: it comes out 1 × 2 with the left pixel on top.
  const Bytes exif = testing::TiffBuilder(false).short_(0, 0x0112, 6).build().bytes;
  const Bytes png = testing::make_png(2, 1, 8, 0, {0, 10, 200}, {{"eXIf", exif}});
  auto decoded = decode_image(png, ImageFormat::Png, DecodeLimits{});
  ASSERT_TRUE(decoded) << decoded.error().message();
  EXPECT_EQ(decoded->pixels.width, 1u);
  EXPECT_EQ(decoded->pixels.height, 2u);
  EXPECT_EQ(decoded->pixels.samples.u8()[0], 10);
  EXPECT_EQ(decoded->pixels.samples.u8()[1], 200);
  EXPECT_EQ(decoded->metadata.exif, reset_exif_orientation(exif));
  EXPECT_NE(decoded->metadata.exif, exif);
}

TEST(DecodeExif, UnreadableBlockIsKeptAndTurnsNothing) {
  const Bytes junk = {'M', 'M', 0, 0x2A, 0xFF, 0xFF};  // a header pointing nowhere
  const Bytes png = testing::make_png(2, 1, 8, 0, {0, 10, 200}, {{"eXIf", junk}});
  auto decoded = decode_image(png, ImageFormat::Png, DecodeLimits{});
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->pixels.width, 2u);
  EXPECT_EQ(decoded->metadata.exif, junk);
}

// A CMYK profile describes CMYK samples: handed on with CMYK pixels, dropped from a picture
// handed on as RGB or grey, where it would only mislead.
TEST(DecodeIcc, CmykProfileStaysOnlyWithCmykPixels) {
  // The header is all that tells a profile's data colour space (bytes 16 to 19).
  Bytes cmyk_profile(200, 0);
  std::copy_n("CMYK", 4, cmyk_profile.begin() + 16);
  Bytes rgb_profile = cmyk_profile;
  std::copy_n("RGB ", 4, rgb_profile.begin() + 16);
  struct Case {
    int components;
    const Bytes* icc;
    bool kept;
  };
  const Case cases[] = {
      {4, &cmyk_profile, true},
      {3, &cmyk_profile, false},
      {1, &cmyk_profile, false},
      {3, &rgb_profile, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.components << " components");
    testing::JpegRecipe recipe;
    recipe.width = 16;
    recipe.height = 8;
    recipe.components = c.components;
    recipe.icc = c.icc;
    auto decoded =
        decode_image(testing::make_textured_jpeg(recipe), ImageFormat::Jpeg, DecodeLimits{});
    ASSERT_TRUE(decoded) << decoded.error().message();
    EXPECT_EQ(decoded->pixels.colour, c.components == 4   ? ColourModel::Cmyk
                                      : c.components == 3 ? ColourModel::Rgb
                                                          : ColourModel::Gray);
    EXPECT_EQ(decoded->metadata.icc_profile.has_value(), c.kept);
  }
}

}  // namespace
}  // namespace imageio
