// The decoders written here rather than taken from a library (TGA, Radiance HDR, BMP), on
// files built byte by byte: each layout and coding they read, and every way a file can be cut
// short or ask for something they do not read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "imageio/decoder.h"

namespace imageio {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low n bytes of v, lowest first: le(b, 0x1234, 2) adds 0x34, then 0x12. n may be at
// most 8, the width of v.
void le(Bytes& b, std::uint64_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
}

Bytes cat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

base::Result<DecodedImage, ImageError> decode(const Bytes& bytes, ImageFormat format) {
  return decode_image(bytes, format, DecodeLimits{});
}

// Copies the samples into a vector, so that one EXPECT_EQ compares both the count and the values.
// The picture must hold 8-bit samples.
std::vector<std::uint8_t> u8(const DecodedImage& d) {
  const auto s = d.pixels.samples.u8();
  return {s.begin(), s.end()};
}

struct Failure {
  const char* name;
  Bytes bytes;
  ImageError expected;
};

// ASSERT_FALSE returns from this helper when a file decodes after all, since there would be no
// error to read; the cases after it are then not run.
void expect_failures(const std::vector<Failure>& cases, ImageFormat format) {
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = decode(c.bytes, format);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), c.expected) << r.error().message();
  }
}

// --- TGA ---------------------------------------------------------------------------------

Bytes tga(std::uint8_t type, std::uint16_t w, std::uint16_t h, std::uint8_t bits,
          std::uint8_t descriptor, const Bytes& data, const Bytes& map = {},
          std::uint16_t map_first = 0, std::uint8_t map_bits = 0) {
  // An entry takes its bits rounded up to whole bytes: six bytes of 24-bit entries give 6 / 3 = 2.
  // Without a map the length is 0, and the test of map_bits also avoids dividing by zero.
  const std::uint16_t map_length = map_bits ? std::uint16_t(map.size() / ((map_bits + 7) / 8)) : 0;
  // The leading 0 is the length of the identification field, so the colour map, or else the
  // pixels, follow directly after the 18-byte header.
  Bytes b = {0, std::uint8_t(map_bits ? 1 : 0), type};
  le(b, map_first, 2);
  le(b, map_length, 2);
  b.push_back(map_bits);
  le(b, 0, 4);  // origin
  le(b, w, 2);
  le(b, h, 2);
  b.push_back(bits);
  // In the descriptor 0x20 means top row first, 0x10 right to left, and the low four bits count
  // the alpha bits: 0x28 is top first with 8 bits of alpha.
  b.push_back(descriptor);
  return cat(cat(b, map), data);
}

TEST(TgaDecoder, ReadsEachLayout) {
  struct Case {
    const char* name;
    Bytes file;
    std::uint32_t w, h;
    ColourModel colour;
    bool alpha;
    std::vector<std::uint8_t> pixels;
  };
  // Files store blue, green, red, and the expected pixels are red, green, blue, so 1, 2, 3 reads
  // as 3, 2, 1. A packet byte with its high bit set is a run of its low seven bits plus one: 0x83
  // repeats a pixel four times, while 0x01 announces two raw pixels. In the 5-5-5 case 0x1F, 0x80
  // is 0x801F, full blue with the alpha bit set, and 0x7C00 is full red with alpha 0.
  const Case cases[] = {
      // A run of four and a raw packet of two, running on from the first row into the second.
      {"rle across rows, top first",
       tga(10, 3, 2, 24, 0x20, {0x83, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9}),
       3,
       2,
       ColourModel::Rgb,
       false,
       {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1, 6, 5, 4, 9, 8, 7}},
      {"bottom first",
       tga(2, 1, 2, 24, 0x00, {1, 2, 3, 4, 5, 6}),
       1,
       2,
       ColourModel::Rgb,
       false,
       {6, 5, 4, 3, 2, 1}},
      {"right to left",
       tga(2, 2, 1, 24, 0x30, {1, 2, 3, 4, 5, 6}),
       2,
       1,
       ColourModel::Rgb,
       false,
       {6, 5, 4, 3, 2, 1}},
      // Entries 2 and 3 of the map; index 9 has no entry and reads as black.
      {"colour map from entry 2",
       tga(1, 3, 1, 8, 0x20, {2, 3, 9}, {10, 20, 30, 40, 50, 60}, 2, 24),
       3,
       1,
       ColourModel::Rgb,
       false,
       {30, 20, 10, 60, 50, 40, 0, 0, 0}},
      {"5-5-5 with the alpha bit",
       tga(2, 2, 1, 16, 0x21, {0x1F, 0x80, 0x00, 0x7C}),
       2,
       1,
       ColourModel::Rgb,
       true,
       {0, 0, 255, 255, 255, 0, 0, 0}},
      {"5-5-5 without alpha bits",
       tga(2, 1, 1, 16, 0x20, {0x1F, 0x80}),
       1,
       1,
       ColourModel::Rgb,
       false,
       {0, 0, 255}},
      {"32 bits without alpha bits",
       tga(2, 1, 1, 32, 0x20, {1, 2, 3, 0}),
       1,
       1,
       ColourModel::Rgb,
       false,
       {3, 2, 1}},
      {"32 bits with alpha",
       tga(2, 1, 1, 32, 0x28, {1, 2, 3, 128}),
       1,
       1,
       ColourModel::Rgb,
       true,
       {3, 2, 1, 128}},
      {"grey", tga(3, 2, 1, 8, 0x20, {7, 250}), 2, 1, ColourModel::Gray, false, {7, 250}},
      {"grey with alpha",
       tga(11, 2, 1, 16, 0x28, {0x81, 7, 99}),
       2,
       1,
       ColourModel::Gray,
       true,
       {7, 99, 7, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = decode(c.file, ImageFormat::Tga);
    // Stops before d is dereferenced below, which needs a decoded picture.
    ASSERT_TRUE(d) << d.error().message();
    EXPECT_EQ(d->pixels.width, c.w);
    EXPECT_EQ(d->pixels.height, c.h);
    EXPECT_EQ(d->pixels.colour, c.colour);
    EXPECT_EQ(d->pixels.has_alpha, c.alpha);
    EXPECT_EQ(u8(*d), c.pixels);
  }
}

TEST(TgaDecoder, RefusesWhatItCannotRead) {
  // Each damaged file falls just short of its need. The header is 17 bytes of 18, the raw pixels
  // are 5 bytes of 6, the run has two bytes of its three-byte pixel, and the last packet fills two
  // pixels of three. An unknown type or depth must be reported as unsupported, not as damage.
  expect_failures(
      {
          {"short header", Bytes(17, 0), ImageError::damaged("TGA header is cut short")},
          {"no picture", tga(0, 1, 1, 24, 0, {}), ImageError::damaged("TGA file holds no picture")},
          {"unknown type", tga(32, 1, 1, 24, 0, {1, 2, 3}), ImageError::unsupported()},
          {"odd depth", tga(2, 1, 1, 12, 0, {1, 2}), ImageError::unsupported()},
          {"raw pixels cut short", tga(2, 2, 1, 24, 0, {1, 2, 3, 4, 5}),
           ImageError::damaged("TGA pixels are cut short")},
          {"run cut short", tga(10, 2, 1, 24, 0, {0x81, 1, 2}),
           ImageError::damaged("TGA pixels are cut short")},
          {"packets end early", tga(10, 3, 1, 24, 0, {0x81, 1, 2, 3}),
           ImageError::damaged("TGA pixels are cut short")},
          {"map without a map", tga(1, 1, 1, 8, 0, {0}),
           ImageError::damaged("colour-mapped TGA without a colour map")},
          {"map cut short",
           [] {
             // The file ends with the map, as no pixels are given, so dropping two bytes leaves
             // four of the six that the header still promises.
             Bytes b = tga(1, 1, 1, 8, 0x20, {}, {1, 2, 3, 4, 5, 6}, 0, 24);
             b.resize(b.size() - 2);
             return b;
           }(),
           ImageError::damaged("TGA colour map is cut short")},
      },
      ImageFormat::Tga);
}

// --- Radiance HDR ------------------------------------------------------------------------

Bytes hdr(const std::string& header, const Bytes& data) {
  // The header text is taken as it stands, with its blank line and resolution line, so a case can
  // leave either out.
  Bytes b(header.begin(), header.end());
  return cat(b, data);
}

std::vector<float> f32(const DecodedImage& d) {
  const auto s = d.pixels.samples.f32();
  return {s.begin(), s.end()};
}

TEST(HdrDecoder, ReadsFlatAndRunLengthScanlines) {
  // (v + 0.5) × 2^(e − 136): e = 129 gives steps of 1/128; e = 0 is black.
  const float s = 1.0f / 128;
  {
    // Two pixels are too narrow for the newer run-length coding, so these are flat four-byte
    // pixels. The second has mantissas of 9 but exponent 0, and must still be black.
    auto d = decode(hdr("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\nEXPOSURE=1\n\n-Y 1 +X 2\n",
                        {128, 64, 32, 129, 9, 9, 9, 0}),
                    ImageFormat::Hdr);
    // The comparisons below can be exact, because halves and a scale of 1/128 have no rounding
    // error in a float.
    ASSERT_TRUE(d) << d.error().message();
    EXPECT_EQ(d->pixels.samples.kind(), SampleKind::F32);
    EXPECT_EQ(f32(*d), (std::vector<float>{128.5f * s, 64.5f * s, 32.5f * s, 0, 0,
                                           0}));  // 1.0039: above 1 kept
  }
  {
    // New run-length coding: each channel of eight pixels, as a run or as literal bytes.
    Bytes row = {2, 2, 0, 8, 128 + 8, 10, 8, 1, 2, 3, 4, 5, 6, 7, 8, 128 + 8, 30, 128 + 8, 129};
    // The row opens with 2, 2 and its width as 0, 8. After that a count above 128 is a run of
    // count - 128 and a smaller one counts literal bytes: red is 10 eight times, green is 1 to 8
    // as literals, blue is 30 and the exponent 129, both eight times.
    auto d = decode(hdr("#?RGBE\n\n-Y 1 +X 8\n", row), ImageFormat::Hdr);
    ASSERT_TRUE(d) << d.error().message();
    const auto v = f32(*d);
    // The loop reads up to index 7 × 3 + 2 = 23, so the size has to be right first.
    ASSERT_EQ(v.size(), 24u);
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(v[x * 3 + 0], 10.5f * s);
      // The literal at column x is x + 1, and the decoder's half makes it x + 1.5.
      EXPECT_EQ(v[x * 3 + 1], (x + 1.5f) * s);
      EXPECT_EQ(v[x * 3 + 2], 30.5f * s);
    }
  }
  {
    // Old runs: 1 1 1 n repeats the pixel before n times.
    auto d =
        decode(hdr("#?RADIANCE\n\n-Y 1 +X 4\n", {20, 20, 20, 129, 1, 1, 1, 3}), ImageFormat::Hdr);
    // One stored pixel and three repeats make four pixels, or 12 floats.
    ASSERT_TRUE(d) << d.error().message();
    EXPECT_EQ(f32(*d), std::vector<float>(12, 20.5f * s));
  }
}

TEST(HdrDecoder, RefusesWhatItCannotRead) {
  // One complete pixel, so that the cases about the header do not fail for want of data. With two
  // rows asked for, the same pixel is one row too few.
  const Bytes pixel = {1, 2, 3, 129};
  // The scanline cases each break one rule of a row of eight: a run of 9, a literal count of 0,
  // and a row that states width 9. A repeat as the first pixel has nothing to repeat, and a
  // ten-digit side gets the same error as one that is not a number.
  expect_failures(
      {
          {"xyze", hdr("#?RADIANCE\nFORMAT=32-bit_rle_xyze\n\n-Y 1 +X 1\n", pixel),
           ImageError::unsupported()},
          {"rows from the bottom", hdr("#?RADIANCE\n\n+Y 1 +X 1\n", pixel),
           ImageError::unsupported()},
          {"no blank line", hdr("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n", {}),
           ImageError::damaged("Radiance HDR header is cut short")},
          {"no resolution", hdr("#?RADIANCE\n\n", {}),
           ImageError::damaged("Radiance HDR resolution is missing")},
          {"resolution unreadable", hdr("#?RADIANCE\n\n-Y x +X 1\n", pixel),
           ImageError::damaged("Radiance HDR resolution is unreadable")},
          {"ten digits", hdr("#?RADIANCE\n\n-Y 1 +X 1000000000\n", pixel),
           ImageError::damaged("Radiance HDR resolution is unreadable")},
          {"cut short", hdr("#?RADIANCE\n\n-Y 2 +X 1\n", pixel),
           ImageError::damaged("Radiance HDR scanline is damaged or cut short")},
          {"run past the row", hdr("#?RADIANCE\n\n-Y 1 +X 8\n", {2, 2, 0, 8, 128 + 9, 1}),
           ImageError::damaged("Radiance HDR scanline is damaged or cut short")},
          {"empty literal", hdr("#?RADIANCE\n\n-Y 1 +X 8\n", {2, 2, 0, 8, 0, 1}),
           ImageError::damaged("Radiance HDR scanline is damaged or cut short")},
          {"row width disagrees", hdr("#?RADIANCE\n\n-Y 1 +X 8\n", {2, 2, 0, 9, 128 + 8, 1}),
           ImageError::damaged("Radiance HDR scanline is damaged or cut short")},
          {"repeat before any pixel", hdr("#?RADIANCE\n\n-Y 1 +X 2\n", {1, 1, 1, 2}),
           ImageError::damaged("Radiance HDR scanline is damaged or cut short")},
          {"not radiance", hdr("P6\n", {}), ImageError::damaged("not a Radiance HDR header")},
      },
      ImageFormat::Hdr);
}

// --- BMP ---------------------------------------------------------------------------------

// File header, a 40-byte info header, `extra` (masks, palette), then the pixels.
Bytes bmp(std::int32_t w, std::int32_t h, std::uint16_t bits, std::uint32_t compression,
          const Bytes& extra, const Bytes& pixels, std::uint32_t colours = 0) {
  Bytes info;
  le(info, 40, 4);
  le(info, std::uint32_t(w), 4);
  // A negative height is written in two's complement and means that the top row comes first: -2
  // becomes FE FF FF FF.
  le(info, std::uint32_t(h), 4);
  le(info, 1, 2);
  le(info, bits, 2);
  le(info, compression, 4);
  le(info, pixels.size(), 4);
  le(info, 2835, 4);
  le(info, 2835, 4);
  // 0 leaves the palette size to the bit depth. A case that passes 3 can have an index beyond its
  // palette.
  le(info, colours, 4);
  le(info, 0, 4);
  Bytes file = {'B', 'M'};
  le(file, 14 + info.size() + extra.size() + pixels.size(), 4);
  le(file, 0, 4);
  // The offset at which the pixels start: 14 + 40 = 54 with no extra data, and 66 behind three
  // masks of four bytes.
  le(file, 14 + info.size() + extra.size(), 4);
  return cat(cat(cat(file, info), extra), pixels);
}

// A palette of `n` entries, entry i being grey 10 × i (B, G, R, 0).
Bytes greys(int n) {
  // Entry 25 is the last whose grey, 250, fits a byte, so n may be at most 26.
  Bytes p;
  for (int i = 0; i < n; ++i)
    for (std::uint8_t b : {10 * i, 10 * i, 10 * i, 0}) p.push_back(b);
  return p;
}

TEST(BmpDecoder, ReadsEachLayout) {
  // Red, green and blue masks of five, six and five bits. The pixel bytes 0x00, 0xF8 form 0xF800,
  // which fills the red mask and reads as 255.
  Bytes masks565;
  le(masks565, 0xF800, 4);
  le(masks565, 0x07E0, 4);
  le(masks565, 0x001F, 4);
  struct Case {
    const char* name;
    Bytes file;
    std::uint32_t w, h;
    bool alpha;
    std::vector<std::uint8_t> pixels;
  };
  // A row of one 24-bit pixel takes three bytes and one of padding, and bottom-up files give their
  // lowest row first, so 4, 5, 6 is the top one. In the 4-bit case 0x2F holds index 2, grey 20,
  // and index 15, which falls back to entry 0. In the rle8 case 1, 5 codes one pixel of index 5,
  // then 0, 2, 1, 0 moves one column right and no row, and 0, 1 ends the picture. The column
  // passed over stays transparent black.
  const Case cases[] = {
      {"24 bits bottom-up, rows padded to 4 bytes",
       bmp(1, 2, 24, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}),
       1,
       2,
       false,
       {6, 5, 4, 3, 2, 1}},
      {"top-down",
       bmp(1, -2, 24, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}),
       1,
       2,
       false,
       {3, 2, 1, 6, 5, 4}},
      {"16 bits with 5-6-5 masks after the header",
       bmp(2, 1, 16, 3, masks565, {0x00, 0xF8, 0xE0, 0x07}),
       2,
       1,
       false,
       {255, 0, 0, 0, 255, 0}},
      {"16 bits without masks is 5-5-5",
       bmp(1, 1, 16, 0, {}, {0x00, 0x7C, 0, 0}),
       1,
       1,
       false,
       {255, 0, 0}},
      {"32 bits without masks ignores the fourth byte",
       bmp(1, 1, 32, 0, {}, {1, 2, 3, 0}),
       1,
       1,
       false,
       {3, 2, 1}},
      {"1 bit",
       bmp(3, 1, 1, 0, greys(2), {0b10100000, 0, 0, 0}),
       3,
       1,
       false,
       {10, 10, 10, 0, 0, 0, 10, 10, 10}},
      {"4 bits, index beyond the palette reads entry 0",
       bmp(2, 1, 4, 0, greys(3), {0x2F, 0, 0, 0}, 3),
       2,
       1,
       false,
       {20, 20, 20, 0, 0, 0}},
      // Bottom row: a run of three (1 2 1), then end of line; top row: four stored (3 4 5 6).
      // The fourth pixel of the bottom row is never coded and stays transparent.
      {"rle4",
       bmp(4, 2, 4, 2, greys(16), {3, 0x12, 0, 0, 0, 4, 0x34, 0x56, 0, 1}),
       4,
       2,
       true,
       {30, 30, 30, 255, 40, 40, 40, 255, 50, 50, 50, 255, 60, 60, 60, 255,
        10, 10, 10, 255, 20, 20, 20, 255, 10, 10, 10, 255, 0,  0,  0,  0}},
      // A move right by one skips a pixel.
      {"rle8 with a move",
       bmp(3, 1, 8, 1, greys(8), {1, 5, 0, 2, 1, 0, 1, 7, 0, 1}),
       3,
       1,
       true,
       {50, 50, 50, 255, 0, 0, 0, 0, 70, 70, 70, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto d = decode(c.file, ImageFormat::Bmp);
    ASSERT_TRUE(d) << d.error().message();
    EXPECT_EQ(d->pixels.width, c.w);
    EXPECT_EQ(d->pixels.height, c.h);
    // Palettes made of greys alone still come out as Rgb.
    EXPECT_EQ(d->pixels.colour, ColourModel::Rgb);
    EXPECT_EQ(d->pixels.has_alpha, c.alpha);
    EXPECT_EQ(u8(*d), c.pixels);
  }
}

TEST(BmpDecoder, AlphaMaskOfALaterHeader) {
  // A 108-byte (version 4) header with masks inside it, alpha included.
  Bytes info;
  le(info, 108, 4);
  le(info, 1, 4);
  le(info, 1, 4);
  le(info, 1, 2);
  le(info, 32, 2);
  le(info, 3, 4);
  // 20 bytes are written so far; zeros fill the rest of the first 40, so that the masks land at
  // offset 40, where this header keeps them.
  info.resize(40, 0);
  le(info, 0x00FF0000, 4);
  le(info, 0x0000FF00, 4);
  le(info, 0x000000FF, 4);
  le(info, 0xFF000000, 4);
  info.resize(108, 0);
  Bytes file = {'B', 'M'};
  // The file size and the reserved fields, all zero here; the picture must decode although the
  // stated size is wrong.
  le(file, 0, 8);
  le(file, 14 + 108, 4);
  // The pixel bytes form the little-endian word 0x80010203, from which the masks take alpha 128,
  // red 1, green 2 and blue 3.
  file = cat(cat(file, info), {3, 2, 1, 128});
  auto d = decode(file, ImageFormat::Bmp);
  ASSERT_TRUE(d) << d.error().message();
  EXPECT_TRUE(d->pixels.has_alpha);
  EXPECT_EQ(u8(*d), (std::vector<std::uint8_t>{1, 2, 3, 128}));
}

TEST(BmpDecoder, RefusesWhatItCannotRead) {
  Bytes odd_header = bmp(1, 1, 24, 0, {}, {1, 2, 3, 0});
  // Byte 14 is the first after the file header and the low byte of the info header's size, so 40
  // becomes 20.
  odd_header[14] = 20;
  // In the first pixel case a row of two 24-bit pixels is 6 bytes padded to 8, so two rows need 16
  // and the file has 8. The cut run-length file ends after a count, without the index it applies
  // to. The mask case asks for masks with compression 3, but the file ends at byte 54, where they
  // should begin.
  expect_failures(
      {
          {"short", Bytes{'B', 'M', 0, 0}, ImageError::damaged("BMP header is cut short")},
          {"rows cut short", bmp(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0}),
           ImageError::damaged("BMP pixels are damaged or cut short")},
          {"rle cut short", bmp(2, 1, 8, 1, greys(2), {2}),
           ImageError::damaged("BMP pixels are damaged or cut short")},
          {"embedded jpeg", bmp(1, 1, 24, 4, {}, {1, 2, 3, 0}), ImageError::unsupported()},
          {"odd header size", odd_header, ImageError::unsupported()},
          {"negative width", bmp(-1, 1, 24, 0, {}, {1, 2, 3, 0}),
           ImageError::damaged("BMP width is negative")},
          {"top-down rle", bmp(1, -1, 8, 1, greys(2), {1, 0, 0, 1}),
           ImageError::damaged("BMP run-length pictures are stored bottom-up")},
          {"rle8 of 4 bits", bmp(1, 1, 4, 1, greys(2), {1, 0, 0, 1}),
           ImageError::damaged("BMP RLE8 needs 8 bits a pixel")},
          {"bit masks missing", bmp(1, 1, 16, 3, {}, {}),
           ImageError::damaged("BMP bit masks are cut short")},
          {"pixels beyond the file",
           [] {
             Bytes b = bmp(1, 1, 24, 0, {}, {});
             // Byte 10 is the low byte of the pixel offset. The file is 54 bytes long, so an
             // offset of 200 points past its end.
             b[10] = 200;
             return b;
           }(),
           ImageError::damaged("BMP pixels are missing")},
      },
      ImageFormat::Bmp);
}

}  // namespace
}  // namespace imageio
