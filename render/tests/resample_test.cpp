/*
 * Checks the block-averaging reduction and the two point samplers, bilinear and bicubic. Most
 * expected values come from ramp images, where R is x + 1000y and G and B lie 0.25 and 0.5 above
 * it, so a mean or a blend can be worked out by hand. Noise images instead compare downsample bit
 * for bit with a plain loop and with itself at other thread counts.
 */
#include "render/resample.h"

#include <gtest/gtest.h>

#include "render/tests/support.h"

namespace render {
namespace {

using fixture::pixel;
using fixture::ramp_image;

TEST(Downsample, AveragesBlocksAndKeepsPartialEdgeBlocks) {
  const RenderedImage src = ramp_image(5, 3);
  const RenderedImage out = downsample(src, 2);
  ASSERT_EQ(out.width, 3u);
  ASSERT_EQ(out.height, 2u);
  struct Case {
    std::uint32_t x, y;
    float base;  // R of the expected mean; G and B follow at +0.25, +0.5
  };
  const Case cases[] = {
      {0, 0, (0 + 1 + 1000 + 1001) / 4.0f},  // a whole 2 × 2 block
      {2, 0, (4 + 1004) / 2.0f},             // last column: (4, 0) and (4, 1)
      {1, 1, (2002 + 2003) / 2.0f},          // last row: (2, 2) and (3, 2)
      {2, 1, 2004.0f},                       // the corner: (4, 2) alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    const float* p = pixel(out, c.x, c.y);
    EXPECT_FLOAT_EQ(p[0], c.base);
    EXPECT_FLOAT_EQ(p[1], c.base + 0.25f);
    EXPECT_FLOAT_EQ(p[2], c.base + 0.5f);
  }
}

TEST(Downsample, FactorZeroOrOneCopies) {
  const RenderedImage src = fixture::noise_image(7, 5);
  for (std::uint32_t f : {0u, 1u}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(fixture::same_bits(downsample(src, f), src));
  }
}

// The mean is over the six pixels that exist, not over factor × factor, and the output size never
// falls below one pixel here.
TEST(Downsample, FactorBeyondTheImageGivesOneMeanPixel) {
  const RenderedImage src = ramp_image(3, 2);
  const RenderedImage out = downsample(src, 4000000000u);
  ASSERT_EQ(out.width, 1u);
  ASSERT_EQ(out.height, 1u);
  EXPECT_FLOAT_EQ(pixel(out, 0, 0)[0], (0 + 1 + 2 + 1000 + 1001 + 1002) / 6.0f);
}

// The reduction as plainly stated: every source pixel, rows then columns in order, adds into
// entry x / f of a scratch row of (R, G, B, count), all in f32; then each entry is divided.
RenderedImage plain_downsample(const RenderedImage& src, std::uint32_t f) {
  // Rounds up so that a partial block gets its own pixel: 53 columns at factor 7 give 59 / 7 = 8,
  // the last one covering only 4 columns.
  const std::uint32_t ow = (src.width + f - 1) / f;
  const std::uint32_t oh = (src.height + f - 1) / f;
  RenderedImage out = make_image(ow, oh);
  std::vector<float> acc(std::size_t{ow} * 4);
  for (std::uint32_t y = 0; y < oh; ++y) {
    std::fill(acc.begin(), acc.end(), 0.0f);
    // The bound at src.height cuts the last block row short; the count in e[3] then holds the
    // number of pixels really added.
    for (std::uint32_t sy = y * f; sy < std::min((y + 1) * f, src.height); ++sy) {
      for (std::uint32_t x = 0; x < src.width; ++x) {
        // Float sums depend on the order of the additions, so the bitwise comparison holds only
        // while downsample adds each block's pixels in an order that rounds like this one.
        float* e = &acc[(x / f) * 4];
        const float* p = pixel(src, x, sy);
        e[0] += p[0];
        e[1] += p[1];
        e[2] += p[2];
        e[3] += 1.0f;
      }
    }
    for (std::uint32_t x = 0; x < ow; ++x) {
      const float c = std::max(acc[x * 4 + 3], 1.0f);
      for (int k = 0; k < 3; ++k)
        out.samples[(std::size_t{y} * ow + x) * 3 + k] = acc[x * 4 + k] / c;
    }
  }
  return out;
}

TEST(Downsample, MatchesThePlainLoop) {
  const RenderedImage src = fixture::noise_image(53, 38);
  for (std::uint32_t f : {2u, 3u, 4u, 5u, 7u, 38u, 60u}) {
    SCOPED_TRACE(f);
    EXPECT_TRUE(fixture::same_bits(downsample(src, f), plain_downsample(src, f)));
  }
}

// Both sides leave a remainder of 1 at factor 3 (1501 = 500 × 3 + 1, 997 = 332 × 3 + 1), so
// partial edge blocks are compared too.
TEST(Downsample, SameBitsAtAnyThreadCount) {
  const RenderedImage src = fixture::noise_image(1501, 997);
  const RenderedImage one = fixture::at_threads(1, [&] { return downsample(src, 3); });
  const RenderedImage many = fixture::at_threads(8, [&] { return downsample(src, 3); });
  EXPECT_EQ(one.width, 501u);
  EXPECT_EQ(one.height, 333u);
  EXPECT_TRUE(fixture::same_bits(one, many));
}

// Pixel centres lie at half-integers, so (2.5, 1.5) is exactly pixel (2, 1). Positions beyond the
// outermost centres take the nearest edge pixel, however far out, and NaN gives pixel (0, 0).
TEST(SampleBilinear, CornersAndCentresReturnPixels) {
  const RenderedImage img = ramp_image(4, 3);
  struct Case {
    double x, y;
    std::uint32_t px, py;
  };
  const Case cases[] = {
      {0, 0, 0, 0},         {-10, -10, 0, 0}, {0.5, 0.5, 0, 0}, {4, 3, 3, 2},
      {1e300, 1e300, 3, 2}, {NAN, NAN, 0, 0}, {2.5, 1.5, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
    const Rgb s = sample_bilinear_rgb(img, c.x, c.y);
    const float* p = pixel(img, c.px, c.py);
    EXPECT_EQ(s, (Rgb{p[0], p[1], p[2]}));
  }
}

TEST(SampleBilinear, InterpolatesBetweenCentres) {
  const RenderedImage img = ramp_image(4, 3);
  // A quarter of the way from (1, 1) to (2, 1) and halfway down to row 2.
  const Rgb s = sample_bilinear_rgb(img, 1.75, 2.0);
  // Taking off the half-pixel offset, x = 1.75 lies at column 1.25 and y = 2.0 at row 1.5, so R is
  // 1.25 + 1000 × 1.5.
  EXPECT_FLOAT_EQ(s.r, 1.25f + 1500.0f);
  EXPECT_FLOAT_EQ(s.g, 1.5f + 1500.0f);
}

TEST(SampleBicubic, CentresExactEdgesOvershootAboveOnly) {
  const RenderedImage img = ramp_image(5, 4);
  const Rgb centre = sample_bicubic(img, 2.5, 1.5);
  const float* p = pixel(img, 2, 1);
  EXPECT_EQ(centre, (Rgb{p[0], p[1], p[2]}));

  // A hard step from 0 to 1 between columns 3 and 4.
  RenderedImage step = make_image(8, 1);
  // All three channels carry the same step, so following R alone below is enough.
  for (std::uint32_t x = 0; x < 8; ++x) {
    for (int k = 0; k < 3; ++k) step.samples[x * 3 + k] = x < 4 ? 0.0f : 1.0f;
  }
  float highest = 0;
  float lowest = 1;
  // Steps much finer than a pixel are needed because the overshoot shows only between centres; at
  // a centre the sampler returns the stored 0 or 1.
  for (double x = 0; x <= 8; x += 0.05) {
    const Rgb s = sample_bicubic(step, x, 0.5);
    highest = std::max(highest, s.r);
    lowest = std::min(lowest, s.r);
  }
  EXPECT_GT(highest, 1.0f);  // the overshoot stays
  EXPECT_EQ(lowest, 0.0f);   // the undershoot is cut
}

}  // namespace
}  // namespace render
