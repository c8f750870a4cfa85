/*
 * Checks the edits made from the editing panels: sliders, mixer, curve, grading wheels, history
 * and snapshots. An edit changes the loaded photo and its saved settings together and is recorded
 * as an undo step, and edits with the same merge key that follow each other within 600 ms share
 * one step. The fixture's clock moves only when a test advances it, so a pause is exact. A write
 * counter shows when an edit that changes nothing has left the catalogue alone.
 */
#include "library/panel_edits.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "library/history.h"
#include "library/tests/loaded_fixture.h"

namespace photo_app::library {
namespace {

using testing::LoadedFixture;
using testing::with_masks;
using testing::WriteCounter;

TEST(PanelEdits, AFiveSecondDragIsOneStepAndOneHistoryRowWithTheLastValue) {
  LoadedFixture f;
  f.seed(with_masks({3}));
  const auto slider = local_slider("l-exposure");
  ASSERT_TRUE(slider);
  float value = 0;
  // The values arrive 30 ms apart, far inside the merge window, though the whole drag lasts much
  // longer than it. The last t is 4980, so the final value is 2.49.
  for (int t = 0; t <= 5000; t += 30) {
    value = static_cast<float>(t) / 2000.0f;  // 0 .. 2.5 stops
    set_mask_adjustment(f.editor, f.host, 3, *slider, value);
    f.advance_ms(30);
  }
  ASSERT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.top().label, "Mask");
  EXPECT_EQ(f.top().merge_key, "l-exposure");
  // Exact comparison is fine here, as the same float is stored and read back without further
  // arithmetic.
  EXPECT_EQ(f.settings().masks[0].adjust.exposure, value);
  EXPECT_EQ(f.editor.loaded_photo->settings.masks[0].adjust.exposure, value);
  EXPECT_TRUE(f.history_rows(f.photo).empty()) << "no row while the drag may go on";

  // With the 30 ms after the last move, the group has now rested for 630 ms, so closing idle
  // groups writes its history row.
  f.advance_ms(600);
  close_idle_group(f.editor, f.host);
  const auto rows = f.history_rows(f.photo);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].label, "Mask");
  EXPECT_EQ(rows[0].settings.masks[0].adjust.exposure, value);

  undo_redo(f.editor, f.host, true);
  EXPECT_EQ(f.settings().masks[0].adjust.exposure, 0.0f) << "one undo goes back past the drag";
}

TEST(PanelEdits, KeysAndPausesDecideTheSteps) {
  using Move = std::function<void(LoadedFixture&)>;
  const auto mixer = [](const char* key, MixerBand band, std::uint8_t colour, float v) -> Move {
    // Captures by value, because the returned function runs after this call and its parameters are
    // gone.
    return [=](LoadedFixture& f) { set_mixer_value(f.editor, f.host, key, band, colour, v); };
  };
  struct Case {
    const char* what;
    Move first;
    int pause_ms;
    Move second;
    std::size_t steps;
  };
  // Steps merge only when the key is equal and the gap is under 600 ms: 590 ms gives one step,
  // exactly 600 ms gives two. The colour is not part of the key, so Reds and Blues merge, while
  // hue and saturation stay apart even at 100 ms.
  const Case cases[] = {
      {"one slider, 0.7 s apart", mixer("hue", MixerBand::Hue, 0, 10), 700,
       mixer("hue", MixerBand::Hue, 0, 20), 2},
      {"Reds then Blues hue", mixer("hue", MixerBand::Hue, 0, 10), 590,
       mixer("hue", MixerBand::Hue, 5, 20), 1},
      {"hue then saturation", mixer("hue", MixerBand::Hue, 0, 10), 100,
       mixer("sat", MixerBand::Saturation, 0, 20), 2},
      {"exactly 600 ms", mixer("lum", MixerBand::Luminance, 2, 10), 600,
       mixer("lum", MixerBand::Luminance, 2, 20), 2},
      {"two grading drags", [](LoadedFixture& f) { set_grading_wheel(f.editor, f.host, 10, 20); },
       300, [](LoadedFixture& f) { set_grading_luminance(f.editor, f.host, 5); }, 2},
  };
  for (const Case& c : cases) {
    LoadedFixture f;
    c.first(f);
    f.advance_ms(c.pause_ms);
    c.second(f);
    EXPECT_EQ(f.steps(), c.steps) << c.what;
  }
}

TEST(PanelEdits, MixerWritesItsBandAndClamps) {
  LoadedFixture f;
  // Values are held to -100 to 100, so 150 becomes 100 and -250 becomes -100. Each call uses
  // another colour index, so a write to the wrong band or slot would show.
  set_mixer_value(f.editor, f.host, "hue", MixerBand::Hue, 5, 150);
  set_mixer_value(f.editor, f.host, "sat", MixerBand::Saturation, 1, -20);
  set_mixer_value(f.editor, f.host, "lum", MixerBand::Luminance, 7, 30);
  set_mixer_value(f.editor, f.host, "bw", MixerBand::GreyLevel, 3, -250);
  const settings::Settings s = f.settings();
  EXPECT_EQ(s.hsl.hue[5], 100.0f);
  EXPECT_EQ(s.hsl.saturation[1], -20.0f);
  EXPECT_EQ(s.hsl.luminance[7], 30.0f);
  EXPECT_EQ(s.bw_mix[3], -100.0f);
  EXPECT_EQ(f.top().label, "Colour mixer");

  // The value it already has, and a colour past Magentas, save nothing.
  f.advance_ms(700);
  // The pause before this puts the next edits outside the merge window, so a wrongly saved one
  // would add a step instead of hiding in the last.
  WriteCounter counter(f.catalog());
  const std::size_t steps = f.steps();
  set_mixer_value(f.editor, f.host, "lum", MixerBand::Luminance, 7, 30);
  // The valid indices are 0 to 7, so 8 must be ignored and not written past the end of the band.
  set_mixer_value(f.editor, f.host, "hue", MixerBand::Hue, 8, 10);
  EXPECT_EQ(counter.writes, 0);
  EXPECT_EQ(f.steps(), steps);
}

TEST(PanelEdits, ACurveOfTwentyPointsIsStoredWithSixteenOnItsChannel) {
  LoadedFixture f;
  settings::PointList points;
  // Evenly spaced from 0 to 1 with no repeated position, so only the limit of sixteen can shorten
  // the list.
  for (int i = 0; i < 20; ++i) points.push_back({i / 19.0f, i / 19.0f});
  f.editor.loaded_photo->curve_channel = 2;
  set_curve_points(f.editor, f.host, points);
  settings::Settings s = f.settings();
  EXPECT_EQ(s.curve.green.size(), 16u);
  EXPECT_TRUE(s.curve.rgb.empty());
  EXPECT_EQ(f.top().label, "Tone curve");
  EXPECT_EQ(f.top().merge_key, "curve");
  f.editor.loaded_photo->curve_channel = 9;  // anything unknown is rgb
  set_curve_points(f.editor, f.host, {{0, 0.1f}, {1, 0.9f}});
  EXPECT_EQ(f.settings().curve.rgb, (settings::PointList{{0, 0.1f}, {1, 0.9f}}));
}

TEST(PanelEdits, GradingWheelSevenWritesTheGlobalWheel) {
  LoadedFixture f;
  f.editor.loaded_photo->grading_wheel = 7;
  // The hue wraps round, 400 becoming 40, while the saturation is clamped from 130 to 100. The
  // luminance is set by a separate call that must leave both as they are.
  set_grading_wheel(f.editor, f.host, 400, 130);
  set_grading_luminance(f.editor, f.host, -30);
  const settings::Grading g = f.settings().grading;
  EXPECT_EQ(g.global, (settings::Wheel{40, 100, -30}));
  EXPECT_EQ(g.shadows, settings::Wheel{});
  EXPECT_EQ(f.top().label, "Colour grading");
  EXPECT_EQ(f.top().merge_key, "grading-lum");
  f.editor.loaded_photo->grading_wheel = 1;
  set_grading_wheel(f.editor, f.host, 90, 50);
  EXPECT_EQ(f.settings().grading.midtones, (settings::Wheel{90, 50, 0}));
}

TEST(PanelEdits, LocalSlidersClampAndSkipAMissingMask) {
  LoadedFixture f;
  f.seed(with_masks({3, 4}));
  // Masks are found by their id and not by their position: id 4 is the second entry, so masks[1]
  // changes and masks[0] keeps its defaults. Exposure stops at 4, dehaze at -100.
  set_mask_adjustment(f.editor, f.host, 4, *local_slider("l-exposure"), 9);
  set_mask_adjustment(f.editor, f.host, 4, *local_slider("l-dehaze"), -300);
  const settings::Settings s = f.settings();
  EXPECT_EQ(s.masks[1].adjust.exposure, 4.0f);
  EXPECT_EQ(s.masks[1].adjust.dehaze, -100.0f);
  EXPECT_EQ(s.masks[0].adjust, settings::Local{});
  EXPECT_EQ(f.top().merge_key, "l-dehaze");
  EXPECT_FALSE(local_slider("exposure"));

  WriteCounter counter(f.catalog());
  set_mask_adjustment(f.editor, f.host, 9, *local_slider("l-contrast"), 20);
  EXPECT_EQ(counter.writes, 0);
}

TEST(PanelEdits, TwoHistoryClicksWithinTheWindowAreOneStepNamedForTheFirst) {
  LoadedFixture f;
  catalog::HistoryEntry warm{.label = "Warmer"};
  warm.settings.temperature = 20;
  catalog::HistoryEntry bright{.label = "Brighter"};
  bright.settings.exposure = 1;
  restore_history_step(f.editor, f.host, warm);
  f.advance_ms(400);
  // This arrives 400 ms after the first click, so it joins that step: the label stays with the
  // first entry and the resulting settings are those of the last. They replace the earlier ones
  // whole, so the temperature of 20 does not remain.
  restore_history_step(f.editor, f.host, bright);
  ASSERT_EQ(f.steps(), 1u);
  EXPECT_EQ(f.top().label, "Back to: Warmer");
  EXPECT_EQ(f.top().entries[0].after.settings, bright.settings);
  EXPECT_EQ(f.settings(), bright.settings);

  // The step that equals the settings does nothing.
  f.advance_ms(700);
  WriteCounter counter(f.catalog());
  restore_history_step(f.editor, f.host, bright);
  EXPECT_EQ(counter.writes, 0);
  EXPECT_EQ(f.steps(), 1u);
}

TEST(PanelEdits, ASnapshotWithRepeatedCurvePointsIsStoredClean) {
  LoadedFixture f;
  catalog::Snapshot snapshot{.name = "Version 2"};
  // Two points share the position 0.5; the first, at 0.4, is kept and the one at 0.7 is dropped.
  snapshot.settings.curve.rgb = {{0, 0}, {0.5f, 0.4f}, {0.5f, 0.7f}, {1, 1}};
  snapshot.settings.contrast = 500;
  restore_snapshot(f.editor, f.host, snapshot);
  const settings::Settings s = f.settings();
  EXPECT_EQ(s.curve.rgb, (settings::PointList{{0, 0}, {0.5f, 0.4f}, {1, 1}}));
  EXPECT_EQ(s.contrast, 100.0f);
  // The loaded photo must hold the cleaned settings too, or the screen and the catalogue would
  // disagree.
  EXPECT_EQ(f.editor.loaded_photo->settings, s);
  EXPECT_EQ(f.top().label, "Version: Version 2");
  EXPECT_EQ(f.top().merge_key, "snapshot");
}

TEST(PanelEdits, NothingChangesWithoutALoadedPhotoEvenWithASelection) {
  LoadedFixture f;
  f.seed(with_masks({1}));
  f.editor.loaded_photo.reset();
  f.editor.mode = Mode::Library;
  // Two photos are selected, so an edit that fell back to the selection would write something and
  // be counted.
  f.library().selection = {f.photo, f.other};
  WriteCounter counter(f.catalog());
  set_mixer_value(f.editor, f.host, "hue", MixerBand::Hue, 0, 10);
  set_curve_points(f.editor, f.host, {{0, 0.2f}});
  set_grading_wheel(f.editor, f.host, 1, 2);
  set_grading_luminance(f.editor, f.host, 3);
  // The seeded photo does have a mask with id 1, so only the absence of a loaded photo can stop
  // this edit.
  set_mask_adjustment(f.editor, f.host, 1, *local_slider("l-tint"), 4);
  restore_history_step(f.editor, f.host, catalog::HistoryEntry{.label = "x"});
  restore_snapshot(f.editor, f.host, catalog::Snapshot{.name = "y"});
  EXPECT_EQ(counter.writes, 0);
  EXPECT_EQ(f.steps(), 0u);
}

}  // namespace
}  // namespace photo_app::library
