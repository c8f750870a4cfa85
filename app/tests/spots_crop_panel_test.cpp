// The spots and red-eye panel and the crop panel in the Editor's window, driven as a person
// does: clicks on segments, chips and buttons, typed slider values and a click on the photo;
// read back from the window, the Editor and the catalogue.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/startup.h"
#include "app/keymap.h"
#include "app/tests/panel_window.h"
#include "base/tests/run_tool.h"
#include "catalog/catalog.h"
#include "catalog/photos.h"
#include "imageio/export_encoder.h"
#include "library/crop.h"
#include "library/navigation.h"
#include "ui/tests/kit_fixture.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using library::EditTool;
using library::testing::TestPhoto;
using settings::Spot;
using settings::SpotMode;
namespace fs = std::filesystem;

// Positions are fractions of the photo, so 0.5 is its middle. The source sits 0.1 to the right at
// the same height. Radius 0.02, feather 50 and opacity 100 are the values the tests later compare
// with to prove that a spot was left alone.
Spot spot_at(float x, float y, SpotMode mode) {
  return Spot{.x = x,
              .y = y,
              .radius = 0.02f,
              .source_x = x + 0.1f,
              .source_y = y,
              .mode = mode,
              .feather = 50,
              .opacity = 100};
}

// Each test calls open() first, because the other helpers read the window and the loaded photo it
// creates. Tests then take a step count with steps() after any set_spots() or set_crop(), so that
// only what the panel itself records is measured.
class ToolPanels : public testing::PanelWindowTest {
 protected:
  // The window on a library of `photos`, the first open for editing with every photo selected
  // and `tool` chosen. `file`, when given, replaces the first photo's file by that PNG.
  void open(const std::vector<TestPhoto>& photos, EditTool tool,
            std::optional<imageio::Bytes> file = std::nullopt) {
    made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
    for (const TestPhoto& p : photos) made_.back()->add_photo(p);
    // The replacement comes after add_photo(), so the catalogue keeps the size given in the
    // TestPhoto while the file may hold a smaller picture of the same shape.
    if (file) {
      const fs::path path = made_.back()->folder.path() / photos[0].folder / photos[0].name;
      // The string is built from a begin and end pair because PNG data contains zero bytes, at
      // which a C string would stop.
      base::testing::write_text(path, std::string(file->begin(), file->end()));
    }
    write_store_library(close_library("tools"));
    // Without these bindings the typed "3" in the last test would reach no rating command.
    app().bind_keys(photo_window_keymap());
    w_.emplace(open_editor({}, {1400, 1000}));
    update([&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        s.library->current = s.library->photos.front().id;
        // The turn and mirror buttons act on the selection, so with all photos in it a test can
        // tell them from actions on the open photo alone.
        for (const catalog::PhotoRow& row : s.library->photos)
          s.library->selection.push_back(row.id);
        library::set_mode(s, h, library::Mode::Edit);
        library::set_tool(s, h, tool);
      });
    });
    // Checked before the wait, since the condition below dereferences loaded_photo.
    ASSERT_TRUE(ed().state.loaded_photo);
    // Loading ends in background work, which run_until() drives until the flag drops or 20 seconds
    // pass. The settle and draw that follow give later lookups by id a frame showing the loaded
    // photo.
    ASSERT_TRUE(kit.cx.run_until([&] { return !ed().state.loaded_photo->loading; }, 20s));
    kit.settle();
    w().draw();
  }
  void open(EditTool tool) { open({TestPhoto{}}, tool); }

  // `selected` is an index into `spots`, or nullopt for none. The list is stored first, so the
  // index refers to the new list, and notify() asks for a redraw because the selection is written
  // straight into the state.
  void set_spots(std::vector<Spot> spots, std::optional<std::size_t> selected) {
    store_settings([&](settings::Settings& s) { s.spots = spots; });
    update([&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.state.loaded_photo->selected_spot = selected;
      cx.notify();
    });
  }
  void set_crop(settings::Crop crop) {
    store_settings([&](settings::Settings& s) { s.crop = crop; });
  }
  const library::Texts& lt() { return ui::texts::texts().library; }
  const ui::texts::SpotsCropTexts& t() { return ui::texts::texts().spots_crop; }
  // A photo's settings as the catalogue holds them.
  settings::Settings stored(std::int64_t id) {
    // The Editor is seen here as const while read_photo() takes a mutable catalogue; the cast
    // serves a read only.
    auto photo =
        catalog::read_photo(const_cast<catalog::Catalog&>(ed().state.library->catalog), id);
    // A failed read fails the test but returns default settings, so the caller's remaining
    // comparisons still run.
    EXPECT_TRUE(photo);
    return photo ? photo->settings : settings::Settings{};
  }
  // In library order, so ids()[0] is the photo that open() made current.
  std::vector<std::int64_t> ids() {
    std::vector<std::int64_t> out;
    for (const catalog::PhotoRow& row : ed().state.library->photos) out.push_back(row.id);
    return out;
  }
  // A press and release the window handles at once, leaving the background work queued.
  void quick_click(gui::Point<> p) {
    // The events go straight to the window with no settle or draw after them, so a second call
    // meets the same drawn frame as the first.
    w().window().on_input(gui::MouseDownEvent{gui::MouseButton::Left, p, {}, 1});
    w().window().on_input(gui::MouseUpEvent{gui::MouseButton::Left, p, {}, 1});
  }
  // Whether a plain tooltip with `text` shows after the pointer rests on `id`.
  bool plain_tooltip(const std::string& id, const std::string& text) {
    w().mouse_move(bounds(id).center());
    // The test clock is moved on instead of waiting, which lets the tooltip's delay run out; the
    // draw then puts it among the window's records.
    kit.cx.advance_clock(2s);
    kit.settle();
    w().draw();
    bool found = false;
    // The whole text of an element must match, anywhere in the frame, so `text` must not also be
    // the text of something visible without the tooltip.
    for (const gui::ElementSnapshot& s : w().window().records()) found = found || s.text == text;
    // Moving the pointer to the corner ends the hover, so this tooltip cannot be found by the next
    // call.
    w().mouse_move({1, 1});
    kit.settle();
    return found;
  }
  // A missing element gives a text that equals no colour, so a comparison fails with the id in its
  // message and nothing empty is dereferenced.
  std::string background(const std::string& id) {
    auto found = w().find(id);
    return found ? ui_test::hex(found->background) : "<missing " + id + ">";
  }
};

// --- spots and red eye -----------------------------------------------------------------------

TEST_F(ToolPanels, EachToolShowsItsOwnControlAndBothCountEveryKindOfFix) {
  // `shown` and `absent` are element ids, and each row's pair is the other's reversed: the control
  // one tool must show is the one the other must hide.
  struct Case {
    EditTool tool;
    std::string title, hint, shown, absent;
  };
  const Case cases[] = {
      {EditTool::Spots, "Remove spots",
       "Click a spot to cover it with a nearby part of the photo. Drag the second circle to "
       "choose where it comes from.",
       "spot-mode", "find-red-eyes"},
      {EditTool::RedEye, "Red eyes", "Click each red eye.", "find-red-eyes", "spot-mode"},
  };
  open(EditTool::Spots);
  // One spot of each mode. A count of 3 under both tools shows that neither panel counts only its
  // own kind.
  set_spots({spot_at(0.3f, 0.3f, SpotMode::Heal), spot_at(0.6f, 0.6f, SpotMode::RedEye),
             spot_at(0.5f, 0.2f, SpotMode::Clone)},
            std::nullopt);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    with_library(
        [&](library::EditorState& s, library::LibraryHost& h) { library::set_tool(s, h, c.tool); });
    ASSERT_TRUE(shown("tool-panels/develop-scroll/spots-panel"));
    // The panel's text is that of its parts joined in drawing order with no separators, so this
    // also fixes their order: title, hint, the tool's control, size, count, then the two buttons.
    EXPECT_EQ(text("spots-panel"), c.title + c.hint + text(c.shown) + text("spot-size") +
                                       "Spots fixed: 3" + "Remove allDone");
    EXPECT_TRUE(shown(c.shown));
    EXPECT_FALSE(shown(c.absent));
    EXPECT_EQ(text("spot-size/label"), "Spot size");
    EXPECT_EQ(text("spots-count"), "Spots fixed: 3");
    EXPECT_TRUE(shown("remove-spots") && shown("spots-done"));
    // Nothing is selected: no controls for one spot.
    for (const char* id : {"spot-feather", "spot-opacity", "delete-spot"})
      EXPECT_FALSE(shown(id)) << id;
  }
  // The loop ended on the red-eye tool, so its button is still in the window.
  EXPECT_EQ(text("find-red-eyes"), "Find red eyes");
  EXPECT_EQ(tooltip_of("find-red-eyes"),
            "Find red eyesFinds the faces in the photo and fixes every eye that a flash turned "
            "red. Each fix can be deleted like a spot.");
}

TEST_F(ToolPanels, TheSelectedSpotsSlidersChangeOnlyItAndDeletingItEndsTheSelection) {
  open(EditTool::Spots);
  // The second spot is selected, not the first, so an edit that went to the start of the list by
  // mistake would show.
  set_spots({spot_at(0.3f, 0.3f, SpotMode::Heal), spot_at(0.6f, 0.6f, SpotMode::Clone)}, 1);
  EXPECT_EQ(text("spot-feather/label"), "Softness");
  EXPECT_EQ(text("spot-feather/value"), "50");
  EXPECT_EQ(text("spot-opacity/label"), "Strength");
  EXPECT_EQ(text("spot-opacity/value"), "100");
  const std::size_t before = steps();
  type_value("spot-feather", "30");
  // Strength is kept in whole numbers: 40.4 is stored as 40.
  type_value("spot-opacity", "40.4");
  EXPECT_FLOAT_EQ(settings().spots[1].feather, 30);
  EXPECT_FLOAT_EQ(settings().spots[1].opacity, 40);
  EXPECT_FLOAT_EQ(settings().spots[0].feather, 50);
  EXPECT_FLOAT_EQ(settings().spots[0].opacity, 100);
  // Each typed value is a step of its own; the two edits are not merged.
  EXPECT_EQ(steps(), before + 2);
  EXPECT_EQ(top_label(), "Spot fix changed");

  click("delete-spot");
  ASSERT_EQ(settings().spots.size(), 1u);
  // The spot left is the one at 0.3, so the selected one at index 1 was removed. That index no
  // longer exists in a list of one, which is why the selection must end too.
  EXPECT_FLOAT_EQ(settings().spots[0].x, 0.3f);
  EXPECT_EQ(top_label(), "Spot fix deleted");
  EXPECT_FALSE(ed().state.loaded_photo->selected_spot);
  for (const char* id : {"spot-feather", "spot-opacity", "delete-spot"})
    EXPECT_FALSE(shown(id)) << id;
  EXPECT_EQ(text("spots-count"), "Spots fixed: 1");
  // The catalogue is read as well, to show that the deletion was saved and not just made in the
  // Editor's copy.
  EXPECT_EQ(stored(ids()[0]).spots.size(), 1u);
}

TEST_F(ToolPanels, RemoveAllEmptiesTheListAndOnAPhotoWithoutSpotsRecordsNothing) {
  open(EditTool::RedEye);
  const std::size_t before = steps();
  click("remove-spots");
  EXPECT_EQ(steps(), before);

  // The first spot is selected on purpose: emptying the list must also take away the controls for
  // one spot.
  set_spots({spot_at(0.3f, 0.3f, SpotMode::Heal), spot_at(0.6f, 0.6f, SpotMode::RedEye)}, 0);
  const std::size_t with_spots = steps();
  click("remove-spots");
  EXPECT_TRUE(settings().spots.empty());
  EXPECT_EQ(steps(), with_spots + 1);
  EXPECT_EQ(top_label(), "All spot fixes removed");
  EXPECT_EQ(text("spots-count"), "Spots fixed: 0");
  EXPECT_FALSE(shown("delete-spot"));
  // Asked for this late so that the checks above run even where the tool is not installed.
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  const fs::path db = ed().state.library->catalog.folder() / catalog::catalog_file_name;
  // A separate process reads the database file, so it sees what was committed and not the app's
  // memory. The library has one photo, hence one number. If the `spots` key were missing, the
  // result would be NULL and std::stoi would find no digits and throw.
  const auto out = base::testing::run_tool(
      {"sqlite3", db.string(), "SELECT json_array_length(settings, '$.spots') FROM photos"});
  ASSERT_TRUE(out);
  EXPECT_EQ(std::stoi(*out), 0);
}

TEST_F(ToolPanels, TheModeAndSizeShapeTheNextSpotOnlyAndRecordNothing) {
  open(EditTool::Spots);
  // This spot is the control: its radius of 0.02 must outlast every change to the size slider.
  set_spots({spot_at(0.2f, 0.2f, SpotMode::Heal)}, std::nullopt);
  const std::size_t before = steps();
  EXPECT_EQ(text("spot-size/value"), "25");
  click("spot-mode/1");
  EXPECT_TRUE(ed().state.loaded_photo->spot_clone);
  type_value("spot-size", "50");
  // The slider shows thousandths of the stored fraction: 50 is 0.05 and 150 is 0.15.
  EXPECT_FLOAT_EQ(ed().state.loaded_photo->spot_size, 0.05f);
  type_value("spot-size", "150");
  EXPECT_FLOAT_EQ(ed().state.loaded_photo->spot_size, 0.15f);
  EXPECT_EQ(text("spot-size/value"), "150");
  // Mode and size live in the loaded photo's state, not in its settings, so changing them gives
  // nothing to undo.
  EXPECT_EQ(steps(), before);
  EXPECT_FLOAT_EQ(settings().spots[0].radius, 0.02f);

  // A click in the middle of the photo makes a copying spot of the new size there.
  ASSERT_TRUE(ed().state.loaded_photo->preview);
  click("photo-canvas");
  ASSERT_EQ(settings().spots.size(), 2u);
  EXPECT_FLOAT_EQ(settings().spots[1].radius, 0.15f);
  EXPECT_EQ(settings().spots[1].mode, SpotMode::Clone);
  EXPECT_NEAR(settings().spots[1].x, 0.5, 0.02);
  EXPECT_FLOAT_EQ(settings().spots[0].radius, 0.02f);
  EXPECT_EQ(text("spots-count"), "Spots fixed: 2");
  // The new spot is selected: its controls show.
  EXPECT_TRUE(shown("spot-feather") && shown("delete-spot"));

  // The copying spot is still selected here, so this proves that the mode chips leave even the
  // selected spot's mode alone.
  click("spot-mode/0");
  EXPECT_FALSE(ed().state.loaded_photo->spot_clone);
  EXPECT_EQ(settings().spots[1].mode, SpotMode::Clone);
}

// A grey 600 × 400 picture with two red eyes, as PNG bytes.
imageio::Bytes two_red_eyes() {
  const std::uint32_t w = 600, h = 400;
  // Three bytes per pixel, all 128, so everything outside the eyes is an even grey.
  std::vector<std::uint8_t> rgb(std::size_t{w} * h * 3, 128);
  for (const float cx : {270.0f, 330.0f}) {
    // Only a 40 × 40 box around each centre is visited: for the eye at 270, x runs from 250 to 289
    // and y from 160 to 199.
    for (std::uint32_t y = 160; y < 200; ++y) {
      for (std::uint32_t x = static_cast<std::uint32_t>(cx) - 20; x < cx + 20; ++x) {
        // Distance is measured from the pixel's middle, hence the 0.5. Pixel (270, 180) lies 0.7
        // from the centre and is painted; (279, 180) lies 9.5 away and is skipped, leaving a disc
        // of radius 9.
        if (std::hypot(x + 0.5f - cx, y + 0.5f - 180) > 9) continue;
        // Rows follow one another without padding, so pixel (270, 180) starts at (180 × 600 + 270)
        // × 3 = 324810.
        std::uint8_t* p = &rgb[(std::size_t{y} * w + x) * 3];
        p[0] = 220;
        p[1] = 30;
        p[2] = 30;
      }
    }
  }
  imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), w, h, false,
                              imageio::ColourModel::Rgb};
  auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Png, {});
  EXPECT_TRUE(bytes);
  return bytes ? *bytes : imageio::Bytes{};
}

TEST_F(ToolPanels, ASecondFindWhileASearchRunsStartsNoOtherAndTheFixesAreOneStep) {
  open({TestPhoto{.name = "eyes.png", .width = 600, .height = 400}}, EditTool::RedEye,
       two_red_eyes());
  ASSERT_TRUE(ed().state.loaded_photo->source_image);
  const std::size_t before = steps();
  // The window takes both clicks before the search gets to run: the second lands on the
  // frame drawn before the first, whose button was still enabled.
  const gui::Point<> button = bounds("find-red-eyes").center();
  w().mouse_move(button);
  quick_click(button);
  // The flag is already set when the click returns, before any search work has run. That is what
  // lets the second click be turned away.
  EXPECT_TRUE(ed().state.loaded_photo->detection_running);
  EXPECT_EQ(toast_text(), "Looking at the photo");
  quick_click(button);
  ASSERT_TRUE(kit.cx.run_until([&] { return !ed().state.loaded_photo->detection_running; }, 20s));
  kit.settle();
  w().draw();
  // Two clicks and two fixed eyes still make a single step, so one undo takes back the whole
  // search.
  EXPECT_EQ(steps(), before + 1);
  EXPECT_EQ(top_label(), "Red eyes fixed");
  ASSERT_EQ(settings().spots.size(), 2u);
  EXPECT_EQ(settings().spots[0].mode, SpotMode::RedEye);
  EXPECT_EQ(toast_text(), "Red eyes fixed: 2");
  EXPECT_EQ(text("spots-count"), "Spots fixed: 2");
  EXPECT_FLOAT_EQ(w().find("find-red-eyes")->opacity, 1.0f);

  // While a detection runs the button is dimmed and a click on it does nothing.
  update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // The flag is set by hand with no search behind it, so the button stays disabled for as long
    // as the checks need.
    e.state.loaded_photo->detection_running = true;
    cx.notify();
  });
  EXPECT_FLOAT_EQ(w().find("find-red-eyes")->opacity, 0.4f);
  click("find-red-eyes");
  EXPECT_EQ(steps(), before + 1);
  // The old message is still there; a new search would have replaced it with "Looking at the
  // photo".
  EXPECT_EQ(toast_text(), "Red eyes fixed: 2");
}

// --- crop ------------------------------------------------------------------------------------

// A 6000 × 4000 photo whose file is a 60 × 40 picture of the same shape.
std::vector<TestPhoto> wide_photo() {
  return {TestPhoto{.name = "wide.png", .width = 6000, .height = 4000}};
}

std::optional<imageio::Bytes> wide_file() {
  // One flat grey, so the picture holds no edge that could pass for a horizon.
  std::vector<std::uint8_t> rgb(60 * 40 * 3, 100);
  imageio::PixelBuffer pixels{imageio::Samples(std::move(rgb)), 60, 40, false,
                              imageio::ColourModel::Rgb};
  auto bytes = imageio::encode_image(pixels, imageio::ImageFormat::Png, {});
  EXPECT_TRUE(bytes);
  // On failure the result is nullopt and not empty bytes, because open() would write empty bytes
  // over the photo's file.
  return bytes ? std::optional<imageio::Bytes>(*bytes) : std::nullopt;
}

TEST_F(ToolPanels, AShapeChipFitsTheCropAboutItsCentreInsideTheFrame) {
  struct Case {
    const char* what;
    settings::Crop from;
    std::string chip;
    settings::Crop to;
  };
  const settings::Crop whole{};
  // Sides are fractions of a 6000 × 4000 frame, so shapes are worked out in pixels. For 1:1 the
  // width becomes 4000, or 2/3 of the frame, from 1/6 to 5/6. For 16:9 the height is 3375, or
  // 0.84375, leaving 0.078125 above and below. The corner box is 2400 × 3600, so its height drops
  // to 2400, or 0.6, about its centre at 0.45. The right-hand box is 2400 × 1600, so its width
  // drops to 1280, or 0.64/3, about 0.8.
  const Case cases[] = {
      {"1:1 on the whole 3:2 frame", whole, "aspect-2", {1.0f / 6, 0, 5.0f / 6, 1}},
      {"16:9 on the whole frame", whole, "aspect-5", {0, 0.078125f, 1, 0.921875f}},
      {"1:1 on a box at the top-left corner",
       {0, 0, 0.4f, 0.9f},
       "aspect-2",
       {0, 0.15f, 0.4f, 0.75f}},
      {"4:5 on a box at the right edge",
       {0.6f, 0.1f, 1, 0.5f},
       "aspect-3",
       {0.8f - 0.32f / 3, 0.1f, 0.8f + 0.32f / 3, 0.5f}},
      {"Free leaves the box", {0.1f, 0.2f, 0.7f, 0.9f}, "aspect-0", {0.1f, 0.2f, 0.7f, 0.9f}},
  };
  open(wide_photo(), EditTool::Crop, wide_file());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    set_crop(c.from);
    const std::size_t before = steps();
    click(c.chip);
    const settings::Crop& got = settings().crop;
    // 1e-4 of the frame is 0.6 pixels across and 0.4 down, so the edges are right to within a
    // pixel.
    EXPECT_NEAR(got.left, c.to.left, 1e-4);
    EXPECT_NEAR(got.top, c.to.top, 1e-4);
    EXPECT_NEAR(got.right, c.to.right, 1e-4);
    EXPECT_NEAR(got.bottom, c.to.bottom, 1e-4);
    // Free changes no edge, and a click that changes nothing must not add a step.
    if (c.chip == "aspect-0") {
      EXPECT_EQ(steps(), before);
    } else {
      EXPECT_EQ(steps(), before + 1);
      EXPECT_EQ(top_label(), "Crop");
    }
  }
}

TEST_F(ToolPanels, TheChipsShowTheLockAndAsTakenMatchesThreeToTwoOnAThreeToTwoPhoto) {
  open(wide_photo(), EditTool::Crop, wide_file());
  const ui::theme::AccentPalette& palette = ui::theme::accent_palette(app());
  const std::string accent = ui_test::hex(palette.accent);
  std::vector<std::string> labels;
  // The order read here gives meaning to the chip numbers used in the crop tests: 0 is Free, 2 is
  // 1:1, 4 is 3:2.
  for (int i = 0; i < 7; ++i) labels.push_back(text("crop-shapes/aspect-" + std::to_string(i)));
  EXPECT_EQ(labels,
            (std::vector<std::string>{"Free", "As taken", "1:1", "4:5", "3:2", "16:9", "2:3"}));
  // A chip counts as active when it is filled with the accent colour, so this reads what the
  // person sees and not the stored lock.
  auto active = [&] {
    std::vector<int> out;
    for (int i = 0; i < 7; ++i)
      if (background("aspect-" + std::to_string(i)) == accent) out.push_back(i);
    return out;
  };
  EXPECT_EQ(active(), std::vector<int>{0});
  EXPECT_EQ(ui_test::hex(w().find("aspect-0")->text_color), ui_test::hex(palette.on_accent));
  EXPECT_EQ(ui_test::hex(w().find("aspect-2")->text_color), ui_test::hex(palette.text_muted));
  click("aspect-4");
  // Both chips light up because 6000 / 4000 is 1.5, the same as 3:2: the highlight follows the
  // ratio, not the chip that was clicked.
  EXPECT_EQ(active(), (std::vector<int>{1, 4}));
  click("aspect-2");
  EXPECT_EQ(active(), std::vector<int>{2});
  // Resetting the crop keeps the lock.
  click("crop-reset");
  EXPECT_EQ(active(), std::vector<int>{2});
  // The crop is back to its default while the 1:1 chip stays lit, so the lock is not part of the
  // crop settings.
  EXPECT_EQ(settings().crop, settings::Crop{});
}

TEST_F(ToolPanels, TheAngleShowsOneDecimalAndRecordsStraightenedUnderEitherName) {
  open(wide_photo(), EditTool::Crop, wide_file());
  EXPECT_EQ(text("crop-angle/label"), "Straighten");
  EXPECT_EQ(text("crop-angle/value"), "0");
  EXPECT_EQ(tooltip_of("crop-angle/label"),
            "StraightenTurns the photo to level the horizon.Also called: Angle");
  struct Case {
    std::string typed;
    float stored;
    std::string shown;
  };
  // Covers a negative value, rounding to a tenth (7.26 to 7.3), the upper limit (60 to 45) and a
  // return to zero, shown without a decimal.
  for (const Case& c : {Case{"-12.5", -12.5f, "-12.5"}, Case{"7.26", 7.3f, "7.3"},
                        Case{"60", 45, "45"}, Case{"0", 0, "0"}}) {
    SCOPED_TRACE(c.typed);
    kit.cx.advance_clock(1s);
    type_value("crop-angle", c.typed);
    EXPECT_NEAR(settings().crop.angle, c.stored, 1e-4);
    EXPECT_EQ(text("crop-angle/value"), c.shown);
    EXPECT_EQ(top_label(), "Straightened");
  }
  // This preference changes the slider's label only; the step recorded below keeps its wording.
  set_preferences(false, true);
  EXPECT_EQ(text("crop-angle/label"), "Angle");
  type_value("crop-angle", "3");
  EXPECT_EQ(top_label(), "Straightened");
}

TEST_F(ToolPanels, LevelItOnAPhotoWithoutLinesSaysSoAndRecordsNothing) {
  open(wide_photo(), EditTool::Crop, wide_file());
  ASSERT_TRUE(ed().state.loaded_photo->source_image);
  EXPECT_EQ(tooltip_of("crop-level"),
            "Level itFinds the horizon or the upright lines and turns the photo to make them "
            "straight.");
  const std::size_t before = steps();
  click("crop-level");
  EXPECT_EQ(steps(), before);
  EXPECT_EQ(toast_text(), std::string(lt().no_horizon));
  EXPECT_FLOAT_EQ(settings().crop.angle, 0);
}

TEST_F(ToolPanels, TurnsAndTheMirrorActOnTheSelectionWhileResetTouchesTheOpenPhotoOnly) {
  open({TestPhoto{.name = "a.png"}, TestPhoto{.name = "b.png"}, TestPhoto{.name = "c.png"}},
       EditTool::Crop);
  const std::vector<std::int64_t> photos = ids();
  EXPECT_TRUE(plain_tooltip("crop-left", "Turn left"));
  EXPECT_TRUE(plain_tooltip("crop-right", "Turn right"));
  EXPECT_TRUE(plain_tooltip("crop-flip", "Mirror"));
  click("crop-left");
  EXPECT_EQ(top_label(), "Turn left");
  // Quarter turns count to the right and wrap at four: left from 0 gives 3, and the two right
  // turns below go from 3 through 0 to 1.
  for (std::int64_t id : photos) EXPECT_EQ(stored(id).orientation.turns, 3) << id;
  click("crop-right");
  click("crop-right");
  EXPECT_EQ(top_label(), "Turn right");
  for (std::int64_t id : photos) EXPECT_EQ(stored(id).orientation.turns, 1) << id;
  click("crop-flip");
  EXPECT_EQ(top_label(), "Mirror");
  for (std::int64_t id : photos) EXPECT_TRUE(stored(id).orientation.flip) << id;

  // Crop the second photo, then the first, and reset with the first open.
  const settings::Crop box{0.1f, 0.1f, 0.9f, 0.9f, 5};
  // The order matters: the photo cropped last stays open, and it is the one the reset must act on.
  for (std::int64_t id : {photos[1], photos[0]}) {
    with_library([&](library::EditorState& s, library::LibraryHost& h) {
      s.library->current = id;
      // Changing `current` does not by itself load the photo, and set_crop() writes to the loaded
      // one.
      library::load_current_photo(s, h);
    });
    set_crop(box);
  }
  ASSERT_EQ(ed().state.loaded_photo->photo_id, photos[0]);
  click("crop-reset");
  EXPECT_EQ(top_label(), "Crop");
  EXPECT_EQ(stored(photos[0]).crop, settings::Crop{});
  // All three photos are still selected, so the second keeping its crop shows that reset ignores
  // the selection.
  EXPECT_EQ(stored(photos[1]).crop, box);
  // The turns stay: resetting the crop is not resetting the photo.
  EXPECT_EQ(stored(photos[0]).orientation.turns, 1);
}

TEST_F(ToolPanels, DoneEndsTheCropToolAndAPhotoKeyReachesThePhotosArea) {
  open(wide_photo(), EditTool::Crop, wide_file());
  // A real crop is needed here, because with the whole frame the cropped and uncropped pictures
  // would look the same.
  set_crop({0.2f, 0.2f, 0.8f, 0.8f, 0});
  click("crop-done");
  kit.settle();
  w().draw();
  EXPECT_EQ(ed().state.tool, EditTool::None);
  // Done leaves the tool but not Edit mode, so the general develop panel takes the crop panel's
  // place.
  EXPECT_EQ(ed().state.mode, library::Mode::Edit);
  EXPECT_FALSE(shown("crop-panel"));
  EXPECT_TRUE(shown("develop-panel"));
  // The preview is the cropped picture again, without the frame.
  ASSERT_TRUE(ed().state.loaded_photo->preview);
  EXPECT_FALSE(ed().state.loaded_photo->last_render_uncropped);
  // Keys go to the focused element, and the focus must have left the closed crop panel for "3" to
  // rate the photo.
  ASSERT_TRUE(w().find("photos-area")->focused);
  ASSERT_TRUE(w().keystrokes("3"));
  kit.settle();
  EXPECT_EQ(const_cast<library::Library&>(*ed().state.library).find_row(ids()[0])->rating, 3);
}

}  // namespace
}  // namespace photo_app::editor
