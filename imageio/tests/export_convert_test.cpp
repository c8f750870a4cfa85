// The sample layouts handed to the codecs: rounding and clamping of every sample kind, alpha
// kept, dropped or composited onto white, grey widened to RGB, and the same bytes whichever
// route (pass-through, band conversion, worker count) produced them.
#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include <cmath>
#include <limits>

#include "imageio/detail/export_codecs.h"
#include "imageio/export_encoder.h"
#include "imageio/tests/export_fixtures.h"

namespace imageio {
namespace {

using detail::ColourType;
using testing::make_picture;
using testing::picture_of;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The conversion of one sample as the rule states it, written out independently here.
std::uint32_t expected_sample(float v, bool sixteen) {
  // Adding one half and truncating rounds halves up: 0.5 in 8 bits is 127.5 + 0.5 = 128, and 0.2
  // is 51.5, cut to 51.
  const float scale = sixteen ? 65535.0f : 255.0f;
  const float t = v * scale + 0.5f;
  // Not a number must be caught before the cast, because converting it to an integer is undefined.
  if (std::isnan(t) || t <= 0.0f) return 0;
  // Also catches exactly 1.0, where t is 255.5 or 65535.5, and anything brighter.
  if (t >= scale) return static_cast<std::uint32_t>(scale);
  return static_cast<std::uint32_t>(t);
}

// The whole conversion, pixel by pixel through samples_to_f32, as a reference.
Bytes reference_bytes(const PixelBuffer& p, bool sixteen, bool keep_alpha, bool flatten) {
  // c counts the colour samples alone, while stride includes alpha. Alpha is the last sample of a
  // pixel, so it sits at px[c].
  const std::uint32_t c = colour_channels(p.colour);
  const std::uint32_t stride = p.channels();
  std::vector<float> px(stride);
  Bytes out;
  // Sixteen-bit samples are written low byte first whatever the host's order: 0.5 becomes 32768,
  // stored as 00 80.
  const auto put = [&](float v) {
    const std::uint32_t q = expected_sample(v, sixteen);
    out.push_back(static_cast<std::uint8_t>(q));
    if (sixteen) out.push_back(static_cast<std::uint8_t>(q >> 8));
  };
  for (std::size_t i = 0; i < std::size_t{p.width} * p.height; ++i) {
    samples_to_f32(p.samples, i * stride, px);
    // A picture without alpha counts as opaque, so asking to keep alpha appends a full-scale
    // sample.
    const float a = p.has_alpha ? px[c] : 1.0f;
    // Compositing applies only when alpha is present and not kept; keep_alpha overrides flatten.
    for (std::uint32_t k = 0; k < c; ++k)
      put(flatten && !keep_alpha && p.has_alpha ? 1.0f - a + px[k] * a : px[k]);
    if (keep_alpha) put(a);
  }
  return out;
}

TEST(PixelsToBytes, RoundsClampsAndSendsNotANumberToZero) {
  struct Case {
    const char* name;
    SampleKind kind;
    std::vector<float> values;
    bool sixteen;
    std::vector<std::uint8_t> bytes;
  };
  // Each row holds six values, which fill a 2 × 1 RGB picture. Integer kinds are quantised on
  // storing, before the conversion: 0.5 as U8 is 128, which widens to 128 · 257 = 32896, the bytes
  // 80 80. From F16, 0.75 gives 49151.75, cut to 49151, the bytes FF BF.
  const Case cases[] = {
      {"floats to 16 bits",
       SampleKind::F32,
       {1.5f, -0.25f, kNaN, 0.5f, 1.0f, 0.0f},
       true,
       {0xFF, 0xFF, 0, 0, 0, 0, 0x00, 0x80, 0xFF, 0xFF, 0, 0}},
      {"floats to 8 bits",
       SampleKind::F32,
       {1.5f, -0.25f, kNaN, 0.5f, 0.2f, 1.0f},
       false,
       {255, 0, 0, 128, 51, 255}},
      {"halves to 16 bits",
       SampleKind::F16,
       {2.0f, -1.0f, 0.25f, 0.75f, 1.0f, 0.0f},
       true,
       {0xFF, 0xFF, 0, 0, 0x00, 0x40, 0xFF, 0xBF, 0xFF, 0xFF, 0, 0}},
      {"16 bits to 8 bits",
       SampleKind::U16,
       {0.0f, 1.0f, 0.5f, 0.25f, 0.75f, 0.1f},
       false,
       {0, 255, 128, 64, 191, 26}},
      {"8 bits to 16 bits",
       SampleKind::U8,
       {0.0f, 1.0f, 0.5f, 0.2f, 0.4f, 0.6f},
       true,
       {0, 0, 0xFF, 0xFF, 0x80, 0x80, 0x33, 0x33, 0x66, 0x66, 0x99, 0x99}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PixelBuffer p = picture_of(c.values, c.kind, ColourModel::Rgb, false, 2, 1);
    auto out = pixels_to_bytes(p, c.sixteen, false, false);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->layout, c.sixteen ? ColourType::Rgb16 : ColourType::Rgb8);
    EXPECT_EQ(out->bytes, c.bytes);
  }
}

TEST(PixelsToBytes, AlphaIsKeptAddedDroppedOrCompositedOntoWhite) {
  // Grey + alpha: (0.2, 0), (0.2, 1), (0.2, 0.5).
  const PixelBuffer grey = picture_of({0.2f, 0.0f, 0.2f, 1.0f, 0.2f, 0.5f}, SampleKind::F32,
                                      ColourModel::Gray, true, 3, 1);
  struct Case {
    const char* name;
    bool keep_alpha, flatten;
    ColourType layout;
    std::vector<std::uint8_t> bytes;
  };
  // The half-transparent pixel composites to 1 − 0.5 + 0.2 · 0.5 = 0.6, which is 153 in 8 bits.
  const Case cases[] = {
      {"kept", true, false, ColourType::La8, {51, 0, 51, 255, 51, 128}},
      {"kept, flatten ignored", true, true, ColourType::La8, {51, 0, 51, 255, 51, 128}},
      {"dropped", false, false, ColourType::L8, {51, 51, 51}},
      // 1 − a + v·a: white where transparent, the value where opaque, 0.6 in between.
      {"composited", false, true, ColourType::L8, {255, 51, 153}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto out = pixels_to_bytes(grey, false, c.keep_alpha, c.flatten);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->layout, c.layout);
    EXPECT_EQ(out->bytes, c.bytes);
  }
  const PixelBuffer rgb =
      picture_of({0.0f, 0.5f, 1.0f}, SampleKind::U16, ColourModel::Rgb, false, 1, 1);
  // The source has no alpha but keep_alpha is set, so the layout gains a fourth sample and the
  // last two bytes are FF FF.
  auto opaque = pixels_to_bytes(rgb, true, true, false);
  ASSERT_TRUE(opaque.has_value());
  EXPECT_EQ(opaque->layout, ColourType::Rgba16);
  EXPECT_EQ(opaque->bytes, (Bytes{0, 0, 0x00, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Every 8- and 16-bit value, passed through as stored, equals its conversion sample by sample.
TEST(PixelsToBytes, PassThroughEqualsTheConversionForEveryIntegerValue) {
  // Each pixel repeats one value three times, so 256 pixels cover every 8-bit value.
  std::vector<std::uint8_t> all8(256 * 3);
  for (std::size_t i = 0; i < all8.size(); ++i) all8[i] = static_cast<std::uint8_t>(i / 3);
  const PixelBuffer p8{Samples(all8), 256, 1, false, ColourModel::Rgb};
  auto out8 = pixels_to_bytes(p8, false, false, false);
  ASSERT_TRUE(out8.has_value());
  EXPECT_EQ(out8->bytes, reference_bytes(p8, false, false, false));
  // The reference alone would not show that the output is the stored bytes unchanged; this line
  // does.
  EXPECT_EQ(out8->bytes, all8);

  // 256 × 256 grey pixels hold each 16-bit value once. The expected bytes come from the reference,
  // which fixes the byte order itself, so the test does not depend on the host's.
  std::vector<std::uint16_t> all16(65536);
  for (std::size_t i = 0; i < all16.size(); ++i) all16[i] = static_cast<std::uint16_t>(i);
  const PixelBuffer p16{Samples(all16), 256, 256, false, ColourModel::Gray};
  auto out16 = pixels_to_bytes(p16, true, false, false);
  ASSERT_TRUE(out16.has_value());
  EXPECT_EQ(out16->bytes, reference_bytes(p16, true, false, false));
}

// Large pictures are converted in parallel bands; the bytes must not depend on the workers.
TEST(PixelsToBytes, SameBytesOnOneWorkerAndOnMany) {
  for (const SampleKind kind :
       {SampleKind::U8, SampleKind::U16, SampleKind::F16, SampleKind::F32}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const PixelBuffer p = make_picture(kind, ColourModel::Rgb, true, 640, 300);
    for (const bool sixteen : {false, true}) {
      for (const bool flatten : {false, true}) {
        Bytes one;
        {
          // The limit holds as long as this object lives. The inner scope must end before the
          // second conversion, or that one would run on a single worker too.
          tbb::global_control single(tbb::global_control::max_allowed_parallelism, 1);
          one = pixels_to_bytes(p, sixteen, false, flatten)->bytes;
        }
        const Bytes many = pixels_to_bytes(p, sixteen, false, flatten)->bytes;
        EXPECT_EQ(one, many);
        // Comparing the two runs would miss an error they share, so the result is also held
        // against the serial reference.
        EXPECT_EQ(many, reference_bytes(p, sixteen, false, flatten));
      }
    }
  }
}

// The row bands a codec reads give the same bytes as the whole conversion, borrowed or not,
// and widening grey inside the conversion equals gray_to_rgb followed by it.
TEST(RowBands, BandsEqualTheWholeConversion) {
  struct Case {
    SampleKind kind;
    ColourModel colour;
    bool alpha;
    detail::Conversion conversion;
    bool borrows;
  };
  // Borrowing is expected only where the stored samples already have the wanted layout: 8-bit RGB
  // to 8 bits, and 16-bit RGBA to 16 bits with alpha kept. The second case must drop its alpha by
  // compositing, and the grey ones must be widened, so those need converted bytes.
  const Case cases[] = {
      {SampleKind::U8, ColourModel::Rgb, false, {false, false, true, false}, true},
      {SampleKind::U8, ColourModel::Rgb, true, {false, false, true, false}, false},
      {SampleKind::U16, ColourModel::Rgb, true, {true, true, false, false}, true},
      {SampleKind::U8, ColourModel::Gray, true, {false, true, false, true}, false},
      {SampleKind::F32, ColourModel::Gray, false, {true, false, false, true}, false},
  };
  for (const auto& c : cases) {
    // 150 rows do not divide by 64: the bands have 64, 64 and 22 rows, so a short last band is
    // covered.
    const PixelBuffer p = make_picture(c.kind, c.colour, c.alpha, 37, 150);
    auto bands = detail::RowBands::make(p, c.conversion, 64);
    ASSERT_TRUE(bands.has_value());
    EXPECT_EQ(bands->borrows(), c.borrows);
    Bytes joined;
    for (std::uint32_t first = 0; first < p.height; first += 64) {
      const std::uint32_t n = std::min<std::uint32_t>(64, p.height - first);
      const std::uint8_t* rows = bands->rows(first, n);
      // The band is copied out before the next call, so the test does not rely on the pointer
      // outliving it.
      joined.insert(joined.end(), rows, rows + n * bands->row_bytes());
    }
    // Colour pictures come back unchanged from gray_to_rgb, so one path serves all cases.
    const PixelBuffer widened = *gray_to_rgb(p);
    auto whole = pixels_to_bytes(widened, c.conversion.sixteen_bit, c.conversion.keep_alpha,
                                 c.conversion.flatten);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(joined, whole->bytes);
    // The layout is worked out from the picture before widening and must still match that of the
    // widened one.
    EXPECT_EQ(detail::layout_of(p, c.conversion), whole->layout);
  }
}

// gray_to_rgb copies each grey sample into R, G and B exactly as reading it with sample_at
// and writing it with set_sample would, for every kind; colour pictures come back unchanged.
TEST(GrayToRgb, EachGreyValueFillsTheThreeColourSamples) {
  for (const SampleKind kind :
       {SampleKind::U8, SampleKind::U16, SampleKind::F16, SampleKind::F32}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const PixelBuffer grey = make_picture(kind, ColourModel::Gray, true, 300, 220);
    auto rgb = gray_to_rgb(grey);
    ASSERT_TRUE(rgb.has_value());
    EXPECT_EQ(rgb->colour, ColourModel::Rgb);
    EXPECT_TRUE(rgb->has_alpha);
    EXPECT_EQ(rgb->samples.kind(), kind);
    // Grey with alpha has two samples a pixel and RGBA has four, so the count doubles.
    ASSERT_EQ(rgb->samples.size(), grey.samples.size() * 2);
    auto expected = *alloc_samples(kind, rgb->samples.size(), UINT64_MAX);
    // Pixel i starts at sample 2i in the source and 4i in the result; its alpha moves from 2i + 1
    // to 4i + 3.
    for (std::size_t i = 0; i < std::size_t{grey.width} * grey.height; ++i) {
      const float v = sample_at(grey.samples, i * 2);
      for (std::size_t k = 0; k < 3; ++k) set_sample(expected, i * 4 + k, v);
      set_sample(expected, i * 4 + 3, sample_at(grey.samples, i * 2 + 1));
    }
    EXPECT_TRUE(rgb->samples == expected);
  }
  std::vector<std::uint16_t> all(65536);
  for (std::size_t i = 0; i < all.size(); ++i) all[i] = static_cast<std::uint16_t>(i);
  const PixelBuffer every{Samples(all), 65536, 1, false, ColourModel::Gray};
  const PixelBuffer widened = *gray_to_rgb(every);
  // Sends every 16-bit value through sample_at and set_sample and compares it with the green
  // sample, at 3i + 1. The assertion stops at the first mismatch and prints its value.
  for (std::size_t i = 0; i < all.size(); ++i) {
    Samples one = *alloc_samples(SampleKind::U16, 1, UINT64_MAX);
    set_sample(one, 0, sample_at(every.samples, i));
    ASSERT_EQ(widened.samples.u16()[i * 3 + 1], one.u16()[0]) << i;
  }

  const PixelBuffer colour = make_picture(SampleKind::F16, ColourModel::Rgb, false, 5, 4);
  auto copy = gray_to_rgb(colour);
  ASSERT_TRUE(copy.has_value());
  EXPECT_EQ(*copy, colour);
}

TEST(ExifToEmbed, ResetsTheOrientationAndDropsThePrefix) {
  // The two blocks are built alike except for the orientation, so equality with the second shows
  // that nothing else was altered.
  const Bytes six = testing::exif_block(6);
  const Bytes one = testing::exif_block(1);
  EXPECT_EQ(detail::exif_to_embed(six), one);
  EXPECT_EQ(detail::exif_to_embed(testing::prefixed_exif_block(6)), one);
  EXPECT_EQ(detail::exif_to_embed(Bytes{}), std::nullopt);
  // A prefix with nothing behind it counts as no block, like an empty one, so nothing is embedded.
  EXPECT_EQ(detail::exif_to_embed(Bytes{'E', 'x', 'i', 'f', 0, 0}), std::nullopt);
  EXPECT_EQ(detail::exif_to_embed(std::nullopt), std::nullopt);
  // A block that does not parse is embedded as it is.
  const Bytes junk = {1, 2, 3, 4, 5};
  EXPECT_EQ(detail::exif_to_embed(junk), junk);
}

}  // namespace
}  // namespace imageio
