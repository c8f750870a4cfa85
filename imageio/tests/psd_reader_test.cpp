// The PSD reader on hand-built documents: every failure it names, the alpha rule, the merged
// image in each compression and depth, prediction, the parallel row reading against the
// channel-by-channel order, resources and metadata, and layer records.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "imageio/decoder.h"
#include "imageio/exif.h"
#include "imageio/psd_channels.h"
#include "imageio/psd_reader.h"
#include "imageio/psd_structure.h"
#include "imageio/tests/psd_builder.h"

namespace imageio {
namespace {

namespace b = testing::psd;
using b::Bytes;
using detail::psd::ByteSpan;

// A 3 × 2 RGB document whose channel c holds 10 × c + x + 3 × y, raw.
b::Document rgb_document() {
  b::Document d;
  b::Planes planes;
  for (int c = 0; c < 3; ++c)
    planes.push_back(b::plane8(3, 2, [&](int x, int y) { return 10 * c + x + 3 * y; }));
  d.merged = b::merged_raw(planes);
  return d;
}

ImageError damaged(const char* text) {
  return ImageError::damaged(text);
}
ImageError too_large(const char* text) {
  return ImageError::too_large(text);
}

std::string describe(const base::Result<DecodedImage, ImageError>& r) {
  return r ? std::string("success") : r.error().message();
}

struct FailureCase {
  const char* name;
  Bytes file;
  ImageError expected;
  DecodeLimits limits = {};
};

std::vector<FailureCase> header_cases() {
  std::vector<FailureCase> cases;
  const auto with = [](auto change) {
    b::Document d = rgb_document();
    change(d);
    return d.build();
  };
  const Bytes good = rgb_document().build();
  DecodeLimits narrow;
  narrow.max_width = 2;
  DecodeLimits few_pixels;
  few_pixels.max_pixels = 5;
  DecodeLimits little_memory;
  little_memory.max_bytes = 5;
  cases.push_back({"three bytes", {'8', 'B', 'P'}, damaged("the file ends early")});
  cases.push_back(
      {"header cut short", Bytes(good.begin(), good.begin() + 20), damaged("the file ends early")});
  cases.push_back(
      {"signature", with([](b::Document& d) { d.signature = "8BPX"; }), damaged("not a PSD file")});
  cases.push_back(
      {"version 3", with([](b::Document& d) { d.version = 3; }), damaged("unknown PSD version")});
  cases.push_back(
      {"width 0", with([](b::Document& d) { d.width = 0; }), damaged("impossible canvas size")});
  cases.push_back(
      {"height 0", with([](b::Document& d) { d.height = 0; }), damaged("impossible canvas size")});
  cases.push_back({"PSD 30001 wide", with([](b::Document& d) { d.width = 30001; }),
                   damaged("impossible canvas size")});
  cases.push_back({"PSB 300001 high", with([](b::Document& d) {
                     d.version = 2;
                     d.height = 300001;
                   }),
                   damaged("impossible canvas size")});
  cases.push_back({"no channels", with([](b::Document& d) { d.channels = 0; }),
                   damaged("impossible channel count")});
  cases.push_back({"57 channels", with([](b::Document& d) { d.channels = 57; }),
                   damaged("impossible channel count")});
  for (const std::uint16_t mode : {0, 2, 5, 7, 10})
    cases.push_back(
        {"colour mode", with([&](b::Document& d) { d.mode = mode; }), ImageError::unsupported()});
  for (const std::uint16_t depth : {1, 4, 24, 64})
    cases.push_back(
        {"depth", with([&](b::Document& d) { d.depth = depth; }), ImageError::unsupported()});
  // The canvas is checked before the colour mode, the colour mode before the limits.
  cases.push_back({"canvas before mode", with([](b::Document& d) {
                     d.width = 0;
                     d.mode = 2;
                   }),
                   damaged("impossible canvas size")});
  cases.push_back({"mode before limits", with([](b::Document& d) { d.mode = 2; }),
                   ImageError::unsupported(), narrow});
  cases.push_back({"too wide", good, too_large("one side is longer than allowed"), narrow});
  cases.push_back({"too many pixels", good, too_large("more pixels than allowed"), few_pixels});
  cases.push_back(
      {"too many bytes", good, too_large("decoded pixels exceed the memory limit"), little_memory});
  cases.push_back({"mode data cut short", Bytes(good.begin(), good.begin() + 28),
                   damaged("the file ends early")});
  cases.push_back({"two channels in RGB", with([](b::Document& d) { d.channels = 2; }),
                   damaged("the merged image lacks colour channels")});
  cases.push_back({"merged image missing", with([](b::Document& d) { d.merged = {0}; }),
                   damaged("the merged image is missing")});
  cases.push_back({"compression 4", with([](b::Document& d) {
                     d.merged = {0, 4, 0, 0};
                   }),
                   damaged("unknown channel compression")});
  cases.push_back({"raw channel cut short",
                   with([](b::Document& d) { d.merged.resize(d.merged.size() - 1); }),
                   damaged("short raw channel")});
  cases.push_back({"RLE table cut short",
                   with([](b::Document& d) { d.merged = {0, 1, 0, 2, 0, 2}; }),
                   damaged("short RLE table")});
  cases.push_back({"zip garbage", with([](b::Document& d) { d.merged = {0, 2, 1, 2, 3, 4, 5}; }),
                   damaged("broken zip channel data")});
  {
    b::Planes planes(3, Bytes(6, 7));
    Bytes zip = b::merged_zip(planes, 2, 3, 8, false);
    zip.resize(zip.size() - 8);  // the stream stops inside the last channel
    cases.push_back({"zip cut short", with([&](b::Document& d) { d.merged = zip; }),
                     damaged("broken zip channel data")});
  }
  return cases;
}

TEST(PsdReader, RefusesDamageAndLimitsWithTheirTexts) {
  for (const FailureCase& c : header_cases()) {
    SCOPED_TRACE(c.name);
    const auto r = read_psd(c.file, c.limits);
    ASSERT_FALSE(r) << "read a picture";
    EXPECT_EQ(r.error(), c.expected) << r.error().message();
  }
}

// RLE data of a 3 × 1 RGB document: the three row counts and then `rows` as given.
Bytes rle_merged(const std::vector<Bytes>& rows) {
  Bytes m;
  b::be16(m, 1);
  for (const Bytes& r : rows) b::be16(m, std::uint32_t(r.size()));
  for (const Bytes& r : rows) b::append(m, r);
  return m;
}

TEST(PsdReader, PackBitsRowsFailWithTheirOwnTexts) {
  const Bytes good = {0xFE, 9};  // a run of three 9s
  struct Case {
    const char* name;
    Bytes row;
    const char* text;
  } cases[] = {
      {"row data ends before the row is full", {0x00, 1}, "short RLE row"},
      {"literal longer than the row data", {0x02, 1, 2}, "short RLE literal"},
      {"run header without its byte", {0x00, 1, 0xFF}, "short RLE run"},
      {"run past the row", {0xF6, 1}, "RLE row too long"},
      {"literal past the row", {0x03, 1, 2, 3, 4}, "RLE row too long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b::Document d = rgb_document();
    d.height = 1;
    d.merged = rle_merged({good, c.row, good});
    const auto r = read_psd(d.build(), {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), damaged(c.text)) << r.error().message();
  }
  // A declared count past the end of the data.
  b::Document d = rgb_document();
  d.height = 1;
  d.merged = rle_merged({good, good, good});
  d.merged[7] = 40;  // third count
  const auto r = read_psd(d.build(), {});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), damaged("short RLE data"));
}

TEST(PsdReader, PackBitsSkipsHeader128AndLeftoverRowBytes) {
  b::Document d = rgb_document();
  d.height = 1;
  // Row 0: a no-op header, then a literal of three; two bytes left over after the row is full
  // (a no-op and a stray literal header) still belong to the row. Row 1: one run. Row 2: a
  // no-op between two literals.
  d.merged =
      rle_merged({{0x80, 0x02, 1, 2, 3, 0x80, 0x05}, {0xFE, 7}, {0x00, 4, 0x80, 0x01, 5, 6}});
  const auto r = read_psd(d.build(), {});
  ASSERT_TRUE(r) << describe(r);
  EXPECT_EQ(r->pixels.samples, Samples(std::vector<std::uint8_t>{1, 7, 4, 2, 7, 5, 3, 7, 6}));
}

// The same picture from every compression, at every depth.
struct Picture {
  std::uint16_t depth;
  b::Planes planes;  // 4 channels of 5 × 3
  Samples expected;  // the first 3 channels, interleaved
};

Picture picture(std::uint16_t depth) {
  constexpr std::uint32_t w = 5, h = 3;
  Picture p{depth, {}, {}};
  const auto value = [](int c, int x, int y) { return (c * 77 + x * 31 + y * 53) % 256; };
  std::vector<std::uint8_t> v8;
  std::vector<std::uint16_t> v16;
  std::vector<float> v32;
  for (int c = 0; c < 4; ++c) {
    if (depth == 8)
      p.planes.push_back(b::plane8(w, h, [&](int x, int y) { return value(c, x, y); }));
    // 16-bit neighbours that wrap around when differenced.
    if (depth == 16)
      p.planes.push_back(b::plane16(
          w, h, [&](int x, int y) { return (value(c, x, y) * 4099 + x * 40000) % 65536; }));
    if (depth == 32)
      p.planes.push_back(
          b::plane32(w, h, [&](int x, int y) { return float(value(c, x, y)) / 7.0f - 12.0f; }));
  }
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) {
        if (depth == 8) v8.push_back(std::uint8_t(value(c, x, y)));
        if (depth == 16) v16.push_back(std::uint16_t((value(c, x, y) * 4099 + x * 40000) % 65536));
        if (depth == 32) v32.push_back(float(value(c, x, y)) / 7.0f - 12.0f);
      }
  if (depth == 8) p.expected = Samples(std::move(v8));
  if (depth == 16) p.expected = Samples(std::move(v16));
  if (depth == 32) p.expected = Samples(std::move(v32));
  return p;
}

TEST(PsdReader, EveryCompressionAndDepthGivesTheStoredSamples) {
  for (const std::uint16_t depth : {8, 16, 32}) {
    for (const bool psb : {false, true}) {
      for (const int compression : {0, 1, 2, 3}) {
        SCOPED_TRACE(::testing::Message()
                     << "depth " << depth << " psb " << psb << " compression " << compression);
        const Picture p = picture(depth);
        b::Document d;
        d.version = psb ? 2 : 1;
        d.depth = depth;
        d.width = 5;
        d.height = 3;
        d.channels = 4;
        // A layer with a positive count: the fourth channel is not alpha and is ignored.
        d.layers = b::layer_section(b::layer_info(1, {b::Layer{}}, psb), psb);
        if (compression == 0) d.merged = b::merged_raw(p.planes);
        if (compression == 1) d.merged = b::merged_rle(p.planes, 3, psb);
        if (compression >= 2) d.merged = b::merged_zip(p.planes, 3, 5, depth, compression == 3);
        const auto r = read_psd(d.build(), {});
        ASSERT_TRUE(r) << describe(r);
        EXPECT_EQ(r->format, ImageFormat::Psd);
        EXPECT_EQ(r->pixels.width, 5u);
        EXPECT_EQ(r->pixels.height, 3u);
        EXPECT_FALSE(r->pixels.has_alpha);
        EXPECT_EQ(r->pixels.colour, ColourModel::Rgb);
        EXPECT_EQ(r->pixels.samples, p.expected);
      }
    }
  }
}

TEST(PsdReader, FloatInfinityAndNanReadAsZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float values[] = {inf, -inf, nan, -0.5f, 1e-40f /* subnormal, kept */, 3.0f};
  b::Document d;
  d.mode = 1;
  d.channels = 1;
  d.depth = 32;
  d.width = 6;
  d.height = 1;
  d.merged =
      b::merged_zip({b::plane32(6, 1, [&](int x, int) { return values[x]; })}, 1, 6, 32, true);
  const auto r = read_psd(d.build(), {});
  ASSERT_TRUE(r) << describe(r);
  EXPECT_EQ(r->pixels.colour, ColourModel::Gray);
  EXPECT_EQ(r->pixels.samples, Samples(std::vector<float>{0.0f, 0.0f, 0.0f, -0.5f, 1e-40f, 3.0f}));
}

// The alpha rule: a channel beyond the colour channels is alpha when the layer count was stored
// negative or there are no layers; deep documents may keep their layers in "Lr16" / "Lr32".
TEST(PsdReader, MergedAlphaFollowsTheLayerCount) {
  const b::Layer layer;
  struct Case {
    const char* name;
    std::uint16_t depth;
    std::optional<Bytes> layers;
    bool alpha;
  };
  const auto deep = [&](const char* key, std::int16_t count) {
    return b::layer_section({}, false, b::block(key, b::layer_info(count, {layer})));
  };
  const Case cases[] = {
      {"negative count", 8, b::layer_section(b::layer_info(-1, {layer})), true},
      {"positive count", 8, b::layer_section(b::layer_info(1, {layer})), false},
      {"no layer section", 8, std::nullopt, true},
      {"layer count 0", 8, b::layer_section(b::layer_info(0, {})), true},
      {"Lr16 negative", 16, deep("Lr16", -1), true},
      {"Lr16 positive", 16, deep("Lr16", 1), false},
      {"Lr32 negative at 32 bits", 32, deep("Lr32", -1), true},
      {"Lr32 positive at 32 bits", 32, deep("Lr32", 1), false},
      // A 32-bit document looks only for "Lr32": an "Lr16" block there leaves no layers.
      {"Lr16 positive at 32 bits", 32, deep("Lr16", 1), true},
      // Layer information with layers wins over the block.
      {"layers and Lr16", 16,
       b::layer_section(b::layer_info(2, {layer, layer}), false,
                        b::block("Lr16", b::layer_info(-1, {layer}))),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    b::Document d;
    d.depth = c.depth;
    d.channels = 4;
    d.width = 2;
    d.height = 1;
    d.layers = c.layers;
    b::Planes planes;
    for (int k = 0; k < 4; ++k) {
      if (c.depth == 8) planes.push_back(b::plane8(2, 1, [&](int x, int) { return 10 * k + x; }));
      if (c.depth == 16)
        planes.push_back(b::plane16(2, 1, [&](int x, int) { return 1000 * k + x; }));
      if (c.depth == 32)
        planes.push_back(b::plane32(2, 1, [&](int x, int) { return float(k) + 0.5f * x; }));
    }
    d.merged = b::merged_rle(planes, 1, false);
    const auto r = read_psd(d.build(), {});
    ASSERT_TRUE(r) << describe(r);
    EXPECT_EQ(r->pixels.has_alpha, c.alpha);
    ASSERT_EQ(r->pixels.samples.size(), c.alpha ? 8u : 6u);
    // Pixel 0's alpha is channel 3 at x = 0.
    const float alpha = c.depth == 32 ? 3.0f : c.depth == 16 ? 3000 / 65535.0f : 30 / 255.0f;
    if (c.alpha) {
      EXPECT_FLOAT_EQ(sample_at(r->pixels.samples, 3), alpha);
    }
  }
}

TEST(PsdReader, AlphaIsTheFirstExtraChannelAndLaterOnesAreIgnored) {
  b::Document d;
  d.mode = 4;  // CMYK, stored as it is
  d.channels = 6;
  d.width = 2;
  d.height = 1;
  b::Planes planes;
  for (int k = 0; k < 6; ++k)
    planes.push_back(b::plane8(2, 1, [&](int x, int) { return 40 * k + x; }));
  d.merged = b::merged_raw(planes);
  const auto r = read_psd(d.build(), {});
  ASSERT_TRUE(r) << describe(r);
  EXPECT_EQ(r->pixels.colour, ColourModel::Cmyk);
  EXPECT_TRUE(r->pixels.has_alpha);
  EXPECT_EQ(r->pixels.samples,
            Samples(std::vector<std::uint8_t>{0, 40, 80, 120, 160, 1, 41, 81, 121, 161}));
}

TEST(PsdReader, ColourModesAndLargeDocuments) {
  struct Case {
    std::uint16_t mode;
    std::uint16_t channels;
    ColourModel colour;
  } cases[] = {{1, 1, ColourModel::Gray},
               {8, 1, ColourModel::Gray},
               {3, 3, ColourModel::Rgb},
               {4, 4, ColourModel::Cmyk},
               {9, 3, ColourModel::Lab}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    b::Document d;
    d.mode = c.mode;
    d.channels = c.channels;
    d.mode_data = Bytes(c.mode == 8 ? 40 : 0, 1);  // duotone keeps its curves here
    d.merged = b::merged_raw(b::Planes(c.channels, Bytes(6, 200)));
    const auto r = read_psd(d.build(), {});
    ASSERT_TRUE(r) << describe(r);
    EXPECT_EQ(r->pixels.colour, c.colour);
    // Lab is not re-centred, CMYK not inverted.
    EXPECT_EQ(r->pixels.samples, Samples(std::vector<std::uint8_t>(6u * c.channels, 200)));
  }
  // A PSB document may be wider than any PSD.
  b::Document wide;
  wide.version = 2;
  wide.mode = 1;
  wide.channels = 1;
  wide.width = 30001;
  wide.height = 1;
  wide.merged = b::merged_rle({Bytes(30001, 5)}, 1, true);
  const auto r = read_psd(wide.build(), {});
  ASSERT_TRUE(r) << describe(r);
  EXPECT_EQ(r->pixels.width, 30001u);
  EXPECT_EQ(r->pixels.samples, Samples(std::vector<std::uint8_t>(30001, 5)));
}

// Raw and RLE rows are read in parallel runs; any run length gives the picture of a reading
// channel by channel, row by row, and the failure that reading would meet first.
TEST(PsdChannels, ParallelRunsMatchTheSequentialOrder) {
  constexpr std::uint32_t w = 37, h = 64;
  detail::psd::Header header;
  header.width = w;
  header.height = h;
  header.channels = 3;
  b::Planes planes;
  for (int c = 0; c < 3; ++c)
    planes.push_back(b::plane8(
        w, h, [&](int x, int y) { return (x / 5 == y % 7) ? 9 : (x * y + c * 17) % 251; }));
  const auto read = [&](const Bytes& merged, std::uint32_t rows_per_task, Samples& out) {
    auto samples = alloc_samples(SampleKind::U8, std::uint64_t{w} * h * 3, UINT64_MAX);
    out = std::move(*samples);
    return detail::psd::read_merged_image(merged, header, 3, out, rows_per_task);
  };
  for (const Bytes& merged : {b::merged_raw(planes), b::merged_rle(planes, h, false)}) {
    Samples whole, one, seven;
    ASSERT_TRUE(read(merged, h, whole));
    ASSERT_TRUE(read(merged, 1, one));
    ASSERT_TRUE(read(merged, 7, seven));
    EXPECT_EQ(whole, one);
    EXPECT_EQ(whole, seven);
    EXPECT_EQ(sample_at(whole, (5 * w + 2) * 3 + 1) * 255.0f, float((2 * 5 + 17) % 251));
  }

  // Damage in channel 1 row 50 and channel 2 row 3, then in channel 1 rows 40 and 50: the
  // earlier one in channel-then-row order is reported.
  const auto damaged_rle = [&](std::vector<std::pair<std::uint32_t, Bytes>> rows) {
    std::vector<Bytes> packed;
    for (const Bytes& p : planes)
      for (std::uint32_t r = 0; r < h; ++r) packed.push_back(b::packbits(p.data() + r * w, w));
    for (auto& [index, row] : rows) packed[index] = row;
    Bytes m;
    b::be16(m, 1);
    for (const Bytes& r : packed) b::be16(m, std::uint32_t(r.size()));
    for (const Bytes& r : packed) b::append(m, r);
    return m;
  };
  const Bytes too_long = {0x81, 1};    // a run of 128
  const Bytes literal = {0x7F, 1, 2};  // a literal of 128 with 2 bytes
  const Bytes cut = {0x00, 1};         // one byte of 37
  const struct {
    Bytes merged;
    const char* text;
  } cases[] = {
      {damaged_rle({{1 * h + 50, too_long}, {2 * h + 3, literal}}), "RLE row too long"},
      {damaged_rle({{1 * h + 50, too_long}, {1 * h + 40, cut}}), "short RLE row"},
      {damaged_rle({{2 * h + 0, literal}, {0 * h + 63, cut}}), "short RLE row"},
  };
  for (const auto& c : cases) {
    for (const std::uint32_t per : {1u, 5u, h}) {
      SCOPED_TRACE(::testing::Message() << c.text << " in runs of " << per);
      Samples out;
      const auto r = read(c.merged, per, out);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error(), damaged(c.text));
    }
  }
}

TEST(PsdChannels, RowReaderRefusesRowsPastTheLastAndShortBuffers) {
  const Bytes data(12, 3);
  auto rows = detail::psd::ChannelRows::raw(data, 2, 3, 2);
  std::vector<std::uint8_t> small(5), row(6);
  auto r = rows.read_row(small);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), damaged("row buffer too small"));
  ASSERT_TRUE(rows.read_row(row));
  ASSERT_TRUE(rows.read_row(row));
  r = rows.read_row(row);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), damaged("read past the last row"));
}

// decode_image hands PSD bytes to the reader and passes its answer on unchanged: an EXIF block
// that asks for a quarter turn turns nothing and stays as it is.
TEST(PsdReader, DecodeImagePassesTheReadersAnswerOn) {
  const Bytes exif = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3,
                      0,   1,   0,  0, 0, 6, 0, 0, 0, 0, 0,    0,    0};
  ASSERT_EQ(parse_exif(exif).value().orientation, 6);
  b::Document d = rgb_document();
  b::append(d.resources, b::resource(1058, exif));
  const Bytes file = d.build();
  const auto direct = read_psd(file, {});
  const auto decoded = decode_image(file, ImageFormat::Psd, {});
  ASSERT_TRUE(direct) << describe(direct);
  ASSERT_TRUE(decoded) << describe(decoded);
  EXPECT_EQ(decoded->format, ImageFormat::Psd);
  EXPECT_EQ(decoded->pixels, direct->pixels);
  EXPECT_EQ(decoded->pixels.width, 3u);
  EXPECT_EQ(decoded->metadata, direct->metadata);
  EXPECT_EQ(decoded->metadata.exif, exif);
  b::Document broken = rgb_document();
  broken.version = 7;
  EXPECT_EQ(decode_image(broken.build(), ImageFormat::Psd, {}).error(),
            damaged("unknown PSD version"));
}

// Resources: the section's records with their pad bytes, the size floor, the count limit.
TEST(PsdResources, KeepSkipAndStopRules) {
  Bytes section;
  b::append(section, b::resource(1000, {1, 2, 3}));                // odd: one pad byte
  b::append(section, b::resource(1001, {4, 5}, "MeSa", "named"));  // another signature, a name
  b::append(section, b::resource(1002, Bytes((1 << 20) + 1, 6)));  // above 1 MiB: skipped
  b::append(section, b::resource(1003, Bytes(1 << 20, 7)));        // exactly 1 MiB: kept
  b::append(section, b::resource(1004, {8}, "8BIX"));              // unknown signature: the end
  b::append(section, b::resource(1005, {9}));
  const auto r = detail::psd::read_image_resources(section, 10);
  ASSERT_TRUE(r) << r.error().message();
  ASSERT_EQ(r->size(), 3u);
  EXPECT_EQ((*r)[0].id, 1000);
  EXPECT_EQ(Bytes((*r)[0].data.begin(), (*r)[0].data.end()), (Bytes{1, 2, 3}));
  EXPECT_EQ((*r)[1].id, 1001);
  EXPECT_EQ(std::string((*r)[1].name.begin(), (*r)[1].name.end()), "named");
  EXPECT_EQ((*r)[2].id, 1003);
  EXPECT_EQ((*r)[2].data.size(), std::size_t{1} << 20);
  // With a higher metadata limit the large one is kept.
  const auto high = detail::psd::read_image_resources(section, 2 << 20);
  ASSERT_TRUE(high);
  EXPECT_EQ(high->size(), 4u);

  // A section shorter than 12 bytes holds nothing; a size past the section ends early.
  EXPECT_TRUE(detail::psd::read_image_resources(Bytes(11, 0), 10)->empty());
  Bytes cut = b::resource(1000, Bytes(20, 1));
  cut.resize(cut.size() - 5);
  EXPECT_EQ(detail::psd::read_image_resources(cut, 100).error(), damaged("the file ends early"));

  Bytes many;
  for (int i = 0; i < 10000; ++i) b::append(many, b::resource(7, {}));
  EXPECT_EQ(detail::psd::read_image_resources(many, 10)->size(), 10000u);
  b::append(many, b::resource(7, {}));
  EXPECT_EQ(detail::psd::read_image_resources(many, 10).error(),
            too_large("too many image resources"));
  // The count limit applies to kept resources only.
  Bytes skipped = many;
  skipped.resize(skipped.size() - 12);
  b::append(skipped, b::resource(8, Bytes((1 << 20) + 1, 0)));
  EXPECT_TRUE(detail::psd::read_image_resources(skipped, 10));
}

Bytes resolution(std::uint32_t x, std::uint16_t unit, std::uint32_t y) {
  Bytes r;
  b::be32(r, x);
  b::be16(r, unit);
  b::be16(r, 1);
  b::be32(r, y);
  b::be16(r, unit);
  b::be16(r, 1);
  return r;
}

TEST(PsdReader, MetadataFromTheFirstResourceOfEachId) {
  b::Document d = rgb_document();
  b::append(d.resources, b::resource(1005, resolution(72 << 16, 2, 72 << 16)));
  b::append(d.resources, b::resource(1005, resolution(300 << 16, 1, 300 << 16)));
  b::append(d.resources, b::resource(1039, {'i', 'c', 'c'}));
  b::append(d.resources, b::resource(1039, {'n', 'o'}));
  b::append(d.resources, b::resource(1059, {'e', '3'}));
  b::append(d.resources, b::resource(1058, {'e', '1'}));
  b::append(d.resources, b::resource(1060, {'x', 'm', 'p'}));
  b::append(d.resources, b::resource(1028, Bytes(11, 'i')));
  DecodeLimits limits;
  limits.max_metadata_bytes = 10;  // the 11-byte IPTC block is dropped, the others kept
  const auto r = read_psd(d.build(), limits);
  ASSERT_TRUE(r) << describe(r);
  const ImageMetadata& m = r->metadata;
  ASSERT_TRUE(m.resolution);
  EXPECT_DOUBLE_EQ(m.resolution->first, 182.88);
  EXPECT_DOUBLE_EQ(m.resolution->second, 182.88);
  EXPECT_EQ(m.icc_profile, (Bytes{'i', 'c', 'c'}));
  EXPECT_EQ(m.exif, (Bytes{'e', '1'}));
  EXPECT_EQ(m.xmp, (Bytes{'x', 'm', 'p'}));
  EXPECT_FALSE(m.iptc);

  b::Document e = rgb_document();
  b::append(e.resources, b::resource(1059, {'e', '3'}));
  b::append(e.resources, b::resource(1005, {0, 72, 0, 0, 0, 1}));  // too short: no resolution
  b::append(e.resources, b::resource(1028, Bytes(10, 'i')));
  const auto s = read_psd(e.build(), limits);
  ASSERT_TRUE(s) << describe(s);
  EXPECT_EQ(s->metadata.exif, (Bytes{'e', '3'}));
  EXPECT_FALSE(s->metadata.resolution);
  EXPECT_EQ(s->metadata.iptc, Bytes(10, 'i'));  // exactly the limit: kept

  b::Document f = rgb_document();
  b::append(f.resources, b::resource(1005, resolution(0x00488000, 1, 96 << 16)));
  const auto t = read_psd(f.build(), {});
  ASSERT_TRUE(t);
  EXPECT_DOUBLE_EQ(t->metadata.resolution->first, 72.5);
  EXPECT_DOUBLE_EQ(t->metadata.resolution->second, 96.0);
}

}  // namespace
}  // namespace imageio
