// Pictures of every format, made at test time by ImageMagick and heif-enc (OpenEXR by the
// OpenEXR library, which ImageMagick here cannot write), decode to the right size, sample kind
// and colour model, and to the same pixels that ImageMagick reads from the same file.
#include <OpenEXR/ImfRgbaFile.h>
#include <gtest/gtest.h>
#include <libheif/heif.h>
#include <tiffio.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/tests/temp_folder.h"
#include "imageio/decoder.h"
#include "imageio/detail/codec.h"
#include "imageio/detail/decoders.h"
#include "imageio/tests/picture_fixtures.h"

namespace imageio {
namespace {

using testing::Bytes;
using testing::have_tool;
using testing::read_file;
using testing::run;

constexpr std::uint32_t kWidth = 16;
constexpr std::uint32_t kHeight = 12;

// 16 × 12 of #336699 with a #cc3300 square at the top left, opaque or with a half-transparent
// background: the square tells the row order and the corner.
std::vector<std::string> base_picture(bool translucent) {
  std::vector<std::string> args = {"-size",
                                   "16x12",
                                   translucent ? "xc:rgba(51,102,153,0.5)" : "xc:#336699",
                                   "-fill",
                                   "#cc3300",
                                   "-draw",
                                   "rectangle 0,0 2,2"};
  if (!translucent) args.push_back("-alpha");
  if (!translucent) args.push_back("off");
  return args;
}

struct Case {
  const char* file;                  // its extension tells the tools the format
  std::vector<std::string> options;  // ImageMagick options before the output name
  bool translucent = false;
  ImageFormat format;
  SampleKind kind;
  ColourModel colour;
  bool alpha;
  float tolerance;          // per sample, as a fraction of full scale
  const char* prefix = "";  // ImageMagick's output format, where the extension is not enough
  const char* heif_from = nullptr;  // made by heif-enc from this case's PNG instead
  // ImageMagick options for reading the reference back (after the file name).
  std::vector<std::string> reference = {};
};

const float k8 = 1.01f / 255.0f;
const float kLossy = 3.0f / 255.0f;

std::vector<Case> cases() {
  using F = ImageFormat;
  using K = SampleKind;
  using C = ColourModel;
  return {
      {"rgb8.png", {"-depth", "8"}, false, F::Png, K::U8, C::Rgb, false, k8, "PNG24:"},
      {"rgba8.png", {"-depth", "8"}, true, F::Png, K::U8, C::Rgb, true, k8, "PNG32:"},
      {"rgb16.png", {"-depth", "16"}, false, F::Png, K::U16, C::Rgb, false, 1e-5f, "PNG48:"},
      {"rgba16.png", {"-depth", "16"}, true, F::Png, K::U16, C::Rgb, true, 1e-5f, "PNG64:"},
      {"grey8.png",
       {"-colorspace", "Gray", "-define", "png:color-type=0", "-depth", "8"},
       false,
       F::Png,
       K::U8,
       C::Gray,
       false,
       k8},
      {"grey16.png",
       {"-colorspace", "Gray", "-define", "png:color-type=0", "-depth", "16"},
       false,
       F::Png,
       K::U16,
       C::Gray,
       false,
       1e-5f},
      {"greya8.png",
       {"-colorspace", "Gray", "-define", "png:color-type=4", "-depth", "8"},
       true,
       F::Png,
       K::U8,
       C::Gray,
       true,
       k8},
      {"palette.png", {}, false, F::Png, K::U8, C::Rgb, false, k8, "PNG8:"},
      {"interlaced.png",
       {"-interlace", "PNG", "-depth", "8"},
       false,
       F::Png,
       K::U8,
       C::Rgb,
       false,
       k8,
       "PNG24:"},
      {"rgb.jpg", {}, false, F::Jpeg, K::U8, C::Rgb, false, kLossy},
      {"grey.jpg", {"-colorspace", "Gray"}, false, F::Jpeg, K::U8, C::Gray, false, kLossy},
      {"progressive.jpg", {"-interlace", "JPEG"}, false, F::Jpeg, K::U8, C::Rgb, false, kLossy},
      {"cmyk.jpg", {"-colorspace", "CMYK"}, false, F::Jpeg, K::U8, C::Cmyk, false, kLossy},
      {"rgb8.tif", {"-depth", "8"}, false, F::Tiff, K::U8, C::Rgb, false, k8},
      {"rgba8.tif", {"-depth", "8"}, true, F::Tiff, K::U8, C::Rgb, true, k8},
      {"grey8.tif",
       {"-colorspace", "Gray", "-depth", "8"},
       false,
       F::Tiff,
       K::U8,
       C::Gray,
       false,
       k8},
      {"greya16.tif",
       {"-colorspace", "Gray", "-depth", "16"},
       true,
       F::Tiff,
       K::U16,
       C::Gray,
       true,
       1e-5f},
      {"rgb16.tif", {"-depth", "16"}, false, F::Tiff, K::U16, C::Rgb, false, 1e-5f},
      {"float.tif",
       {"-depth", "32", "-define", "quantum:format=floating-point", "-compress", "zip"},
       false,
       F::Tiff,
       K::F32,
       C::Rgb,
       false,
       1e-4f},
      {"half.tif",
       {"-depth", "16", "-define", "quantum:format=floating-point", "-compress", "zip"},
       false,
       F::Tiff,
       K::F32,
       C::Rgb,
       false,
       1e-3f},
      {"tiled.tif",
       {"-depth", "8", "-define", "tiff:tile-geometry=16x16"},
       true,
       F::Tiff,
       K::U8,
       C::Rgb,
       true,
       k8},
      {"planar.tif",
       {"-depth", "8", "-interlace", "Plane"},
       true,
       F::Tiff,
       K::U8,
       C::Rgb,
       true,
       k8},
      {"lzw.tif", {"-depth", "8", "-compress", "LZW"}, false, F::Tiff, K::U8, C::Rgb, false, k8},
      {"jpeg.tif",
       {"-depth", "8", "-compress", "JPEG"},
       false,
       F::Tiff,
       K::U8,
       C::Rgb,
       false,
       kLossy},
      {"palette.tif", {"-type", "Palette"}, false, F::Tiff, K::U8, C::Rgb, true, k8},
      {"cmyk.tif",
       {"-colorspace", "CMYK", "-depth", "8"},
       false,
       F::Tiff,
       K::U8,
       C::Cmyk,
       false,
       k8},
      {"cmyk16.tif",
       {"-colorspace", "CMYK", "-depth", "16"},
       false,
       F::Tiff,
       K::U16,
       C::Cmyk,
       false,
       1e-4f},
      {"big.tif", {"-depth", "8"}, false, F::Tiff, K::U8, C::Rgb, false, k8, "TIFF64:"},
      {"lossy.webp", {}, false, F::WebP, K::U8, C::Rgb, false, kLossy},
      {"lossless.webp", {"-define", "webp:lossless=true"}, true, F::WebP, K::U8, C::Rgb, true, k8},
      {"opaque.gif", {}, false, F::Gif, K::U8, C::Rgb, false, k8},
      {"translucent.gif", {}, true, F::Gif, K::U8, C::Rgb, true, k8},
      {"rgb24.bmp", {}, false, F::Bmp, K::U8, C::Rgb, false, k8, "BMP3:"},
      {"rgba32.bmp", {}, true, F::Bmp, K::U8, C::Rgb, true, k8, "BMP:"},
      {"palette.bmp", {"-type", "Palette"}, false, F::Bmp, K::U8, C::Rgb, false, k8, "BMP3:"},
      {"rle8.bmp",
       {"-type", "Palette", "-compress", "RLE"},
       false,
       F::Bmp,
       K::U8,
       C::Rgb,
       true,
       k8,
       "BMP3:"},
      {"rgb565.bmp",
       {"-define", "bmp:subtype=RGB565"},
       false,
       F::Bmp,
       K::U8,
       C::Rgb,
       false,
       4.1f / 255.0f,
       "BMP:"},
      // ImageMagick writes TGA rows top first but marks them bottom-up, and reads them back
      // unturned with that orientation noted: so the reference is its auto-oriented reading.
      {"rgb.tga", {}, false, F::Tga, K::U8, C::Rgb, false, k8, "", nullptr, {"-auto-orient"}},
      {"top-down.tga",
       {"-orient", "TopLeft"},
       false,
       F::Tga,
       K::U8,
       C::Rgb,
       false,
       k8,
       "",
       nullptr,
       {"-auto-orient"}},
      {"rgba.tga", {}, true, F::Tga, K::U8, C::Rgb, true, k8, "", nullptr, {"-auto-orient"}},
      {"grey.tga",
       {"-colorspace", "Gray"},
       false,
       F::Tga,
       K::U8,
       C::Gray,
       false,
       k8,
       "",
       nullptr,
       {"-auto-orient"}},
      {"rle.tga",
       {"-compress", "RLE"},
       true,
       F::Tga,
       K::U8,
       C::Rgb,
       true,
       k8,
       "",
       nullptr,
       {"-auto-orient"}},
      {"palette.tga",
       {"-type", "Palette"},
       false,
       F::Tga,
       K::U8,
       C::Rgb,
       false,
       k8,
       "",
       nullptr,
       {"-auto-orient"}},
      // Radiance files hold linear values; the reference must not encode them for display.
      {"x.hdr",
       {},
       false,
       F::Hdr,
       K::F32,
       C::Rgb,
       false,
       0.01f,
       "",
       nullptr,
       {"-set", "colorspace", "sRGB"}},
      {"x.heic", {}, false, F::Heif, K::U16, C::Rgb, true, kLossy, "", "rgb8.png"},
      {"alpha.heic", {}, false, F::Heif, K::U16, C::Rgb, true, kLossy, "", "rgba8.png"},
      {"deep.heic", {"-b", "10"}, false, F::Heif, K::U16, C::Rgb, true, kLossy, "", "rgb16.png"},
  };
}

// ImageMagick's reading of a file as 16-bit R, G, B, A per pixel.
std::vector<float> reference_rgba(const testing::fs::path& file,
                                  const std::vector<std::string>& options) {
  std::vector<std::string> args = {"convert", file.string()};
  args.insert(args.end(), options.begin(), options.end());
  args.insert(args.end(), {"-depth", "16", "RGBA:-"});
  const auto out = run(args);
  std::vector<float> v;
  if (!out) return v;
  for (std::size_t i = 0; i + 1 < out->size(); i += 2) {
    const auto lo = static_cast<unsigned char>((*out)[i]),
               hi = static_cast<unsigned char>((*out)[i + 1]);
    // ImageMagick writes 16-bit raw samples in the machine's (little-endian) order.
    v.push_back(static_cast<float>(lo | hi << 8) / 65535.0f);
  }
  return v;
}

class DecodeFormats : public ::testing::Test {
 protected:
  void SetUp() override {
    ZV_REQUIRE_TOOLS(have_tool("convert") && have_tool("heif-enc"),
                     "convert or heif-enc is missing");
  }

  // Makes a case's file; false when the tool failed.
  bool make(const Case& c) {
    const auto path = dir_ / c.file;
    if (c.heif_from) {
      const auto source = cases_by_file(c.heif_from);
      if (!make(source)) return false;
      std::vector<std::string> args = {"heif-enc", "-q", "95"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), {(dir_ / source.file).string(), "-o", path.string()});
      return run(args).has_value();
    }
    std::vector<std::string> args = {"convert"};
    const auto base = base_picture(c.translucent);
    args.insert(args.end(), base.begin(), base.end());
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back(std::string(c.prefix) + path.string());
    return run(args).has_value();
  }

  static Case cases_by_file(const char* file) {
    for (const Case& c : cases())
      if (std::string(c.file) == file) return c;
    ADD_FAILURE() << "no case " << file;
    return {};
  }

  base::testing::TempFolder dir_;
};

TEST_F(DecodeFormats, ReadLikeImageMagick) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(make(c));
    const Bytes bytes = read_file(dir_ / c.file);
    // TGA has no signature: it is read as TGA only because the caller says so.
    const auto sniffed = sniff_image_format(bytes);
    EXPECT_EQ(sniffed.value_or(ImageFormat::Tga), c.format);
    auto decoded = decode_image(bytes, c.format, DecodeLimits{});
    ASSERT_TRUE(decoded) << decoded.error().message();
    const PixelBuffer& px = decoded->pixels;
    EXPECT_EQ(decoded->format, c.format);
    EXPECT_EQ(px.width, kWidth);
    EXPECT_EQ(px.height, kHeight);
    EXPECT_EQ(px.samples.kind(), c.kind);
    EXPECT_EQ(px.colour, c.colour);
    EXPECT_EQ(px.has_alpha, c.alpha);
    ASSERT_EQ(px.samples.size(), px.sample_count());

    const std::vector<float> ref = reference_rgba(dir_ / c.file, c.reference);
    // ImageMagick drops the alpha of HEIF files: their alpha is checked against the source.
    const std::vector<float> alpha_ref = c.heif_from ? reference_rgba(dir_ / c.heif_from, {}) : ref;
    ASSERT_EQ(ref.size(), std::size_t{kWidth} * kHeight * 4)
        << "ImageMagick could not read it back";
    const std::uint32_t ch = px.channels();
    const std::uint32_t colours = colour_channels(px.colour);
    int mismatches = 0;
    for (std::size_t i = 0; i < std::size_t{kWidth} * kHeight && mismatches < 5; ++i) {
      for (std::uint32_t k = 0; k < 3; ++k) {
        // ImageMagick reads CMYK without a profile as the plain ink product, (1 − c)(1 − k):
        // the product of the complements a CMYK buffer holds.
        const float ours =
            px.colour == ColourModel::Cmyk
                ? sample_at(px.samples, i * ch + k) * sample_at(px.samples, i * ch + 3)
                : sample_at(px.samples, i * ch + (colours == 1 ? 0 : k));
        if (std::abs(ours - ref[i * 4 + k]) > c.tolerance) {
          ADD_FAILURE() << "pixel " << i << " channel " << k << ": " << ours << " against "
                        << ref[i * 4 + k];
          ++mismatches;
        }
      }
      const float alpha = px.has_alpha ? sample_at(px.samples, i * ch + ch - 1) : 1.0f;
      if (std::abs(alpha - alpha_ref[i * 4 + 3]) > c.tolerance) {
        ADD_FAILURE() << "pixel " << i << " alpha: " << alpha << " against "
                      << alpha_ref[i * 4 + 3];
        ++mismatches;
      }
    }
  }
}

TEST_F(DecodeFormats, EveryDecoderRefusesABufferTheMachineCannotGive) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(make(c));
    const Bytes bytes = read_file(dir_ / c.file);
    // Less memory than the smallest of these pictures needs.
    detail::set_available_memory_for_testing(64);
    auto decoded = decode_image(bytes, c.format, DecodeLimits{});
    detail::set_available_memory_for_testing(std::nullopt);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().kind, ImageError::Kind::TooLarge) << decoded.error().message();
  }
}

TEST_F(DecodeFormats, EveryDecoderChecksTheSidesBeforeDecoding) {
  DecodeLimits limits;
  limits.max_width = kWidth - 1;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.file);
    ASSERT_TRUE(make(c));
    auto decoded = decode_image(read_file(dir_ / c.file), c.format, limits);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error(), ImageError::too_large("one side is longer than allowed"));
  }
}

TEST(DecodeExr, HalfFloatsBecomeFloats) {
  base::testing::TempFolder dir;
  const auto path = dir / "x.exr";
  for (const bool alpha : {false, true}) {
    SCOPED_TRACE(alpha);
    {
      std::vector<Imf::Rgba> px(kWidth * kHeight);
      for (std::uint32_t i = 0; i < px.size(); ++i)
        px[i] = Imf::Rgba(0.25f * (i % 5), 2.5f, float(i) / 8.0f, 0.5f);
      Imf::RgbaOutputFile out(path.c_str(), int(kWidth), int(kHeight),
                              alpha ? Imf::WRITE_RGBA : Imf::WRITE_RGB);
      out.setFrameBuffer(px.data(), 1, kWidth);
      out.writePixels(int(kHeight));
    }
    auto decoded = decode_image(read_file(path), ImageFormat::Exr, DecodeLimits{});
    ASSERT_TRUE(decoded) << decoded.error().message();
    const PixelBuffer& px = decoded->pixels;
    EXPECT_EQ(px.width, kWidth);
    EXPECT_EQ(px.height, kHeight);
    EXPECT_EQ(px.samples.kind(), SampleKind::F32);
    EXPECT_EQ(px.has_alpha, alpha);
    const auto f = px.samples.f32();
    const std::uint32_t ch = px.channels();
    for (std::uint32_t i = 0; i < kWidth * kHeight; ++i) {
      ASSERT_EQ(f[i * ch + 0], 0.25f * (i % 5));
      ASSERT_EQ(f[i * ch + 1], 2.5f);  // above 1 stays
      ASSERT_EQ(f[i * ch + 2], float(Imath::half(float(i) / 8.0f)));
      if (alpha) {
        ASSERT_EQ(f[i * ch + 3], 0.5f);
      }
    }
  }
}

// A damaged HEIF is damaged, as every other format says; only what the decoder lacks (a file
// type, a codec) means this computer cannot read it.
TEST(DecodeHeif, DamageIsDamagedAndWhatTheDecoderLacksIsNoCodec) {
  // A HEIF "ftyp" box followed by nothing a HEIF reader can use.
  Bytes broken = {0, 0, 0, 24, 'f', 't', 'y', 'p', 'h', 'e', 'i', 'c',
                  0, 0, 0, 0,  'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'};
  broken.insert(broken.end(), {0, 0, 0, 16, 'm', 'e', 't', 'a', 1, 2, 3, 4, 5, 6, 7, 8});
  ASSERT_EQ(sniff_image_format(broken), ImageFormat::Heif);
  auto r = decode_image(broken, ImageFormat::Heif, DecodeLimits{});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ImageError::Kind::Damaged) << r.error().message();
  EXPECT_TRUE(r.error().message().starts_with("the image is damaged: ")) << r.error().message();

  ZV_REQUIRE_TOOLS(have_tool("convert") && have_tool("heif-enc"), "convert or heif-enc is missing");
  base::testing::TempFolder dir;
  ASSERT_TRUE(run({"convert", "-size", "16x16", "xc:red", (dir / "red.png").string()}));
  ASSERT_TRUE(
      run({"heif-enc", "-q", "50", (dir / "red.png").string(), "-o", (dir / "red.heic").string()}));
  const Bytes good = read_file(dir / "red.heic");
  ASSERT_TRUE(decode_image(good, ImageFormat::Heif, DecodeLimits{}));
  // Cut short: the picture's data lies past the end of the file.
  const Bytes cut(good.begin(), good.end() - 40);
  auto cut_result = decode_image(cut, ImageFormat::Heif, DecodeLimits{});
  ASSERT_FALSE(cut_result);
  EXPECT_EQ(cut_result.error().kind, ImageError::Kind::Damaged) << cut_result.error().message();
}

// Every failure libheif reports, by its code: what this decoder lacks is NoCodec "HEIF" (the
// file types, codecs and plugins of a machine without them), the rest damage or limits.
TEST(DecodeHeif, FailureCodesMapToTheirKinds) {
  struct Case {
    heif_error_code code;
    heif_suberror_code sub;
    ImageError want;
  };
  const Case cases[] = {
      {heif_error_Invalid_input, heif_suberror_No_meta_box, ImageError::damaged("text")},
      {heif_error_Invalid_input, heif_suberror_End_of_data, ImageError::damaged("text")},
      {heif_error_Decoder_plugin_error, heif_suberror_Unspecified, ImageError::damaged("text")},
      {heif_error_Input_does_not_exist, heif_suberror_Unspecified, ImageError::damaged("text")},
      {heif_error_Unsupported_filetype, heif_suberror_Unspecified, ImageError::no_codec("HEIF")},
      {heif_error_Unsupported_feature, heif_suberror_Unsupported_codec,
       ImageError::no_codec("HEIF")},
      {heif_error_Unsupported_feature, heif_suberror_Unsupported_data_version,
       ImageError::no_codec("HEIF")},
      {heif_error_Decoder_plugin_error, heif_suberror_Unsupported_codec,
       ImageError::no_codec("HEIF")},
      {heif_error_Plugin_loading_error, heif_suberror_Plugin_loading_error,
       ImageError::no_codec("HEIF")},
      {heif_error_Memory_allocation_error, heif_suberror_Unspecified,
       ImageError::too_large("decoder limits")},
      {heif_error_Invalid_input, heif_suberror_Security_limit_exceeded,
       ImageError::too_large("decoder limits")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << "/" << c.sub);
    EXPECT_EQ(detail::heif_decoder::heif_failure(heif_error{c.code, c.sub, "text"}), c.want);
  }
  // A failure without words of its own still says it is damage.
  EXPECT_EQ(detail::heif_decoder::heif_failure(
                heif_error{heif_error_Invalid_input, heif_suberror_Unspecified, ""}),
            ImageError::damaged("HEIF data is unreadable"));
}

// Premultiplied (associated) alpha multiplies the stored values: it is undone before grey stored
// with 0 as white, or CMYK ink, is turned into what a pixel buffer holds.
TEST(DecodeTiff, PremultipliedValuesAreUndoneBeforeTheyAreTurned) {
  base::testing::TempFolder dir;
  struct Case {
    std::uint16_t photometric;
    std::uint16_t colours;
    ColourModel model;
  };
  for (const Case& c : {Case{PHOTOMETRIC_MINISWHITE, 1, ColourModel::Gray},
                        Case{PHOTOMETRIC_SEPARATED, 4, ColourModel::Cmyk}}) {
    SCOPED_TRACE(c.photometric);
    const auto path = dir / "premultiplied.tif";
    {
      TIFF* tif = TIFFOpen(path.c_str(), "w");
      ASSERT_NE(tif, nullptr);
      TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 1);
      TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1);
      TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, c.colours + 1);
      TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, c.photometric);
      TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
      const std::uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
      TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
      // Each stored colour 64 at alpha 128: 127.5 of 255 before premultiplication.
      std::uint8_t px[5] = {64, 64, 64, 64, 64};
      px[c.colours] = 128;
      ASSERT_EQ(TIFFWriteScanline(tif, px, 0, 0), 1);
      TIFFClose(tif);
    }
    auto decoded = decode_image(read_file(path), ImageFormat::Tiff, DecodeLimits{});
    ASSERT_TRUE(decoded) << decoded.error().message();
    ASSERT_EQ(decoded->pixels.colour, c.model);
    ASSERT_TRUE(decoded->pixels.has_alpha);
    const auto s = decoded->pixels.samples.u8();
    for (std::uint16_t k = 0; k < c.colours; ++k) EXPECT_EQ(s[k], 255 - 128) << k;
    EXPECT_EQ(s[c.colours], 128);
  }
}

}  // namespace
}  // namespace imageio
