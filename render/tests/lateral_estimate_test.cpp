#include "render/lateral_estimate.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/pipeline.h"
#include "render/resample.h"
#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"

namespace render {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A chequer of soft blobs, 20 pixels to a period, read at a pixel centre.
float pattern(double x, double y) {
  return static_cast<float>(0.5 + 0.35 * std::sin(2 * kPi * x / 20) * std::sin(2 * kPi * y / 20));
}

// Green and blue carry the pattern; red carries it scaled by 1 + red_scale about the image
// centre, as a lens with lateral colour error would show it.
RenderedImage fringed_image(std::uint32_t w, std::uint32_t h, double red_scale) {
  RenderedImage img = make_image(w, h);
  const double cx = w * 0.5;
  const double cy = h * 0.5;
  for (std::uint32_t j = 0; j < h; ++j) {
    for (std::uint32_t i = 0; i < w; ++i) {
      const double x = i + 0.5;
      const double y = j + 0.5;
      float* p = img.samples.data() + (std::size_t{j} * w + i) * 3;
      p[0] = pattern(cx + (x - cx) / (1 + red_scale), cy + (y - cy) / (1 + red_scale));
      p[1] = pattern(x, y);
      p[2] = p[1];
    }
  }
  return img;
}

TEST(LateralEstimate, EnlargedRedGivesAPositiveScaleAndReducedANegativeOne) {
  struct Case {
    std::uint32_t w, h;  // 1600 × 1200 is measured on a copy reduced by 3
    double red_scale;
  };
  const Case cases[] = {{800, 600, 0.0024}, {800, 600, -0.0024}, {1600, 1200, 0.0036}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " red " << c.red_scale);
    const LateralColour l = estimate_lateral_colour(fringed_image(c.w, c.h, c.red_scale));
    if (c.red_scale > 0) {
      EXPECT_GT(l.red, 0.0f);
    } else {
      EXPECT_LT(l.red, 0.0f);
    }
    EXPECT_NEAR(l.red, c.red_scale, 0.0006 + 1e-6);  // the nearest candidate or its neighbour
    EXPECT_EQ(l.blue, 0.0f);                         // blue lies on green already
  }
}

TEST(LateralEstimate, NoUsableEdgeOrATinyCopyCorrectsNothing) {
  // A flat frame ties every candidate at an error of 0; taking the first would shift both
  // channels by −0.0048 for a photo with nothing to line up.
  const RenderedImage flat = fixture::uniform_image(800, 600, 0.5f);
  EXPECT_TRUE(green_edge_points(flat).empty());
  EXPECT_EQ(estimate_lateral_colour(flat), LateralColour{});
  EXPECT_EQ(estimate_fringe_scale(flat, {}, FringeChannel::Red), 0.0f);
  EXPECT_EQ(estimate_fringe_scale(flat, {}, FringeChannel::Blue), 0.0f);
  // Edges, but a copy lower than 16 pixels.
  EXPECT_EQ(estimate_lateral_colour(fringed_image(600, 15, 0.0024)), LateralColour{});
  EXPECT_EQ(estimate_lateral_colour(fringed_image(15, 600, 0.0024)), LateralColour{});
  // 1100 × 30 is reduced by 2 to 550 × 15: too low as well.
  EXPECT_EQ(estimate_lateral_colour(fringed_image(1100, 30, 0.0024)), LateralColour{});
}

TEST(LateralEstimate, EdgePointsAreTheEvenGridInsideTheMarginWithStrongGreenEdges) {
  // A vertical step in green between columns 9 and 10: columns 9 and 10 see it
  // (|G(x + 1) − G(x − 1)| = 1), and of them only 10 is on the grid; rows 4, 6, … up to 4
  // short of the bottom. Weak edges (0.019) do not count.
  RenderedImage img = fixture::uniform_image(24, 20, 0.0f);
  for (std::uint32_t y = 0; y < 20; ++y) {
    for (std::uint32_t x = 10; x < 24; ++x) img.samples[(std::size_t{y} * 24 + x) * 3 + 1] = 1;
    for (std::uint32_t x = 0; x < 4; ++x) img.samples[(std::size_t{y} * 24 + x) * 3 + 1] = 0.019f;
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
  for (const EdgePoint& p : green_edge_points(img)) {
    EXPECT_EQ(p.strength, 1.0f);
    seen.emplace_back(p.x, p.y);
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> expected;
  for (std::uint32_t y = 4; y < 16; y += 2) {
    expected.emplace_back(10, y);
  }
  EXPECT_EQ(seen, expected);
}

// The estimate as plainly stated, for a copy that needs no reduction: the green edge map,
// then for each candidate in order every second point of it with four bilinear samples of the
// channel, the squared errors summed, a strictly smaller error taking over.
float plain_fringe_scale(const RenderedImage& img, int channel) {
  const std::uint32_t w = img.width;
  const std::uint32_t h = img.height;
  std::vector<float> edges(std::size_t{w} * h, 0.0f);
  const auto g = [&](std::uint32_t x, std::uint32_t y) { return fixture::pixel(img, x, y)[1]; };
  for (std::uint32_t y = 1; y + 1 < h; ++y) {
    for (std::uint32_t x = 1; x + 1 < w; ++x) {
      edges[std::size_t{y} * w + x] =
          std::fabs(g(x + 1, y) - g(x - 1, y)) + std::fabs(g(x, y + 1) - g(x, y - 1));
    }
  }
  const auto value = [channel](Rgb c) { return channel == 0 ? c.r : c.b; };
  const double cx = w * 0.5;
  const double cy = h * 0.5;
  float best = 3.4028235e38f;
  float result = 0;
  for (int b = -8; b <= 8; ++b) {
    const float k = static_cast<float>(b) * 0.0006f;
    float err = 0;
    for (std::uint32_t y = 4; y + 4 < h; y += 2) {
      for (std::uint32_t x = 4; x + 4 < w; x += 2) {
        const float e0 = edges[std::size_t{y} * w + x];
        if (!(e0 >= 0.02f)) continue;
        const double sx = (x - cx) * (1.0 + static_cast<double>(k)) + cx;
        const double sy = (y - cy) * (1.0 + static_cast<double>(k)) + cy;
        const float right =
            value(sample_bilinear_rgb(img, std::min(std::max(sx + 1.5, 0.5), w - 0.5), sy + 0.5));
        const float left =
            value(sample_bilinear_rgb(img, std::min(std::max(sx - 0.5, 0.5), w - 0.5), sy + 0.5));
        const float down =
            value(sample_bilinear_rgb(img, sx + 0.5, std::min(std::max(sy + 1.5, 0.5), h - 0.5)));
        const float up =
            value(sample_bilinear_rgb(img, sx + 0.5, std::min(std::max(sy - 0.5, 0.5), h - 0.5)));
        const float e = std::fabs(right - left) + std::fabs(down - up) - e0;
        err += e * e;
      }
    }
    if (err < best) {
      best = err;
      result = k;
    }
  }
  return result;
}

TEST(LateralEstimate, MatchesThePlainFormOnFringesAndOnNoise) {
  // On noise every candidate's error is close to the others', so any change in the arithmetic
  // would show as another choice.
  const RenderedImage images[] = {fringed_image(320, 240, 0.0018), fixture::noise_image(200, 150),
                                  fixture::noise_image(97, 61, 7)};
  for (const RenderedImage& img : images) {
    SCOPED_TRACE(::testing::Message() << img.width << "x" << img.height);
    const LateralColour l = estimate_lateral_colour(img);
    EXPECT_EQ(l.red, plain_fringe_scale(img, 0));
    EXPECT_EQ(l.blue, plain_fringe_scale(img, 2));
    const std::vector<EdgePoint> points = green_edge_points(img);
    EXPECT_EQ(estimate_fringe_scale(img, points, FringeChannel::Red), l.red);
    EXPECT_EQ(estimate_fringe_scale(img, points, FringeChannel::Blue), l.blue);
  }
}

TEST(LateralEstimate, SameResultAtAnyThreadCount) {
  const RenderedImage img = fringed_image(640, 480, 0.003);
  const LateralColour one = fixture::at_threads(1, [&] { return estimate_lateral_colour(img); });
  const LateralColour many = fixture::at_threads(8, [&] { return estimate_lateral_colour(img); });
  EXPECT_EQ(one, many);
}

// Mean |R − G| away from the borders.
double red_green_gap(const RenderedImage& img) {
  double sum = 0;
  std::size_t n = 0;
  for (std::uint32_t y = 8; y + 8 < img.height; ++y) {
    for (std::uint32_t x = 8; x + 8 < img.width; ++x) {
      const float* p = fixture::pixel(img, x, y);
      sum += std::fabs(p[0] - p[1]);
      ++n;
    }
  }
  return sum / static_cast<double>(n);
}

TEST(LateralEstimate, RemoveFringesLinesRedUpInTheRender) {
  SourcePixels src = fixture::source_of(fringed_image(800, 600, 0.0024));
  settings::Settings s;
  const auto plain = render_develop(src, s, RenderRequest{});
  ASSERT_TRUE(plain.has_value());

  s.lens.remove_fringes = true;
  fixture::PassNames passes;
  const PassObserver observer = passes.observer();
  const auto corrected = render_develop(src, s, RenderRequest{}, {}, &observer);
  ASSERT_TRUE(corrected.has_value());
  EXPECT_TRUE(passes.ran("estimate_lateral_colour"));
  const double before = red_green_gap(*plain);
  const double after = red_green_gap(*corrected);
  EXPECT_GT(before, 0.01);
  EXPECT_LT(after, before * 0.1);

  // Without a green edge there is nothing to line up: red, detailed as it is, stays where it
  // is, and the render is the one without the switch.
  RenderedImage no_green = fringed_image(800, 600, 0.0024);
  for (std::size_t i = 1; i < no_green.samples.size(); i += 3) no_green.samples[i] = 0.4f;
  src = fixture::source_of(std::move(no_green));
  const auto flat_on = render_develop(src, s, RenderRequest{});
  s.lens.remove_fringes = false;
  const auto flat_off = render_develop(src, s, RenderRequest{});
  ASSERT_TRUE(flat_on.has_value() && flat_off.has_value());
  EXPECT_TRUE(fixture::same_bits(*flat_on, *flat_off));
}

}  // namespace
}  // namespace render
