#include "render/blur.h"

#include <cmath>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "render/tests/support.h"

namespace render {
namespace {

Plane noise_plane(std::uint32_t w, std::uint32_t h) {
  const RenderedImage img = fixture::noise_image(w, h);
  return Plane(img.samples.begin(), img.samples.begin() + std::size_t{w} * h);
}

TEST(GaussianBoxes, SizesAndRadiiForSigmaOneAndThree) {
  struct Case {
    float sigma;
    std::array<std::uint32_t, 3> sizes;
    std::array<std::uint32_t, 3> radii;
  };
  const Case cases[] = {
      {1.0f, {1, 1, 3}, {0, 0, 1}},
      {3.0f, {5, 5, 7}, {2, 2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sigma);
    const GaussianBoxes b = gaussian_boxes(c.sigma);
    EXPECT_EQ(b.sizes, c.sizes);
    EXPECT_EQ(b.radii, c.radii);
  }
}

TEST(GaussianBlur, BelowPointThreeOrEmptyCopies) {
  const Plane p = noise_plane(9, 4);
  for (float sigma : {0.29f, 0.0f, -1.0f, NAN}) {
    SCOPED_TRACE(sigma);
    EXPECT_TRUE(fixture::same_bits(gaussian_blur(p, 9, 4, sigma), p));
  }
  EXPECT_TRUE(gaussian_blur({}, 0, 5, 2.0f).empty());
}

TEST(GaussianBlur, ImpulseSpreadsByTheBoxesVariance) {
  // An interior impulse: the response is separable, sums to 1 and has, along each axis, the
  // variance of the three boxes, sum of (n² − 1) / 12 (8 for sigma 3: boxes 5, 5, 7).
  constexpr std::uint32_t n = 41;
  Plane p(n * n, 0.0f);
  p[20 * n + 20] = 1.0f;
  const Plane out = gaussian_blur(p, n, n, 3.0f);
  double mass = 0;
  double var_x = 0;
  double var_y = 0;
  for (std::uint32_t y = 0; y < n; ++y) {
    for (std::uint32_t x = 0; x < n; ++x) {
      const double v = out[y * n + x];
      mass += v;
      var_x += v * (double(x) - 20) * (double(x) - 20);
      var_y += v * (double(y) - 20) * (double(y) - 20);
    }
  }
  EXPECT_NEAR(mass, 1.0, 1e-5);
  EXPECT_NEAR(var_x, 8.0, 1e-4);
  EXPECT_NEAR(var_y, 8.0, 1e-4);
  EXPECT_FLOAT_EQ(out[20 * n + 14], out[20 * n + 26]);  // symmetric
  EXPECT_EQ(out[20 * n + 12], 0.0f);                    // reach: 2 + 2 + 3 = 7 pixels
  EXPECT_GT(out[20 * n + 13], 0.0f);
}

TEST(GaussianBlur, SameBitsAtAnyThreadCount) {
  const Plane p = noise_plane(1003, 611);
  const Plane one = fixture::at_threads(1, [&] { return gaussian_blur(p, 1003, 611, 4.5f); });
  const Plane many = fixture::at_threads(8, [&] { return gaussian_blur(p, 1003, 611, 4.5f); });
  EXPECT_TRUE(fixture::same_bits(one, many));
  const Plane box1 = fixture::at_threads(1, [&] { return box_blur(p, 1003, 611, 6); });
  const Plane box8 = fixture::at_threads(8, [&] { return box_blur(p, 1003, 611, 6); });
  EXPECT_TRUE(fixture::same_bits(box1, box8));
}

// Window sums taken directly, for integer values where every partial sum is exact.
Plane direct_box_rows(const Plane& src, std::uint32_t n, std::uint32_t r) {
  Plane out(src.size());
  const float k = 1.0f / static_cast<float>(2 * r + 1);
  for (std::size_t row = 0; row < src.size() / n; ++row) {
    for (std::int64_t i = 0; i < n; ++i) {
      float sum = 0;
      for (std::int64_t j = i - r; j <= i + std::int64_t{r}; ++j) {
        sum += src[row * n + static_cast<std::size_t>(std::clamp<std::int64_t>(j, 0, n - 1))];
      }
      out[row * n + static_cast<std::size_t>(i)] = k * sum;
    }
  }
  return out;
}

// The Gaussian as plainly stated: three row blurs, a transpose, three row blurs of the
// transposed plane and a transpose back.
Plane plain_gaussian(const Plane& p, std::uint32_t w, std::uint32_t h, float sigma) {
  const GaussianBoxes boxes = gaussian_boxes(sigma);
  Plane a = p;
  Plane b(p.size());
  box_blur_rows(a, b, w, std::min(boxes.radii[0], w));
  box_blur_rows(b, a, w, std::min(boxes.radii[1], w));
  box_blur_rows(a, b, w, std::min(boxes.radii[2], w));
  Plane t = transpose_plane(b, w, h);
  box_blur_rows(t, a, h, std::min(boxes.radii[0], h));
  box_blur_rows(a, t, h, std::min(boxes.radii[1], h));
  box_blur_rows(t, a, h, std::min(boxes.radii[2], h));
  return transpose_plane(a, h, w);
}

TEST(GaussianBlur, MatchesRowBlursOfTheTransposedPlane) {
  struct Case {
    std::uint32_t w, h;
    float sigma;
  };
  // Sizes around the column blocks, a plane narrower than the boxes, and one pixel wide.
  const Case cases[] = {
      {300, 70, 1.0f}, {129, 131, 3.0f}, {5, 40, 6.0f}, {1, 9, 2.0f}, {260, 3, 12.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " sigma " << c.sigma);
    const Plane p = noise_plane(c.w, c.h);
    EXPECT_TRUE(fixture::same_bits(gaussian_blur(p, c.w, c.h, c.sigma),
                                   plain_gaussian(p, c.w, c.h, c.sigma)));
  }
  const Plane p = noise_plane(131, 67);
  Plane across(p.size());
  box_blur_rows(p, across, 131, 9);
  Plane t = transpose_plane(across, 131, 67);
  Plane down(p.size());
  box_blur_rows(t, down, 67, 9);
  EXPECT_TRUE(fixture::same_bits(box_blur(p, 131, 67, 9), transpose_plane(down, 67, 131)));
}

// The box blur as plainly stated: a row pass, a transpose, a row pass and a transpose back.
Plane plain_box(const Plane& p, std::uint32_t w, std::uint32_t h, std::uint32_t r) {
  Plane across(p.size());
  box_blur_rows(p, across, w, std::min(r, w));
  const Plane t = transpose_plane(across, w, h);
  Plane down(p.size());
  box_blur_rows(t, down, h, std::min(r, h));
  return transpose_plane(down, h, w);
}

// Both forms of each blur against the plain passes: one box down a strip goes where it lies
// (the plane's own column pass always does), keeping the rows it still reads in a ring, which
// must hold them for any radius up to and beyond the plane's height, on strips of every width.
TEST(GaussianBlur, BothFormsMatchThePlainPassesForAnyRadius) {
  struct Size {
    std::uint32_t w, h;
  };
  const Size sizes[] = {{1, 1}, {17, 2}, {65, 97}, {130, 7}, {50, 9000}};
  for (const Size& size : sizes) {
    const std::uint32_t w = size.w;
    const std::uint32_t h = size.h;
    const Plane p = noise_plane(w, h);
    // The new plane and the in-place form, each against the plain passes.
    const auto both = [&p](const Plane& expected, const Plane& made, auto&& in_place_blur) {
      EXPECT_TRUE(fixture::same_bits(made, expected));
      Plane in_place = p;
      in_place_blur(in_place);
      EXPECT_TRUE(fixture::same_bits(in_place, expected));
    };
    for (const std::uint32_t r : {1u, 3u, 40u, 5000u, 20000u}) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " box " << r);
      both(plain_box(p, w, h, r), box_blur(p, w, h, r),
           [&](Plane& q) { box_blur_in_place(q, w, h, r); });
    }
    for (const float sigma : {0.7f, 1.2f, 9.0f}) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " sigma " << sigma);
      both(plain_gaussian(p, w, h, sigma), gaussian_blur(p, w, h, sigma),
           [&](Plane& q) { gaussian_blur_in_place(q, w, h, sigma); });
    }
  }
}

TEST(GaussianBlur, StripsOfColumnsMatchThePlainPassesOnOddSizes) {
  // The column boxes run strip by strip (64 columns; 48, 32 or 16 for planes over 8192 rows)
  // with the boxes in between kept in scratch: widths one off the strip widths, one row high,
  // one column wide, and tall planes whose last strip is short; sigmas with all three boxes,
  // with only one (1: radii 0, 0, 1) and with none (0.3: a copy).
  struct Size {
    std::uint32_t w, h;
  };
  std::vector<Size> sizes;
  for (const std::uint32_t w : {1u, 15u, 17u, 63u, 65u, 129u, 130u}) {
    for (const std::uint32_t h : {1u, 2u, 7u, 97u, 1025u}) sizes.push_back({w, h});
  }
  sizes.push_back({50, 10000});  // strips of 48
  sizes.push_back({33, 14000});  // 32
  sizes.push_back({17, 20000});  // 16
  for (const Size& size : sizes) {
    const std::uint32_t w = size.w;
    const std::uint32_t h = size.h;
    const Plane p = noise_plane(w, h);
    for (const float sigma : {0.3f, 1.0f, 2.5f, 9.0f}) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " sigma " << sigma);
      EXPECT_TRUE(
          fixture::same_bits(gaussian_blur(p, w, h, sigma), plain_gaussian(p, w, h, sigma)));
    }
    for (const std::uint32_t r : {0u, 3u, 40u}) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h << " box " << r);
      EXPECT_TRUE(fixture::same_bits(box_blur(p, w, h, r), plain_box(p, w, h, r)));
    }
  }
}

// A channel of interleaved samples blurred where it lies, against gaussian_blur of that
// channel copied out: the same bits, for sigmas with one box across and down (0.7), two (1.2),
// three (9), none (0.3, NaN: a copy) and wider than the picture; for three floats a pixel and
// four; on sizes one off the strip widths, a tall one whose strips are narrower, and one row or
// one column.
TEST(GaussianBlurChannel, EqualsTheBlurOfTheChannelCopiedOut) {
  struct Size {
    std::uint32_t w, h;
  };
  const Size sizes[] = {{1, 1}, {1, 9}, {9, 1}, {63, 7}, {65, 97}, {130, 33}, {50, 9000}};
  for (const Size& size : sizes) {
    const std::uint32_t w = size.w;
    const std::uint32_t h = size.h;
    // The tall picture, slow under the sanitizers, with three channels only.
    const std::vector<std::size_t> layouts =
        h > 1000 ? std::vector<std::size_t>{3} : std::vector<std::size_t>{3, 4};
    for (const std::size_t channels : layouts) {
      const RenderedImage img = fixture::noise_image(w, h * 2);
      const std::vector<float> samples(img.samples.begin(),
                                       img.samples.begin() + std::size_t{w} * h * channels);
      for (std::size_t c = 0; c < channels; ++c) {
        Plane copied(std::size_t{w} * h);
        for (std::size_t i = 0; i < copied.size(); ++i) copied[i] = samples[i * channels + c];
        for (const float sigma : {0.3f, 0.7f, 1.2f, 9.0f, 500.0f, NAN}) {
          SCOPED_TRACE(::testing::Message() << w << "x" << h << " channel " << c << " of "
                                            << channels << " sigma " << sigma);
          Plane blurred(copied.size(), -1.0f);
          gaussian_blur_channel(ChannelOf{samples.data(), channels, c}, blurred, w, h, sigma);
          EXPECT_TRUE(fixture::same_bits(blurred, gaussian_blur(copied, w, h, sigma)));
        }
      }
    }
  }
}

TEST(BoxBlurRows, RunningSumMatchesWindowSums) {
  Plane src(7 * 9);  // nine rows: two groups of four and one alone
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<float>((i * 7919) % 23);
  for (std::uint32_t r : {0u, 1u, 2u, 6u, 7u, 20u}) {
    SCOPED_TRACE(r);
    Plane out(src.size());
    box_blur_rows(src, out, 7, r);
    EXPECT_TRUE(fixture::same_bits(out, r == 0 ? src : direct_box_rows(src, 7, r)));
  }
}

TEST(BoxBlur, OnePixelWideWindowsRepeatTheValue) {
  // Radius 5 is limited to the row length 1: each window holds the value 3 times.
  Plane col(6);
  std::iota(col.begin(), col.end(), 1.0f);
  Plane across(6);
  box_blur_rows(col, across, 1, 1);
  for (std::size_t i = 0; i < col.size(); ++i) EXPECT_EQ(across[i], (1.0f / 3.0f) * (3 * col[i]));
  const Plane out = box_blur(col, 1, 6, 5);
  // Down the column the radius stays 5: the first value averages rows 0..5 plus 5 repeats of
  // row 0, i.e. (6·1 + 2 + 3 + 4 + 5 + 6) / 11.
  EXPECT_NEAR(out[0], (6.0f + 2 + 3 + 4 + 5 + 6) / 11.0f, 1e-5f);
}

TEST(TransposePlane, RowsBecomeColumns) {
  const Plane p = {1, 2, 3, 4, 5, 6};  // 3 wide, 2 high
  const Plane t = transpose_plane(p, 3, 2);
  EXPECT_EQ(t, (Plane{1, 4, 2, 5, 3, 6}));
  const Plane big = noise_plane(77, 45);
  EXPECT_TRUE(fixture::same_bits(transpose_plane(transpose_plane(big, 77, 45), 45, 77), big));
}

}  // namespace
}  // namespace render
