/*
 * Checks by how many stops the local tone passes change pixels, which pixels they must leave
 * alone, and that two thread counts give the same bits. The passes edit an image in place, so a
 * test that needs the source afterwards runs them on a copy. A shift of n stops multiplies a
 * sample by 2 to the n, which is where expected values such as 8 for three stops come from.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/shadows_highlights.h"
#include "render/passes/stop_shift.h"
#include "render/passes/texture_clarity.h"
#include "render/tests/support.h"
#include "render/transfer.h"

namespace render::passes {
namespace {

// The passes take this length as an argument: 64 × 48 gives 80, 80 × 60 gives 100.
float diagonal(const RenderedImage& img) {
  return std::hypot(static_cast<float>(img.width), static_cast<float>(img.height));
}

class LocalTone : public ::testing::Test {
 protected:
  // GoogleTest constructs a new fixture for each test, so the tables are rebuilt and no test sees
  // another's state.
  TransferTables tables = build_transfer_tables();
};

TEST_F(LocalTone, ShadowsLiftABlackRegionAndHighlightsLeaveIt) {
  // A near-black field: the local luminance is about 0.0011 everywhere.
  const RenderedImage dark = fixture::uniform_image(64, 48, 0.001f);
  RenderedImage lifted = dark;
  shadows_highlights(lifted, 100, 0, diagonal(lifted), tables);
  const float gain = fixture::pixel(lifted, 30, 20)[1] / 0.001f;
  EXPECT_NEAR(gain, std::exp2(1.6f), 0.03f);  // about 3.03, a little less above black
  RenderedImage untouched = dark;
  shadows_highlights(untouched, 0, 100, diagonal(untouched), tables);
  EXPECT_TRUE(fixture::same_bits(untouched, dark));
  // The shift itself at black surroundings: the full 1.6 stops.
  EXPECT_FLOAT_EQ(shadows_highlights_shift(0.0f, {1, 0}, tables), 1.6f);
}

TEST_F(LocalTone, HighlightsDarkenAtWhiteAndLeaveTheDarkerTones) {
  RenderedImage bright = fixture::uniform_image(50, 40, 1.5f);
  shadows_highlights(bright, 0, -100, diagonal(bright), tables);
  // A level of 1.5, above white, gets the same 1.2 stops as white itself: 1.5 × 0.435 is about
  // 0.653.
  EXPECT_NEAR(fixture::pixel(bright, 25, 20)[0], 1.5f * std::exp2(-1.2f), 1e-5f);  // × 0.435
  EXPECT_FLOAT_EQ(shadows_highlights_shift(1.0f, {0, -1}, tables), -1.2f);
  // Encoded 0.35 lies below the 0.45 where highlights start.
  const RenderedImage mid = fixture::uniform_image(50, 40, 0.1f);
  RenderedImage same = mid;
  shadows_highlights(same, 0, -100, diagonal(same), tables);
  EXPECT_TRUE(fixture::same_bits(same, mid));
}

TEST_F(LocalTone, TextureAndClarityLeaveAUniformImage) {
  const RenderedImage flat = fixture::uniform_image(80, 60, 0.3f);
  RenderedImage img = flat;
  texture_clarity(img, 100, -100, diagonal(img), tables);
  for (float v : img.samples) ASSERT_NEAR(v, 0.3f, 1e-5f);
  // Shadows and highlights act on the level, so a uniform image still changes.
  // Encoded 0.35, below the 0.55 shadows reach.
  RenderedImage lifted = fixture::uniform_image(80, 60, 0.1f);
  shadows_highlights(lifted, 100, 0, diagonal(lifted), tables);
  EXPECT_GT(fixture::pixel(lifted, 40, 30)[0], 0.105f);
}

TEST_F(LocalTone, TextureAndClarityAddUpToTheThreeStopLimit) {
  // A mid grey next to near black: at the edge both contributions reach their ±2-stop limit,
  // 1.4 + 1.8 stops together, and the applied shift stops at 3.
  RenderedImage img = make_image(200, 60);
  for (std::uint32_t y = 0; y < 60; ++y) {
    for (std::uint32_t x = 0; x < 200; ++x) {
      float* p = img.samples.data() + (std::size_t{y} * 200 + x) * 3;
      // The step is a factor of 400, about 8.6 stops. No sample is zero, so the ratios taken below
      // are defined.
      p[0] = p[1] = p[2] = x < 100 ? 0.0005f : 0.2f;
    }
  }
  RenderedImage out = img;
  texture_clarity(out, 100, 100, diagonal(out), tables);
  float most = 0;
  for (std::size_t i = 0; i < img.samples.size(); ++i) {
    most = std::max(most, out.samples[i] / img.samples[i]);
  }
  // Exact comparison works because multiplying by 8 changes just the float's exponent: 0.2f × 8 is
  // 1.6f to the bit.
  EXPECT_EQ(most, 8.0f);
  EXPECT_EQ(fixture::pixel(out, 100, 30)[0], 1.6f);
}

TEST_F(LocalTone, NegativeLumaDoesNotSpreadThroughTheBlurs) {
  RenderedImage img = fixture::noise_image(120, 90, 3);
  float* p = img.samples.data() + (45 * 120 + 60) * 3;
  // The logarithm of a negative luminance is NaN, and a blur would carry a single NaN into its
  // neighbours.
  p[0] = p[1] = p[2] = -0.5f;  // a ringing undershoot
  RenderedImage sh = img;
  shadows_highlights(sh, 60, -60, diagonal(sh), tables);
  RenderedImage tc = img;
  texture_clarity(tc, 50, 50, diagonal(tc), tables);
  for (std::size_t i = 0; i < img.samples.size(); ++i) {
    ASSERT_TRUE(std::isfinite(sh.samples[i])) << i;
    ASSERT_TRUE(std::isfinite(tc.samples[i])) << i;
  }
  // Guards against a pass that does nothing, which would also leave finite samples.
  EXPECT_NE(fixture::pixel(sh, 0, 0)[0], fixture::pixel(img, 0, 0)[0]);
}

TEST_F(LocalTone, StopShiftIsHeldToThreeStops) {
  RenderedImage img = fixture::uniform_image(4, 1, 0.5f);
  // One shift per pixel of the 4 × 1 image: 5 is cut to 3 and gives 0.5 × 8 = 4, −4 is cut to −3
  // and gives 0.5 / 8 = 0.0625, and NaN counts as no shift.
  Plane shift = {5.0f, -4.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
  apply_stop_shift(img, shift);
  EXPECT_EQ(fixture::pixel(img, 0, 0)[0], 4.0f);
  EXPECT_EQ(fixture::pixel(img, 1, 0)[1], 0.0625f);
  EXPECT_EQ(fixture::pixel(img, 2, 0)[2], 0.5f);
  EXPECT_EQ(fixture::pixel(img, 3, 0)[2], 0.5f);
  // The plane holds log2 of the luminance plus 0.0001, which keeps black finite.
  const Plane lum = log_luminance_plane(fixture::uniform_image(2, 2, 0.25f));
  EXPECT_FLOAT_EQ(lum[3], std::log2(0.2501f));
}

TEST_F(LocalTone, SameBitsAtAnyThreadCount) {
  const RenderedImage src = fixture::noise_image(700, 300, 11);
  const float d = diagonal(src);
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    std::vector<RenderedImage> out;
    for (int threads : fixture::kThreadCounts) {
      RenderedImage img = src;
      fixture::at_threads(threads, [&] {
        if (which == 0) {
          shadows_highlights(img, 70, -45, d, tables);
        } else {
          texture_clarity(img, 60, -35, d, tables);
        }
      });
      out.push_back(std::move(img));
    }
    // Needs at least two entries in kThreadCounts, one image for each.
    EXPECT_TRUE(fixture::same_bits(out[0], out[1]));
    EXPECT_FALSE(fixture::same_bits(out[0], src));
  }
}

}  // namespace
}  // namespace render::passes
