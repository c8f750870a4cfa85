/*
 * Checks the pass that builds an output picture by mapping each output pixel back into the source,
 * sampling there, and filling what falls outside. A helper makes the inputs from settings, and the
 * tests then bend single fields of them to reach a special case. Where lens corrections are off,
 * the result must equal, bit for bit, a slow reference that uses the settings' own point mapping
 * and the public samplers. The lens vignette and the lateral colour shift are not in that
 * reference and are checked against formulas written out in their tests.
 */
#include "render/passes/geometry.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/resample.h"
#include "render/tests/support.h"
#include "settings/geometry.h"
#include "settings/sanitize.h"

namespace render::passes {
namespace {

using fixture::pixel;

// The inputs hold a view of the source, so the picture must outlive them. The vignette slider
// becomes stops, 100 giving 1.2, and the midpoint becomes a radius from 0.2 to 0.8, with 50 giving
// 0.5. A scale of 1 means the source has the size the geometry was built for.
GeometryInputs inputs_for(const RenderedImage& source, const settings::Settings& s, std::uint32_t w,
                          std::uint32_t h) {
  GeometryInputs in;
  in.width = w;
  in.height = h;
  in.geometry = settings::transform_geometry(s, source.width, source.height);
  in.source = source;
  in.source_scale = 1;
  in.vignette_amount = s.lens.vignette / 100.0f * 1.2f;
  in.vignette_start = s.lens.vignette_midpoint / 100.0f * 0.6f + 0.2f;
  return in;
}

// The pass computed the plain way: every output pixel through the settings' own point mapping,
// the range test and the sampler.
RenderedImage reference(const GeometryInputs& in) {
  // Vignette and fringe fields are ignored here, so a whole picture can be compared only when they
  // are zero.
  RenderedImage out = make_image(in.width, in.height);
  const double U = in.geometry.source_width;
  const double V = in.geometry.source_height;
  for (std::uint32_t j = 0; j < in.height; ++j) {
    for (std::uint32_t i = 0; i < in.width; ++i) {
      // The mapping takes fractions of the output at pixel centres: column 0 of 50 is 0.01.
      const settings::GeometryPoint q =
          settings::geometry_unmap_point(in.geometry, (i + 0.5) / in.width, (j + 0.5) / in.height);
      Rgb c = kOutsideFill;
      if (std::isfinite(q.x) && std::isfinite(q.y) && q.x >= -0.5 && q.y >= -0.5 &&
          q.x <= U + 0.5 && q.y <= V + 0.5) {
        // The range test above is in full-size pixels, and scaling to the source comes after it.
        // With a geometry 291 wide and a source of 97, x = 150 is read at 50.
        const double sx = q.x * in.source_scale;
        const double sy = q.y * in.source_scale;
        c = in.high_quality ? sample_bicubic(in.source, sx, sy)
                            : sample_bilinear_rgb(in.source, sx, sy);
      }
      float* p = out.samples.data() + (std::size_t{j} * in.width + i) * 3;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  return out;
}

// Rotation, perspective and distortion together make both source coordinates depend on both output
// coordinates.
settings::Settings bent_settings() {
  settings::Settings s;
  s.transform.rotate = 10;
  s.transform.vertical = 20;
  s.lens.distortion = 30;
  s.crop = {0.05f, 0.1f, 0.9f, 0.95f, 4.0f};
  s.orientation = {1, true};
  return s;
}

// With quarter turns and mirrors alone, each source coordinate depends on one output axis, which
// is what makes tables per axis possible. After one turn, source x follows the output row.
settings::Settings straight_settings(std::uint8_t turns, bool flip) {
  settings::Settings s;
  s.crop = {0.1f, 0.05f, 0.8f, 0.9f, 0.0f};
  s.orientation = {turns, flip};
  return s;
}

TEST(GeometryPass, MatchesThePointMappingAndSamplerExactly) {
  // Bent geometry takes the general loop; straight crops, turns and mirrors the axis tables.
  struct Case {
    std::string name;
    settings::Settings settings;
    std::uint32_t full_w, full_h;  // the size the geometry is built for; the source is 97 × 61
  };
  const std::vector<Case> cases = {
      {"bent", bent_settings(), 97, 61},
      {"bent, reduced source", bent_settings(), 291, 183},
      {"straight", straight_settings(0, false), 97, 61},
      {"straight, turned once and mirrored", straight_settings(1, true), 97, 61},
      {"straight, turned twice", straight_settings(2, false), 97, 61},
      {"straight, turned thrice, reduced source", straight_settings(3, false), 194, 122},
      {"straight, mirrored, reduced source", straight_settings(0, true), 291, 183},
  };
  const RenderedImage src = fixture::noise_image(97, 61);
  for (const Case& c : cases) {
    for (bool bicubic : {false, true}) {
      SCOPED_TRACE(c.name + (bicubic ? ", bicubic" : ", bilinear"));
      GeometryInputs in = inputs_for(src, c.settings, 50, 70);
      in.geometry = settings::transform_geometry(c.settings, c.full_w, c.full_h);
      // One factor serves both axes because the sizes keep the ratio: 97 / 291 = 61 / 183 = 1 / 3.
      in.source_scale = 97.0 / c.full_w;
      in.high_quality = bicubic;
      const auto out = resample_geometry(in);
      ASSERT_TRUE(out.has_value());
      EXPECT_TRUE(fixture::same_bits(*out, reference(in)));
    }
  }
}

TEST(GeometryPass, SameBitsAtAnyThreadCount) {
  const RenderedImage src = fixture::noise_image(640, 480);
  // The corrections are switched on here so that their code is compared across thread counts as
  // well.
  GeometryInputs bent = inputs_for(src, bent_settings(), 600, 500);
  bent.vignette_amount = -0.8f;
  bent.fringe_red = 0.004f;
  bent.fringe_blue = -0.003f;
  const GeometryInputs straight = inputs_for(src, straight_settings(1, true), 400, 560);
  // Taken by value, since the loop changes high_quality.
  for (GeometryInputs in : {bent, straight}) {
    for (bool bicubic : {false, true}) {
      in.high_quality = bicubic;
      const auto one = fixture::at_threads(1, [&] { return resample_geometry(in); });
      const auto many = fixture::at_threads(8, [&] { return resample_geometry(in); });
      ASSERT_TRUE(one && many);
      EXPECT_TRUE(fixture::same_bits(*one, *many));
    }
  }
}

TEST(GeometryPass, PointsFartherThanHalfAPixelOutsideGetTheFill) {
  const RenderedImage src = fixture::ramp_image(10, 4);
  settings::Settings s;
  GeometryInputs in = inputs_for(src, s, 10, 4);
  // Shift the box so that the first column's centres land 0.4 and then 0.6 pixels left of the
  // frame: the first is still sampled (edge clamped), the second is outside.
  in.geometry.crop_x = -0.9;
  auto out = resample_geometry(in);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(pixel(*out, 0, 2)[0], pixel(src, 0, 2)[0]);
  // The first centre is now at 0.5 - 1.1 = -0.6, past the limit of -0.5. The second is at 1.5 -
  // 1.1 = 0.4, still inside, as the last check confirms.
  in.geometry.crop_x = -1.1;
  out = resample_geometry(in);
  ASSERT_TRUE(out.has_value());
  for (std::uint32_t y = 0; y < 4; ++y) {
    EXPECT_EQ((Rgb{pixel(*out, 0, y)[0], pixel(*out, 0, y)[1], pixel(*out, 0, y)[2]}),
              kOutsideFill);
  }
  EXPECT_NE(pixel(*out, 1, 0)[0], kOutsideFill.r);
}

TEST(GeometryPass, BehindTheViewerGetsTheFillWithoutCorrections) {
  // A projective map whose denominator 1 − x / 100 turns negative right of x = 100.
  RenderedImage src = make_image(200, 20);
  std::fill(src.samples.begin(), src.samples.end(), 0.5f);
  settings::Settings s;
  GeometryInputs in = inputs_for(src, s, 200, 20);
  // The bottom row makes w = 1 - 0.01x, so the centre of column 101, at 101.5, has w = -0.015.
  in.geometry.inverse = settings::Matrix3{1, 0, 0, 0, 1, 0, -0.01, 0, 1};
  in.vignette_amount = 1.2f;
  in.fringe_red = 0.01f;
  const auto out = resample_geometry(in);
  ASSERT_TRUE(out.has_value());
  for (std::uint32_t x = 101; x < 200; ++x) {
    SCOPED_TRACE(x);
    // The fill has to stay exact in both channels. A vignette gain of up to 2^1.2 would lift 0.2
    // to about 0.46, and red must not be sampled again for its fringe shift.
    EXPECT_EQ(pixel(*out, x, 10)[0], 0.2f);
    EXPECT_EQ(pixel(*out, x, 10)[1], 0.2f);
  }
  EXPECT_NE(pixel(*out, 5, 10)[1], 0.2f);  // w = 0.945: inside, corrected
}

TEST(GeometryPass, LensVignetteGainGrowsTowardsTheCorners) {
  RenderedImage src = make_image(201, 101);
  std::fill(src.samples.begin(), src.samples.end(), 0.5f);
  settings::Settings s;
  s.lens.vignette = 100;
  s.lens.vignette_midpoint = 50;
  const GeometryInputs in = inputs_for(src, s, 201, 101);
  const auto out = resample_geometry(in);
  ASSERT_TRUE(out.has_value());
  // Half the diagonal, so that d is 0 at the centre and 1 at the frame's very corner.
  const double R = std::hypot(100.5, 50.5);
  for (std::uint32_t y = 0; y < 101; y += 10) {
    for (std::uint32_t x = 0; x < 201; x += 10) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      const double d = std::hypot(x + 0.5 - 100.5, y + 0.5 - 50.5) / R;
      // The ramp would end at 1.05, beyond the corner, so no pixel reaches the full gain. The
      // smoothstep is squared again in the exponent below.
      const double t0 = std::clamp((d - 0.25) / (1.05 - 0.25), 0.0, 1.0);
      const double t = t0 * t0 * (3 - 2 * t0);
      const float got = pixel(*out, x, y)[0];
      if (d <= 0.25) {
        EXPECT_EQ(got, 0.5f);  // no gain up to a quarter of the half diagonal
      } else {
        EXPECT_NEAR(got, 0.5 * std::exp2(1.2 * t * t), 2e-6);
      }
    }
  }
  // The far corner is a little short of the full 1.2 stops.
  const float corner = pixel(*out, 0, 0)[0];
  // The corner pixel's centre has d ≈ 0.994, hence t ≈ 0.986 and a gain of about 1.17 stops: 0.5
  // becomes roughly 1.12.
  EXPECT_LT(corner, 0.5f * std::exp2(1.2f));
  EXPECT_GT(corner, 0.5f * std::exp2(1.0f));
}

TEST(GeometryPass, LateralColourMovesOnlyRedAndBlue) {
  const RenderedImage src = fixture::noise_image(64, 48);
  settings::Settings s;
  GeometryInputs in = inputs_for(src, s, 64, 48);
  in.fringe_red = 0.05f;
  in.fringe_blue = -0.04f;
  const auto out = resample_geometry(in);
  ASSERT_TRUE(out.has_value());
  // The reference knows no fringe shift, so its green is what the pass must still give, to the
  // bit.
  const RenderedImage plain = reference(in);
  for (std::uint32_t y : {3u, 24u, 40u}) {
    for (std::uint32_t x : {2u, 31u, 60u}) {
      SCOPED_TRACE(::testing::Message() << x << "," << y);
      const double sx = x + 0.5, sy = y + 0.5;
      // Red is read farther from the centre (32, 24) and blue nearer to it: for x = 60, at 61.925
      // and 59.36 instead of 60.5. The factor is widened from the float 0.05f because the input
      // field is a float; the double 0.05 is a slightly different number.
      const Rgb red = sample_bilinear_rgb(src, 32 + (sx - 32) * (1 + double(0.05f)),
                                          24 + (sy - 24) * (1 + double(0.05f)));
      const Rgb blue = sample_bilinear_rgb(src, 32 + (sx - 32) * (1 + double(-0.04f)),
                                           24 + (sy - 24) * (1 + double(-0.04f)));
      EXPECT_FLOAT_EQ(pixel(*out, x, y)[0], red.r);
      EXPECT_EQ(pixel(*out, x, y)[1], pixel(plain, x, y)[1]);
      EXPECT_FLOAT_EQ(pixel(*out, x, y)[2], blue.b);
    }
  }
}

TEST(GeometryPass, RefusesAMissingOrEmptySource) {
  // A picture's samples always match its size; what can be wrong is no source or no pixels.
  const RenderedImage src = fixture::ramp_image(4, 4);
  settings::Settings s;
  GeometryInputs in = inputs_for(src, s, 4, 4);
  in.source = {};
  EXPECT_EQ(resample_geometry(in).error(), RenderError::InvalidSource);
  // The samples pointer is valid here but the width is 0, and the planning step must already
  // refuse that by itself.
  in.source = ConstImageView(src.samples.data(), 0, 4);
  EXPECT_EQ(plan_geometry(in).error(), RenderError::InvalidSource);
  EXPECT_EQ(message(RenderError::InvalidSource),
            "source image is empty or does not match its size");
}

}  // namespace
}  // namespace render::passes
