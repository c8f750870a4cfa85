// Sharpening and noise reduction: their formulas at full scale, what the output scale changes,
// the edge mask, what flat areas and edges do, and the same bits at any thread count.
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "render/blur.h"
#include "render/passes/defringe.h"
#include "render/passes/noise_reduction.h"
#include "render/passes/planes.h"
#include "render/passes/sharpen.h"
#include "render/pipeline.h"
#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"
#include "render/transfer.h"

namespace render::passes {
namespace {

// Dark on the left half, light on the right, with a hashed fine texture of the given height.
RenderedImage edge_image(std::uint32_t w, std::uint32_t h, float texture) {
  RenderedImage img = fixture::noise_image(w, h, 5);
  for (std::size_t i = 0; i < std::size_t{w} * h; ++i) {
    const float base = (i % w) < w / 2 ? 0.05f : 0.6f;
    const float t = (img.samples[i * 3] - 0.5f) * texture;
    img.samples[i * 3] = img.samples[i * 3 + 1] = img.samples[i * 3 + 2] = base + t;
  }
  return img;
}

// The image after split and merge with unchanged planes: what a pass that changes nothing
// gives.
RenderedImage round_trip(const RenderedImage& img, const TransferTables& t) {
  RenderedImage out = img;
  const LumaChromaPlanes p = split_luma_chroma(img, t);
  merge_luma_chroma(out, p.luma, p.cb, p.cr, t);
  return out;
}

class Detail : public ::testing::Test {
 protected:
  TransferTables tables = build_transfer_tables();
};

TEST_F(Detail, SharpeningIsTheUnsharpMaskOfTheLuma) {
  // amount 100, radius 1, masking 0 at render scale 1: luma' = luma + 1.2 (luma − blur σ 1),
  // the colour differences as they were.
  const RenderedImage img = fixture::noise_image(97, 61, 2);
  RenderedImage out = img;
  apply_sharpening(out, 100, 1, 0, tables);

  const LumaChromaPlanes p = split_luma_chroma(img, tables);
  const Plane blur = gaussian_blur(p.luma, 97, 61, 1.0f);
  std::vector<float> want(p.luma.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    want[i] = (p.luma[i] - blur[i]) * 1.2f + p.luma[i];
  }
  RenderedImage expected = img;
  merge_luma_chroma(expected, want, p.cb, p.cr, tables);
  EXPECT_TRUE(fixture::same_bits(out, expected));

  // An edge overshoots on both sides.
  RenderedImage step = edge_image(40, 8, 0);
  apply_sharpening(step, 100, 1, 0, tables);
  EXPECT_LT(fixture::pixel(step, 19, 4)[1], 0.05f - 0.005f);
  EXPECT_GT(fixture::pixel(step, 20, 4)[1], 0.6f + 0.02f);
}

TEST_F(Detail, SharpeningRadiusFollowsTheScaleWithAFloor) {
  // A render with sharpening is the render without it, sharpened with the radius the render
  // hands the pass: radius × max(render scale, 0.35).
  const SourcePixels source = fixture::source_of(fixture::noise_image(96, 64, 9));
  const auto with_and_without = [&](std::uint32_t long_edge, settings::Detail detail) {
    settings::Settings s;
    s.detail = detail;
    const RenderRequest request = fixture::preview_request(long_edge);
    return std::pair{fixture::rendered(source, s, request),
                     fixture::rendered(source, settings::Settings{}, request)};
  };
  // A preview at scale 0.25 with radius 0.5: the pass is handed 0.5 × 0.35 = 0.175, which blurs
  // at 0.35, and the mask's wide blur at 1.0: the same as handing it 0.35 itself.
  const auto [preview, plain] =
      with_and_without(24, {.sharpen = 80, .radius = 0.5f, .masking = 30});
  RenderedImage direct = plain;
  apply_sharpening(direct, 80, 0.175f, 30, tables);
  EXPECT_TRUE(fixture::same_bits(preview, direct));
  RenderedImage floor = plain;
  apply_sharpening(floor, 80, 0.35f, 30, tables);
  EXPECT_TRUE(fixture::same_bits(preview, floor));
  // At scale 2 the radius doubles.
  const auto [enlarged, plain_big] =
      with_and_without(192, {.sharpen = 80, .radius = 1.5f, .masking = 0});
  RenderedImage three = plain_big;
  apply_sharpening(three, 80, 3.0f, 0, tables);
  EXPECT_TRUE(fixture::same_bits(enlarged, three));
}

TEST_F(Detail, SharpeningMaskKeepsItOffSmoothAreas) {
  struct Case {
    float masking, edge, weight;
  };
  const Case cases[] = {
      {0, 0.0f, 1},    {100, 0.05f, 0}, {100, 0.105f, 1},  {100, 0.0775f, 0.5f}, {100, 0.2f, 1},
      {50, 0.025f, 0}, {50, 0.055f, 1}, {50, 0.04f, 0.5f}, {100, 0.03f, 0},
  };
  for (const Case& k : cases) {
    EXPECT_NEAR(sharpen_edge_weight(k.edge, k.masking), k.weight, 1e-5f)
        << k.masking << " " << k.edge;
  }
  // Fine texture on the light side, whose encoded distance from the wide blur stays below
  // 0.05, is left alone at masking 100 (only the round trip through the planes remains); the
  // unmasked pass sharpens it.
  const RenderedImage soft = edge_image(120, 40, 0.04f);
  RenderedImage masked = soft;
  apply_sharpening(masked, 150, 1, 100, tables);
  // Away from the step, which is a real edge.
  const RenderedImage plain = round_trip(soft, tables);
  for (std::uint32_t y = 0; y < 40; ++y) {
    for (std::uint32_t x = 75; x < 120; ++x) {
      ASSERT_EQ(fixture::pixel(masked, x, y)[1], fixture::pixel(plain, x, y)[1]) << x << " " << y;
    }
  }
  RenderedImage unmasked = soft;
  apply_sharpening(unmasked, 150, 1, 0, tables);
  EXPECT_NE(fixture::pixel(unmasked, 90, 10)[1], fixture::pixel(plain, 90, 10)[1]);
  // The step itself is sharpened under the mask.
  EXPECT_GT(fixture::pixel(masked, 60, 20)[1], fixture::pixel(plain, 60, 20)[1] + 0.02f);
}

TEST_F(Detail, SharpeningFlatAreasAndHighlights) {
  // A flat field keeps its value (within the tables); highlights past 1 come out at 1.
  RenderedImage flat = fixture::uniform_image(50, 30, {0.3f, 0.2f, 0.1f});
  apply_sharpening(flat, 150, 2, 0, tables);
  const float* p = fixture::pixel(flat, 25, 15);
  EXPECT_NEAR(p[0], 0.3f, 2e-6f);
  EXPECT_NEAR(p[1], 0.2f, 2e-6f);
  EXPECT_NEAR(p[2], 0.1f, 2e-6f);
  RenderedImage bright = fixture::uniform_image(20, 20, {1.8f, 1.2f, 0.5f});
  apply_sharpening(bright, 50, 1, 0, tables);
  EXPECT_EQ(fixture::pixel(bright, 10, 10)[0], 1.0f);
  EXPECT_EQ(fixture::pixel(bright, 10, 10)[1], 1.0f);
}

TEST_F(Detail, NoiseParametersFollowTheSlidersAndTheScale) {
  struct Case {
    float noise, color_noise, scale;
    std::uint32_t radius;
    float epsilon, luma_strength, sigma, colour_strength;
  };
  const Case cases[] = {
      {100, 0, 1, 2, 0.004f, 1, 1, 0},
      {25, 0, 1, 2, 0.00025f, 0.5f, 1, 0},
      {50, 0, 1, 2, 0.001f, 1, 1, 0},
      {10, 10, 1, 2, 0.00004f, 0.2f, 1.5f, 0.4f},
      {10, 10, 0.1f, 1, 0.00004f, 0.2f, 0.375f, 0.4f},
      {10, 100, 0.7f, 1, 0.00004f, 0.2f, 4.2f, 1},
      {10, 25, 0.75f, 2, 0.00004f, 0.2f, 1.6875f, 1},
      {10, 100, 2, 4, 0.00004f, 0.2f, 12, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.noise << " " << k.color_noise << " " << k.scale);
    const NoiseParams p = noise_params(k.noise, k.color_noise, k.scale);
    EXPECT_EQ(p.radius, k.radius);
    EXPECT_FLOAT_EQ(p.epsilon, k.epsilon);
    EXPECT_FLOAT_EQ(p.luma_strength, k.luma_strength);
    EXPECT_FLOAT_EQ(p.colour_sigma, k.sigma);
    EXPECT_FLOAT_EQ(p.colour_strength, k.colour_strength);
  }
}

TEST_F(Detail, LumaNoiseIsTheSelfGuidedFilter) {
  // noise 100 at scale 1: r = 2, ε = 0.004, strength 1, so the luma becomes the filter output.
  const std::uint32_t w = 83;
  const std::uint32_t h = 57;
  const RenderedImage img = fixture::noise_image(w, h, 4);
  RenderedImage out = img;
  apply_noise_reduction(out, 100, 0, 1.0f, tables);

  const LumaChromaPlanes p = split_luma_chroma(img, tables);
  const std::size_t n = p.luma.size();
  const Plane m = box_blur(p.luma, w, h, 2);
  Plane sq(n);
  for (std::size_t i = 0; i < n; ++i) sq[i] = p.luma[i] * p.luma[i];
  const Plane m2 = box_blur(sq, w, h, 2);
  Plane a(n);
  Plane b(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float v = std::max(m2[i] - m[i] * m[i], 0.0f);
    a[i] = v / (0.004f + v);
    b[i] = m[i] - a[i] * m[i];
  }
  const Plane abar = box_blur(a, w, h, 2);
  const Plane bbar = box_blur(b, w, h, 2);
  std::vector<float> want(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float filtered = abar[i] * p.luma[i] + bbar[i];
    want[i] = p.luma[i] + (filtered - p.luma[i]) * 1.0f;
  }
  RenderedImage expected = img;
  merge_luma_chroma(expected, want, p.cb, p.cr, tables);
  EXPECT_TRUE(fixture::same_bits(out, expected));
}

TEST_F(Detail, ColourNoiseIsABlendWithTheBlurredDifferences) {
  // color_noise 10 at scale 1: σ = 1.5 and strength 0.4 for both colour planes, the luma as the
  // split made it.
  const std::uint32_t w = 71;
  const std::uint32_t h = 49;
  const RenderedImage img = fixture::noise_image(w, h, 12);
  RenderedImage out = img;
  apply_noise_reduction(out, 0, 10, 1.0f, tables);
  const LumaChromaPlanes p = split_luma_chroma(img, tables);
  const Plane cb_blur = gaussian_blur(p.cb, w, h, 1.5f);
  const Plane cr_blur = gaussian_blur(p.cr, w, h, 1.5f);
  std::vector<float> cb(p.cb.size());
  std::vector<float> cr(p.cr.size());
  for (std::size_t i = 0; i < cb.size(); ++i) {
    cb[i] = p.cb[i] + (cb_blur[i] - p.cb[i]) * 0.4f;
    cr[i] = p.cr[i] + (cr_blur[i] - p.cr[i]) * 0.4f;
  }
  RenderedImage expected = img;
  merge_luma_chroma(expected, p.luma, cb, cr, tables);
  EXPECT_TRUE(fixture::same_bits(out, expected));
}

TEST_F(Detail, LumaNoiseSmoothsFlatAreasAndKeepsEdges) {
  // Faint texture on two levels: the texture goes, the step between the levels stays.
  const RenderedImage img = edge_image(120, 40, 0.02f);
  RenderedImage out = img;
  apply_noise_reduction(out, 100, 0, 1, tables);
  const auto spread = [](const RenderedImage& im, std::uint32_t x0, std::uint32_t x1) {
    float lo = 1e9f;
    float hi = -1e9f;
    for (std::uint32_t y = 5; y < 35; ++y) {
      for (std::uint32_t x = x0; x < x1; ++x) {
        lo = std::min(lo, fixture::pixel(im, x, y)[1]);
        hi = std::max(hi, fixture::pixel(im, x, y)[1]);
      }
    }
    return hi - lo;
  };
  EXPECT_LT(spread(out, 5, 50), 0.3f * spread(img, 5, 50));
  EXPECT_NEAR(fixture::pixel(out, 58, 20)[1], 0.05f, 0.012f);
  EXPECT_NEAR(fixture::pixel(out, 61, 20)[1], 0.6f, 0.02f);
  // A weaker setting moves half way: strength 0.5 at noise 25.
  RenderedImage half = img;
  apply_noise_reduction(half, 25, 0, 1, tables);
  EXPECT_LT(spread(half, 5, 50), spread(img, 5, 50));
  EXPECT_GT(spread(half, 5, 50), spread(out, 5, 50));
}

TEST_F(Detail, ColourNoiseBlursTheColourDifferencesOnly) {
  // Colour speckles on a constant luma: the colour part evens them out and leaves the luma.
  const std::uint32_t w = 90;
  const std::uint32_t h = 60;
  RenderedImage img = fixture::uniform_image(w, h, {0.3f, 0.3f, 0.3f});
  const RenderedImage speckle = fixture::noise_image(w, h, 8);
  for (std::size_t i = 0; i < std::size_t{w} * h; ++i) {
    img.samples[i * 3] += (speckle.samples[i * 3] - 0.5f) * 0.1f;
    img.samples[i * 3 + 2] += (speckle.samples[i * 3 + 2] - 0.5f) * 0.1f;
  }
  RenderedImage out = img;
  apply_noise_reduction(out, 0, 100, 1, tables);
  const LumaChromaPlanes before = split_luma_chroma(img, tables);
  const LumaChromaPlanes after = split_luma_chroma(out, tables);
  float cb_before = 0;
  float cb_after = 0;
  float luma_moved = 0;
  for (std::size_t i = 0; i < before.cb.size(); ++i) {
    cb_before = std::max(cb_before, std::fabs(before.cb[i] - before.cb[0]));
    cb_after = std::max(cb_after, std::fabs(after.cb[i] - after.cb[0]));
    luma_moved = std::max(luma_moved, std::fabs(after.luma[i] - before.luma[i]));
  }
  EXPECT_LT(cb_after, 0.35f * cb_before);
  EXPECT_LT(luma_moved, 2e-5f);

  // A uniform colour keeps its value through both parts.
  RenderedImage flat = fixture::uniform_image(40, 30, {0.6f, 0.3f, 0.15f});
  apply_noise_reduction(flat, 100, 100, 1, tables);
  EXPECT_NEAR(fixture::pixel(flat, 20, 15)[0], 0.6f, 2e-6f);
  EXPECT_NEAR(fixture::pixel(flat, 20, 15)[1], 0.3f, 2e-6f);
  EXPECT_NEAR(fixture::pixel(flat, 20, 15)[2], 0.15f, 2e-6f);
}

TEST_F(Detail, NeutralSlidersSkipBothPasses) {
  // Radius and masking without an amount change nothing: the render has the bits of a neutral
  // one, and colour noise alone is enough to run the noise pass (which clamps through the
  // planes).
  const SourcePixels source = fixture::source_of(fixture::noise_image(40, 30, 13));
  settings::Settings s;
  s.detail.radius = 2;
  s.detail.masking = 60;
  EXPECT_TRUE(fixture::same_bits(fixture::rendered(source, s),
                                 fixture::rendered(source, settings::Settings{})));
  fixture::PassNames names;
  const PassObserver observer = names.observer();
  s.detail.color_noise = 5;
  ASSERT_TRUE(render_develop(source, s, RenderRequest{}, {}, &observer));
  EXPECT_TRUE(names.ran("apply_noise_reduction"));
  EXPECT_FALSE(names.ran("apply_sharpening"));
}

TEST_F(Detail, TinyAndEmptyImages) {
  // Single rows and columns and one pixel go through every detail pass and stay finite; an
  // image without pixels is left alone.
  for (const auto& [w, h] : {std::pair{1u, 1u}, {1u, 9u}, {13u, 1u}, {2u, 3u}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    RenderedImage img = fixture::noise_image(w, h, w * 7 + h);
    apply_noise_reduction(img, 80, 60, 2, tables);
    apply_sharpening(img, 150, 3, 50, tables);
    apply_defringe(img, 20, 20, tables);
    for (float v : img.samples) ASSERT_TRUE(v >= 0 && v <= 1) << v;
  }
  RenderedImage none = make_image(0, 0);
  apply_noise_reduction(none, 80, 60, 1, tables);
  apply_sharpening(none, 150, 3, 50, tables);
  apply_defringe(none, 20, 20, tables);
  EXPECT_TRUE(none.samples.empty());
}

TEST_F(Detail, SameBitsAtAnyThreadCount) {
  const RenderedImage img = fixture::noise_image(333, 211, 6);
  const auto run = [&](auto&& pass) {
    std::vector<RenderedImage> outs;
    for (int threads : fixture::kThreadCounts) {
      RenderedImage out = img;
      fixture::at_threads(threads, [&] { pass(out); });
      outs.push_back(std::move(out));
    }
    return fixture::same_bits(outs[0], outs[1]);
  };
  EXPECT_TRUE(run([&](RenderedImage& im) { apply_sharpening(im, 120, 1.3f, 40, tables); }));
  EXPECT_TRUE(run([&](RenderedImage& im) { apply_sharpening(im, 60, 0.8f, 0, tables); }));
  EXPECT_TRUE(run([&](RenderedImage& im) { apply_noise_reduction(im, 40, 30, 1, tables); }));
  EXPECT_TRUE(run([&](RenderedImage& im) { apply_noise_reduction(im, 70, 0, 0.5f, tables); }));
}

TEST_F(Detail, RenderDevelopRunsTheDetailPassesAfterTheColourPasses) {
  const SourcePixels source = fixture::source_of(fixture::noise_image(120, 80, 3));
  settings::Settings all;
  all.vibrance = 20;
  all.detail = {.sharpen = 40, .radius = 1, .masking = 20, .noise = 30, .color_noise = 25};
  all.lens.purple = 5;
  all.effects.grain = 10;
  EXPECT_EQ(fixture::passes_run(source, all),
            (std::vector<std::string>{"resample_geometry", "apply_curves", "apply_colour",
                                      "apply_noise_reduction", "apply_sharpening", "apply_defringe",
                                      "apply_effects"}));
  struct Case {
    const char* name;
    void (*edit)(settings::Settings&);
    std::vector<std::string> extra;
  };
  const Case cases[] = {
      {"radius and masking alone",
       [](auto& s) {
         s.detail.radius = 2.5f;
         s.detail.masking = 80;
       },
       {}},
      {"luminance noise", [](auto& s) { s.detail.noise = 1; }, {"apply_noise_reduction"}},
      {"colour noise", [](auto& s) { s.detail.color_noise = 1; }, {"apply_noise_reduction"}},
      {"green fringes", [](auto& s) { s.lens.green = 1; }, {"apply_defringe"}},
      {"lateral colour alone is not fringe removal",
       [](auto& s) { s.lens.remove_fringes = true; },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::Settings s;
    c.edit(s);
    std::vector<std::string> names = fixture::passes_run(source, s);
    std::erase(names, "estimate_lateral_colour");
    std::vector<std::string> want{"resample_geometry", "apply_curves"};
    want.insert(want.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(names, want);
  }
}

}  // namespace
}  // namespace render::passes
