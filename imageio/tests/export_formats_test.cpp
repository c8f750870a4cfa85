// Every output format through our own decoder: the same samples for the lossless formats,
// a stated error for JPEG and for GIF pictures of many colours; the layout of each file around
// the codec's data (segments, chunks, tags, container); and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <thread>

#include "imageio/detail/export_codecs.h"
#include "imageio/export_encoder.h"
#include "imageio/tests/export_fixtures.h"
#include "imageio/tiff_ifd.h"

namespace imageio {
namespace {

using detail::ColourType;
using detail::Conversion;
using testing::decode;
using testing::exif_block;
using testing::make_picture;
using testing::options_with;
using testing::picture_of;

// A failed encode is recorded with the error's text and the test goes on with an empty vector.
// EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns Bytes.
Bytes encode_ok(const PixelBuffer& p, ImageFormat format, const EncodeOptions& options = {}) {
  auto bytes = encode_image(p, format, options);
  EXPECT_TRUE(bytes.has_value()) << (bytes ? "" : bytes.error().message());
  return bytes ? std::move(*bytes) : Bytes{};
}

// The decoded samples equal the expected layout's bytes (16-bit ones little-endian).
void expect_samples(const PixelBuffer& decoded, const PixelBytes& expected) {
  // layout_of names the sample kind, colour model and alpha that go with the expected bytes. They
  // are asserted before any sample is compared, so a wrong layout is reported as such. An ASSERT
  // leaves this helper alone, and the calling test runs on after it.
  const detail::ColourLayout layout = detail::layout_of(expected.layout);
  ASSERT_EQ(decoded.samples.kind(), layout.kind);
  ASSERT_EQ(decoded.colour, layout.colour);
  ASSERT_EQ(decoded.has_alpha, layout.has_alpha);
  if (layout.kind == SampleKind::U8) {
    const auto s = decoded.samples.u8();
    // The four-iterator form also fails when the lengths differ, so a missing or extra row cannot
    // pass.
    ASSERT_TRUE(std::equal(s.begin(), s.end(), expected.bytes.begin(), expected.bytes.end()));
  } else {
    const auto s = decoded.samples.u16();
    // The size check keeps the index i * 2 + 1 in the loop below inside the expected bytes.
    ASSERT_EQ(s.size() * 2, expected.bytes.size());
    // Each expected sample is joined from two bytes, low byte first: 0x34 then 0x12 gives 0x34 |
    // 0x12 << 8 = 0x1234.
    for (std::size_t i = 0; i < s.size(); ++i)
      ASSERT_EQ(s[i], expected.bytes[i * 2] | expected.bytes[i * 2 + 1] << 8) << "sample " << i;
  }
}

// ---------------------------------------------------------------------------------------------
// Lossless formats give back every sample in the layout their writer uses.

TEST(ExportRoundTrip, LosslessFormatsGiveBackEverySample) {
  // One row pairs a source picture (kind, colour, alpha) with the layout expected back. The two
  // may differ: a float RGBA picture written as PNG is expected as 16-bit RGBA, and a 16-bit grey
  // one written as BMP as 8-bit RGB.
  struct Case {
    const char* name;
    ImageFormat format;
    SampleKind kind;
    ColourModel colour;
    bool alpha;
    Conversion conversion;  // the layout the file holds
  };
  // As the rows use them, the first flag stands for 16-bit samples, the second for alpha and the
  // fourth for grey widened to RGB; the third is false in all six.
  const Conversion keep8{false, false, false, false}, keep8a{false, true, false, false};
  const Conversion keep16{true, false, false, false}, keep16a{true, true, false, false};
  const Conversion rgb8{false, false, false, true}, rgb8a{false, true, false, true};
  const Case cases[] = {
      {"PNG RGB 8", ImageFormat::Png, SampleKind::U8, ColourModel::Rgb, false, keep8},
      {"PNG RGBA 8", ImageFormat::Png, SampleKind::U8, ColourModel::Rgb, true, keep8a},
      {"PNG grey 8", ImageFormat::Png, SampleKind::U8, ColourModel::Gray, false, keep8},
      {"PNG grey+alpha 16", ImageFormat::Png, SampleKind::U16, ColourModel::Gray, true, keep16a},
      {"PNG RGB 16", ImageFormat::Png, SampleKind::U16, ColourModel::Rgb, false, keep16},
      {"PNG float RGBA", ImageFormat::Png, SampleKind::F32, ColourModel::Rgb, true, keep16a},
      {"PNG half grey", ImageFormat::Png, SampleKind::F16, ColourModel::Gray, false, keep16},
      {"TIFF RGB 8", ImageFormat::Tiff, SampleKind::U8, ColourModel::Rgb, false, keep8},
      {"TIFF RGBA 8", ImageFormat::Tiff, SampleKind::U8, ColourModel::Rgb, true, keep8a},
      {"TIFF grey 8", ImageFormat::Tiff, SampleKind::U8, ColourModel::Gray, false, keep8},
      {"TIFF grey 16", ImageFormat::Tiff, SampleKind::U16, ColourModel::Gray, false, keep16},
      {"TIFF RGB 16", ImageFormat::Tiff, SampleKind::U16, ColourModel::Rgb, false, keep16},
      {"TIFF RGBA 16", ImageFormat::Tiff, SampleKind::U16, ColourModel::Rgb, true, keep16a},
      {"TIFF float RGB", ImageFormat::Tiff, SampleKind::F32, ColourModel::Rgb, false, keep16},
      {"WebP RGB", ImageFormat::WebP, SampleKind::U8, ColourModel::Rgb, false, rgb8},
      {"WebP RGBA", ImageFormat::WebP, SampleKind::U8, ColourModel::Rgb, true, rgb8a},
      {"WebP grey", ImageFormat::WebP, SampleKind::U8, ColourModel::Gray, false, rgb8},
      {"WebP 16-bit RGB", ImageFormat::WebP, SampleKind::U16, ColourModel::Rgb, false, rgb8},
      {"BMP RGB", ImageFormat::Bmp, SampleKind::U8, ColourModel::Rgb, false, rgb8},
      {"BMP RGBA", ImageFormat::Bmp, SampleKind::U8, ColourModel::Rgb, true, rgb8a},
      {"BMP grey", ImageFormat::Bmp, SampleKind::U16, ColourModel::Gray, false, rgb8},
      {"TGA RGB", ImageFormat::Tga, SampleKind::U8, ColourModel::Rgb, false, rgb8},
      {"TGA RGBA", ImageFormat::Tga, SampleKind::U8, ColourModel::Rgb, true, rgb8a},
      {"TGA grey+alpha", ImageFormat::Tga, SampleKind::U8, ColourModel::Gray, true, rgb8a},
  };
  // With a width of 61, an 8-bit RGB row is 183 bytes, which BMP has to pad to 184. SCOPED_TRACE
  // puts the row's name on any failure inside the loop, including those raised in the helpers.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Odd sizes: row padding and band ends get exercised.
    const PixelBuffer p = make_picture(c.kind, c.colour, c.alpha, 61, 147);
    const Bytes file = encode_ok(p, c.format);
    const DecodedImage back = decode(file, c.format);
    ASSERT_EQ(back.pixels.width, p.width);
    ASSERT_EQ(back.pixels.height, p.height);
    // The reference is the source picture put through the row's conversion, not the source samples
    // themselves. A 16-bit picture written as WebP is thus compared after its reduction to 8 bits,
    // and the rest of the way through file and decoder has to be exact.
    auto expected = detail::convert_pixels(p, c.conversion);
    ASSERT_TRUE(expected.has_value());
    expect_samples(back.pixels, *expected);
  }
}

// Checks that the TGA writer both shrinks repeated pixels and gives them back unchanged. The
// picture is 150 pixels wide and its first 200 pixels are equal, so the equal stretch fills row 0
// and goes on for 50 pixels in row 1. A TGA packet covers at most 128 pixels, so row 0 alone needs
// more than one.
TEST(ExportRoundTrip, TgaRunsOfEqualPixelsAreShorterAndExact) {
  // Runs longer than one packet, raw stretches and single pixels, in one row and across rows.
  std::vector<float> values;
  // The index counts samples, not pixels, so i / 3 is the pixel and i % 3 the channel.
  for (std::uint32_t i = 0; i < 300 * 3; ++i) {
    // From pixel 200 on, red steps through sevenths: pixel 200 has 200 % 7 = 4 and gets 4/7, pixel
    // 201 gets 5/7. Neighbours there differ, so that part has no runs and must be stored raw.
    const float v = i < 200 * 3 ? 0.2f : static_cast<float>((i / 3) % 7) / 7.0f;
    values.push_back(i % 3 == 0 ? v : 0.5f);
  }
  const PixelBuffer p = picture_of(values, SampleKind::U8, ColourModel::Rgb, false, 150, 2);
  const Bytes file = encode_ok(p, ImageFormat::Tga);
  // 18 header bytes plus 900 sample bytes is the size without run-length coding, so the long run
  // has to save more than the packet headers of the raw part cost.
  EXPECT_LT(file.size(), 18 + 300 * 3);
  EXPECT_EQ(file[2], 10);     // run-length coded true colour
  EXPECT_EQ(file[17], 0x20);  // first row at the top, no alpha bits
  expect_samples(decode(file, ImageFormat::Tga).pixels, *pixels_to_bytes(p, false, false, false));
}

// OpenEXR holds 32-bit floats; our decoder reads them through half floats, so values that
// halves hold exactly come back exactly, others within half precision.
TEST(ExportRoundTrip, OpenExrKeepsFloatsBeyondTheUnitRange) {
  // Twelve values make three RGBA pixels. Alpha is the fourth of each group, 1.0, 3.0 and 0.5, so
  // an alpha above 1 has to survive too, as do the negative colours. All are short sums of powers
  // of two that a half float holds, which is why the comparison below can be exact.
  const std::vector<float> values = {-0.5f,  0.0f, 0.25f, 1.0f,  2.5f,  1024.0f,
                                     0.125f, 3.0f, 0.75f, -2.0f, 16.0f, 0.5f};
  const PixelBuffer rgba = picture_of(values, SampleKind::F32, ColourModel::Rgb, true, 3, 1);
  const DecodedImage back = decode(encode_ok(rgba, ImageFormat::Exr), ImageFormat::Exr);
  ASSERT_EQ(back.pixels.samples.kind(), SampleKind::F32);
  ASSERT_TRUE(back.pixels.has_alpha);
  const auto s = back.pixels.samples.f32();
  EXPECT_TRUE(std::equal(s.begin(), s.end(), values.begin(), values.end()));

  // An 8-bit grey picture covers the other path: the values are widened to float and one grey
  // sample must reappear in three channels, so source index i is compared with i * 3 + k.
  const PixelBuffer grey = make_picture(SampleKind::U8, ColourModel::Gray, false, 19, 11);
  const DecodedImage wide = decode(encode_ok(grey, ImageFormat::Exr), ImageFormat::Exr);
  ASSERT_EQ(wide.pixels.colour, ColourModel::Rgb);
  ASSERT_FALSE(wide.pixels.has_alpha);
  for (std::size_t i = 0; i < std::size_t{grey.width} * grey.height; ++i) {
    const float v = sample_at(grey.samples, i);
    // The allowed error grows with the value because half floats have 11 significant bits. At v =
    // 0.5 it is about 0.00049, one step between neighbouring halves there. The added 1e-6 keeps
    // the bound above zero when v is 0.
    for (int k = 0; k < 3; ++k)
      ASSERT_NEAR(wide.pixels.samples.f32()[i * 3 + k], v, v / 1024.0f + 1e-6f);
  }
}

// Grey pictures come out of WebP, GIF, BMP, TGA and OpenEXR as RGB with R = G = B.
TEST(ExportRoundTrip, GreyBecomesRgbWhereTheFormatHasNoGrey) {
  // 23 × 9 is 207 pixels, so there are at most 207 greys. They fit a GIF palette of 256 entries,
  // and the tight bound below can hold for GIF as well.
  const PixelBuffer grey = make_picture(SampleKind::U8, ColourModel::Gray, false, 23, 9);
  for (const ImageFormat f : {ImageFormat::WebP, ImageFormat::Gif, ImageFormat::Bmp,
                              ImageFormat::Tga, ImageFormat::Exr}) {
    SCOPED_TRACE(static_cast<int>(f));
    const DecodedImage back = decode(encode_ok(grey, f), f);
    ASSERT_EQ(back.pixels.colour, ColourModel::Rgb);
    // The stride comes from the decoded picture, so the loop stays right whether a format gives
    // back three channels or four.
    const std::uint32_t stride = back.pixels.channels();
    for (std::size_t i = 0; i < std::size_t{grey.width} * grey.height; ++i) {
      const float r = sample_at(back.pixels.samples, i * stride);
      ASSERT_EQ(r, sample_at(back.pixels.samples, i * stride + 1));
      ASSERT_EQ(r, sample_at(back.pixels.samples, i * stride + 2));
      // Half of one 8-bit level, about 0.002, is less than the distance between two levels, so a
      // sample that is off by one level fails. OpenEXR values pass through half floats and get a
      // bound of their own.
      ASSERT_NEAR(r, sample_at(grey.samples, i), f == ImageFormat::Exr ? 1e-3f : 0.5f / 255);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// GIF: exact palettes for few colours, NeuQuant for many; alpha 0 is the transparent entry.

TEST(ExportGif, FewColoursAreKeptExactlyAndTransparencyHasItsOwnEntry) {
  // 255 colours plus fully transparent pixels: every colour must survive, none may turn clear.
  std::vector<float> values;
  // Colour number n has red n/255, so no two of the numbers share a colour. Number 40, for
  // instance, has red level 40 and green level 280 % 256 = 24.
  for (std::uint32_t i = 0; i < 32 * 16; ++i) {
    const std::uint32_t colour = i % 255;
    // Alpha is picked with the test for 5 first: pixel 15 is fully transparent although 15 is also
    // a multiple of 3, pixel 3 gets 0.4 and pixel 1 is opaque. The value 0.4 is there because GIF
    // has no partial transparency and the writer must settle it.
    values.insert(values.end(), {static_cast<float>(colour) / 255.0f,
                                 static_cast<float>((colour * 7) % 256) / 255.0f, 0.5f,
                                 i % 5 == 0 ? 0.0f : (i % 3 == 0 ? 0.4f : 1.0f)});
  }
  const PixelBuffer p = picture_of(values, SampleKind::U8, ColourModel::Rgb, true, 32, 16);
  const DecodedImage back = decode(encode_ok(p, ImageFormat::Gif), ImageFormat::Gif);
  ASSERT_EQ(back.pixels.colour, ColourModel::Rgb);
  ASSERT_TRUE(back.pixels.has_alpha);
  const auto in = p.samples.u8();
  const auto out = back.pixels.samples.u8();
  for (std::size_t i = 0; i < 32 * 16; ++i) {
    // The colour under a fully transparent pixel is not compared, because one transparent entry
    // serves all such pixels and cannot keep their different colours.
    if (in[i * 4 + 3] == 0) {
      ASSERT_EQ(out[i * 4 + 3], 0) << i;
      continue;
    }
    ASSERT_EQ(out[i * 4 + 3], 255) << i;  // partly transparent pixels become opaque
    for (int k = 0; k < 3; ++k) ASSERT_EQ(out[i * 4 + k], in[i * 4 + k]) << i;
  }
}

TEST(ExportGif, ManyColoursAreQuantisedWithinTheStatedError) {
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 160, 120);
  const DecodedImage back = decode(encode_ok(p, ImageFormat::Gif), ImageFormat::Gif);
  const auto in = p.samples.u8();
  const auto out = back.pixels.samples.u8();
  // This must hold before the loop below, which walks the output with a stride of 3; with an alpha
  // channel the stride would be 4 and the wrong samples would be paired.
  ASSERT_FALSE(back.pixels.has_alpha);  // an opaque picture comes back opaque
  // The sum of absolute differences is divided by the sample count only at the end: 160 × 120 × 3
  // = 57,600 samples, so a mean of 6 allows a sum of 345,600.
  double total = 0;
  int worst = 0;
  for (std::size_t i = 0; i < std::size_t{p.width} * p.height; ++i) {
    for (int k = 0; k < 3; ++k) {
      const int d = std::abs(int(out[i * 3 + k]) - int(in[i * 3 + k]));
      total += d;
      worst = std::max(worst, d);
    }
  }
  // Stated error for this picture of some 19,000 colours spread over three dimensions, without
  // dithering: mean 6, worst 40 levels (a median-cut quantiser does no better on it).
  EXPECT_LE(total / (3.0 * p.width * p.height), 6.0);
  // The mean alone would let a few badly wrong pixels through in a large picture, so the largest
  // single difference is bounded as well.
  EXPECT_LE(worst, 40);
}

// ---------------------------------------------------------------------------------------------
// JPEG: stated error, white under transparency, segment order, tables, ICC chunks, EXIF.

struct Error {
  double mean = 0;
  int worst = 0;
};

// Compares sample by sample over the length of a, so b must be at least as long and a must not be
// empty. For {10, 20} against {13, 19} the differences are 3 and 1, which gives mean 2 and worst
// 3.
Error compare_u8(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  Error e;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const int d = std::abs(int(a[i]) - int(b[i]));
    // mean holds the running sum until the division after the loop.
    e.mean += d;
    e.worst = std::max(e.worst, d);
  }
  e.mean /= double(a.size());
  return e;
}

TEST(ExportJpeg, QualityNinetyStaysWithinTheStatedError) {
  for (const ColourModel colour : {ColourModel::Rgb, ColourModel::Gray}) {
    const PixelBuffer p = make_picture(SampleKind::U8, colour, false, 96, 64);
    const DecodedImage back =
        decode(encode_ok(p, ImageFormat::Jpeg, options_with({}, {}, 90)), ImageFormat::Jpeg);
    // Matching colour model and no alpha mean both pictures have the same number of channels,
    // which compare_u8 needs to pair the right samples.
    ASSERT_EQ(back.pixels.colour, colour);
    ASSERT_FALSE(back.pixels.has_alpha);
    const Error e = compare_u8(p.samples.u8(), back.pixels.samples.u8());
    // Stated error at quality 90, no chroma subsampling, on a picture with fine noise:
    // mean 2.5, worst 12 levels.
    EXPECT_LE(e.mean, 2.5);
    EXPECT_LE(e.worst, 12);
  }
}

// The alpha bands change at x = 16 and x = 48, both multiples of 8, so each 8 × 8 JPEG block lies
// inside one band and has a single colour. Quantisation then causes no ringing at the band edges,
// and a tolerance of 3 levels is enough.
TEST(ExportJpeg, AlphaIsCompositedOntoWhite) {
  // One colour, alpha from 0 (left) to 1 (right).
  std::vector<float> values;
  for (std::uint32_t y = 0; y < 16; ++y)
    for (std::uint32_t x = 0; x < 64; ++x)
      values.insert(values.end(), {0.2f, 0.4f, 0.6f, x < 16 ? 0.0f : (x >= 48 ? 1.0f : 0.5f)});
  const PixelBuffer p = picture_of(values, SampleKind::U8, ColourModel::Rgb, true, 64, 16);
  const DecodedImage back = decode(encode_ok(p, ImageFormat::Jpeg), ImageFormat::Jpeg);
  ASSERT_FALSE(back.pixels.has_alpha);
  const auto out = back.pixels.samples.u8();
  const auto near = [&](std::uint32_t x, std::uint32_t y, std::array<int, 3> rgb) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(out[(y * 64 + x) * 3 + k], rgb[k], 3) << x << "," << y;
  };
  // Alpha 0 must give pure white, with nothing of the stored colour showing through. Alpha 1 must
  // give the colour itself: 0.2 × 255 = 51, 0.4 × 255 = 102 and 0.6 × 255 = 153.
  near(4, 8, {255, 255, 255});
  near(60, 8, {51, 102, 153});
  near(32, 8, {153, 179, 204});  // 1 − a + v·a with a = 0.5 (alpha stored as 128)
}

// The zig-zag order in which DQT stores a table's entries.
constexpr std::array<int, 64> kZigZag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// T.81 Annex K, K.1 and K.2: the reference for the tables written.
constexpr std::array<int, 64> kK1 = {16,  11,  10,  16,  24, 40, 51,  61,  12,  12,  14,  19,  26,
                                     58,  60,  55,  14,  13, 16, 24,  40,  57,  69,  56,  14,  17,
                                     22,  29,  51,  87,  80, 62, 18,  22,  37,  56,  68,  109, 103,
                                     77,  24,  35,  55,  64, 81, 104, 113, 92,  49,  64,  78,  87,
                                     103, 121, 120, 101, 72, 92, 95,  98,  112, 100, 103, 99};
// Like kK1 this is in natural order, row by row, so it can be compared only with tables whose
// zig-zag has been undone. It is the reference for table 1, which Cb and Cr use.
constexpr std::array<int, 64> kK2 = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Quantisation tables by id, in natural order, from every DQT segment.
std::map<int, std::array<int, 64>> quant_tables(const Bytes& jpeg) {
  std::map<int, std::array<int, 64>> tables;
  for (const auto& s : testing::jpeg_segments(jpeg)) {
    if (s.marker != 0xDB) continue;
    // A table takes 65 bytes, one for precision and id and 64 entries. Stepping by 65 handles a
    // segment holding several tables as well as one table per segment.
    for (std::size_t at = 0; at + 65 <= s.payload.size(); at += 65) {
      // The high half of the first byte is the precision. A 16-bit table would be 129 bytes long
      // and the step of 65 would land inside it, so anything but 0 is reported.
      EXPECT_EQ(s.payload[at] >> 4, 0) << "8-bit entries";
      std::array<int, 64> t{};
      // Position i in the file goes to natural position kZigZag[i]: the third entry stored (i = 2)
      // belongs at index 8, the start of the second row.
      for (int i = 0; i < 64; ++i)
        t[std::size_t(kZigZag[std::size_t(i)])] = s.payload[at + 1 + std::size_t(i)];
      // The low half of the byte is the table id. If an id came twice, the later table would
      // replace the earlier one.
      tables[s.payload[at] & 15] = t;
    }
  }
  return tables;
}

TEST(ExportJpeg, QuantisationTablesFollowTheQualityFormula) {
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 16, 16);
  // The list covers both branches of the scale formula and its ends. Around the switch, 49 gives
  // 5000 / 49 = 102, 50 gives 100 and 51 gives 98.
  for (const int quality : {1, 5, 10, 25, 49, 50, 51, 75, 82, 90, 92, 99, 100}) {
    SCOPED_TRACE(quality);
    // The expected entry is (k * scale + 50) / 100, held to 1..255. At quality 75 the scale is 50
    // and the entry 16 becomes 850 / 100 = 8. At quality 1 it would be 800 and is cut to 255; at
    // 100 the scale is 0 and the result is lifted to 1, since a divisor of 0 is not allowed.
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    const auto tables =
        quant_tables(encode_ok(p, ImageFormat::Jpeg, options_with({}, {}, std::uint8_t(quality))));
    ASSERT_EQ(tables.size(), 2u);
    for (int i = 0; i < 64; ++i) {
      EXPECT_EQ(tables.at(0)[std::size_t(i)],
                std::clamp((kK1[std::size_t(i)] * scale + 50) / 100, 1, 255));
      EXPECT_EQ(tables.at(1)[std::size_t(i)],
                std::clamp((kK2[std::size_t(i)] * scale + 50) / 100, 1, 255));
    }
    // With scale 100 the formula gives back its input, so the file must hold the Annex K table
    // itself. This checks the order of the entries without leaning on the arithmetic above.
    if (quality == 50) {
      EXPECT_EQ(tables.at(0), kK1);
    }
  }
}

TEST(ExportJpeg, QualityZeroIsOneAndAboveHundredIsHundred) {
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 40, 24);
  const auto at = [&](int q) {
    return encode_ok(p, ImageFormat::Jpeg, options_with({}, {}, std::uint8_t(q)));
  };
  EXPECT_EQ(at(0), at(1));
  EXPECT_EQ(at(250), at(100));
  EXPECT_EQ(at(101), at(100));
  // Without this line the equalities above would also hold for an encoder that ignored the
  // quality. At quality 2 the entry 10 scales to 250, at quality 1 it is cut to 255, so the files
  // must differ.
  EXPECT_NE(at(1), at(2));
}

TEST(ExportJpeg, SegmentsComeInTheirFixedOrder) {
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 33, 17);
  const Bytes jpeg =
      encode_ok(p, ImageFormat::Jpeg, options_with(testing::icc_profile(), exif_block(1)));
  const auto segments = testing::jpeg_segments(jpeg);
  std::vector<int> markers;
  for (const auto& s : segments) markers.push_back(s.marker);
  // In words: SOI, APP0 (JFIF), APP1 (EXIF), APP2 (ICC), SOF0, two DQT, four DHT, SOS, EOI. The
  // fixed indices used further down, such as segments[4] for SOF0 and 7 to 10 for the Huffman
  // tables, follow from this order.
  EXPECT_EQ(markers, (std::vector<int>{0xD8, 0xE0, 0xE1, 0xE2, 0xC0, 0xDB, 0xDB, 0xC4, 0xC4, 0xC4,
                                       0xC4, 0xDA, 0xD9}));
  // JFIF 1.01, no unit, 1:1 aspect.
  const Bytes& jfif = segments[1].payload;
  ASSERT_GE(jfif.size(), 12u);
  EXPECT_EQ(std::string(jfif.begin(), jfif.begin() + 5), std::string("JFIF\0", 5));
  // After the five bytes of the identifier come two for the version, so the unit is byte 7. The
  // two densities that follow are big-endian 16-bit numbers.
  EXPECT_EQ(jfif[7], 0);
  EXPECT_EQ((jfif[8] << 8 | jfif[9]), 1);
  EXPECT_EQ((jfif[10] << 8 | jfif[11]), 1);
  // SOF0: 8 bits, height, width; Y (1, table 0), Cb (2, table 1), Cr (3, table 1), all 1 × 1.
  EXPECT_EQ(segments[4].payload, (Bytes{8, 0, 17, 0, 33, 3, 1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1}));
  // DHT: the DC luminance table of Annex K.3 first, and four tables in all.
  const Bytes& dc = segments[7].payload;
  // A Huffman table starts with its class and id, then the number of codes for each length from 1
  // to 16. Here the counts add up to 1 + 5 + 6 = 12, which matches the twelve values compared
  // next.
  EXPECT_EQ(Bytes(dc.begin(), dc.begin() + 17),
            (Bytes{0x00, 0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(dc.begin() + 17, dc.end()), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  std::vector<int> classes;
  // The high half of this byte is the class (0 for DC, 1 for AC) and the low half the id, so the
  // expected order is DC and AC of table 0, then DC and AC of table 1.
  for (int i = 7; i < 11; ++i) classes.push_back(segments[std::size_t(i)].payload[0]);
  EXPECT_EQ(classes, (std::vector<int>{0x00, 0x10, 0x01, 0x11}));

  // Grey: one component, one quantisation table, two Huffman tables; no metadata segments.
  const PixelBuffer grey = make_picture(SampleKind::U8, ColourModel::Gray, false, 8, 8);
  std::vector<int> grey_markers;
  for (const auto& s : testing::jpeg_segments(encode_ok(grey, ImageFormat::Jpeg)))
    grey_markers.push_back(s.marker);
  EXPECT_EQ(grey_markers, (std::vector<int>{0xD8, 0xE0, 0xC0, 0xDB, 0xC4, 0xC4, 0xDA, 0xD9}));
}

// An APP2 segment's length field counts itself and ends at 65,535, which leaves 65,533 bytes of
// payload. The 12-byte name, the chunk number and the chunk count take 14 of them, so one chunk
// carries at most 65,519 bytes of profile.
TEST(ExportJpeg, LongIccProfilesAreSplitIntoNumberedChunksAndReassemble) {
  std::mt19937 random(5);
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 8, 8);
  for (const std::size_t size :
       {std::size_t{100}, std::size_t{65519}, std::size_t{65520}, std::size_t{150000}}) {
    SCOPED_TRACE(size);
    Bytes icc(size);
    // Random bytes make a swapped, repeated or dropped stretch visible after joining, and the
    // fixed seed makes each run the same. They are no valid profile, which the JPEG path accepts,
    // unlike the PNG path tested below.
    for (auto& b : icc) b = static_cast<std::uint8_t>(random());
    const Bytes jpeg = encode_ok(p, ImageFormat::Jpeg, options_with(icc, {}));
    Bytes joined;
    std::vector<int> numbers;
    // Division rounded up: 65,519 bytes need one chunk, 65,520 need two and 150,000 need three.
    const std::size_t expected_chunks = (size + 65518) / 65519;
    for (const auto& s : testing::jpeg_segments(jpeg)) {
      if (s.marker != 0xE2) continue;
      ASSERT_EQ(std::string(s.payload.begin(), s.payload.begin() + 12),
                std::string("ICC_PROFILE\0", 12));
      // Byte 12 is the chunk's own number, counted from 1, and byte 13 the total, which has to be
      // the same in each chunk.
      numbers.push_back(s.payload[12]);
      EXPECT_EQ(s.payload[13], expected_chunks);
      EXPECT_LE(s.payload.size() - 14, 65519u);
      joined.insert(joined.end(), s.payload.begin() + 14, s.payload.end());
    }
    std::vector<int> one_to_n(expected_chunks);
    for (std::size_t i = 0; i < expected_chunks; ++i) one_to_n[i] = int(i + 1);
    EXPECT_EQ(numbers, one_to_n);
    EXPECT_EQ(joined, icc);
    EXPECT_EQ(decode(jpeg, ImageFormat::Jpeg).metadata.icc_profile, icc);
  }
}

TEST(ExportJpeg, TheLargestProfileFitsAndOneByteMoreIsRefused) {
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 4, 4);
  // The chunk number and total are single bytes, so 255 chunks of 65,519 bytes, 16,707,345 in all,
  // are the most a JPEG can carry. One byte more would need chunk 256, and the encoder must refuse
  // rather than cut the profile short.
  Bytes icc(255 * 65519, 0x5A);
  const Bytes jpeg = encode_ok(p, ImageFormat::Jpeg, options_with(icc, {}));
  EXPECT_EQ(decode(jpeg, ImageFormat::Jpeg).metadata.icc_profile, icc);
  icc.push_back(0);
  auto refused = encode_image(p, ImageFormat::Jpeg, options_with(icc, {}));
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error(), ImageError::damaged("ICC profile too large"));
}

TEST(ExportJpeg, ExifGoesInAppOneWithOrientationOneAndOneHeader) {
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, false, 8, 8);
  const Bytes expected = testing::prefixed_exif_block(1);
  // The caller may hand over the block bare or with the "Exif" header in front. Both must give the
  // same segment, with one header and the orientation changed from 6 to 1, and the decoder gives
  // the block back bare.
  for (const Bytes& given : {exif_block(6), testing::prefixed_exif_block(6)}) {
    const Bytes jpeg = encode_ok(p, ImageFormat::Jpeg, options_with({}, given));
    const auto segments = testing::jpeg_segments(jpeg);
    ASSERT_EQ(segments[2].marker, 0xE1);
    EXPECT_EQ(segments[2].payload, expected);
    const DecodedImage back = decode(jpeg, ImageFormat::Jpeg);
    EXPECT_EQ(back.metadata.exif, exif_block(1));
    EXPECT_EQ(back.pixels.width, 8u);
  }
  // The longest block one APP1 segment holds is written; one byte more is left out.
  Bytes longest = exif_block(1);
  // 65,533 bytes of payload less the 6-byte header leave 65,527 for the block. The zeros are added
  // behind the directory, so the block still parses.
  longest.resize(65527, 0);
  // Returns the payload size of the first APP1 segment, or 0 when the file has none. As it goes
  // through encode_ok, it also checks that a block too long to store is dropped without failing
  // the encode, whereas an oversized profile is refused.
  const auto app1 = [&](const Bytes& exif) {
    for (const auto& s :
         testing::jpeg_segments(encode_ok(p, ImageFormat::Jpeg, options_with({}, exif))))
      if (s.marker == 0xE1) return s.payload.size();
    return std::size_t{0};
  };
  EXPECT_EQ(app1(longest), 65533u);
  longest.push_back(0);
  EXPECT_EQ(app1(longest), 0u);
  EXPECT_EQ(app1(Bytes{}), 0u);
}

// ---------------------------------------------------------------------------------------------
// PNG, TIFF and WebP metadata placement.

TEST(ExportPng, ProfileAndExifSitBetweenHeaderAndPixels) {
  const PixelBuffer p = make_picture(SampleKind::U16, ColourModel::Gray, true, 20, 10);
  const Bytes icc = testing::icc_profile();
  // A grey picture takes a grey profile; lcms2's grey profile from a gamma curve.
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsHPROFILE grey_profile = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
  // lcms2 keeps its own copy of the curve in the profile, so the curve can be freed before the
  // profile is saved.
  cmsFreeToneCurve(gamma);
  cmsUInt32Number size = 0;
  // With a null buffer the call only reports the size needed; the second call fills the buffer,
  // which must already have that size.
  cmsSaveProfileToMem(grey_profile, nullptr, &size);
  Bytes grey_icc(size);
  cmsSaveProfileToMem(grey_profile, grey_icc.data(), &size);
  cmsCloseProfile(grey_profile);

  const Bytes png = encode_ok(p, ImageFormat::Png, options_with(grey_icc, exif_block(6)));
  const auto chunks = testing::png_chunks(png);
  const auto types = testing::types_of(chunks);
  // Four leading chunks and the closing IEND are looked at. IDAT may occur any number of times in
  // between, so the full list is not compared.
  ASSERT_GE(types.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(types.begin(), types.begin() + 4),
            (std::vector<std::string>{"IHDR", "iCCP", "eXIf", "IDAT"}));
  EXPECT_EQ(types.back(), "IEND");
  EXPECT_EQ(std::count(types.begin(), types.end(), "eXIf"), 1);
  // IHDR: 16 bits, grey + alpha (4), deflate, adaptive filtering, not interlaced.
  EXPECT_EQ(Bytes(chunks[0].data.begin() + 8, chunks[0].data.end()), (Bytes{16, 4, 0, 0, 0}));
  // An iCCP chunk starts with the profile name and its zero byte, then the compression method:
  // here the name "_", its terminator and 0 for deflate. The compressed profile follows and is
  // checked through the decoder.
  EXPECT_EQ(Bytes(chunks[1].data.begin(), chunks[1].data.begin() + 3), (Bytes{'_', 0, 0}));
  EXPECT_EQ(chunks[2].data, exif_block(1));
  const DecodedImage back = decode(png, ImageFormat::Png);
  EXPECT_EQ(back.metadata.icc_profile, grey_icc);
  EXPECT_EQ(back.metadata.exif, exif_block(1));

  // Neither given, or both empty: neither chunk.
  for (const EncodeOptions& o : {EncodeOptions{}, options_with(Bytes{}, Bytes{})}) {
    // An option that is set but empty must act like one that is not set; an iCCP or eXIf chunk
    // without content would be invalid.
    const auto plain = testing::types_of(testing::png_chunks(encode_ok(p, ImageFormat::Png, o)));
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "iCCP"), 0);
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "eXIf"), 0);
  }
  const PixelBuffer rgb = make_picture(SampleKind::U8, ColourModel::Rgb, false, 4, 4);
  EXPECT_EQ(decode(encode_ok(rgb, ImageFormat::Png, options_with(icc, {})), ImageFormat::Png)
                .metadata.icc_profile,
            icc);
  // libpng checks the profile: one of another colour space than the pixels, or bytes that are
  // no profile, fail the file instead of making one that readers refuse.
  for (const auto& [picture, profile] : {std::pair{&p, icc}, std::pair{&rgb, Bytes(300, 7)}}) {
    auto refused = encode_image(*picture, ImageFormat::Png, options_with(profile, {}));
    // The first pair puts an RGB profile on the grey and alpha picture, the second puts 300 bytes
    // of value 7 on an RGB one. Just the kind of error is compared, so the wording is left open.
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, ImageError::Kind::WriteFailed);
  }
}

TEST(ExportTiff, ProfileInItsTagAndNeverAnExifDirectory) {
  const PixelBuffer p = make_picture(SampleKind::U16, ColourModel::Rgb, true, 30, 20);
  const Bytes icc = testing::icc_profile();
  const Bytes file = encode_ok(p, ImageFormat::Tiff, options_with(icc, exif_block(6)));
  ASSERT_GE(file.size(), 8u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{'I', 'I', 42, 0}));
  const auto header = tiff::read_tiff_header(file);
  ASSERT_TRUE(header.has_value());
  // The block reads the whole file as little-endian, in line with the "II" mark checked above, and
  // offsets in the entries count from the start of the file.
  const tiff::Block block{file, tiff::ByteOrder::Little};
  // Presence has to be asked with count(), because operator[] on this map adds an empty entry for
  // a missing tag and a later count() would then find it.
  std::map<int, tiff::Entry> tags;
  for (const auto& e : tiff::read_ifd(block, header->main_ifd)) tags[e.tag] = e;
  // This stops the test before tags[34675] is used as an offset; a default entry made by
  // operator[] would compare the wrong bytes.
  ASSERT_TRUE(tags.count(34675));
  EXPECT_TRUE(
      std::equal(icc.begin(), icc.end(), file.begin() + std::ptrdiff_t(tags[34675].value_offset)));
  EXPECT_EQ(tags.count(34665), 0u);  // no EXIF directory
  EXPECT_EQ(tags.count(322), 0u);    // strips, not tiles
  EXPECT_TRUE(tags.count(273));
  EXPECT_EQ(tiff::read_unsigned(block, tags[259]), 1u);  // uncompressed
  EXPECT_EQ(tags.count(317), 0u);                        // no predictor
  EXPECT_EQ(tiff::read_unsigned(block, tags[338]), 2u);  // unassociated alpha
  EXPECT_EQ(tiff::read_unsigned(block, tags[258]), 16u);
  const DecodedImage back = decode(file, ImageFormat::Tiff);
  EXPECT_EQ(back.metadata.icc_profile, icc);
  // The EXIF block was given but is left out without an error, so the decoder must report none
  // rather than an empty one.
  EXPECT_EQ(back.metadata.exif, std::nullopt);
}

TEST(ExportWebp, ContainerHoldsTheChunksItsMetadataNeeds) {
  const Bytes icc = testing::icc_profile();
  Bytes odd_icc = icc;
  // riff_chunks steps over the pad byte, so a writer that omitted it would shift the chunks after
  // the profile. The chunk size must still be the odd length, otherwise the decoded profile would
  // be one byte too long.
  odd_icc.push_back(7);  // an odd length takes a pad byte
  struct Case {
    const char* name;
    bool alpha;
    std::optional<Bytes> icc, exif;
    std::vector<std::string> chunks;
    // Expected first byte of VP8X, or -1 where the file has no such chunk. 0x20 marks a profile,
    // 0x10 alpha and 0x08 EXIF, so a picture with all three has 0x38.
    int flags;
  };
  const Case cases[] = {
      {"neither", false, {}, {}, {"VP8L"}, -1},
      {"profile", false, icc, {}, {"VP8X", "ICCP", "VP8L"}, 0x20},
      {"profile with alpha", true, odd_icc, {}, {"VP8X", "ICCP", "VP8L"}, 0x30},
      {"EXIF", false, {}, exif_block(6), {"VP8X", "VP8L", "EXIF"}, 0x08},
      {"both", true, icc, testing::prefixed_exif_block(6), {"VP8X", "ICCP", "VP8L", "EXIF"}, 0x38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, c.alpha, 21, 13);
    const Bytes file = encode_ok(p, ImageFormat::WebP, options_with(c.icc, c.exif));
    ASSERT_GE(file.size(), 12u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "WEBP");
    // The RIFF size leaves out the first 8 bytes, the "RIFF" tag and the size field itself.
    EXPECT_EQ(testing::le32_at(file, 4), file.size() - 8);
    const auto chunks = testing::riff_chunks(file);
    EXPECT_EQ(testing::types_of(chunks), c.chunks);
    if (c.flags >= 0) {
      const Bytes& vp8x = chunks[0].data;
      ASSERT_EQ(vp8x.size(), 10u);
      EXPECT_EQ(vp8x[0], c.flags);
      // Three reserved bytes come first, then width and height, each less one, as 24-bit
      // little-endian numbers: 21 × 13 is stored as 20 and 12.
      EXPECT_EQ((Bytes(vp8x.begin() + 1, vp8x.end())), (Bytes{0, 0, 0, 20, 0, 0, 12, 0, 0}));
    }
    const DecodedImage back = decode(file, ImageFormat::WebP);
    EXPECT_EQ(back.metadata.icc_profile, c.icc);
    // The "both" row gives the block with its "Exif" header and orientation 6; as for JPEG, it
    // must come back bare and with orientation 1.
    if (c.exif) {
      EXPECT_EQ(back.metadata.exif, exif_block(1));
    }
    expect_samples(back.pixels, *detail::convert_pixels(p, {false, c.alpha, false, true}));
  }
}

TEST(ExportBmp, HeadersForRgbAndRgba) {
  const Bytes rgb =
      encode_ok(make_picture(SampleKind::U8, ColourModel::Rgb, false, 5, 3), ImageFormat::Bmp);
  EXPECT_EQ(testing::le32_at(rgb, 14), 40u);
  EXPECT_EQ(rgb[28], 24);
  EXPECT_EQ(testing::le32_at(rgb, 2), rgb.size());
  // 14 bytes of file header and 40 of info header make 54, and three rows of 16 bytes follow.
  EXPECT_EQ(rgb.size(), 54u + 16 * 3);  // rows of 15 bytes padded to 16
  const Bytes rgba =
      encode_ok(make_picture(SampleKind::U8, ColourModel::Rgb, true, 5, 3), ImageFormat::Bmp);
  // Alpha needs the longer 108-byte header, since it has room for an alpha mask. The masks start
  // at offset 54 with red, then green, blue and alpha at 66. As little-endian words they put the
  // bytes of a pixel in the order blue, green, red, alpha.
  EXPECT_EQ(testing::le32_at(rgba, 14), 108u);
  EXPECT_EQ(rgba[28], 32);
  EXPECT_EQ(testing::le32_at(rgba, 30), 3u);  // bit fields
  EXPECT_EQ(testing::le32_at(rgba, 54), 0x00FF0000u);
  EXPECT_EQ(testing::le32_at(rgba, 66), 0xFF000000u);
}

// Encodes share nothing: many at once on many threads give the bytes of one alone.
TEST(ExportThreads, EncodesAtOnceGiveTheSameBytes) {
  const PixelBuffer p = make_picture(SampleKind::U8, ColourModel::Rgb, true, 200, 120);
  const EncodeOptions options = options_with(testing::icc_profile(), exif_block(6));
  const ImageFormat formats[] = {ImageFormat::Png,  ImageFormat::Jpeg, ImageFormat::Tiff,
                                 ImageFormat::WebP, ImageFormat::Gif,  ImageFormat::Tga,
                                 ImageFormat::Heif};
  std::vector<Bytes> alone;
  // The reference files are made on one thread before the others start, so they cannot be affected
  // by what is being tested.
  for (const ImageFormat f : formats) alone.push_back(encode_ok(p, f, options));
  // The outer vector has its full size before any thread runs and is not resized later. Each
  // thread appends to its own element, so no lock is needed.
  std::vector<std::vector<Bytes>> results(6);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < results.size(); ++t) {
    // t is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&, t] {
      for (const ImageFormat f : formats) results[t].push_back(encode_ok(p, f, options));
    });
  }
  // The results may be read only after the joins, and destroying a thread that was not joined
  // would end the program.
  for (auto& t : threads) t.join();
  for (const auto& r : results) EXPECT_EQ(r, alone);
}

// ---------------------------------------------------------------------------------------------
// Refusals.

TEST(ExportRefusals, FormatsWithoutWriterAndModelsWithoutLayout) {
  const PixelBuffer cmyk = make_picture(SampleKind::U8, ColourModel::Cmyk, false, 4, 4);
  const PixelBuffer lab = make_picture(SampleKind::F32, ColourModel::Lab, false, 4, 4);
  // Radiance HDR and PSD are refused before the colour model is looked at.
  for (const ImageFormat f : {ImageFormat::Hdr, ImageFormat::Psd}) {
    // A CMYK and an RGB picture must get the same answer, which shows that the format decides
    // before the colour model does.
    EXPECT_EQ(encode_image(cmyk, f, {}).error(), ImageError::unsupported());
    EXPECT_EQ(
        encode_image(make_picture(SampleKind::U8, ColourModel::Rgb, false, 4, 4), f, {}).error(),
        ImageError::unsupported());
  }
  for (const ImageFormat f :
       {ImageFormat::Png, ImageFormat::Jpeg, ImageFormat::Tiff, ImageFormat::WebP, ImageFormat::Gif,
        ImageFormat::Bmp, ImageFormat::Tga, ImageFormat::Exr}) {
    SCOPED_TRACE(static_cast<int>(f));
    for (const PixelBuffer* p : {&cmyk, &lab}) {
      // A profile and an EXIF block are passed along to show that metadata does not change which
      // error is given.
      auto refused = encode_image(*p, f, options_with(testing::icc_profile(), exif_block(1)));
      ASSERT_FALSE(refused.has_value());
      EXPECT_EQ(refused.error().kind, ImageError::Kind::WriteFailed);
      EXPECT_EQ(refused.error().message(),
                "the image could not be written: convert the image to RGB or grayscale first");
    }
  }
  // HEIF goes to its own encoder first, which words it its own way.
  EXPECT_EQ(encode_image(cmyk, ImageFormat::Heif, {}).error(),
            ImageError::write_failed("convert the image to RGB first"));
  // TIFF has no grey + alpha layout.
  for (const SampleKind kind : {SampleKind::U8, SampleKind::U16, SampleKind::F32}) {
    // PNG takes grey with alpha, as the round trips show, but TIFF must refuse it for each of
    // these sample kinds instead of dropping the alpha without notice.
    EXPECT_EQ(encode_image(make_picture(kind, ColourModel::Gray, true, 4, 4), ImageFormat::Tiff, {})
                  .error(),
              ImageError::unsupported());
  }
}

TEST(ExportRefusals, SizesTheFormatCannotHold) {
  struct Case {
    ImageFormat format;
    std::uint32_t width, height;
    ImageError::Kind kind;
  };
  // The side that is not under test is kept at 4 or less, so even the pictures of 65,536 pixels
  // stay small. The expected kind differs by format: GIF and BMP report Damaged, the others
  // WriteFailed.
  const Case cases[] = {
      {ImageFormat::Jpeg, 0, 4, ImageError::Kind::WriteFailed},
      {ImageFormat::Jpeg, 65536, 1, ImageError::Kind::WriteFailed},
      {ImageFormat::WebP, 16385, 1, ImageError::Kind::WriteFailed},
      // The format holds 16,384; libwebp stops at 16,383 and says so in its own words.
      {ImageFormat::WebP, 16384, 1, ImageError::Kind::WriteFailed},
      {ImageFormat::WebP, 1, 0, ImageError::Kind::WriteFailed},
      {ImageFormat::Tga, 1, 65536, ImageError::Kind::WriteFailed},
      {ImageFormat::Tga, 0, 1, ImageError::Kind::WriteFailed},
      {ImageFormat::Gif, 65536, 1, ImageError::Kind::Damaged},
      {ImageFormat::Bmp, 0, 0, ImageError::Kind::Damaged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << static_cast<int>(c.format) << " " << c.width << "x" << c.height);
    auto refused = encode_image(
        make_picture(SampleKind::U8, ColourModel::Rgb, false, c.width, c.height), c.format, {});
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().kind, c.kind);
    // Each refusal must also carry a text, whatever its kind, so the user is told more than that
    // the export failed.
    EXPECT_FALSE(refused.error().detail.empty());
  }
  // The largest sides that still fit.
  for (const auto& [format, width] :
       {std::pair{ImageFormat::WebP, 16383u}, std::pair{ImageFormat::Tga, 65535u},
        std::pair{ImageFormat::Gif, 65535u}, std::pair{ImageFormat::Jpeg, 65500u}}) {
    SCOPED_TRACE(static_cast<int>(format));
    const Bytes file =
        encode_ok(make_picture(SampleKind::U8, ColourModel::Rgb, false, width, 1), format);
    // Reading the width back shows that it was not cut down on its way into the header field,
    // which a successful encode alone would not prove.
    EXPECT_EQ(decode(file, format).pixels.width, width);
  }
}

}  // namespace
}  // namespace imageio
