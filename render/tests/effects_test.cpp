/*
 * Checks the pass that lays a vignette and grain over an image in place. Most tests turn slider
 * settings into the pass's inputs through a small render context, run the pass and compare pixels
 * with values worked out by hand or by a second, one-pixel-at-a-time computation. There are two
 * such computations: one uses the plain formulas with a tolerance, the other repeats the pass's
 * table reads and float arithmetic and demands equal bits. One test goes through the full render
 * instead, to compare grain between a full-size render and a preview. The transfer tables come
 * from the fixture, and every run starts from its own copy of the picture because the pass
 * overwrites it, except where a second run on the same image is the point.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/effects.h"
#include "render/passes/encoded_values.h"
#include "render/pipeline.h"
#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"
#include "render/transfer.h"

namespace render::passes {
namespace {

// The pass's inputs as render_develop derives them, for a frame of w × h at full size.
EffectsInputs inputs(const settings::Effects& e, std::uint32_t w, std::uint32_t h) {
  // The first two sizes are both the longer side, 300 for 300 × 200 as for 200 × 300. Tests that
  // need another grain scale overwrite grain_scale in the result.
  RenderContext c;
  c.settings.effects = e;
  c.size = {std::max(w, h), std::max(w, h), w, h};
  return effects_inputs(c);
}

// GoogleTest builds a new fixture for each test, so each has its own tables. The name hides
// nothing as long as the settings type is written settings::Effects.
class Effects : public ::testing::Test {
 protected:
  TransferTables tables = build_transfer_tables();
};

// With 201 pixels a side, pixel 100 has its centre exactly at the frame's centre, where the
// distance is 0 and the value must stay bit for bit. A corner pixel lies at about 1.244, past the
// outer radius of 1.075, so it gets the full effect: exactly 0 or 1.
TEST_F(Effects, VignetteDarkensOrLightensTheCornersAndLeavesTheCentre) {
  settings::Effects e;  // midpoint 50, feather 50: inner 0.325, outer 1.075
  for (float amount : {-100.0f, 100.0f}) {
    SCOPED_TRACE(amount);
    e.vignette = amount;
    RenderedImage img = fixture::uniform_image(201, 201, 0.4f);
    apply_effects(img, inputs(e, 201, 201), tables);
    EXPECT_EQ(fixture::pixel(img, 100, 100)[0], 0.4f);
    const float corner = amount < 0 ? 0.0f : 1.0f;
    for (auto [x, y] : {std::pair{0u, 0u}, {200u, 0u}, {0u, 200u}, {200u, 200u}}) {
      EXPECT_EQ(fixture::pixel(img, x, y)[1], corner) << x << "," << y;
    }
    // Half way out along an edge the vignette has begun but not finished.
    const float edge = fixture::pixel(img, 200, 100)[2];
    // This pixel is at distance 0.995 / 1.414 × 1.25 ≈ 0.88, which gives a weight of about 0.83:
    // 0.4 falls to roughly 0.07 or rises to roughly 0.9.
    EXPECT_TRUE(amount < 0 ? edge < 0.4f && edge > 0.0f : edge > 0.4f && edge < 1.0f) << edge;
  }
}

TEST_F(Effects, RoundnessFollowsTheFrameOrMakesACircle) {
  struct Case {
    std::uint32_t w, h;
    float roundness;
    float k;
  };
  // The stretch multiplies the horizontal coordinate, which runs from -1 to 1 across the frame. At
  // 1 the vignette has the frame's proportions, at width / height it is a circle. In these cases
  // it rises with roundness from the smaller to the larger of the two, and 0 lies half way: (1 +
  // 1.5) / 2 = 1.25.
  const Case cases[] = {
      {300, 200, 100, 1.5f},         {300, 200, -100, 1.0f}, {300, 200, 0, 1.25f},
      {200, 300, -100, 2.0f / 3.0f}, {200, 300, 100, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " at " << c.roundness);
    settings::Effects e;
    e.vignette = -50;
    e.roundness = c.roundness;
    EXPECT_FLOAT_EQ(vignette_shape(inputs(e, c.w, c.h)).stretch, c.k);
  }
}

// Shape settings alone must not touch a single bit. The second call can reuse img because the
// first has just been shown to leave it equal to src.
TEST_F(Effects, NothingToDoWithoutVignetteOrGrain) {
  settings::Effects e;
  e.roundness = 60;
  e.grain_size = 90;
  const RenderedImage src = fixture::noise_image(100, 80, 4);
  RenderedImage img = src;
  apply_effects(img, inputs(e, 100, 80), tables);
  EXPECT_TRUE(fixture::same_bits(img, src));
  e.grain = 1;
  apply_effects(img, inputs(e, 100, 80), tables);
  EXPECT_FALSE(fixture::same_bits(img, src));
}

TEST_F(Effects, GrainChangesBrightnessOnlyAndSparesBlack) {
  settings::Effects e;
  e.grain = 100;
  RenderedImage img = make_image(64, 64);
  // Unequal channels in a fixed ratio of 3 : 2 : 1: grain is one factor for the whole pixel, so
  // red over green must stay 1.5 whatever the noise.
  for (std::size_t i = 0; i < img.samples.size(); i += 3) {
    img.samples[i] = 0.3f;
    img.samples[i + 1] = 0.2f;
    img.samples[i + 2] = 0.1f;
  }
  // The gain divides by luminance, so black is a case of its own and has to come out as 0, not
  // NaN. Reading through this pointer after the call relies on the pass working in place.
  float* black = img.samples.data() + 10 * 3;
  black[0] = black[1] = black[2] = 0.0f;
  // Luminance 2 is cut to 1 for encoding, yet the gain still divides by 2. The result is 2 ×
  // decode(enc) / 2, which is at most 1.
  float* hot = img.samples.data() + 20 * 3;
  hot[0] = hot[1] = hot[2] = 2.0f;
  apply_effects(img, inputs(e, 64, 64), tables);
  EXPECT_EQ(black[0], 0.0f);
  EXPECT_LT(hot[0], 1.25f);  // encoded as 1 before the grain: roughly halved
  EXPECT_GT(hot[0], 0.6f);
  bool changed = false;
  for (std::size_t i = 0; i < img.samples.size(); i += 3) {
    // These two have no 1.5 ratio to check: 0 / 0 is NaN and the bright one is neutral.
    if (i == 10 * 3 || i == 20 * 3) continue;
    ASSERT_NEAR(img.samples[i] / img.samples[i + 1], 1.5f, 1e-5f);
    changed = changed || img.samples[i] != 0.3f;
  }
  EXPECT_TRUE(changed);
  for (double x : {0.0, 0.37, 15.5, -3.25, 1e7}) {
    const float n = grain_noise(x, x * 0.5 + 1);
    EXPECT_TRUE(n >= 0.0f && n < 1.0f) << n;
  }
  // NaN coordinates must read the lattice as (0, 0) does; a NaN result would fail this comparison.
  EXPECT_EQ(grain_noise(NAN, NAN), grain_noise(0, 0));
}

struct Stats {
  double mean = 0;
  double sd = 0;
};

// The spread is taken over the whole population, dividing by n: {1, 3} gives mean 2 and sd 1. The
// mean must be finished before the second loop, and v must not be empty.
Stats stats(const std::vector<float>& v) {
  Stats s;
  for (float x : v) s.mean += x;
  s.mean /= static_cast<double>(v.size());
  for (float x : v) s.sd += (x - s.mean) * (x - s.mean);
  s.sd = std::sqrt(s.sd / static_cast<double>(v.size()));
  return s;
}

TEST_F(Effects, GrainLooksTheSameAtTwoRenderSizes) {
  // A flat photo at full size (2000 px) and as a 1000-px preview: each preview pixel reads the
  // noise at the full-size position of its own corner, so it matches every other full-size pixel,
  // and the spread of the grain matches.
  RenderedImage flat = fixture::uniform_image(2000, 1200, 0.18f);
  const SourcePixels source = fixture::source_of(std::move(flat));
  settings::Settings s;
  s.effects.grain = 60;
  s.effects.grain_size = 40;
  s.effects.roughness = 70;
  const auto big = render_develop(source, s, RenderRequest{});
  RenderRequest half;
  half.preview = true;
  half.long_edge = 1000;
  const auto small = render_develop(source, s, half);
  ASSERT_TRUE(big && small);
  ASSERT_EQ(small->width, 1000u);
  std::vector<float> small_luma;
  std::vector<float> big_luma;
  std::vector<float> big_every_other;
  for (std::uint32_t y = 0; y < big->height; ++y) {
    for (std::uint32_t x = 0; x < big->width; ++x) {
      const float* p = fixture::pixel(*big, x, y);
      big_luma.push_back(srgb_encode(0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]));
      // Preview pixel (i, j) belongs to full-size pixel (2i, 2j). Both lists are filled row by
      // row, so equal indices mean matching pixels.
      if (x % 2 == 0 && y % 2 == 0) big_every_other.push_back(big_luma.back());
    }
  }
  for (std::uint32_t y = 0; y < small->height; ++y) {
    for (std::uint32_t x = 0; x < small->width; ++x) {
      const float* p = fixture::pixel(*small, x, y);
      small_luma.push_back(srgb_encode(0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]));
    }
  }
  ASSERT_EQ(small_luma.size(), big_every_other.size());
  for (std::size_t i = 0; i < small_luma.size(); ++i) {
    ASSERT_NEAR(small_luma[i], big_every_other[i], 1e-5f) << i;
  }
  const Stats a = stats(small_luma);
  const Stats b = stats(big_luma);
  EXPECT_NEAR(a.mean, b.mean, 0.002);
  EXPECT_NEAR(a.sd, b.sd, 0.05 * b.sd);
  // Without this, two renders with no grain at all would pass the checks above.
  EXPECT_GT(b.sd, 0.01);  // there is grain to compare
}

TEST_F(Effects, MatchesThePlainFormulas) {
  // The block loop against the formulas one pixel at a time; 203 columns leave a ragged block.
  const RenderedImage src = fixture::noise_image(203, 77, 19);
  for (float vignette : {-40.0f, 60.0f}) {
    SCOPED_TRACE(vignette);
    settings::Effects e;
    e.vignette = vignette;
    e.roundness = -30;
    e.grain = 70;
    e.grain_size = 10;
    e.roughness = 35;
    EffectsInputs in = inputs(e, 203, 77);
    in.grain_scale = 2.5;
    RenderedImage img = src;
    apply_effects(img, in, tables);
    const VignetteShape p = vignette_shape(in);
    for (std::uint32_t y = 0; y < 77; ++y) {
      for (std::uint32_t x = 0; x < 203; ++x) {
        float c[3];
        std::copy_n(fixture::pixel(src, x, y), 3, c);
        // Pixel centres, scaled to -1..1 over the frame. Dividing by √2 and multiplying by 1.25
        // below puts the corner of an unstretched frame at 1.25.
        const float ny = ((static_cast<float>(y) + 0.5f) / 77.0f - 0.5f) * 2.0f;
        const float nx = ((static_cast<float>(x) + 0.5f) / 203.0f - 0.5f) * 2.0f * p.stretch;
        const float d = std::hypot(nx, ny) / 1.41421356f * 1.25f;
        float t = std::clamp((d - p.inner) / (p.outer - p.inner), 0.0f, 1.0f);
        const float g = t * t * (3 - 2 * t);
        for (float& v : c)
          v = in.vignette < 0 ? v * (1 + g * in.vignette) : v + in.vignette * (1 - v) * g;
        // Grain is read at the pixel's corner, x and not x + 0.5, in full-size pixels; that is
        // what lets a preview hit the same lattice points.
        const double gx = x * in.grain_scale / in.grain_size;
        const double gy = y * in.grain_scale / in.grain_size;
        const float r = in.roughness / 2;
        const float n =
            (1 - r) * grain_noise(gx, gy) + r * grain_noise(2.3 * gx + 17, 2.3 * gy + 5) - 0.5f;
        const float l = 0.2126f * c[0] + 0.7152f * c[1] + 0.0722f * c[2];
        const float f = srgb_encode(std::min(l, 1.0f));
        // The grain is strongest in the mid-tones: the factor is 1.2 at f = 0.5 and 0.2 at black
        // and white.
        const float enc = std::clamp(f + in.grain * n * (4 * f * (1 - f) + 0.2f), 0.0f, 1.0f);
        const float k = srgb_decode(enc) / l;
        const float* got = fixture::pixel(img, x, y);
        // A tolerance is needed here because the pass reads its transfer curves from tables, while
        // this computation uses the exact functions.
        for (int ch = 0; ch < 3; ++ch) ASSERT_NEAR(got[ch], c[ch] * k, 2e-4f) << x << "," << y;
      }
    }
  }
}

TEST_F(Effects, GrainHasTheBitsOfEachPixelsOwnLatticeReads) {
  // Cells wider than a pixel (full size) are read from rows of corner values; much narrower
  // ones, per pixel. Either way every pixel gets the bits of its own reads, also where only one
  // octave is read by rows, on rows that share a cell and rows that step over one.
  struct Case {
    double grain_scale;
    float grain_size;  // the slider
  };
  const Case cases[] = {{1.0, 25}, {1.0, 0}, {0.4, 100}, {2.5, 10}, {1.0, 60}};
  const std::uint32_t w = 301;
  const std::uint32_t h = 37;
  const RenderedImage src = fixture::noise_image(w, h, 23);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.grain_size);
    settings::Effects e;
    e.grain = 60;
    e.grain_size = c.grain_size;
    e.roughness = 70;
    EffectsInputs in = inputs(e, w, h);
    in.grain_scale = c.grain_scale;
    RenderedImage img = src;
    apply_effects(img, in, tables);
    const float r = in.roughness / 2.0f;
    for (std::uint32_t y = 0; y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        const double gx = static_cast<double>(x) * in.grain_scale / in.grain_size;
        const double gy = static_cast<double>(y) * in.grain_scale / in.grain_size;
        // Types and order of operations matter, as the result is compared exactly: the coordinates
        // stay double up to the noise, the mix is float.
        const float n = (1.0f - r) * grain_noise(gx, gy) +
                        r * grain_noise(2.3 * gx + 17.0, 2.3 * gy + 5.0) - 0.5f;
        const float* p = fixture::pixel(src, x, y);
        const float l = luma(p[0], p[1], p[2]);
        const float f = table_at(tables.encode, std::min(l, 1.0f));
        const float k =
            table_at(tables.decode, clamp01(f + in.grain * n * (4.0f * f * (1.0f - f) + 0.2f))) / l;
        const float* got = fixture::pixel(img, x, y);
        for (int ch = 0; ch < 3; ++ch) {
          // At a luminance of 1e-6 or less the samples are kept, and k, which may be infinite or
          // NaN there, is not used.
          ASSERT_EQ(got[ch], l > 1e-6f ? p[ch] * k : p[ch]) << x << "," << y << " channel " << ch;
        }
      }
    }
  }
}

TEST_F(Effects, SameBitsAtAnyThreadCount) {
  settings::Effects e;
  e.vignette = -35;
  e.roundness = 40;
  e.grain = 45;
  e.roughness = 80;
  const RenderedImage src = fixture::noise_image(640, 400, 13);
  const EffectsInputs in = inputs(e, 640, 400);
  std::vector<RenderedImage> out;
  for (int threads : fixture::kThreadCounts) {
    RenderedImage img = src;
    fixture::at_threads(threads, [&] { apply_effects(img, in, tables); });
    out.push_back(std::move(img));
  }
  EXPECT_TRUE(fixture::same_bits(out[0], out[1]));
}

}  // namespace
}  // namespace render::passes
