/*
 * Checks how sanitizing brings arbitrary settings into range. A table pairs a change to default
 * settings with the changes expected afterwards, covering scalar limits, fallbacks for non-finite
 * numbers, curves, hues, crop, masks, spots and strokes. Two more tests run random settings from
 * SampleMaker: one sanitizes twice and wants the second pass to change nothing, the other compares
 * the copying form with the in-place form. Failures in the table print both sides as JSON.
 */
#include "settings/sanitize.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "settings/coverage.h"
#include "settings/tests/sample_settings.h"
#include "settings/write_json.h"

namespace settings {
namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
// NaN never equals itself, so it appears in the given values and not in the expected ones.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Takes size and text separately, so that a case can make them disagree.
Mask detected_mask(std::uint32_t w, std::uint32_t h, std::string coverage) {
  Mask m;
  m.area = {Area::Detected{DetectedKind::People, w, h, std::move(coverage)}};
  return m;
}

Mask brush_mask(std::vector<Stroke> strokes) {
  Mask m;
  m.area = {Area::Brush{std::move(strokes)}};
  return m;
}

// n counts pieces, not bytes: a two-byte piece repeated 210 times gives 420 bytes.
std::string repeat(std::string_view piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

// Each case changes a default value; sanitizing it must give the default value with the
// expected changes (the fields not named stay at their defaults).
struct Case {
  const char* name;
  std::function<void(Settings&)> given;
  std::function<void(Settings&)> expected;
};

TEST(Sanitize, Cases) {
  // For cases in which every changed field must end at its default.
  const auto none = [](Settings&) {};
  // Two rules run through the scalar cases. A finite number out of range moves to the nearest
  // bound, while NaN or an infinity takes the field's fallback: exposure 7 becomes 5, but +inf
  // becomes 0. Quarter turns follow neither rule and wrap by remainder: 7 becomes 3, and 4 becomes
  // 0 where a clamp would give 3.
  const std::vector<Case> cases = {
      {"exposure +inf becomes 0, not 5", [](Settings& s) { s.exposure = inf; }, none},
      {"temperature NaN becomes 0", [](Settings& s) { s.temperature = nan; }, none},
      {"detail radius NaN becomes 1", [](Settings& s) { s.detail.radius = nan; }, none},
      {"scale -inf becomes 100", [](Settings& s) { s.transform.scale = -inf; }, none},
      {"exposure 5 stays", [](Settings& s) { s.exposure = 5; },
       [](Settings& s) { s.exposure = 5; }},
      {"out of range goes to the bound",
       [](Settings& s) {
         // Bounds differ from field to field, and so does the side tested: radius 0.1 rises to
         // 0.5, while purple 21 drops to 20.
         s.exposure = 7;
         s.contrast = -250;
         s.detail.sharpen = 151;
         s.detail.radius = 0.1f;
         s.lens.purple = 21;
         s.transform.rotate = -46;
         s.effects.grain_size = 101;
         s.hsl.hue[7] = 101;
         s.bw_mix[0] = -101;
         s.grading.blending = -1;
         s.calibration.blue_saturation = 1000;
       },
       [](Settings& s) {
         s.exposure = 5;
         s.contrast = -100;
         s.detail.sharpen = 150;
         s.detail.radius = 0.5f;
         s.lens.purple = 20;
         s.transform.rotate = -45;
         s.effects.grain_size = 100;
         s.hsl.hue[7] = 100;
         s.bw_mix[0] = -100;
         s.grading.blending = 0;
         s.calibration.blue_saturation = 100;
       }},
      {"non-finite fields take their own fallbacks",
       [](Settings& s) {
         // Expecting the defaults shows that each field has its own fallback, and that an infinity
         // does not end at a bound.
         s.grading.blending = nan;
         s.lens.vignette_midpoint = inf;
         s.effects.midpoint = nan;
         s.effects.feather = -inf;
         s.effects.grain_size = nan;
         s.effects.roughness = nan;
         s.grading.shadows.hue = inf;
       },
       none},
      {"splits 95, 95, 95 become 95, 100, 105",
       [](Settings& s) {
         // Each split must be at least 5 above the one before. The second moves to 95 + 5 = 100
         // and the third to 100 + 5 = 105, so spacing wins over staying within 100.
         s.curve.splits = {95, 95, 95};
       },
       [](Settings& s) {
         s.curve.splits = {95, 100, 105};
       }},
      {"splits NaN become 25, 50, 75",
       [](Settings& s) {
         s.curve.splits = {nan, nan, nan};
       },
       none},
      {"splits 50, 10, 10 become 50, 55, 60",
       [](Settings& s) {
         // The first split holds its place and later ones are pushed up: 10 becomes 55, then 10
         // becomes 60. They are not sorted.
         s.curve.splits = {50, 10, 10};
       },
       [](Settings& s) {
         s.curve.splits = {50, 55, 60};
       }},
      {"splits 20, 40, 60 stay",
       [](Settings& s) {
         // Gaps of 20 are wide enough, so nothing moves.
         s.curve.splits = {20, 40, 60};
       },
       [](Settings& s) {
         s.curve.splits = {20, 40, 60};
       }},
      {"curve: NaN point removed, near duplicate removed, last clamped",
       [](Settings& s) {
         // The third point lies 0.00005 to the right of the first, too near to keep, although its
         // y differs widely. The last is clamped in both coordinates, from (1.2, -0.1) to (1, 0).
         s.curve.rgb = {{0.5f, 0.5f}, {nan, 0.2f}, {0.50005f, 0.9f}, {1.2f, -0.1f}};
       },
       [](Settings& s) {
         s.curve.rgb = {{0.5f, 0.5f}, {1, 0}};
       }},
      {"curve: the first 16 of 20 stay before sorting",
       [](Settings& s) {
         // Sixteen points with x falling from 0.9 to 0.15 fill the limit. Sorting first would let
         // in the later points near 0 and drop some of these.
         for (int i = 0; i < 16; ++i) s.curve.red.push_back({0.9f - 0.05f * i, 0.1f});
         s.curve.red.push_back({0.0f, 1});  // 17th: smallest x, still lost
         for (int i = 0; i < 3; ++i) s.curve.red.push_back({0.01f, 1});
       },
       [](Settings& s) {
         // The same expression in reverse order gives exactly the same floats, now ascending.
         for (int i = 15; i >= 0; --i) s.curve.red.push_back({0.9f - 0.05f * i, 0.1f});
       }},
      {"curve: gaps are measured against the last point kept",
       [](Settings& s) {
         // Sorted, the x values are 0.3, 0.30006 and 0.30012. The middle one is too near 0.3 and
         // goes. The last is only 0.00006 from the removed point but 0.00012 from 0.3, so it
         // stays.
         s.curve.green = {{0.30012f, 0.3f}, {0.3f, 0.1f}, {0.30006f, 0.2f}};
       },
       [](Settings& s) {
         s.curve.green = {{0.3f, 0.1f}, {0.30012f, 0.3f}};
       }},
      {"curve: equal x keep their stored order (the first stays)",
       [](Settings& s) {
         // Needs a stable sort: both points at 0.7 have a gap of 0, so the one that comes first
         // after sorting survives, here the one with y 0.1.
         s.curve.blue = {{0.7f, 0.1f}, {0.2f, 0.3f}, {0.7f, 0.9f}};
       },
       [](Settings& s) {
         s.curve.blue = {{0.2f, 0.3f}, {0.7f, 0.1f}};
       }},
      {"curve: a list of only NaN points ends empty",
       [](Settings& s) {
         // One non-finite coordinate, x or y, is enough to drop the whole point.
         s.curve.rgb = {{nan, 0}, {0, inf}};
       },
       none},
      {"grading hues wrap",
       [](Settings& s) {
         // Hues go round the circle where other fields clamp: -30 + 360 = 330 and 725 - 720 = 5. A
         // full 360 becomes 0, as the upper end is excluded.
         s.grading.shadows.hue = -30;
         s.grading.midtones.hue = 725;
         s.grading.highlights.hue = 360;
         s.grading.global.hue = 0;
       },
       [](Settings& s) {
         s.grading.shadows.hue = 330;
         s.grading.midtones.hue = 5;
       }},
      {"grading hue just below 0 wraps to 0, not 360",
       [](Settings& s) { s.grading.global.hue = -0.000001f; }, none},
      {"grading saturation and luminance",
       [](Settings& s) {
         // Saturation ends at 0, its lower bound and default, so only luminance needs an expected
         // change.
         s.grading.midtones.saturation = -5;
         s.grading.midtones.luminance = 300;
       },
       [](Settings& s) { s.grading.midtones.luminance = 100; }},
      {"crop left 0.8 right 0.2 is the whole photo, angle kept",
       [](Settings& s) {
         // The order is left, top, right, bottom, angle. Crossed edges reset all four and are not
         // swapped; the angle is handled separately.
         s.crop = {0.8f, 0.1f, 0.2f, 0.9f, 10};
       },
       [](Settings& s) { s.crop.angle = 10; }},
      {"crop 0.5 wide, 0.005 high is reset",
       [](Settings& s) {
         // One side that is too small resets the whole rectangle, even with the other side at 0.5.
         s.crop = {0.2f, 0.5f, 0.7f, 0.505f, 0};
       },
       none},
      {"crop left 0.2, right 0.21 is reset",
       [](Settings& s) {
         s.crop = {0.2f, 0, 0.21f, 1, 0};
       },
       none},
      {"crop edges clamp, angle clamps",
       [](Settings& s) {
         // The NaN top edge takes its fallback 0, and the rectangle left after clamping is large
         // enough to stay.
         s.crop = {-0.5f, nan, 1.5f, 0.5f, 90};
       },
       [](Settings& s) {
         s.crop = {0, 0, 1, 0.5f, 45};
       }},
      {"turns 7 become 3", [](Settings& s) { s.orientation.turns = 7; },
       [](Settings& s) { s.orientation.turns = 3; }},
      {"turns 4 become 0", [](Settings& s) { s.orientation.turns = 4; }, none},
      {"spot fields, source_x NaN becomes 0.5 (not 0.55)",
       [](Settings& s) {
         // The NaN source_x falls back to a fixed 0.5 and is not derived from the spot's own x.
         // The third field has an upper limit of 0.25.
         s.spots.push_back({nan, 2, 1, nan, -1, SpotMode::Clone, 101, -1});
       },
       [](Settings& s) {
         s.spots.push_back({0.5f, 1, 0.25f, 0.5f, 0, SpotMode::Clone, 100, 0});
       }},
      {"40 masks become the first 32",
       [](Settings& s) {
         // The ids show which masks survive and in what order, not just how many.
         for (std::uint32_t i = 0; i < 40; ++i) s.masks.push_back(Mask{.id = i});
       },
       [](Settings& s) {
         for (std::uint32_t i = 0; i < 32; ++i) s.masks.push_back(Mask{.id = i});
       }},
      {"300 spots become the first 256",
       [](Settings& s) {
         // Every x lies from 0 up to but not including 1, so clamping leaves it alone and it can
         // serve as a mark for the spot.
         for (int i = 0; i < 300; ++i) s.spots.push_back(Spot{.x = i / 300.0f});
       },
       [](Settings& s) {
         for (int i = 0; i < 256; ++i) s.spots.push_back(Spot{.x = i / 300.0f});
       }},
      {"a name of 250 characters keeps its first 200",
       [](Settings& s) { s.masks.push_back(Mask{.name = repeat("ab", 125)}); },
       [](Settings& s) { s.masks.push_back(Mask{.name = repeat("ab", 100)}); }},
      {"a name of 150 three-byte characters stays",
       [](Settings& s) { s.masks.push_back(Mask{.name = repeat("\xe2\x82\xac", 150)}); },
       [](Settings& s) { s.masks.push_back(Mask{.name = repeat("\xe2\x82\xac", 150)}); }},
      {"a long multi-byte name is cut between characters",
       [](Settings& s) {
         // 211 characters in 421 bytes. The limit of 200 counts characters, so the "a" and 199
         // two-byte characters remain, 399 bytes. The single leading byte puts the two-byte
         // characters at odd offsets, where a cut at an even byte count would split one.
         s.masks.push_back(Mask{.name = std::string("a").append(repeat("\xc3\xa9", 210))});
       },
       [](Settings& s) {
         s.masks.push_back(Mask{.name = std::string("a").append(repeat("\xc3\xa9", 199))});
       }},
      {"mask amount and adjustments",
       [](Settings& s) {
         Mask m;
         m.amount = nan;
         // A mask's exposure stops at 4, where the global exposure goes up to 5.
         m.adjust.exposure = 10;
         m.adjust.sharpness = -200;
         m.adjust.dehaze = inf;
         s.masks.push_back(m);
       },
       [](Settings& s) {
         Mask m;
         // Amount and dehaze are not set here because both must return to their defaults.
         m.adjust.exposure = 4;
         m.adjust.sharpness = -100;
         s.masks.push_back(m);
       }},
      {"linear and radial areas",
       [](Settings& s) {
         // Area coordinates may lie outside the photo, from -2 to 3, and NaN becomes the centre,
         // 0.5. Radii run from 0.001 to 4, so a radius of 0 is raised and cannot stay 0.
         s.masks.push_back(Mask{.area = {Area::Linear{-3, 4, nan, 0.25f}}});
         s.masks.push_back(Mask{.area = {Area::Radial{nan, 3.5f, 0, 5, -1}}});
       },
       [](Settings& s) {
         s.masks.push_back(Mask{.area = {Area::Linear{-2, 3, 0.5f, 0.25f}}});
         s.masks.push_back(Mask{.area = {Area::Radial{0.5f, 3, 0.001f, 4, 0}}});
       }},
      {"detected area 2000 wide gets the empty bitmap, what kept",
       [](Settings& s) { s.masks.push_back(detected_mask(2000, 1, "EAA=")); },
       [](Settings& s) { s.masks.push_back(detected_mask(1, 1, "EAA=")); }},
      {"detected area that is not Base64",
       [](Settings& s) { s.masks.push_back(detected_mask(4, 4, "not base64")); },
       [](Settings& s) { s.masks.push_back(detected_mask(1, 1, "EAA=")); }},
      {"detected area with fewer bytes than its size",
       [](Settings& s) { s.masks.push_back(detected_mask(2, 1, "EAA=")); },
       [](Settings& s) { s.masks.push_back(detected_mask(1, 1, "EAA=")); }},
      {"detected area that decodes stays",
       [](Settings& s) {
         // 16 bytes match 8 by 2, so size and text agree and the area must come through unchanged.
         // In the cases before it the bitmap is too wide, not decodable or too short, and a 1 by 1
         // bitmap takes its place.
         s.masks.push_back(
             detected_mask(8, 2, encode_mask_bitmap(std::vector<std::uint8_t>(16, 9))));
       },
       [](Settings& s) {
         s.masks.push_back(
             detected_mask(8, 2, encode_mask_bitmap(std::vector<std::uint8_t>(16, 9))));
       }},
      {"stroke fields and points",
       [](Settings& s) {
         // The two points with a NaN or infinite coordinate are removed and the others clamped: -5
         // to -1 and 2.5 to 2. The NaN size takes its fallback 0.05, while the flow of 0 rises to
         // its lower bound 1.
         s.masks.push_back(brush_mask(
             {Stroke{{{-5, 0.5f}, {nan, 0}, {3, inf}, {0.5f, 2.5f}}, nan, -1, 0, true}}));
       },
       [](Settings& s) {
         s.masks.push_back(brush_mask({Stroke{{{-1, 0.5f}, {0.5f, 2}}, 0.05f, 0, 1, true}}));
       }},
      {"a stroke of non-finite points is removed",
       [](Settings& s) {
         // Removing bad points can leave a stroke empty, and empty strokes are dropped. The good
         // one between them keeps its contents.
         s.masks.push_back(
             brush_mask({Stroke{{{nan, 0}}}, Stroke{{{0.1f, 0.1f}}}, Stroke{{{0, -inf}}}}));
       },
       [](Settings& s) {
         s.masks.push_back(brush_mask({Stroke{{{0.1f, 0.1f}}}}));
       }},
      {"600 strokes, the first 100 empty, become 412",
       [](Settings& s) {
         // The limit of 512 strokes applies before empty ones are dropped: the first 512 hold 100
         // empty and 412 drawn strokes. The other order would leave 500.
         std::vector<Stroke> strokes(100);
         for (int i = 0; i < 500; ++i) strokes.push_back(Stroke{{{i / 500.0f, 0}}});
         s.masks.push_back(brush_mask(strokes));
       },
       [](Settings& s) {
         std::vector<Stroke> strokes;
         for (int i = 0; i < 412; ++i) strokes.push_back(Stroke{{{i / 500.0f, 0}}});
         s.masks.push_back(brush_mask(strokes));
       }},
      {"a stroke keeps its first 4096 finite points",
       [](Settings& s) {
         Stroke st;
         // Stands first to show that the limit counts finite points only. If it took up a place,
         // the last point kept would be number 4094 and not 4095.
         st.points.push_back({nan, 0});
         for (int i = 0; i < 5000; ++i) st.points.push_back({i / 5000.0f, 0});
         s.masks.push_back(brush_mask({st}));
       },
       [](Settings& s) {
         Stroke st;
         for (int i = 0; i < 4096; ++i) st.points.push_back({i / 5000.0f, 0});
         s.masks.push_back(brush_mask({st}));
       }},
      {"unread is left alone",
       [](Settings& s) { s.unread.insert("future", base::json::Value(1e300)); },
       [](Settings& s) { s.unread.insert("future", base::json::Value(1e300)); }},
  };
  // Only the given side is sanitized. The expected side must therefore spell out final values, or
  // a mistake in sanitizing could hide on both sides.
  for (const Case& c : cases) {
    Settings given;
    c.given(given);
    Settings expected;
    c.expected(expected);
    sanitize_settings(given);
    EXPECT_EQ(given, expected) << c.name << "\n  got " << settings_to_json(given) << "\n want "
                               << settings_to_json(expected);
  }
}

// The mend: sanitizing a sanitized value changes nothing, so a stored value is stored again as
// the same text. Hues just below 0 are the case that used to flip between 360 and 0.
TEST(Sanitize, TwiceIsOnce) {
  testing::SampleMaker make(99);
  // The two remainders vary the counts independently, from 0 to 5 masks and 0 to 8 spots, empty
  // lists included.
  for (int i = 0; i < 400; ++i) {
    Settings s = make.settings(i % 6, i % 9);
    if (i % 4 == 0) {
      // Neighbouring floats near 360 are about 0.00003 apart, so adding 360 to a tiny negative hue
      // rounds to exactly 360. That result must be brought to 0, or the second pass would change
      // it again.
      const float near_zero[] = {-0.000001f, -1e-30f, -std::numeric_limits<float>::denorm_min(),
                                 -0.0f,      -360.0f, -720.00006f};
      // i / 4 goes up by one at each round that gets here, so all six values take their turn.
      // Indexing by i itself would miss some, as i is a multiple of 4.
      s.grading.global.hue = near_zero[i / 4 % 6];
      // Uses the next entry, negated and moved down a turn, to reach hues near -360 and 0 from the
      // other side: the entry -360 gives 360 - 360 = 0.
      s.grading.shadows.hue = -near_zero[(i / 4 + 1) % 6] - 360.0f;
    }
    Settings once = s;
    sanitize_settings(once);
    Settings twice = once;
    sanitize_settings(twice);
    EXPECT_EQ(twice, once) << i;
    // Equality takes 0 and -0 as the same, so the stored text is compared too.
    EXPECT_EQ(settings_to_json(twice), settings_to_json(once)) << i;
    EXPECT_GE(once.grading.global.hue, 0.0f);
    // Strictly below 360, since 360 and 0 are the same hue and only 0 is allowed.
    EXPECT_LT(once.grading.global.hue, 360.0f);
  }
}

TEST(Sanitize, SanitizedCopyLeavesItsArgument) {
  testing::SampleMaker make(5);
  for (int i = 0; i < 50; ++i) {
    const Settings s = make.settings(i % 4, i % 5);
    // Text is taken before the call because the sample can hold NaN, and comparing the values
    // themselves would then fail even if nothing had changed.
    const std::string before = settings_to_json(s);
    const Settings copy = sanitized_copy(s);
    EXPECT_EQ(settings_to_json(s), before);
    // Sanitizing a separate copy in place gives the reference, so both forms must agree on every
    // sample.
    Settings expected = s;
    sanitize_settings(expected);
    EXPECT_EQ(copy, expected);
  }
}

}  // namespace
}  // namespace settings
