// The develop passes as render_develop runs them: their order, what makes each run, and the
// same bits at any thread count for an edit that uses them all.
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/bench/typical_edit.h"
#include "render/passes/colour.h"
#include "render/passes/colour_matrix.h"
#include "render/passes/curves.h"
#include "render/passes/stop_shift.h"
#include "render/passes/tone_table.h"
#include "render/pipeline.h"
#include "render/tests/render_fixtures.h"
#include "render/tests/support.h"

namespace render {
namespace {

using fixture::passes_run;
using fixture::source_of;

// The edit the benchmark measures.
using bench::typical_edit;

// The two expectations cover order and cause. An edit that sets many groups must run the eight
// passes in this exact order, and then single changes to default settings show which setting
// brings in which pass.
TEST(DevelopPasses, RunInTheirOrderWhenTheirSettingsAreSet) {
  const SourcePixels source = source_of(fixture::noise_image(90, 60));
  settings::Settings all = typical_edit();
  all.texture = 20;
  EXPECT_EQ(passes_run(source, all),
            (std::vector<std::string>{"resample_geometry", "apply_color_matrix", "dehaze",
                                      "shadows_highlights", "texture_clarity", "apply_curves",
                                      "apply_colour", "apply_effects"}));

  // The edit is a plain function pointer, so the lambdas in the table can't capture anything; each
  // gets all it needs from the settings it is handed.
  struct Case {
    std::string name;
    void (*edit)(settings::Settings&);
    std::vector<std::string> want;
  };
  // These two passes stand in every expected list below, also where the changed setting asks for
  // no pass of its own, so they have names here.
  const std::string geometry = "resample_geometry";
  const std::string curves = "apply_curves";
  // Neighbouring cases mark the borders. Temperature alone leaves out apply_color_matrix, a preset
  // brings it in, and Custom with its sliders at zero leaves it out again. Calibration is split:
  // blue saturation goes to the matrix, shadow tint to apply_colour. The two highlights settings
  // differ too: the basic one needs shadows_highlights, the curve group's is handled without it.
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
    // Fresh defaults for each case, so that a list reflects one change and not those of the cases
    // before it.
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
    // Both runs share source, settings and request through this closure, which leaves the thread
    // count as the one difference between them.
    const auto run = [&] { return render_develop(source, s, r); };
    const auto one = fixture::at_threads(1, run);
    const auto many = fixture::at_threads(8, run);
    ASSERT_TRUE(one && many);
    EXPECT_TRUE(fixture::same_bits(*one, *many));
    // Equal bits alone would also hold for two renders with the same NaN in them, so the values
    // are checked as well.
    for (float v : one->samples) ASSERT_TRUE(std::isfinite(v)) << v;
  }
}

// The pointwise steps run four pixels at a time and one at a time for what is left of a row:
// every pixel gets the bits it gets alone, zeros of both signs, values past white, negative
// ones, infinities and NaN included.
TEST(DevelopPasses, APixelGetsTheSameBitsInARowAsAlone) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Seventeen values, a count that shares no factor with the steps 9 and 5 used below, so both
  // walks visit every value before they repeat.
  const float odd[] = {0.0f, -0.0f, 0.25f, 0.5f,  0.9f,  1.0f, 1.7f, 4.0f, -0.3f,
                       nan,  inf,   -inf,  1e-7f, 0.04f, 0.8f, 0.1f, 0.6f};
  constexpr std::size_t kOdd = std::size(odd);
  constexpr std::uint32_t kWidth = 67;  // 16 fours and three pixels on their own
  const TransferTables tables = build_transfer_tables();
  settings::Settings edit = typical_edit();
  edit.white_balance = settings::WhiteBalance::Tungsten;
  // The result is dereferenced without a check, so the edit must be one that yields a matrix.
  const passes::ColourMatrix matrix = *passes::colour_matrix(edit);
  const passes::ToneTable master = passes::build_tone_table(edit);
  const passes::ColourInputs colour = passes::colour_inputs(edit);
  // Shifts in stops for the stop-shift step, odd ones too.
  std::vector<float> shifts(kWidth);
  // For i = 0 this picks odd[3] = 0.5 and gives 0.25 stops; the finite values run from -1.75 to 9
  // stops, and the infinities and NaN pass through as they are.
  for (std::size_t i = 0; i < kWidth; ++i) shifts[i] = (odd[(i * 5 + 3) % kOdd] - 0.4f) * 2.5f;

  // Each step is wrapped to take a run of n pixels as an image one row high, so the whole row and
  // a single pixel go through the same entry point.
  struct Case {
    const char* name;
    // Runs the step on pixels [first, first + n) held at px.
    std::function<void(float* px, std::size_t first, std::size_t n)> run;
  };
  const Case cases[] = {
      {"colour matrix",
       [&](float* px, std::size_t, std::size_t n) {
         passes::apply_color_matrix(ImageView(px, static_cast<std::uint32_t>(n), 1), matrix);
       }},
      {"curves",
       [&](float* px, std::size_t, std::size_t n) {
         passes::apply_curves(ImageView(px, static_cast<std::uint32_t>(n), 1), master, nullptr,
                              nullptr, nullptr, tables);
       }},
      {"colour",
       [&](float* px, std::size_t, std::size_t n) {
         passes::apply_colour(ImageView(px, static_cast<std::uint32_t>(n), 1), tables, colour);
       }},
      {"log luminance",
       [&](float* px, std::size_t, std::size_t n) {
         std::vector<float> lum(n);
         passes::log_luminance_values(px, lum.data(), n);
         // The step yields one value per pixel, so it is put in the red channel for the common
         // comparison; green and blue keep their input and match trivially.
         for (std::size_t i = 0; i < n; ++i) px[i * 3] = lum[i];
       }},
      {"stop shift",
       [&](float* px, std::size_t first, std::size_t n) {
         // A shift belongs to a place in the row: pixel 5 on its own must get shifts[5], not
         // shifts[0]. This is what the first argument is for.
         std::vector<float> s(shifts.begin() + static_cast<std::ptrdiff_t>(first),
                              shifts.begin() + static_cast<std::ptrdiff_t>(first + n));
         passes::shift_stops(px, s.data(), n);
       }},
  };
  std::vector<float> row(std::size_t{kWidth} * 3);
  // Pixel 0 becomes (0, NaN, -0). The pattern repeats every 17 pixels, one more than a multiple of
  // four, so the next copy of a pixel sits one place further on in its group of four.
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = odd[(i * 9) % kOdd];
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> whole = row;
    c.run(whole.data(), 0, kWidth);
    for (std::size_t i = 0; i < kWidth; ++i) {
      // Taken from row, since whole already holds the results.
      float alone[3] = {row[i * 3], row[i * 3 + 1], row[i * 3 + 2]};
      c.run(alone, i, 1);
      // Compared as bits because == would call two equal NaNs different and zeros of opposite sign
      // the same.
      EXPECT_TRUE(fixture::same_bits(std::span<const float>(alone, 3),
                                     std::span<const float>(whole.data() + i * 3, 3)))
          << "pixel " << i << ": " << row[i * 3] << " " << row[i * 3 + 1] << " " << row[i * 3 + 2];
    }
  }
}

}  // namespace
}  // namespace render
