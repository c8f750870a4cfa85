// The develop passes as render_develop runs them: their order, what makes each run, and the
// same bits at any thread count for an edit that uses them all.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/bench/typical_edit.h"
#include "render/pipeline.h"
#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"

namespace render {
namespace {

using fixture::passes_run;
using fixture::source_of;

// The edit the benchmark measures.
using bench::typical_edit;

TEST(DevelopPasses, RunInTheirOrderWhenTheirSettingsAreSet) {
  const SourcePixels source = source_of(fixture::noise_image(90, 60));
  settings::Settings all = typical_edit();
  all.texture = 20;
  EXPECT_EQ(passes_run(source, all),
            (std::vector<std::string>{"resample_geometry", "apply_color_matrix", "dehaze",
                                      "shadows_highlights", "texture_clarity", "apply_curves",
                                      "apply_colour", "apply_effects"}));

  struct Case {
    std::string name;
    void (*edit)(settings::Settings&);
    std::vector<std::string> want;
  };
  const std::string geometry = "resample_geometry";
  const std::string curves = "apply_curves";
  const std::vector<Case> cases = {
      {"as shot ignores the sliders", [](auto& s) { s.temperature = 40; }, {geometry, curves}},
      {"a white-balance preset",
       [](auto& s) { s.white_balance = settings::WhiteBalance::Cloudy; },
       {geometry, "apply_color_matrix", curves}},
      {"custom at zero",
       [](auto& s) { s.white_balance = settings::WhiteBalance::Custom; },
       {geometry, curves}},
      {"calibration",
       [](auto& s) { s.calibration.blue_saturation = 10; },
       {geometry, "apply_color_matrix", curves}},
      {"shadow tint",
       [](auto& s) { s.calibration.shadow_tint = 10; },
       {geometry, curves, "apply_colour"}},
      {"highlights", [](auto& s) { s.highlights = -10; }, {geometry, "shadows_highlights", curves}},
      {"texture", [](auto& s) { s.texture = 10; }, {geometry, "texture_clarity", curves}},
      {"black and white",
       [](auto& s) { s.black_white = true; },
       {geometry, curves, "apply_colour"}},
      {"grading luminance",
       [](auto& s) { s.grading.global.luminance = 5; },
       {geometry, curves, "apply_colour"}},
      {"grain", [](auto& s) { s.effects.grain = 5; }, {geometry, curves, "apply_effects"}},
      {"the curve group's highlights",
       [](auto& s) { s.curve.highlights = 30; },
       {geometry, curves}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings::Settings s;
    c.edit(s);
    EXPECT_EQ(passes_run(source, s), c.want);
  }
}

TEST(DevelopPasses, TypicalEditSameBitsAtAnyThreadCount) {
  const SourcePixels source = source_of(fixture::noise_image(640, 420, 21));
  settings::Settings s = typical_edit();
  s.texture = -15;
  s.white_balance = settings::WhiteBalance::Tungsten;
  s.hsl.saturation[3] = 40;
  s.grading.shadows = {220, 30, -10};
  s.curve.blue = {{0, 0.05f}, {1, 1}};
  s.transform.rotate = 4;
  for (const RenderRequest& r : {RenderRequest{}, fixture::preview_request(400)}) {
    const auto run = [&] { return render_develop(source, s, r); };
    const auto one = fixture::at_threads(1, run);
    const auto many = fixture::at_threads(8, run);
    ASSERT_TRUE(one && many);
    EXPECT_TRUE(fixture::same_bits(*one, *many));
    for (float v : one->samples) ASSERT_TRUE(std::isfinite(v)) << v;
  }
}

}  // namespace
}  // namespace render
