/*
 * Checks apply_orientation by turning small pictures whose pixels can be told apart and large ones
 * filled with numbers. A 3 × 2 picture is built with known samples, turned, and read back as text
 * to compare with a written-out answer for each orientation and pixel layout. The large pictures
 * are compared sample by sample with a separate coordinate table, so the code under test is not
 * its own reference. A last case looks at the sample address to see that orientation 1 hands the
 * same memory back.
 */
#include <gtest/gtest.h>

#include <string>

#include "imageio/pixel_buffer.h"

namespace imageio {
namespace {

// The 3 × 2 picture   A B C
//                     D E F
// with each pixel's samples numbered from its label, so a moved pixel is recognised whole.
PixelBuffer labelled(SampleKind kind, ColourModel colour, bool has_alpha) {
  PixelBuffer p;
  p.width = 3;
  p.height = 2;
  p.colour = colour;
  p.has_alpha = has_alpha;
  p.samples = alloc_samples(kind, p.sample_count(), UINT64_MAX).value();
  const std::uint32_t channels = p.channels();
  // Pixel A holds 10, 11, 12 and so on, and F starts at 60. Steps of ten leave room for every
  // channel, so no two pixels share a value, and dividing by 255 makes each one a whole 8-bit
  // step.
  for (std::uint32_t i = 0; i < 6; ++i)
    for (std::uint32_t c = 0; c < channels; ++c)
      set_sample(p.samples, i * channels + c, float(10 * (i + 1) + c) / 255.0f);
  return p;
}

// The picture as its labels, row by row ("AB/CD"); a pixel whose samples were split or mixed
// shows as '?'.
std::string labels(const PixelBuffer& p) {
  std::string out;
  const std::uint32_t channels = p.channels();
  for (std::uint32_t y = 0; y < p.height; ++y) {
    if (y) out += '/';
    for (std::uint32_t x = 0; x < p.width; ++x) {
      const std::size_t at = (std::size_t{y} * p.width + x) * channels;
      // Adding a half rounds to the nearest step, which undoes the small error of the 16-bit float
      // samples.
      const int first = int(sample_at(p.samples, at) * 255.0f + 0.5f);
      // A first sample of 30 gives 30 / 10 - 1 = 2, the letter C.
      char label = char('A' + first / 10 - 1);
      for (std::uint32_t c = 0; c < channels; ++c)
        if (int(sample_at(p.samples, at + c) * 255.0f + 0.5f) != first + int(c)) label = '?';
      out += label;
    }
  }
  return out;
}

TEST(Orientation, AllEightOnALabelledPicture) {
  struct Case {
    std::uint16_t orientation;
    const char* expected;
  };
  // 0, 9 and 65535 lie outside the defined range 1 to 8 and must leave the picture as it was.
  const Case cases[] = {
      {0, "ABC/DEF"},  {1, "ABC/DEF"},  {2, "CBA/FED"},     {3, "FED/CBA"},
      {4, "DEF/ABC"},  {5, "AD/BE/CF"}, {6, "DA/EB/FC"},    {7, "FC/EB/DA"},
      {8, "CF/BE/AD"}, {9, "ABC/DEF"},  {65535, "ABC/DEF"},
  };
  struct Layout {
    const char* name;
    SampleKind kind;
    ColourModel colour;
    bool alpha;
  };
  const Layout layouts[] = {
      {"gray u8", SampleKind::U8, ColourModel::Gray, false},
      {"gray alpha u8", SampleKind::U8, ColourModel::Gray, true},
      {"rgb u8", SampleKind::U8, ColourModel::Rgb, false},
      {"rgba u16", SampleKind::U16, ColourModel::Rgb, true},
      {"lab f16", SampleKind::F16, ColourModel::Lab, false},
      {"cmyk alpha f32", SampleKind::F32, ColourModel::Cmyk, true},
  };
  for (const Layout& l : layouts) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << l.name << ", orientation " << c.orientation);
      PixelBuffer turned = apply_orientation(labelled(l.kind, l.colour, l.alpha), c.orientation);
      // Orientations 5 to 8 exchange rows and columns, so 3 × 2 becomes 2 × 3.
      const bool swapped = c.orientation >= 5 && c.orientation <= 8;
      EXPECT_EQ(turned.width, swapped ? 2u : 3u);
      EXPECT_EQ(turned.height, swapped ? 3u : 2u);
      EXPECT_EQ(turned.samples.kind(), l.kind);
      EXPECT_EQ(turned.colour, l.colour);
      EXPECT_EQ(turned.has_alpha, l.alpha);
      EXPECT_EQ(turned.samples.size(), turned.sample_count());
      EXPECT_EQ(labels(turned), c.expected);
    }
  }
}

// The orientation table itself, pixel by pixel: result (column, row) of source (x, y).
std::pair<std::uint32_t, std::uint32_t> place(std::uint16_t o, std::uint32_t x, std::uint32_t y,
                                              std::uint32_t w, std::uint32_t h) {
  // w and h are the sides of the source, not of the result. For orientation 6 on the 3 × 2
  // picture, A at (0, 0) goes to column 2 - 1 - 0 = 1, row 0, as in "DA/EB/FC".
  switch (o) {
    case 2:
      return {w - 1 - x, y};
    case 3:
      return {w - 1 - x, h - 1 - y};
    case 4:
      return {x, h - 1 - y};
    case 5:
      return {y, x};
    case 6:
      return {h - 1 - y, x};
    case 7:
      return {h - 1 - y, w - 1 - x};
    case 8:
      return {y, w - 1 - x};
    default:
      return {x, y};
  }
}

TEST(Orientation, LargePicturesSplitAcrossThreadsMatchTheTable) {
  // Big enough to be split into several tasks; odd sides catch off-by-one rows.
  const std::uint32_t w = 1001, h = 333;
  for (std::uint16_t o = 2; o <= 8; ++o) {
    SCOPED_TRACE(o);
    PixelBuffer p;
    p.width = w;
    p.height = h;
    p.colour = ColourModel::Rgb;
    std::vector<std::uint16_t> v(std::size_t{w} * h * 3);
    // 7919 is odd, so any 65536 samples in a row all differ, and a shift by a pixel or a row
    // shows.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = std::uint16_t(i * 7919);
    // The samples are copied because v is still needed for the comparison after p is moved away.
    p.samples = Samples(std::vector<std::uint16_t>(v));
    const PixelBuffer turned = apply_orientation(std::move(p), o);
    const auto out = turned.samples.u16();
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        const auto [col, row] = place(o, x, y, w, h);
        const std::size_t to = (std::size_t{row} * turned.width + col) * 3;
        const std::size_t from = (std::size_t{y} * w + x) * 3;
        // ASSERT ends the test at the first wrong sample instead of reporting up to a million of
        // them.
        for (int c = 0; c < 3; ++c) ASSERT_EQ(out[to + c], v[from + c]) << x << "," << y;
      }
    }
  }
}

TEST(Orientation, UnchangedBuffersKeepTheirSamples) {
  PixelBuffer p = labelled(SampleKind::U8, ColourModel::Rgb, false);
  const std::uint8_t* before = p.samples.u8().data();
  PixelBuffer same = apply_orientation(std::move(p), 1);
  EXPECT_EQ(same.samples.u8().data(), before);  // not even copied
}

}  // namespace
}  // namespace imageio
