// Fringe removal: the hue and its two bands, the edge weight, what a whole image does at an
// edge and away from it, and the same bits at any thread count.
#include "render/passes/defringe.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/passes/planes.h"
#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"
#include "render/transfer.h"

namespace render::passes {
namespace {

// The luma and colour differences of encoded R', G', B', as the split forms them.
struct Encoded {
  float y, cb, cr;
};
Encoded planes_of(float r, float g, float b) {
  const float y = 0.0722f * b + (0.7152f * g + 0.2126f * r);
  return {y, b - y, r - y};
}

// Encoded channels of a hue in the purple band (blue the largest, 240..300°) and the green band
// (green the largest, 60..180°), saturation 0.75 at value 0.8.
Encoded purple_at(float hue) {
  const float d = 0.6f;
  return planes_of(0.2f + (hue / 60.0f - 4.0f) * d, 0.2f, 0.8f);
}
Encoded green_at(float hue) {
  const float d = 0.6f;
  const float h = hue / 60.0f - 2.0f;  // (B' − R') / d
  return h >= 0 ? planes_of(0.2f, 0.8f, 0.2f + h * d) : planes_of(0.2f - h * d, 0.8f, 0.2f);
}

TEST(Defringe, HueAndBands) {
  EXPECT_NEAR(defringe_hue(0.775f, 0.2f, 0.8f), 297.5f, 1e-3f);
  EXPECT_NEAR(defringe_hue(0.2f, 0.8f, 0.45f), 145.0f, 1e-3f);
  EXPECT_NEAR(defringe_hue(0.8f, 0.2f, 0.5f), 330.0f, 1e-3f);  // red largest, negative h
  EXPECT_EQ(defringe_hue(0.2f, 0.2f, 0.8f), 240.0f);
  EXPECT_EQ(defringe_hue(0.8f, 0.2f, 0.2f), 0.0f);
  EXPECT_EQ(defringe_hue(0.5f, 0.5f, 0.5000005f), 0.0f);  // differences of at most 1e-6: grey

  struct Case {
    float hue, green, purple;
  };
  const Case cases[] = {
      {117.5f, 1, 0},
      {297.5f, 0, 1},
      {70, 0, 0},
      {165, std::sin(3.1415927f), 0},
      {340, 0, std::sin(3.1415927f)},
      {255, 0, 0},
      {240, 0, 0},
      {0, 0, 0},
      {69.9f, 0, 0},
      {340.1f, 0, 0},
      {93.75f, std::sin(3.1415927f / 4), 0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(green_band_weight(c.hue), c.green, 1e-6f) << c.hue;
    EXPECT_NEAR(purple_band_weight(c.hue), c.purple, 1e-6f) << c.hue;
  }
}

TEST(Defringe, BandMiddlesOnAFullEdgeLoseTheirColour) {
  // At 297.5° and 117.5° on an edge of strength 0.06 or more, the full slider takes all the
  // colour and half the slider half of it; the other slider does nothing.
  const Encoded purple = purple_at(297.5f);
  const Encoded green = green_at(117.5f);
  const float edge = 0.07f;
  EXPECT_NEAR(defringe_keep(purple.y, purple.y - edge, purple.cb, purple.cr, 20, 0), 0.0f, 1e-5f);
  EXPECT_NEAR(defringe_keep(purple.y, purple.y + edge, purple.cb, purple.cr, 10, 0), 0.5f, 1e-5f);
  EXPECT_EQ(defringe_keep(purple.y, purple.y - edge, purple.cb, purple.cr, 0, 20), 1.0f);
  EXPECT_NEAR(defringe_keep(green.y, green.y - edge, green.cb, green.cr, 0, 20), 0.0f, 1e-5f);
  EXPECT_NEAR(defringe_keep(green.y, green.y - edge, green.cb, green.cr, 0, 10), 0.5f, 1e-5f);
  EXPECT_EQ(defringe_keep(green.y, green.y - edge, green.cb, green.cr, 20, 0), 1.0f);
  // Off the edge (a difference of 0.01 or less) and at the bands' ends nothing changes.
  EXPECT_EQ(defringe_keep(purple.y, purple.y - 0.01f, purple.cb, purple.cr, 20, 20), 1.0f);
  const Encoded magenta = purple_at(300.0f);
  EXPECT_LT(defringe_keep(magenta.y, magenta.y - edge, magenta.cb, magenta.cr, 20, 0), 0.05f);
  const Encoded blue = planes_of(0.2f, 0.2f, 0.8f);
  EXPECT_EQ(defringe_keep(blue.y, blue.y - edge, blue.cb, blue.cr, 20, 20), 1.0f);
  const Encoded red = planes_of(0.8f, 0.2f, 0.2f);
  EXPECT_EQ(defringe_keep(red.y, red.y - edge, red.cb, red.cr, 20, 20), 1.0f);
  const Encoded grey = planes_of(0.4f, 0.4f, 0.4f);
  EXPECT_EQ(defringe_keep(grey.y, grey.y - edge, grey.cb, grey.cr, 20, 20), 1.0f);
  // Between 0.01 and 0.06 the edge weight is a smoothstep: 0.5 at 0.035.
  EXPECT_NEAR(defringe_keep(purple.y, purple.y - 0.035f, purple.cb, purple.cr, 20, 0), 0.5f, 1e-4f);
}

// A purple stripe on a dark ground, with a blue stripe and a flat purple field far from any
// edge: (x, y) columns 0..9 dark, 10..13 purple, 14..23 dark, 24..27 blue, 28.. dark, and the
// bottom rows a wide purple field.
RenderedImage fringe_scene(const TransferTables& t) {
  const std::uint32_t w = 64;
  const std::uint32_t h = 60;
  RenderedImage img = make_image(w, h);
  const Rgb dark{0.01f, 0.01f, 0.01f};
  const Rgb purple{srgb_decode(0.775f), srgb_decode(0.2f), srgb_decode(0.8f)};
  const Rgb blue{srgb_decode(0.2f), srgb_decode(0.2f), srgb_decode(0.8f)};
  (void)t;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      Rgb c = dark;
      if (y >= 30)
        c = purple;
      else if (x >= 10 && x < 14)
        c = purple;
      else if (x >= 24 && x < 28)
        c = blue;
      float* p = img.samples.data() + (std::size_t{y} * w + x) * 3;
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  }
  return img;
}

TEST(Defringe, PurpleAtAnEdgeTurnsGreyAndTheRestKeepsItsColour) {
  const TransferTables tables = build_transfer_tables();
  const RenderedImage img = fringe_scene(tables);
  RenderedImage out = img;
  apply_defringe(out, 20, 20, tables);
  RenderedImage plain = img;
  const LumaChromaPlanes p = split_luma_chroma(img, tables);
  merge_luma_chroma(plain, p.luma, p.cb, p.cr, tables);
  // The stripe's pixels stand far from their blur: they go grey at their own luma.
  const float* s = fixture::pixel(out, 11, 10);
  EXPECT_NEAR(s[0], s[1], 1e-4f);
  EXPECT_NEAR(s[2], s[1], 1e-4f);
  const float y = p.luma[10 * 64 + 11];
  EXPECT_NEAR(s[1], srgb_decode(y), 1e-4f);
  // The blue stripe, the dark ground and the middle of the purple field are as the round trip
  // leaves them.
  for (const auto& [x, yy] : {std::pair{25u, 10u}, {5u, 10u}, {40u, 50u}, {5u, 55u}}) {
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(fixture::pixel(out, x, yy)[k], fixture::pixel(plain, x, yy)[k]) << x << " " << yy;
    }
  }
}

TEST(Defringe, TheBlurDoesNotFollowTheScaleAndNeutralSlidersSkip) {
  // A render with fringe removal is the render without it, with the pass on top: at full size
  // and in a quarter-size preview, the pass is handed the two sliders and nothing of the scale.
  const TransferTables tables = build_transfer_tables();
  const SourcePixels source = fixture::source_of(fringe_scene(tables));
  settings::Settings s;
  s.lens.purple = 12;
  s.lens.green = 4;
  for (const RenderRequest& request :
       {RenderRequest{}, fixture::preview_request(source.width / 4)}) {
    SCOPED_TRACE(request.preview);
    RenderedImage want = fixture::rendered(source, settings::Settings{}, request);
    apply_defringe(want, 12, 4, tables);
    EXPECT_TRUE(fixture::same_bits(fixture::rendered(source, s, request), want));
  }
  // The lateral colour switch is not this pass's.
  settings::Settings lateral;
  lateral.lens.remove_fringes = true;
  std::vector<std::string> passes = fixture::passes_run(source, lateral);
  EXPECT_EQ(std::find(passes.begin(), passes.end(), "apply_defringe"), passes.end());
}

TEST(Defringe, SameBitsAtAnyThreadCount) {
  const TransferTables tables = build_transfer_tables();
  const RenderedImage img = fixture::noise_image(320, 200, 11);
  std::vector<RenderedImage> outs;
  for (int threads : fixture::kThreadCounts) {
    RenderedImage out = img;
    fixture::at_threads(threads, [&] { apply_defringe(out, 15, 9, tables); });
    outs.push_back(std::move(out));
  }
  EXPECT_TRUE(fixture::same_bits(outs[0], outs[1]));
  // The noise has edges and purple and green pixels: the pass changed some of it.
  RenderedImage plain = img;
  const LumaChromaPlanes p = split_luma_chroma(img, tables);
  merge_luma_chroma(plain, p.luma, p.cb, p.cr, tables);
  EXPECT_FALSE(fixture::same_bits(outs[0], plain));
}

}  // namespace
}  // namespace render::passes
