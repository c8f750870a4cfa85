/*
 * Runs compute_auto_tone on synthetic pictures whose tones are known in advance and checks the
 * settings it returns. Flat pictures pin exact numbers, since all their percentiles coincide.
 * Other cases vary the incoming settings to show which of them steer the measurement, which are
 * replaced and which pass through.
 */
#include "render/passes/auto_tone.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"

namespace render::passes {
namespace {

SourcePixels flat_source(std::uint32_t w, std::uint32_t h, float v) {
  return fixture::source_of(fixture::uniform_image(w, h, v));
}

TEST(AutoTone, AUniformMidGrey) {
  // Every percentile is 0.18 × 2^−0.1274, encoded 0.4427.
  settings::Settings current;
  current.saturation = 15;  // kept
  const settings::Settings out = compute_auto_tone(flat_source(600, 400, 0.18f), current);
  EXPECT_FLOAT_EQ(out.exposure, -0.15f);
  EXPECT_EQ(out.contrast, 25);  // capped
  EXPECT_EQ(out.highlights, 0);
  EXPECT_EQ(out.shadows, 0);
  EXPECT_EQ(out.whites, 40);   // capped
  EXPECT_EQ(out.blacks, -40);  // capped
  // Vibrance was left at its default, so it gets the automatic 12; a value already set is kept, as
  // a later test shows.
  EXPECT_EQ(out.vibrance, 12);
  EXPECT_EQ(out.saturation, 15);
}

TEST(AutoTone, ExposureFromTheMedian) {
  struct Case {
    std::string name;
    float level;
    float exposure;
  };
  const std::vector<Case> cases = {
      {"very dark: capped at 2.5", 0.01f, 2.5f},
      {"white", 1.0f, -2.0f},
      {"half", 0.5f, -1.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const settings::Settings out = compute_auto_tone(flat_source(300, 200, c.level), {});
    EXPECT_FLOAT_EQ(out.exposure, c.exposure);
  }
}

TEST(AutoTone, TheToneSlidersDoNotCountButTheRestDoes) {
  const SourcePixels source = flat_source(400, 300, 0.05f);
  const settings::Settings plain = compute_auto_tone(source, {});
  settings::Settings edited;
  edited.exposure = 3;
  edited.contrast = -70;
  edited.highlights = 50;
  edited.shadows = -20;
  edited.whites = 90;
  edited.blacks = 60;
  edited.vibrance = -20;
  const settings::Settings same = compute_auto_tone(source, edited);
  // Exact equality: had the incoming exposure of 3 brightened the measured picture, these results
  // would shift.
  EXPECT_EQ(same.exposure, plain.exposure);
  EXPECT_EQ(same.contrast, plain.contrast);
  EXPECT_EQ(same.shadows, plain.shadows);
  EXPECT_EQ(same.whites, plain.whites);
  EXPECT_EQ(same.blacks, plain.blacks);
  EXPECT_EQ(same.vibrance, -20);  // kept when it was set
  // A brighter curve takes part in the measurement.
  settings::Settings curved;
  // Lifts black to 0.3 and leaves white at 1, so the flat 0.05 measures brighter and needs less
  // exposure.
  curved.curve.rgb = {{0, 0.3f}, {1, 1}};
  EXPECT_LT(compute_auto_tone(source, curved).exposure, plain.exposure);
  // A dark, spread-out picture asks for shadows; the empty source gives the settings back.
  RenderedImage ramp = make_image(256, 64);
  for (std::size_t i = 0; i < ramp.samples.size(); ++i) {
    // i / 3 is the pixel, so its three channels are equal and each row climbs from 0 to 0.3:
    // samples 765 to 767 are pixel 255 at 0.3, and 768 starts the next row at 0.
    ramp.samples[i] = static_cast<float>((i / 3) % 256) / 255.0f * 0.3f;
  }
  const SourcePixels spread = fixture::source_of(std::move(ramp));
  EXPECT_GT(compute_auto_tone(spread, {}).shadows, 0);
  EXPECT_EQ(compute_auto_tone(SourcePixels{}, edited), edited);
}

}  // namespace
}  // namespace render::passes
