// Loading a picture's bytes into linear sRGB: the format (bytes first, then the extension), the
// reduction to a long-side bound as plain block averages, the 8-bit table and the 16-bit curve,
// transparency over white, and the choice and use of colour transforms.
#include <OpenEXR/ImfRgbaFile.h>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/tests/allocation_peak.h"
#include "base/tests/run_tool.h"
#include "base/tests/temp_folder.h"
#include "imageio/detail/codec.h"
#include "imageio/detail/reduced_decode.h"
#include "imageio/load_image.h"
#include "imageio/samples.h"
#include "imageio/tests/jpeg_builder.h"
#include "imageio/tests/picture_fixtures.h"

namespace imageio {
namespace {

using testing::Bytes;
using testing::make_png;

using testing::kNoProfiles;

// A std::vector compares with == and prints in a failure message, which lets the tests below check
// a whole picture in one assertion.
std::vector<float> floats(const FloatPicture& picture) {
  return {picture.samples().begin(), picture.samples().end()};
}

// The curve as the rules give it, in single precision.
float curve(float v) {
  // The straight part runs up to and including 0.04045. In 16-bit terms that point is about
  // 2650.9, so 2650 takes the division and 2651 the power.
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}
float table_entry(int i) {
  // Expected linear value of an 8-bit encoded sample: entry 0 is 0, entry 255 is 1 and entry 128
  // about 0.21586, well under half because the curve is steep.
  return curve(static_cast<float>(i) / 255.0f);
}

// Grey 8-bit rows, value(x, y).
template <class F>
Bytes grey_png(std::uint32_t w, std::uint32_t h, F value) {
  Bytes raw;
  for (std::uint32_t y = 0; y < h; ++y) {
    // PNG puts a filter type byte before each row; 0 means the samples follow unfiltered. A row
    // therefore takes w + 1 bytes, and without this byte the first sample would be read as the
    // filter.
    raw.push_back(0);
    // The cast keeps the low eight bits, so callers keep value(x, y) within 0 to 255 when they
    // compare against it afterwards.
    for (std::uint32_t x = 0; x < w; ++x) raw.push_back(static_cast<std::uint8_t>(value(x, y)));
  }
  return make_png(w, h, 8, 0, raw);
}

// Grey 8-bit, every pixel `v`.
Bytes flat_grey_png(std::uint32_t w, std::uint32_t h, std::uint8_t v) {
  // The buffer is filled with `v` in one go, filter bytes included, and the loop then puts 0 back
  // at the start of each row, every w + 1 bytes. Left at 128, that byte would be no valid PNG
  // filter type. The std::size_t operand makes the product 64-bit where size_t is.
  Bytes raw(std::size_t{h} * (w + 1), v);
  for (std::uint32_t y = 0; y < h; ++y) raw[std::size_t{y} * (w + 1)] = 0;
  return make_png(w, h, 8, 0, raw);
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. After a failure the
// caller goes on with a default LoadedImage, so tests that index into the samples should check
// their count first.
LoadedImage load_ok(const Bytes& bytes, std::string_view extension,
                    std::optional<std::uint32_t> bound) {
  auto r = load_image(bytes, extension, bound, kNoProfiles);
  EXPECT_TRUE(r) << (r ? "" : r.error().message());
  return r ? std::move(*r) : LoadedImage{};
}

TEST(LoadImage, ReductionFactorAndSizes) {
  struct Case {
    std::uint32_t w, h;
    std::optional<std::uint32_t> bound;
    std::uint32_t out_w, out_h;
  };
  // The factor f is the long side divided by the bound, rounded up, and both sides are then
  // divided by f, rounding up again. For 6000 × 4000 and 1024, 5.86 becomes 6, giving 1000 × 667.
  // For 5 × 7 and 2, 3.5 becomes 4, giving 2 × 2.
  const Case cases[] = {
      {6000, 4000, 1024, 1000, 667},   // f = 6
      {6000, 4000, 6000, 6000, 4000},  // f = 1
      {1, 1, 1, 1, 1},
      {1, 1, 1024, 1, 1},
      {7, 5, 3, 3, 2},  // f = 3, edge blocks narrower
      {5, 7, 2, 2, 2},  // f = 4 from the longer height
      {10, 4, std::nullopt, 10, 4},
      {10, 4, 0, 1, 1},  // a bound of 0 counts as 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " bound " << c.bound.value_or(0));
    const LoadedImage img = load_ok(flat_grey_png(c.w, c.h, 128), "", c.bound);
    EXPECT_EQ(img.pixels.width(), c.out_w);
    EXPECT_EQ(img.pixels.height(), c.out_h);
    EXPECT_EQ(img.source_width, c.w);
    EXPECT_EQ(img.source_height, c.h);
    EXPECT_EQ(img.format, ImageFormat::Png);
    // An ASSERT, because the loops below index by the expected size and would read past the end of
    // a smaller picture.
    ASSERT_EQ(img.pixels.samples().size(), std::size_t{c.out_w} * c.out_h * 3);
    // Averages of equal values, up to the rounding of the float sums: the first and last rows.
    const std::size_t row = std::size_t{c.out_w} * 3;
    // Two rows are enough here and keep the 6000 × 4000 case from making 72 million assertions.
    // The last row is the one whose blocks can be cut short at the bottom edge. With a single
    // output row both offsets are 0.
    for (const std::size_t at : {std::size_t{0}, img.pixels.samples().size() - row}) {
      for (std::size_t i = at; i < at + row; ++i)
        ASSERT_NEAR(img.pixels.samples()[i], table_entry(128), 1e-6f) << i;
    }
  }
}

TEST(LoadImage, ReducedPixelsArePlainBlockAveragesOfLinearValues) {
  // The largest value is 10 × 6 + 30 × 4 = 180, so nothing wraps in eight bits. Values differ
  // along both axes, so a block taken from the wrong place gives another average.
  const auto value = [](std::uint32_t x, std::uint32_t y) { return 10 * x + 30 * y; };
  const LoadedImage img = load_ok(grey_png(7, 5, value), "", 3);  // f = 3: 3 × 2
  ASSERT_EQ(img.pixels.width(), 3u);
  ASSERT_EQ(img.pixels.height(), 2u);
  for (std::uint32_t r = 0; r < 2; ++r) {
    for (std::uint32_t c = 0; c < 3; ++c) {
      float sum = 0;
      int count = 0;
      // Blocks at the right and bottom edges are clipped, and the sum is divided by the pixels
      // really there. The last block holds only x = 6 with y = 3 and 4, so it averages the entries
      // for 150 and 180 over a count of 2. Dividing by 9 would darken the edges. The values are
      // made linear before they are summed, since averaging encoded values gives a different
      // result.
      for (std::uint32_t y = 3 * r; y < std::min(3 * r + 3, 5u); ++y)
        for (std::uint32_t x = 3 * c; x < std::min(3 * c + 3, 7u); ++x, ++count)
          sum += table_entry(int(value(x, y)));
      for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(img.pixels.samples()[(r * 3 + c) * 3 + k], sum / float(count));
    }
  }
}

TEST(LoadImage, EightBitValuesGoThroughTheTable) {
  // Every value, grey and in each RGB channel, opaque alpha included: entry round(v/255·255).
  const LoadedImage grey =
      load_ok(grey_png(256, 1, [](auto x, auto) { return x; }), "", std::nullopt);
  Bytes rgba;
  rgba.push_back(0);
  for (int v = 0; v < 256; ++v)
    rgba.insert(rgba.end(), {std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v), 255});
  // Green runs down while red and blue run up, so a mix-up of green with a neighbour shows. Alpha
  // is 255 throughout, and the exact comparisons below require that compositing an opaque pixel
  // leaves its table index unchanged.
  const LoadedImage colour = load_ok(make_png(256, 1, 8, 6, rgba), "", std::nullopt);
  ASSERT_EQ(grey.pixels.samples().size(), 768u);
  ASSERT_EQ(colour.pixels.samples().size(), 768u);
  for (int v = 0; v < 256; ++v) {
    // Multiplying by the reciprocal and then by 255 can miss the whole number by a rounding error,
    // and lround brings it back to v. Truncating instead could land one entry too low.
    const float c = static_cast<float>(v) * kU8Reciprocal;
    const int index = static_cast<int>(std::lround(c * 255.0f));
    ASSERT_EQ(grey.pixels.samples()[v * 3], table_entry(index)) << v;
    ASSERT_EQ(grey.pixels.samples()[v * 3 + 2], table_entry(index)) << v;
    ASSERT_EQ(colour.pixels.samples()[v * 3], table_entry(index)) << v;
    ASSERT_EQ(colour.pixels.samples()[v * 3 + 1], table_entry(255 - index)) << v;
  }
  // A literal checks the scale independently, because the expectations above come from this file's
  // own curve() and would share a mistake in it.
  EXPECT_NEAR(grey.pixels.samples()[128 * 3], 0.2158605f, 1e-7f);
}

TEST(LoadImage, SixteenBitValuesGoThroughTheCurve) {
  // 2650 and 2651 lie on either side of the curve's break. 40000 is no multiple of 257, so no
  // 8-bit value stands for it, and going through the 256-entry table would give a visibly
  // different result.
  const std::uint16_t values[] = {0, 1, 257, 2650, 2651, 32896, 40000, 65534, 65535};
  // The leading 0 is the row's filter byte. PNG stores 16-bit samples with the high byte first,
  // hence the shift before the low byte.
  Bytes raw = {0};
  for (std::uint16_t v : values) raw.insert(raw.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
  const LoadedImage img = load_ok(make_png(std::size(values), 1, 16, 0, raw), "", std::nullopt);
  for (std::size_t i = 0; i < std::size(values); ++i) {
    ASSERT_EQ(img.pixels.samples()[i * 3], curve(static_cast<float>(values[i]) * kU16Reciprocal))
        << values[i];
  }
  // 65535 is 255 × 257, so 32896 ÷ 65535 equals 128 ÷ 255 and must load as the same light as the
  // 8-bit value 128.
  EXPECT_NEAR(img.pixels.samples()[5 * 3], 0.2158605f, 2e-6f);  // 32,896 is 128 × 257
}

TEST(LoadImage, TransparencyIsCompositedOverWhite) {
  // Transparent black, half-transparent black, opaque red, 16-bit half-transparent white.
  const Bytes rgba = {0, 0, 0, 0, 0, 0, 0, 0, 128, 255, 0, 0, 255};
  const LoadedImage img = load_ok(make_png(3, 1, 8, 6, rgba), "", std::nullopt);
  // Blending happens on the encoded values, before the curve. Black at alpha 128 leaves 1 −
  // 128/255 = 127/255 of white, which is table entry 127, about 0.212. Blending in linear light
  // would give 0.498 instead.
  const std::vector<float> expected = {
      1, 1, 1, table_entry(127), table_entry(127), table_entry(127), 1, 0, 0};
  ASSERT_EQ(img.pixels.samples().size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_FLOAT_EQ(img.pixels.samples()[i], expected[i]) << i;
  EXPECT_NEAR(img.pixels.samples()[3], 0.2122f, 1e-4f);

  const Bytes grey_alpha16 = {0, 0x12, 0x34, 0x80, 0x00};  // grey 0x1234, alpha 0x8000
  const LoadedImage wide = load_ok(make_png(1, 1, 16, 4, grey_alpha16), "", std::nullopt);
  const float a = 0x8000 * kU16Reciprocal;
  const float c = 0x1234 * kU16Reciprocal;
  // Compared exactly, so the terms are kept in this order: another arrangement may round
  // differently in float. With a about 0.50001 and c about 0.0711, the encoded value is about
  // 0.5355 before the curve.
  EXPECT_EQ(wide.pixels.samples()[0], curve((1.0f - a) + a * c));
}

TEST(LoadImage, FormatFromTheBytesElseTheExtension) {
  // A 2 × 1 TGA: no signature, so only its extension (in any case) names it.
  const Bytes tga = {0, 0, 2, 0, 0,  0,    0, 0, 0, 0,   0,   0,
                     2, 0, 1, 0, 24, 0x20, 0, 0, 0, 255, 255, 255};
  // The two pixels are black and white, so the expected floats don't depend on the order in which
  // the format stores its channels.
  for (const char* ext : {"tga", "TGA", "Icb", "vda"}) {
    SCOPED_TRACE(ext);
    const LoadedImage img = load_ok(tga, ext, std::nullopt);
    EXPECT_EQ(img.format, ImageFormat::Tga);
    EXPECT_EQ(floats(img.pixels), (std::vector<float>{0, 0, 0, 1, 1, 1}));
  }
  // "tgaa" shows that the extension must match as a whole and not by its beginning. With neither a
  // signature nor a known extension the load ends as unsupported, without trying decoders in turn.
  for (const char* ext : {"bin", "", "tgaa"}) {
    SCOPED_TRACE(ext);
    auto r = load_image(tga, ext, std::nullopt, kNoProfiles);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), ImageLoadError::decode_failed(ImageError::unsupported()));
    EXPECT_EQ(r.error().message(),
              "the picture could not be read: this kind of image is not supported");
  }
  // The bytes win over the extension.
  EXPECT_EQ(load_ok(grey_png(1, 1, [](auto, auto) { return 0; }), "jpg", std::nullopt).format,
            ImageFormat::Png);
}

TEST(LoadImage, ExtensionTable) {
  const std::pair<const char*, ImageFormat> table[] = {
      {"png", ImageFormat::Png},   {"jpg", ImageFormat::Jpeg},  {"jpe", ImageFormat::Jpeg},
      {"jpeg", ImageFormat::Jpeg}, {"jfif", ImageFormat::Jpeg}, {"tif", ImageFormat::Tiff},
      {"tiff", ImageFormat::Tiff}, {"webp", ImageFormat::WebP}, {"gif", ImageFormat::Gif},
      {"bmp", ImageFormat::Bmp},   {"dib", ImageFormat::Bmp},   {"tga", ImageFormat::Tga},
      {"icb", ImageFormat::Tga},   {"vda", ImageFormat::Tga},   {"exr", ImageFormat::Exr},
      {"hdr", ImageFormat::Hdr},   {"pic", ImageFormat::Hdr},   {"hif", ImageFormat::Heif},
      {"heic", ImageFormat::Heif}, {"heif", ImageFormat::Heif}, {"avci", ImageFormat::Heif},
      {"psd", ImageFormat::Psd},   {"psb", ImageFormat::Psd},
  };
  for (const auto& [ext, format] : table) EXPECT_EQ(format_for_extension(ext), format) << ext;
  // The lookup itself takes lower case only, which is why "JPG" finds nothing here although
  // load_image accepts "TGA" above. A caller that uses the lookup directly has to lower the case
  // first.
  for (const char* ext : {"", "vst", "JPG", "avif", "raw"})
    EXPECT_EQ(format_for_extension(ext), std::nullopt) << ext;
}

TEST(LoadImage, DecoderFailuresAreCarried) {
  Bytes png = grey_png(4, 4, [](auto, auto) { return 1; });
  // The closing IEND chunk of a PNG takes 12 bytes, so removing 20 also reaches into the chunk
  // before it. Cutting only IEND might leave the pixels complete.
  png.resize(png.size() - 20);  // the pixels cut off
  auto r = load_image(png, "png", std::nullopt, kNoProfiles);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ImageLoadError::Kind::DecodeFailed);
  EXPECT_EQ(r.error().image.kind, ImageError::Kind::Damaged);
  EXPECT_TRUE(
      r.error().message().starts_with("the picture could not be read: the image is damaged: "));

  // Eight bytes of row data are far too few for this width, yet the error is about size and not
  // damage: the header's dimensions are judged before the pixels. The bound of 1024 doesn't help,
  // as it limits the result and not the source.
  auto big = load_image(make_png(300'001, 1, 8, 0, Bytes(8, 0)), "", 1024, kNoProfiles);
  ASSERT_FALSE(big);
  EXPECT_EQ(big.error(), ImageLoadError::decode_failed(
                             ImageError::too_large("one side is longer than allowed")));
}

TEST(LoadImage, ResultTheMachineCannotHoldIsTooLarge) {
  const Bytes png = grey_png(64, 64, [](auto, auto) { return 9; });
  // The limit is 8,192 bytes. The grey decode needs 64 × 64 = 4,096, while three floats a pixel
  // need 49,152.
  detail::set_available_memory_for_testing(64 * 64 * 2);  // the decode fits, the floats do not
  auto r = load_image(png, "", std::nullopt, kNoProfiles);
  // The override is lifted before the first ASSERT, because a failing ASSERT returns from the test
  // and would leave the small limit in place for the tests that follow.
  detail::set_available_memory_for_testing(std::nullopt);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ImageLoadError::decode_failed(
                           ImageError::too_large("decoded pixels exceed the memory limit")));
}

TEST(LoadImage, IntoSharedPixelsKeepsTheFloatsAndDropsTheBlocks) {
  LoadedImage img = load_ok(grey_png(6, 4, [](auto x, auto) { return x * 40; }), "", 3);
  img.metadata.xmp = Bytes{1, 2, 3};
  // The address and a copy of the floats are both taken before the move, since img must not be
  // relied on afterwards. The same address shows that the buffer changed owner, and the copy shows
  // that its contents stayed intact.
  const float* data = img.pixels.samples().data();
  const std::vector<float> copy = floats(img.pixels);
  const SourcePixels shared = into_shared_pixels(std::move(img));
  ASSERT_TRUE(shared.image);
  EXPECT_EQ(shared.image->samples().data(), data);  // moved, not copied
  EXPECT_EQ(floats(*shared.image), copy);
  EXPECT_EQ(shared.image->width(), 3u);  // f = 2
  EXPECT_EQ(shared.image->height(), 2u);
  // The size of the source travels beside the reduced pixels: 6 × 4 here, against the 3 × 2 that
  // are held.
  EXPECT_EQ(shared.width, 6u);
  EXPECT_EQ(shared.height, 4u);
}

TEST(LoadImage, BoundedJpegIsDecodedScaledAndReducedExactly) {
  ZV_REQUIRE_TOOLS(testing::have_tool("convert") && testing::have_tool("exiftool"),
                   "convert or exiftool is missing");
  base::testing::TempFolder dir;
  const auto path = dir / "big.jpg";
  ASSERT_TRUE(testing::run(
      {"convert", "-size", "6000x4000", "xc:#808080", "-quality", "95", path.string()}));
  const Bytes plain = testing::read_file(path);
  // Neither 8 nor 4 divides 6, so the decoder halves to 3000 × 2000, and the 3 × 3 blocks then
  // give 1000 × 667, the last row coming from blocks cut short at the bottom.
  const LoadedImage img = load_ok(plain, "jpg", 1024);  // f = 6: decoded at 1/2, then 3 × 3 blocks
  EXPECT_EQ(img.pixels.width(), 1000u);
  EXPECT_EQ(img.pixels.height(), 667u);
  EXPECT_EQ(img.source_width, 6000u);
  EXPECT_EQ(img.source_height, 4000u);
  // JPEG is lossy, so exact equality isn't asked for. Near 128 one 8-bit step is worth about
  // 0.0036 of linear light, so a tolerance of 0.003 still rejects a picture that is off by a whole
  // step.
  EXPECT_TRUE(std::all_of(img.pixels.samples().begin(), img.pixels.samples().end(),
                          [](float v) { return std::abs(v - 0.2158605f) < 0.003f; }));

  ASSERT_TRUE(
      testing::run({"exiftool", "-q", "-overwrite_original", "-Orientation#=6", path.string()}));
  // Orientation 6 is a quarter turn. The reported source size swaps along with the pixels, so
  // callers see the picture as it is displayed and not as it is stored.
  const LoadedImage turned = load_ok(testing::read_file(path), "jpg", 1024);
  EXPECT_EQ(turned.pixels.width(), 667u);
  EXPECT_EQ(turned.pixels.height(), 1000u);
  EXPECT_EQ(turned.source_width, 4000u);
  EXPECT_EQ(turned.source_height, 6000u);
}

// --- colour -----------------------------------------------------------------------------

// Swaps R and B, so that its use shows; fails on every row when asked to.
class SwapTransform final : public ColourTransform {
 public:
  SwapTransform(std::uint32_t channels, bool fail) : channels_(channels), fail_(fail) {}
  bool apply(std::span<const float> in, std::span<float> out) const override {
    calls.fetch_add(1);
    // Checked before anything is written, so a refused row leaves `out` untouched. The input holds
    // channels_ floats a pixel and the output three: two CMYK pixels are 8 floats in and 6 out.
    // channels_ must be at least 3, because index 2 is read; a fourth channel is ignored.
    if (fail_ || in.size() % channels_ != 0 || out.size() != in.size() / channels_ * 3)
      return false;
    for (std::size_t p = 0; p < out.size() / 3; ++p) {
      out[p * 3 + 0] = in[p * channels_ + 2];
      out[p * 3 + 1] = in[p * channels_ + 1];
      out[p * 3 + 2] = in[p * channels_ + 0];
    }
    return true;
  }
  static inline std::atomic<int> calls{0};

 private:
  std::uint32_t channels_;
  bool fail_;
};

// Stands in for the colour engine and records what the loader asks of it. By default a profile
// doesn't parse, there is no system CMYK profile and transforms can be made, so a test sets only
// what differs.
class FakeProfiles final : public ColourProfiles {
 public:
  std::optional<ProfileSpace> embedded_space;  // what any embedded profile parses as
  bool system_cmyk = false;
  bool can_make = true;
  bool rows_fail = false;
  // Mutable because the interface's methods are const while the request has to be recorded. It
  // stays empty until a transform is asked for, and a later request replaces an earlier one.
  mutable std::optional<SourceProfile> asked;
  mutable std::uint32_t asked_channels = 0;

  // The bytes are ignored, so a test can use a few arbitrary ones as the profile and choose
  // through embedded_space how they parse.
  std::optional<ProfileSpace> profile_space(std::span<const std::uint8_t>) const override {
    return embedded_space;
  }
  bool has_system_cmyk() const override { return system_cmyk; }
  std::unique_ptr<ColourTransform> make_srgb_transform(SourceProfile source,
                                                       std::span<const std::uint8_t>,
                                                       std::uint32_t channels) const override {
    // Recorded before can_make is looked at, so a request that ends in null is still visible, and
    // an empty `asked` proves that no transform was requested at all.
    asked = source;
    asked_channels = channels;
    if (!can_make) return nullptr;
    return std::make_unique<SwapTransform>(channels, rows_fail);
  }
};

// An RGB PNG of one pixel (R, G, B) = (255, 128, 0) carrying a real sRGB profile in iCCP.
Bytes png_with_profile() {
  cmsHPROFILE p = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  // With a null buffer, lcms only reports the size needed; the second call fills a buffer of that
  // size.
  cmsSaveProfileToMem(p, nullptr, &size);
  Bytes icc(size);
  cmsSaveProfileToMem(p, icc.data(), &size);
  cmsCloseProfile(p);
  // compressBound gives the worst case. compress then overwrites packed_size with the length
  // really used, and the resize drops the unused tail, which would otherwise end up in the chunk.
  uLongf packed_size = compressBound(static_cast<uLong>(icc.size()));
  Bytes packed(packed_size);
  compress(packed.data(), &packed_size, icc.data(), static_cast<uLong>(icc.size()));
  packed.resize(packed_size);
  // An iCCP chunk starts with a profile name, here the four letters, then a zero that ends the
  // name and a zero for the zlib method. The compressed profile follows directly.
  Bytes chunk = {'s', 'R', 'G', 'B', 0, 0};
  chunk.insert(chunk.end(), packed.begin(), packed.end());
  return make_png(1, 1, 8, 2, {0, 255, 128, 0}, {{"iCCP", chunk}});
}

TEST(LoadImageColour, EmbeddedRgbProfileIsUsed) {
  FakeProfiles profiles;
  profiles.embedded_space = ProfileSpace::Rgb;
  auto r = load_image(png_with_profile(), "", std::nullopt, profiles);
  ASSERT_TRUE(r) << r.error().message();
  ASSERT_TRUE(r->metadata.icc_profile);
  EXPECT_EQ(profiles.asked, SourceProfile::Embedded);
  EXPECT_EQ(profiles.asked_channels, 3u);
  // The transform works on encoded values and the table is applied after it: (255, 128, 0) becomes
  // (0, 128, 255) and then (0, entry 128, 1).
  EXPECT_EQ(floats(r->pixels), (std::vector<float>{0, table_entry(128), 1}));  // R and B swapped
}

TEST(LoadImageColour, UnreadableOrMismatchedProfileMeansSrgb) {
  // No parse at all, and two spaces that don't fit RGB pixels. In these cases the pixels are read
  // as sRGB and the load succeeds, unlike the failure when a fitting profile yields no transform.
  for (const auto space : {std::optional<ProfileSpace>{}, std::optional{ProfileSpace::Cmyk},
                           std::optional{ProfileSpace::Gray}}) {
    FakeProfiles profiles;
    profiles.embedded_space = space;
    auto r = load_image(png_with_profile(), "", std::nullopt, profiles);
    ASSERT_TRUE(r);
    EXPECT_FALSE(profiles.asked);
    EXPECT_EQ(floats(r->pixels), (std::vector<float>{1, table_entry(128), 0}));
  }
}

TEST(LoadImageColour, RowsTheTransformFailsOnStayAsTheyAre) {
  FakeProfiles profiles;
  profiles.embedded_space = ProfileSpace::Rgb;
  profiles.rows_fail = true;
  auto r = load_image(png_with_profile(), "", std::nullopt, profiles);
  ASSERT_TRUE(r);
  // The row keeps its own values, unswapped, and still goes through the table. That works for RGB
  // because its samples already have a meaning as sRGB; CMYK and Lab rows need another fallback.
  EXPECT_EQ(floats(r->pixels), (std::vector<float>{1, table_entry(128), 0}));
}

TEST(LoadImageColour, TransformThatCannotBeMadeFails) {
  FakeProfiles profiles;
  profiles.embedded_space = ProfileSpace::Rgb;
  profiles.can_make = false;
  auto r = load_image(png_with_profile(), "", std::nullopt, profiles);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), ImageLoadError::of(ImageLoadError::Kind::ColourFailed));
  EXPECT_EQ(r.error().message(), "the picture's colours could not be read");
}

TEST(LoadImageColour, GreyIsNeverConverted) {
  FakeProfiles profiles;
  profiles.embedded_space = ProfileSpace::Gray;
  auto r = load_image(grey_png(1, 1, [](auto, auto) { return 128; }), "", std::nullopt, profiles);
  ASSERT_TRUE(r);
  EXPECT_FALSE(profiles.asked);
}

// A decoded CMYK or Lab picture, as the PSD reader hands them on: 2 × 1, 8-bit.
detail::ReducedDecode decoded(ColourModel colour, std::vector<std::uint8_t> samples,
                              bool embedded) {
  // Building the decoder's result by hand lets linearise be tested without a PSD file. `samples`
  // must hold two pixels, 8 bytes for CMYK or 6 for Lab. The full size equals the decoded size, so
  // no reduction takes part.
  detail::ReducedDecode d;
  d.image.pixels.samples = Samples(std::move(samples));
  d.image.pixels.width = 2;
  d.image.pixels.height = 1;
  d.image.pixels.colour = colour;
  d.image.format = ImageFormat::Psd;
  if (embedded) d.image.metadata.icc_profile = Bytes{1, 2, 3};
  d.full_width = 2;
  d.full_height = 1;
  return d;
}

TEST(LoadImageColour, CmykAndLabSources) {
  struct Case {
    const char* name;
    ColourModel colour;
    bool embedded;
    std::optional<ProfileSpace> space;
    bool system_cmyk;
    SourceProfile expected;
    std::uint32_t channels;
  };
  // The order for CMYK is the embedded profile if it is CMYK, then the system's, then the generic
  // one. The first case has a system profile too and still expects the embedded one. Lab has a
  // fixed meaning, so even a profile that parses as Lab is passed over.
  const Case cases[] = {
      {"cmyk with its own profile", ColourModel::Cmyk, true, ProfileSpace::Cmyk, true,
       SourceProfile::Embedded, 4},
      {"cmyk with an rgb profile, system profile there", ColourModel::Cmyk, true, ProfileSpace::Rgb,
       true, SourceProfile::SystemCmyk, 4},
      {"cmyk without profile, no system profile", ColourModel::Cmyk, false, std::nullopt, false,
       SourceProfile::GenericCmyk, 4},
      {"lab ignores its embedded profile", ColourModel::Lab, true, ProfileSpace::Lab, false,
       SourceProfile::LabD50, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeProfiles profiles;
    profiles.embedded_space = c.space;
    profiles.system_cmyk = c.system_cmyk;
    const std::uint32_t n = c.channels;
    std::vector<std::uint8_t> samples(2 * n);
    // The largest value is 7 × 30 = 210, so the samples stay distinct in a byte and a wrong
    // channel or pixel shows.
    for (std::uint32_t i = 0; i < 2 * n; ++i) samples[i] = std::uint8_t(i * 30);
    detail::LoadReservation reservation;
    auto r = detail::linearise(decoded(c.colour, samples, c.embedded), std::nullopt, profiles,
                               reservation);
    ASSERT_TRUE(r) << r.error().message();
    EXPECT_EQ(profiles.asked, c.expected);
    EXPECT_EQ(profiles.asked_channels, n);
    // The fake hands back channels 2, 1, 0 of what it was given: CMYK as ink (1 − stored).
    for (std::uint32_t p = 0; p < 2; ++p) {
      for (std::uint32_t k = 0; k < 3; ++k) {
        // For the first CMYK pixel and k = 0 the stored sample is 60, so the ink is 1 − 60/255 =
        // 195/255 and entry 195 is expected. For Lab the same sample is passed on as it is and
        // gives entry 60.
        const float stored = static_cast<float>(samples[p * n + (2 - k)]) * kU8Reciprocal;
        const float given = c.colour == ColourModel::Cmyk ? 1.0f - stored : stored;
        EXPECT_EQ(r->pixels.samples()[p * 3 + k], table_entry(int(std::lround(given * 255.0f))));
      }
    }
  }
}

TEST(LoadImageColour, CmykAndLabRowsTheTransformFailsOnAreMidGrey) {
  for (const ColourModel colour : {ColourModel::Cmyk, ColourModel::Lab}) {
    FakeProfiles profiles;
    profiles.rows_fail = true;
    detail::LoadReservation reservation;
    auto r = detail::linearise(
        decoded(colour, std::vector<std::uint8_t>(colour == ColourModel::Cmyk ? 8 : 6, 9), false),
        std::nullopt, profiles, reservation);
    ASSERT_TRUE(r);
    // Ink or Lab numbers can't be shown as RGB, so a neutral value replaces the row. 0.5 × 255 =
    // 127.5 rounds up to entry 128.
    for (float v : r->pixels.samples()) EXPECT_EQ(v, table_entry(128));  // 0.5 encoded
  }
  // Without a transform these cannot be converted at all.
  detail::LoadReservation reservation;
  auto r = detail::linearise(decoded(ColourModel::Cmyk, std::vector<std::uint8_t>(8, 9), false),
                             std::nullopt, kNoProfiles, reservation);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind, ImageLoadError::Kind::ColourFailed);
}

// --- linear formats -----------------------------------------------------------------------

// OpenEXR and Radiance hold linear light: their samples load as they are, never through the
// sRGB curve; negative and NaN samples become 0 and +inf the largest value a picture holds.
TEST(LoadImageLinear, OpenExrAndRadianceLoadAsTheyAre) {
  base::testing::TempFolder dir;
  const auto exr = dir / "x.exr";
  const float inf = std::numeric_limits<float>::infinity();
  // One-pixel files, each value in all three channels (written as halves, as most are).
  const std::pair<float, float> exr_cases[] = {{0.5f, 0.5f},           {15.0f, 15.0f},
                                               {inf, kInfiniteSample}, {std::nanf(""), 0.0f},
                                               {-2.0f, 0.0f},          {-inf, 0.0f}};
  for (const auto& [stored, loads] : exr_cases) {
    SCOPED_TRACE(stored);
    {
      // The inner scope matters: the output file is completed when `out` is destroyed, and only
      // then can it be read back. 0.5 and 15 are exact as halves, which allows the exact
      // comparison below.
      const Imf::Rgba px(stored, stored, stored, 1.0f);
      Imf::RgbaOutputFile out(exr.c_str(), 1, 1, Imf::WRITE_RGB);
      out.setFrameBuffer(&px, 1, 1);
      out.writePixels(1);
    }
    const LoadedImage e = load_ok(testing::read_file(exr), "exr", std::nullopt);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(e.pixels.samples()[std::size_t(k)], loads);
  }

  // Radiance: one flat RGBE pixel; a channel reads (v + 0.5) × 2^(e − 136), so 0.5 and 15 come
  // back within the format's 1/256 of precision, and its largest value stays finite.
  struct Rgbe {
    std::uint8_t v, e;
    float loads;
  };
  // Worked through: 128.5 × 2^−8 = 0.50195, 240.5 × 2^−4 = 15.03 and 255.5 × 2^119 = about 1.7e38,
  // still below the largest float of about 3.4e38. The tolerance of 1/128 covers the added half
  // step.
  for (const Rgbe& c : {Rgbe{128, 128, 0.5f}, Rgbe{240, 132, 15.0f}, Rgbe{255, 255, 1.7e38f}}) {
    SCOPED_TRACE(c.loads);
    std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n";
    for (const std::uint8_t b : {c.v, c.v, c.v, c.e}) hdr.push_back(static_cast<char>(b));
    const LoadedImage h = load_ok(Bytes(hdr.begin(), hdr.end()), "hdr", std::nullopt);
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(std::isfinite(h.pixels.samples()[std::size_t(k)]));
      EXPECT_NEAR(h.pixels.samples()[std::size_t(k)], c.loads, c.loads / 128);
    }
  }
}

TEST(LoadImageLinear, FloatTiffKeepsTheCurveAndNeverLoadsInfinity) {
  base::testing::TempFolder dir;
  const auto path = dir / "float.tif";
  {
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tif, nullptr);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
    // Without this tag a TIFF reader takes samples as unsigned integers, and the bits of 0.5f
    // would mean something else entirely.
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    const float inf = std::numeric_limits<float>::infinity();
    float row[6] = {0.5f, 0.5f, 0.5f, inf, inf, inf};
    ASSERT_EQ(TIFFWriteScanline(tif, row, 0, 0), 1);
    // Closing writes the directory and flushes the file, so it has to come before the read below.
    TIFFClose(tif);
  }
  const LoadedImage img = load_ok(testing::read_file(path), "tif", std::nullopt);
  EXPECT_EQ(img.pixels.samples()[0], curve(0.5f));  // 0.214: sRGB-encoded floats
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(std::isfinite(img.pixels.samples()[3 + k]));
}

// --- the memory budget --------------------------------------------------------------------

// A grey PNG of 600 × 400: 240,000 bytes decoded, 2,880,000 bytes of floats.
Bytes budget_png() {
  // Unbounded, a load needs 3,120,000 bytes in all, the figure to hold against the limits below.
  // With a bound of 150, f is 4 and the floats take 150 × 100 × 12 = 180,000, so the load needs
  // 420,000.
  return grey_png(600, 400, [](auto x, auto y) { return (x + y) & 0xFF; });
}

// The budget is shared by all loads, so the limit is lifted in the destructor, which also runs
// when an ASSERT leaves the test early. Don't nest these: the inner one would remove the limit
// altogether and not restore the outer one.
struct BudgetLimit {
  explicit BudgetLimit(std::uint64_t bytes) {
    detail::LoadBudget::shared().set_limit_for_testing(bytes);
  }
  ~BudgetLimit() { detail::LoadBudget::shared().set_limit_for_testing(std::nullopt); }
};

TEST(LoadBudget, TheWholeCostIsReservedBeforeTheFirstBuffer) {
  // The decode alone would fit; with the floats it does not, so nothing is allocated at all.
  const BudgetLimit limit(1'000'000);
  const Bytes png = budget_png();
  std::optional<base::Result<LoadedImage, ImageLoadError>> r;
  // The result is put in place inside the lambda so that the whole load runs while allocations are
  // measured; the PNG is made beforehand and doesn't count.
  const std::uint64_t peak = base::testing::peak_allocation(
      [&] { r.emplace(load_image(png, "", std::nullopt, kNoProfiles)); });
  ASSERT_FALSE(*r);
  EXPECT_EQ((*r).error(), ImageLoadError::decode_failed(
                              ImageError::too_large("decoded pixels exceed the memory limit")));
  // The peak says something only in builds that count allocations. 100,000 is below the 240,000 of
  // the decode buffer, so passing means that not even that one was allocated.
  if (base::testing::counts_allocations) {
    EXPECT_LT(peak, 100'000u);
  }
  // A refused load must leave nothing reserved, or later loads would find the budget smaller.
  EXPECT_EQ(detail::LoadBudget::shared().reserved(), 0u);
  // Bounded, the floats are a sixteenth: the load fits.
  EXPECT_TRUE(load_image(budget_png(), "", 150, kNoProfiles));
}

TEST(LoadBudget, ConcurrentLoadsShareOneBudget) {
  const BudgetLimit limit(5'000'000);
  EXPECT_TRUE(load_image(budget_png(), "", std::nullopt, kNoProfiles));
  EXPECT_EQ(detail::LoadBudget::shared().reserved(), 0u);  // all given back
  {
    // Another load (on another job thread) holds 3 MB: what is left is too little.
    detail::LoadReservation other;
    // Held until the end of this block. 2,000,000 of the 5,000,000 remain, too little for
    // 3,120,000 but enough for the bounded load's 420,000.
    ASSERT_TRUE(other.reserve(3'000'000));
    auto r = load_image(budget_png(), "", std::nullopt, kNoProfiles);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().image.kind, ImageError::Kind::TooLarge);
    std::optional<base::Result<LoadedImage, ImageLoadError>> concurrent;
    // Run on its own thread to show that the reservation made on this one counts there as well.
    // The join comes before `concurrent` is read, so the two threads don't touch it at once.
    std::thread job([&] { concurrent.emplace(load_image(budget_png(), "", 150, kNoProfiles)); });
    job.join();
    EXPECT_TRUE(*concurrent);  // a small load still fits beside it
  }
  // Fits again only if `other` gave back its share when its scope ended and the refused load kept
  // none.
  EXPECT_TRUE(load_image(budget_png(), "", std::nullopt, kNoProfiles));
}

// --- the bounded JPEG load ----------------------------------------------------------------

// The decoder shrinks by the largest of 8, 4 and 2 that divides the reduction factor, so that
// the rest of the reduction still averages whole blocks and the result is ⌈W ÷ f⌉ × ⌈H ÷ f⌉.
TEST(LoadImage, JpegShrinkDividesTheReductionFactor) {
  testing::JpegRecipe recipe;
  recipe.width = 1280;
  recipe.height = 960;
  const Bytes jpeg = testing::make_textured_jpeg(recipe);
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {1280, 1}, {640, 2}, {427, 1}, {320, 4}, {256, 1}, {214, 2}, {160, 8}, {107, 4}, {80, 8}};
  // A bound of 214 gives f = 6: the decoder halves and blocks of 3 remain. 427 gives f = 3, which
  // none of 8, 4 and 2 divides, so nothing is shrunk. 80 gives f = 16: an eighth in the decoder,
  // then blocks of 2.
  for (const auto& [bound, shrink] : cases) {
    SCOPED_TRACE(bound);
    detail::LoadReservation reservation;
    auto decoded =
        detail::decode_image_reduced(jpeg, ImageFormat::Jpeg, DecodeLimits{}, bound, reservation);
    ASSERT_TRUE(decoded);
    const std::uint32_t f = detail::reduction_factor(1280, 960, bound);
    EXPECT_EQ(decoded->shrink, shrink);
    EXPECT_EQ(f % decoded->shrink, 0u);
    const LoadedImage img = load_ok(jpeg, "jpg", bound);
    EXPECT_EQ(img.pixels.width(), detail::ceil_div(1280, f));
    EXPECT_EQ(img.pixels.height(), detail::ceil_div(960, f));
  }
}

}  // namespace
}  // namespace imageio
