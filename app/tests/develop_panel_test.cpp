// The right edit column and its develop panel in the real main window, driven as a person
// does: clicks, drags, typed values and hovers on the panel of a library's photo open for
// editing, with the virtual clock; read back from the window, the Editor and the catalogue.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/startup.h"
#include "app/panels/develop_panel.h"
#include "app/panels/panel_rows.h"
#include "app/panels/tool_panels.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "app/tests/panel_window.h"
#include "base/tests/run_tool.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "gui/div.h"
#include "gui/tests/tree_view.h"
#include "library/navigation.h"
#include "library/quick_fixes.h"
#include "render/passes/tone_table.h"
#include "settings/histogram.h"
#include "shell/ui/preferences.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using testing::EditorTest;
using Points = settings::PointList;
namespace fs = std::filesystem;

using testing::EditorWindow;

// Shared base of the panel tests. Open builds a library, opens it in the main window and enters
// Edit mode; tests then act through the inherited mouse and typing helpers and read back drawn
// elements, the Editor's settings and the undo steps.
class DevelopPanel : public testing::PanelWindowTest {
 protected:
  // The main window on a library of `photos` photos; the first is open for editing with all
  // of them selected. The window is tall enough that the column shows the panel unscrolled.
  void open(int photos = 1, bool advanced = false, bool pro_names = false, float height = 2900) {
    // The preferences are set and the library stored before the window exists, so the window
    // already opens in the wanted form and the launch call below has a last library to open.
    set_preferences(advanced, pro_names);
    write_store_library(make_library("develop", photos));
    w_.emplace(open_editor({}, {1400, height}));
    update([&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
        s.library->current = s.library->photos.front().id;
        for (const catalog::PhotoRow& row : s.library->photos)
          s.library->selection.push_back(row.id);
        // Comes after the current photo and the selection are set, since Edit mode opens the
        // current photo for editing.
        library::set_mode(s, h, library::Mode::Edit);
      });
    });
    // A failed ASSERT leaves only this helper, not the test that called it, so a test body goes on
    // after a failed open.
    ASSERT_TRUE(ed().state.loaded_photo);
    w().draw();
  }
};

// --- forms ---------------------------------------------------------------------------------

const std::vector<std::string> kAllSections{
    "sec-light",  "sec-colour",  "sec-curve", "sec-mixer",     "sec-grading",
    "sec-detail", "sec-effects", "sec-lens",  "sec-transform", "sec-calibration"};

TEST_F(DevelopPanel, TheSimpleFormHasFourSectionsAndTheFixesTheAdvancedAllTenAndTheHistogram) {
  open();
  ASSERT_TRUE(shown("develop-scroll/develop-panel"));
  EXPECT_EQ(bounds("tool-panels").size.width, 320);
  std::vector<std::string> sections;
  // Keeps the order of kAllSections, so the comparison tells which sections are shown but nothing
  // about their places. The advanced half below checks the order by position.
  for (const std::string& id : kAllSections)
    if (shown(id)) sections.push_back(id);
  EXPECT_EQ(sections,
            (std::vector<std::string>{"sec-light", "sec-colour", "sec-detail", "sec-effects"}));
  for (const char* id : {"quick-shadows", "quick-sky", "quick-straighten", "auto", "reset"})
    EXPECT_TRUE(shown(id)) << id;
  EXPECT_EQ(text("quick-sky"), "Bring out the sky");
  for (const char* id : {"histogram", "whites", "blacks", "radius", "vig-mid", "tone-curve"})
    EXPECT_FALSE(shown(id)) << id;
  EXPECT_TRUE(shown("exposure") && shown("grain") && shown("temperature"));

  // Switches the form in the window that is already open, so the same photo is seen in both forms.
  set_preferences(true, false);
  float last_top = -1;
  for (const std::string& id : kAllSections) {
    ASSERT_TRUE(shown(id)) << id;
    // In the order of the form.
    EXPECT_GT(bounds(id).origin.y, last_top) << id;
    last_top = bounds(id).origin.y;
  }
  EXPECT_LT(bounds("histogram").origin.y, bounds("auto").origin.y);
  for (const char* id : {"histogram", "exposure-summary", "whites", "blacks", "radius", "dehaze",
                         "vig-mid", "grain-rough", "fringes", "auto-level", "cal-blue-s"})
    EXPECT_TRUE(shown(id)) << id;
  for (const char* id : {"quick-shadows", "quick-sky", "quick-straighten"})
    EXPECT_FALSE(shown(id)) << id;
}

TEST_F(DevelopPanel, LabelsAndTooltipsFollowTheProfessionalNamesPreference) {
  open();
  EXPECT_EQ(text("exposure/label"), "Brightness");
  // The tooltip's title, description and other name come back joined without a separator, hence
  // "BrightnessMakes" and "brighter.Also".
  EXPECT_EQ(tooltip_of("exposure/label"),
            "BrightnessMakes the whole photo lighter or darker. Every 20 is one stop (EV) of "
            "light, so 100 is five stops brighter.Also called: Exposure");
  EXPECT_EQ(tooltip_of("contrast/label"),
            "ContrastThe difference between the light and dark parts.");
  set_preferences(false, true);
  EXPECT_EQ(text("exposure/label"), "Exposure");
  EXPECT_EQ(text("vibrance/label"), "Vibrance");
  const std::string tip = tooltip_of("exposure/label");
  EXPECT_TRUE(tip.starts_with("Exposure")) << tip;
  EXPECT_TRUE(tip.ends_with("Also called: Brightness")) << tip;
  // Contrast has the same name in both vocabularies, so its tooltip stays the same and has no
  // "Also called" line.
  EXPECT_EQ(tooltip_of("contrast/label"),
            "ContrastThe difference between the light and dark parts.");
}

TEST_F(DevelopPanel, WithoutAPhotoOpenTheColumnIsEmptyInsideItsFrame) {
  open();
  update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // Drops the photo while the mode stays as it was; the notify is needed to have the column
    // drawn again. The frame has to keep its width of 320 with nothing inside.
    e.state.loaded_photo.reset();
    cx.notify();
  });
  EXPECT_TRUE(shown("develop-scroll"));
  EXPECT_EQ(bounds("tool-panels").size.width, 320);
  EXPECT_FALSE(shown("auto"));
  EXPECT_FALSE(shown("sec-light"));
}

TEST_F(DevelopPanel, DoneClosesTheToolAndTheColumnShowsTheDevelopPanelAgain) {
  open();
  update([](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::set_tool(s, h, library::EditTool::Masks);
      // Turned on by hand so that Done has something to switch off: closing the tool also has to
      // hide the mask, while the mode stays Edit.
      s.loaded_photo->show_mask = true;
    });
  });
  EXPECT_FALSE(shown("develop-panel"));
  ASSERT_TRUE(shown("masks-done"));
  click("masks-done");
  EXPECT_EQ(ed().state.tool, library::EditTool::None);
  EXPECT_EQ(ed().state.mode, library::Mode::Edit);
  EXPECT_FALSE(ed().state.loaded_photo->show_mask);
  EXPECT_TRUE(shown("develop-panel"));

  update([](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::set_tool(s, h, library::EditTool::Crop);
    });
  });
  click("crop-done");
  EXPECT_EQ(ed().state.tool, library::EditTool::None);
  EXPECT_TRUE(shown("develop-panel"));
}

// --- sliders -------------------------------------------------------------------------------

TEST_F(DevelopPanel, OneDragOfASliderIsOneUndoStepAndALaterDragASecond) {
  open();
  const std::size_t before = steps();
  const gui::Bounds<> track = bounds("contrast/track");
  // Takes fractions of the track's width. The slider runs from -100 to 100, so a fraction f stands
  // for 200 x f - 100: 0.8 is 60 and 0.3 is -40.
  auto drag = [&](float from, float to) {
    press({track.origin.x + from * track.size.width, track.center().y});
    // Two seconds of moves 30 ms apart.
    for (int i = 1; i <= 66; ++i) {
      kit.cx.advance_clock(30ms);
      const float f = from + (to - from) * static_cast<float>(i) / 66;
      // Each move changes the value while the button is held. If every change were recorded by
      // itself, the drag would leave dozens of undo steps instead of one.
      held_move({track.origin.x + f * track.size.width, track.center().y});
    }
    release({track.origin.x + to * track.size.width, track.center().y});
  };
  drag(0.5f, 0.8f);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(top_label(), "Contrast");
  EXPECT_NEAR(settings().contrast, 60, 2);
  kit.cx.advance_clock(1s);
  drag(0.8f, 0.3f);
  EXPECT_EQ(steps(), before + 2);
  EXPECT_NEAR(settings().contrast, -40, 2);
}

TEST_F(DevelopPanel, ExposureAtTheLeftEndStoresMinusFiveStops) {
  open();
  const gui::Bounds<> track = bounds("exposure/track");
  // The left end is -100 on the slider. Exposure is stored in stops at 20 slider units each, so
  // -100 / 20 = -5 is stored while the panel goes on showing -100.
  click_at({track.origin.x, track.center().y});
  EXPECT_FLOAT_EQ(settings().exposure, -5);
  EXPECT_EQ(text("exposure/value"), "-100");
  EXPECT_EQ(top_label(), "Brightness");
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  const std::filesystem::path db =
      ed().state.library->catalog.folder() / catalog::catalog_file_name;
  // Reads the file with a separate program, so the value has to be written to the catalogue and
  // not just held in the Editor. The library has one photo, so the query gives one row.
  const auto out = base::testing::run_tool(
      {"sqlite3", db.string(), "SELECT json_extract(settings, '$.exposure') FROM photos"});
  ASSERT_TRUE(out);
  EXPECT_EQ(std::stod(*out), -5);
}

TEST_F(DevelopPanel, TypedValuesSnapToTheSliderStepAndShowWithoutTrailingZeros) {
  open(1, true);
  EXPECT_EQ(text("radius/value"), "1");
  // The step is 0.1, so 1.25 is rounded to 1.3 before it is stored; the text then shows the stored
  // value.
  type_value("radius", "1.25");
  EXPECT_FLOAT_EQ(settings().detail.radius, 1.3f);
  EXPECT_EQ(text("radius/value"), "1.3");
  EXPECT_EQ(top_label(), "Sharpen size");
  // These values bypass the slider's rounding. 0.05 stops x 20 shows as 1, and -0.04 rounds to
  // zero at one decimal and has to show as 0 without a minus sign.
  store_settings([](settings::Settings& s) {
    s.exposure = 0.05f;
    s.transform.rotate = -0.04f;
  });
  EXPECT_EQ(text("exposure/value"), "1");
  EXPECT_EQ(text("t-rotate/value"), "0");
}

TEST_F(DevelopPanel, ResetActsOnEverySelectedPhoto) {
  open(3);
  update([](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::quick_fix(s, h, library::QuickFix::Brighter, "Brighter");
    });
  });
  // Reads each photo from the catalogue, because the Editor holds the settings of the open photo
  // only. A photo that cannot be read is left out, so the list gets shorter and the comparison
  // with three zeros fails too.
  auto exposures = [&] {
    std::vector<float> out;
    for (const catalog::PhotoRow& row : ed().state.library->photos) {
      auto photo =
          catalog::read_photo(const_cast<catalog::Catalog&>(ed().state.library->catalog), row.id);
      EXPECT_TRUE(photo);
      if (photo) out.push_back(photo->settings.exposure);
    }
    return out;
  };
  for (float e : exposures()) EXPECT_GT(e, 0);
  click("reset");
  EXPECT_EQ(top_label(), "Back to the original");
  EXPECT_EQ(exposures(), (std::vector<float>{0, 0, 0}));
  EXPECT_FLOAT_EQ(settings().exposure, 0);
}

// --- light source and treatment --------------------------------------------------------------

TEST_F(DevelopPanel, MovingTintOrTemperatureTurnsAPresetIntoYourOwnKeepingWhatWasShown) {
  open();
  // Stores the preset with temperature and tint at zero, so the 12 and 3 that the panel shows come
  // from the preset and not from the stored numbers.
  auto cloudy = [&] {
    store_settings([](settings::Settings& s) {
      s.white_balance = settings::WhiteBalance::Cloudy;
      s.temperature = 0;
      s.tint = 0;
    });
  };
  cloudy();
  EXPECT_EQ(text("temperature/value"), "12");
  EXPECT_EQ(text("tint/value"), "3");
  EXPECT_EQ(text("wb-menu"), "Light: Cloudy");
  // Typing a tint has to bring the shown temperature of 12 along: the stored one is zero, so
  // changing only the tint would shift the picture's temperature.
  type_value("tint", "10");
  EXPECT_EQ(settings().white_balance, settings::WhiteBalance::Custom);
  EXPECT_FLOAT_EQ(settings().temperature, 12);
  EXPECT_FLOAT_EQ(settings().tint, 10);
  EXPECT_EQ(text("wb-menu"), "Light: Your own");

  kit.cx.advance_clock(1s);
  cloudy();
  // Typed from the same preset, a temperature of 20 is stored with a tint of 0; the preset's shown
  // tint of 3 is not carried over.
  type_value("temperature", "20");
  EXPECT_EQ(settings().white_balance, settings::WhiteBalance::Custom);
  EXPECT_FLOAT_EQ(settings().temperature, 20);
  EXPECT_FLOAT_EQ(settings().tint, 0);
  EXPECT_EQ(text("tint/value"), "0");
  EXPECT_EQ(text("wb-menu"), "Light: Your own");
}

TEST_F(DevelopPanel, TheLightSourceMenuOffersEveryKindButYourOwnAndClosesOnAChoice) {
  open();
  click("wb-menu/wb");
  ASSERT_TRUE(shown("wb/popover"));
  for (const char* id : {"wb-AsShot", "wb-Auto", "wb-Daylight", "wb-Cloudy", "wb-Shade",
                         "wb-Tungsten", "wb-Fluorescent", "wb-Flash"})
    EXPECT_TRUE(shown(id)) << id;
  // The kind Custom is reached by moving a slider, so the menu does not offer it.
  EXPECT_FALSE(shown("wb-Custom"));
  EXPECT_EQ(text("wb-Tungsten"), "Light bulbs");
  click("wb-Shade");
  EXPECT_FALSE(shown("wb/popover"));
  EXPECT_EQ(settings().white_balance, settings::WhiteBalance::Shade);
  // A choice in the menu writes the preset's own numbers into the settings, here 22 and 6.
  EXPECT_FLOAT_EQ(settings().temperature, 22);
  EXPECT_FLOAT_EQ(settings().tint, 6);
  EXPECT_EQ(top_label(), "Light source");
  EXPECT_EQ(text("wb-menu"), "Light: Shade");

  // The photo goes away while the menu is open: the entry still closes it, and changes nothing.
  click("wb-menu/wb");
  ASSERT_TRUE(shown("wb-Flash"));
  // Taken while the entry is still drawn. The photo is then removed without a notify, so the press
  // reaches a menu entry that was built when a photo was open.
  const gui::Point<> flash = bounds("wb-Flash").center();
  const std::size_t before = steps();
  w().update([](Editor& e, gui::Window&, gui::Context<Editor>&) { e.state.loaded_photo.reset(); });
  kit.cx.advance_clock(1s);
  w().mouse_move(flash);
  w().mouse_down(flash);
  w().mouse_up(flash);
  kit.settle();
  w().draw();
  EXPECT_FALSE(shown("wb/popover"));
  EXPECT_EQ(steps(), before);
}

TEST_F(DevelopPanel, TheTreatmentSwitchRecordsAStepOnlyWhenItChangesTheTreatment) {
  open();
  const std::size_t before = steps();
  // The first segment is the treatment the photo already has. A click on it must not leave an undo
  // step that changes nothing.
  click("treatment/0");
  EXPECT_EQ(steps(), before);
  click("treatment/1");
  EXPECT_TRUE(settings().black_white);
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(top_label(), "Colour or black and white");
}

// --- tone curve ------------------------------------------------------------------------------

class CurvePanel : public DevelopPanel {
 protected:
  // Opens the advanced form, which has the tone curve. When a fatal failure happens here gtest
  // skips the test body, unlike with an open called from the body itself.
  void SetUp() override { open(1, true); }
  // Turns curve coordinates from 0 to 1 into a window position. Curve y grows upwards and window y
  // downwards, so (0.3, 0.6) is 30% across and 40% down from the top.
  gui::Point<> on_curve(float x, float y) {
    const gui::Bounds<> b = bounds("tone-curve");
    return {b.origin.x + x * b.size.width, b.origin.y + (1 - y) * b.size.height};
  }
};

TEST_F(CurvePanel, AClickAddsAPointToTheChosenChannelAndDragsIt) {
  click("curve-channel/1");
  EXPECT_EQ(ed().state.loaded_photo->curve_channel, 1);
  const std::size_t before = steps();
  // The press adds a point at (0.3, 0.6) and the same held button drags it on to (0.35, 0.7).
  // Adding and dragging together have to be one point and one undo step.
  press(on_curve(0.3f, 0.6f));
  held_move(on_curve(0.35f, 0.7f));
  release(on_curve(0.35f, 0.7f));
  ASSERT_EQ(settings().curve.red.size(), 1u);
  EXPECT_NEAR(settings().curve.red[0].x, 0.35f, 1e-3);
  EXPECT_NEAR(settings().curve.red[0].y, 0.7f, 1e-3);
  EXPECT_TRUE(settings().curve.rgb.empty());
  EXPECT_TRUE(settings().curve.green.empty());
  EXPECT_TRUE(settings().curve.blue.empty());
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(top_label(), "Tone curve");
}

TEST_F(CurvePanel, AFullListTakesNoPointAndAPointDroppedAsTooCloseIsNotDragged) {
  Points full;
  // Sixteen points on the diagonal fill the list. The press at (0.5, 0.05) is about 0.4 away in y
  // from its neighbours at 7/15 and 8/15, so it grabs none of them and would have to add a
  // seventeenth.
  for (int i = 0; i < 16; ++i) full.push_back({i / 15.0f, i / 15.0f});
  store_settings([&](settings::Settings& s) { s.curve.rgb = full; });
  const std::size_t before = steps();
  // Empty space: far from every point in y.
  press(on_curve(0.5f, 0.05f));
  held_move(on_curve(0.55f, 0.1f));
  release(on_curve(0.55f, 0.1f));
  EXPECT_EQ(settings().curve.rgb, full);
  EXPECT_EQ(steps(), before);

  // With two points there is room, so here the gap in x decides: 0.00005 from the first point is
  // too close for a point of its own.
  const Points two{{0.25f, 0.25f}, {0.75f, 0.75f}};
  kit.cx.advance_clock(1s);
  store_settings([&](settings::Settings& s) { s.curve.rgb = two; });
  // Just right of the first point's input level, well above it: the new point is dropped
  // when stored, and nothing is dragged after it.
  press(on_curve(0.25f + 5e-5f, 0.9f));
  EXPECT_EQ(settings().curve.rgb, two);
  // If the press had kept hold of the dropped point's place in the list, this move would drag one
  // of the two stored points instead.
  held_move(on_curve(0.6f, 0.2f));
  release(on_curve(0.6f, 0.2f));
  EXPECT_EQ(settings().curve.rgb, two);
}

TEST_F(CurvePanel, TheDrawnCurveIsTheRenderersCurveInTheChannelColour) {
  const Points points{{0.1f, 0.05f}, {0.4f, 0.6f}, {0.9f, 0.8f}};
  click("curve-channel/1");
  store_settings([&](settings::Settings& s) { s.curve.red = points; });
  const gui::Bounds<> b = bounds("tone-curve");
  const std::optional<render::passes::Curve> curve = render::passes::build_curve(points);
  ASSERT_TRUE(curve);
  const gui::Hsla red = gui::hsla(0, 0.75f, 0.55f, 1);
  int checked = 0;
  for (const gui::Primitive& prim : w().scene().primitives()) {
    const auto* path = std::get_if<gui::PathPrimitive>(&prim);
    // The channel colour and the stroke width of 2 together single out the curve among the paths
    // in the scene.
    if (!path || path->color != red || path->path.stroke_width() != 2) continue;
    for (const gui::Path::Verb& v : path->path.verbs()) {
      if (v.kind == gui::Path::Verb::Kind::Close) continue;
      const gui::Point<> p = v.points[0];
      const float x = (p.x - b.origin.x) / b.size.width;
      // The renderer's value at the same x, turned into a window position with y flipped. The
      // drawn point may be half a pixel off.
      const float y = b.origin.y + (1 - render::passes::curve_value(*curve, x)) * b.size.height;
      EXPECT_NEAR(p.y, y, 0.5f) << x;
      ++checked;
    }
  }
  // Guards against passing on nothing: if no path matched the colour and width, the loop above
  // would check no point at all.
  EXPECT_GE(checked, 65);
}

// --- mixer and wheel -------------------------------------------------------------------------

TEST_F(DevelopPanel, ABandSwatchChoosesTheRowsWithoutAStepAndBlackAndWhiteShowsTheGreyLevel) {
  open(1, true);
  const std::size_t before = steps();
  EXPECT_EQ(text("band-name"), "Reds");
  // Which band is shown is a matter of the panel and not of the photo's settings, so choosing one
  // records no undo step.
  click("band[5]");
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(text("band-name"), "Blues");
  EXPECT_FALSE(w().find("band[5]")->border_color.is_transparent());
  EXPECT_TRUE(w().find("band[0]")->border_color.is_transparent());
  for (const char* id : {"hue-5", "sat-5", "lum-5"}) EXPECT_TRUE(shown(id)) << id;
  EXPECT_FALSE(shown("hue-0"));
  // The rows carry the band's index in their ids, and the value has to land in entry 5 alone.
  type_value("sat-5", "-30");
  EXPECT_FLOAT_EQ(settings().hsl.saturation[5], -30);
  EXPECT_FLOAT_EQ(settings().hsl.saturation[0], 0);
  EXPECT_EQ(top_label(), "Colour mixer");
  EXPECT_EQ(text("sat-5/label"), "Strength");

  // Black and white replaces the band's three colour rows with a single grey level row. It changes
  // what is shown and leaves the stored strength of -30 for a return to colour.
  click("treatment/1");
  EXPECT_TRUE(shown("bw-5"));
  for (const char* id : {"hue-5", "sat-5", "lum-5"}) EXPECT_FALSE(shown(id)) << id;
  EXPECT_EQ(text("bw-5/label"), "Grey level");
  // The colour values stay stored.
  EXPECT_FLOAT_EQ(settings().hsl.saturation[5], -30);
}

TEST_F(DevelopPanel, TheHighlightsWheelTakesAClickAtItsTopRimAndADoubleClickResetsItAlone) {
  open(1, true);
  // Values that the wheel must leave alone: the shadows belong to another range, and the
  // highlights' luminance has a slider of its own.
  store_settings([](settings::Settings& s) {
    s.grading.shadows = {40, 50, 10};
    s.grading.highlights.luminance = 20;
  });
  click("grading-range/2");
  EXPECT_TRUE(shown("grade-lum-2"));
  EXPECT_FALSE(shown("grade-lum-0"));
  const gui::Bounds<> wheel = bounds("grading-wheel");
  // The direction from the centre is the hue and the distance is the saturation: straight up is 90
  // degrees, and a full radius out is 100.
  click_at({wheel.center().x, wheel.origin.y});
  EXPECT_FLOAT_EQ(settings().grading.highlights.hue, 90);
  EXPECT_FLOAT_EQ(settings().grading.highlights.saturation, 100);
  EXPECT_EQ(top_label(), "Colour grading");
  // The marker: a round white quad centred on the wheel's top.
  bool marker = false;
  for (const gui::Primitive& prim : w().scene().primitives()) {
    const auto* q = std::get_if<gui::QuadPrimitive>(&prim);
    if (!q || q->quad.background != gui::Background(gui::white())) continue;
    const gui::Point<> c = q->quad.bounds.center();
    // The click at the rim puts the marker's centre on the middle of the wheel's top edge; one
    // pixel of rounding is allowed.
    if (std::fabs(c.x - wheel.center().x) < 1 && std::fabs(c.y - wheel.origin.y) < 1) marker = true;
  }
  EXPECT_TRUE(marker);

  // Keeps the click at the rim from counting as the first half of the double click. The two
  // presses below follow each other without any clock time between them.
  kit.cx.advance_clock(1s);
  const gui::Point<> inside{wheel.center().x + 20, wheel.center().y};
  press(inside);
  release(inside);
  press(inside);
  release(inside);
  EXPECT_FLOAT_EQ(settings().grading.highlights.hue, 0);
  // This is the line that proves the reset. The point lies to the right of the centre, where the
  // hue is 0 anyway, but a plain click there would leave a saturation above 0.
  EXPECT_FLOAT_EQ(settings().grading.highlights.saturation, 0);
  EXPECT_FLOAT_EQ(settings().grading.highlights.luminance, 20);
  EXPECT_FLOAT_EQ(settings().grading.shadows.hue, 40);
  EXPECT_FLOAT_EQ(settings().grading.shadows.saturation, 50);
}

// --- histogram -------------------------------------------------------------------------------

TEST_F(DevelopPanel, AnAllBlackRenderDrawsEveryBinButTheFirstOnTheBaseline) {
  open(1, true);
  update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // 64 pixels of four zero bytes, so each channel has all its counts in bin 0 and none in the
    // others.
    const std::vector<std::uint8_t> black(64 * 4, 0);
    e.state.loaded_photo->histogram =
        std::make_shared<settings::Histogram>(settings::compute_histogram(black));
    cx.notify();
  });
  const gui::Bounds<> area = bounds("histogram");
  const float bottom = area.origin.y + area.size.height;
  int areas = 0;
  for (const gui::Primitive& prim : w().scene().primitives()) {
    const auto* path = std::get_if<gui::PathPrimitive>(&prim);
    if (!path || path->path.mode() != gui::Path::Mode::Fill) continue;
    // The three channel fills are recognised by their colours; other filled paths in the window
    // are passed over.
    if (path->color != gui::hsla(0, 0.8f, 0.55f, 0.55f) &&
        path->color != gui::hsla(0.33f, 0.7f, 0.45f, 0.55f) &&
        path->color != gui::hsla(0.6f, 0.8f, 0.55f, 0.55f))
      continue;
    const auto& verbs = path->path.verbs();
    // Start, 256 bins, the bottom-right corner, close.
    ASSERT_EQ(verbs.size(), 259u);
    // Verb 0 is the start, so bin m is verb m + 1. The fullest bin reaches up to 6 pixels below
    // the top of the area, and an empty one stays on the bottom edge.
    EXPECT_FLOAT_EQ(verbs[1].points[0].y, area.origin.y + 6);  // bin 0
    for (std::size_t m = 1; m <= 254; ++m) EXPECT_FLOAT_EQ(verbs[m + 1].points[0].y, bottom) << m;
    ++areas;
  }
  // One area for each channel. Without this count the test would also pass when no path had the
  // expected colours.
  EXPECT_EQ(areas, 3);
}

// Counts the catalogue's statements that read photo rows while it is set on a connection.
struct RowReads {
  explicit RowReads(sqlite3* db) : db_(db) {
    // SQLite keeps one trace callback for each connection, and this one holds a pointer to the
    // counter. The counter therefore must not move while it is set, and a second one on the same
    // connection would replace it.
    sqlite3_trace_v2(
        db, SQLITE_TRACE_STMT,
        [](unsigned, void* self, void* stmt, void*) {
          const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(stmt));
          // Matches the statement's text, so a query counts each time it starts, whatever values
          // are bound to it.
          if (sql && std::string_view(sql).find("FROM photos") != std::string_view::npos)
            ++static_cast<RowReads*>(self)->count;
          return 0;
        },
        this);
  }
  // An event mask of zero and a null callback take the trace off, so the connection cannot call
  // into a counter that is gone.
  ~RowReads() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
  sqlite3* db_;
  int count = 0;
};

TEST_F(DevelopPanel, OnlyTheAdvancedFormReadsThePhotosRecordForItsSummary) {
  open();
  sqlite3* db = const_cast<Editor&>(ed()).state.library->catalog.connection().handle();
  {
    // The block ends this counter before another is set on the same connection below.
    RowReads reads(db);
    redraw();
    EXPECT_EQ(reads.count, 0);
  }
  // Done before the second counter exists, so only the redraw that follows is counted. The form
  // may read the record more than once, hence at least one.
  set_preferences(true, false);
  RowReads reads(db);
  redraw();
  EXPECT_GE(reads.count, 1);
}

// --- screenshots ---------------------------------------------------------------------------

// The advanced panel in the light and the dark theme, saved as PNG (into $ZV_SHOT_DIR when set,
// else the test's temporary folder) and checked for the histogram's three colours, the wheel's
// rim hues and grey centre and the accent fill of the switched-on fringe indicator.
TEST_F(DevelopPanel, ShotsOfTheAdvancedFormInTheLightAndTheDarkTheme) {
  // Tall enough for every section, open.
  open(1, true, false, 3800);
  // Removing fringes switches its indicator on, which gives the accent colour a place to be
  // sampled. The curve and the shadows' colour make the saved pictures show settings that are not
  // at their defaults.
  store_settings([](settings::Settings& s) {
    s.lens.remove_fringes = true;
    s.curve.rgb = {{0, 0.05f}, {0.3f, 0.22f}, {0.7f, 0.8f}, {1, 0.95f}};
    s.grading.shadows = {200, 60, 0};
  });
  update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // Three overlapping bumps, so that each channel's own colour shows somewhere.
    auto hist = std::make_shared<settings::Histogram>();
    for (int m = 0; m < 256; ++m) {
      auto bump = [m](int at) {
        // A bell of height 1000 around its level: 20 levels away it is 606, and at the next
        // channel's peak, 68 levels away, only 3. So each peak shows almost purely in its own
        // colour.
        return static_cast<std::uint32_t>(1000 * std::exp(-(m - at) * (m - at) / 800.0));
      };
      hist->red[m] = bump(60);
      hist->green[m] = bump(128);
      hist->blue[m] = bump(196);
    }
    e.state.loaded_photo->histogram = hist;
    cx.notify();
  });
  const char* dir = std::getenv("ZV_SHOT_DIR");
  const fs::path folder = dir ? fs::path(dir) : fs::path(::testing::TempDir());
  fs::create_directories(folder);
  for (const auto& [mode, name] : {std::pair{gui::WindowAppearance::Light, "light"},
                                   std::pair{gui::WindowAppearance::Dark, "dark"}}) {
    SCOPED_TRACE(name);
    kit.cx.platform().set_appearance(mode);
    // The new appearance has to reach the window and be drawn before the picture is taken, or the
    // shot would still show the earlier theme.
    kit.settle();
    w().draw();
    const fs::path png = folder / (std::string("develop-panel-advanced-") + name + ".png");
    ASSERT_TRUE(w().save_png(png.string()));
    const gui::RenderImage shot = w().screenshot();
    auto at = [&](gui::Point<> p) {
      // Uses window coordinates as pixel coordinates directly, which holds while one window unit
      // is one pixel of the screenshot.
      return shot.pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // A single matching pixel is enough. The fills are translucent and overlap, so the tests ask
    // for one channel to stand out by a margin and not for an exact colour.
    auto any_in = [&](gui::Bounds<> b, auto test) {
      for (int y = static_cast<int>(b.origin.y); y < b.origin.y + b.size.height; ++y)
        for (int x = static_cast<int>(b.origin.x); x < b.origin.x + b.size.width; ++x)
          if (test(shot.pixel(x, y))) return true;
      return false;
    };
    const gui::Bounds<> h = bounds("histogram");
    EXPECT_TRUE(any_in(h, [](gui::Rgba8 c) { return c.r > c.g + 40 && c.r > c.b + 40; }));
    EXPECT_TRUE(any_in(h, [](gui::Rgba8 c) { return c.g > c.r + 30 && c.g > c.b + 30; }));
    EXPECT_TRUE(any_in(h, [](gui::Rgba8 c) { return c.b > c.r + 40 && c.b > c.g + 20; }));
    const gui::Bounds<> wheel = bounds("grading-wheel");
    const gui::Point<> c = wheel.center();
    // Four pixels inside the rim, so that the samples fall on the wheel's colours and not on its
    // smoothed edge.
    const float r = wheel.size.width / 2 - 4;
    const gui::Rgba8 right = at({c.x + r, c.y}), left = at({c.x - r, c.y}),
                     centre = at({c.x + 3, c.y + 3});
    EXPECT_GT(right.r, 200);  // red at 0 degrees
    EXPECT_LT(right.g, 80);
    EXPECT_GT(left.b, 180);  // cyan at 180
    EXPECT_GT(left.g, 180);
    EXPECT_LT(left.r, 80);
    EXPECT_NEAR(centre.r, 140, 12);  // the grey middle
    EXPECT_NEAR(centre.g, 140, 12);
    EXPECT_NEAR(centre.b, 140, 12);
    const gui::Rgba8 accent = at(bounds("fringes-indicator").center() + gui::Point<>{-8, 0});
    // Read inside the loop because the palette is taken for the current theme. Its parts run from
    // 0 to 1 and are scaled to 255 for the comparison with the pixel.
    const gui::Rgba want = ui::theme::accent_palette(app()).accent.to_rgba();
    EXPECT_NEAR(accent.r, want.r * 255, 8);
    EXPECT_NEAR(accent.g, want.g * 255, 8);
    EXPECT_NEAR(accent.b, want.b * 255, 8);
  }
}

// --- builders --------------------------------------------------------------------------------

TEST_F(DevelopPanel, ALongValueInALabelledRowWrapsWhileTheLabelKeepsItsColumn) {
  // A tree of its own with a width of 160, too narrow for the value on one line next to the label.
  auto tree = gui_test::open_tree(kit.cx, {300, 200}, [](gui::Window&, gui::App& a) {
    return gui::div()
        .w(gui::px(160))
        .child(panels::library_list_rows(ui::theme::accent_palette(a), "Camera",
                                         "A very long camera name that cannot fit"));
  });
  kit.settle();
  tree.draw();
  std::optional<float> label_x;
  // The start values are beyond any drawn text, so the first piece of the value replaces both.
  // Each text other than the label counts as a piece of the value, and the wrapped lines together
  // give its left and right edges.
  float value_x = 1e9f, right = 0;
  for (const gui::Primitive& prim : tree.scene().primitives()) {
    const auto* t = std::get_if<gui::TextPrimitive>(&prim);
    if (!t) continue;
    if (t->text == "Camera") {
      label_x = t->origin.x;
      continue;
    }
    value_x = std::min(value_x, t->origin.x);
    right =
        std::max(right, t->origin.x +
                            kit.cx.app().text_system().shape_line(t->text, t->font, t->size).width);
  }
  ASSERT_TRUE(label_x);
  // The value starts after a label column of 84 and a gap of 12, at 96 from the label. That leaves
  // 64 pixels for each line; without wrapping, the right edge would run past 160.
  EXPECT_FLOAT_EQ(value_x, *label_x + 84 + 12);
  EXPECT_LE(right, 160.5f);
}

}  // namespace
}  // namespace photo_app::editor
