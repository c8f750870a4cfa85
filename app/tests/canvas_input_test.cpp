// Presses, wheel turns and pinches on the photo canvas, committing a drag, and the view
// controls, on a 6000 × 4000 photo in a 1280 × 800 headless window. The hit tests run on a
// preview planted in the loaded photo (its file is absent, so no render replaces it); the
// drags are committed to the library's real catalogue, whose writes an update hook counts.
#include "app/editor/canvas_input.h"
#include "app/editor/canvas_commit.h"
#include "app/editor/view_controls.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "app/tests/editor_fixture.h"
#include "base/log.h"
#include "base/tests/run_tool.h"
#include "catalog/catalog.h"
#include "library/canvas.h"
#include "library/history.h"
#include "settings/geometry.h"
#include "shell/core/learn.h"
#include "shell/ui/learn.h"

namespace photo_app::editor {
namespace {

namespace fs = std::filesystem;
using library::EditTool;
using library::LoadedPhoto;
using settings::SpotMode;
using testing::EditorWindow;

// These match the size in the photo's record and turn crop fractions into image points: a left
// edge of 0.25 lies at 0.25 * 6000 = 1500.
constexpr double kPhotoW = 6000;
constexpr double kPhotoH = 4000;
// The canvas point the tests put their image anchor at.
constexpr double kAnchorX = 500;
// The anchor is relative to the canvas. A press passes it on as it is, while a pointer move has to
// add the canvas origin, because moves arrive in window coordinates.
constexpr double kAnchorY = 300;

// What a press left: the drag it recorded, and for new spots and strokes what was made.
std::string describe(const LoadedPhoto& photo) {
  const library::CanvasDrag& drag = photo.canvas_drag;
  if (const auto* c = std::get_if<library::CropCornerDrag>(&drag))
    return fmt::format("corner {}", c->corner);
  if (const auto* e = std::get_if<library::CropEdgeDrag>(&drag))
    return fmt::format("edge {}", e->edge);
  if (std::holds_alternative<library::CropMoveDrag>(drag)) return "move";
  if (std::holds_alternative<library::PanDrag>(drag)) return "pan";
  if (const auto* s = std::get_if<library::SpotDrag>(&drag)) {
    std::string out = fmt::format("spot {}{}", s->index, s->source ? " source" : "");
    // The drag names its spot by index, and at() throws if that index no longer fits the list.
    const settings::Spot& spot = photo.settings.spots.at(s->index);
    if (spot.mode == SpotMode::RedEye) out += " red-eye";
    // Exact comparison is intended: a spot that found no separate source carries the very
    // coordinates of its centre.
    if (spot.source_x == spot.x && spot.source_y == spot.y) out += " at-centre";
    return out;
  }
  if (const auto* h = std::get_if<library::MaskHandleDrag>(&drag))
    return fmt::format("handle {}", h->handle);
  if (const auto* b = std::get_if<library::BrushDrag>(&drag)) {
    // A brush drag names its mask by id, not by position, so the mask has to be searched for. The
    // stroke the press began is the last in its list. If no mask has that id, the result falls
    // through to "none".
    for (const settings::Mask& m : photo.settings.masks) {
      if (m.id != b->mask) continue;
      const auto& strokes = std::get<settings::Area::Brush>(m.area.shape).strokes;
      return strokes.back().erase ? "stroke erase" : "stroke";
    }
  }
  return "none";
}

// Positions are fractions of the photo, with the source after the centre. Mode, feather and
// opacity keep their defaults.
settings::Spot spot_at(float x, float y, float sx, float sy) {
  settings::Spot s;
  s.x = x;
  s.y = y;
  s.source_x = sx;
  s.source_y = sy;
  s.radius = 0.001f;  // 6 image units: the 6 px least reach decides at every zoom but 4
  return s;
}

// Puts a loaded photo into a known state and drives the canvas handlers without real pointer
// events. A test usually picks a tool, calls view to bring an image point to the anchor, then
// calls press, move_to and release, and reads the photo, the undo stack or the write count. State
// is often assigned directly, so preview, tool and settings must be made to agree before the
// press.
class CanvasInput : public testing::EditorTest {
 public:
  void SetUp() override {
    write_store_library(make_big_library());
    w_.emplace(open_editor({}, {1280, 800}));
    open_first_in_edit(*w_);
    // Everything below dereferences the loaded photo, so setup stops here if it did not open.
    ASSERT_TRUE(ed().state.loaded_photo);
    // The photo as 6000 × 4000, and a render that never ends: no render of the small file
    // replaces the planted preview, and later refreshes only mark one wanted.
    photo().image_size = {6000, 4000};
    photo().render_in_flight = true;
    // The middle half of the photo in each direction: corners at (1500, 1000) and (4500, 3000) in
    // image units.
    photo().settings.crop = {0.25f, 0.25f, 0.75f, 0.75f, 0.0f};
    plant_preview(true);
    // Lays the canvas out with the planted preview in place; move_to and the navigator test read
    // the bounds of the laid-out canvas.
    w_->draw();
  }
  ~CanvasInput() override {
    // Both hooks hold a pointer to this fixture. They are taken off while the window and its
    // connection still exist, so that no later write calls into a destroyed object.
    if (hooked_) {
      sqlite3_update_hook(db(), nullptr, nullptr);
      sqlite3_commit_hook(db(), nullptr, nullptr);
    }
  }

  // A library whose one photo is 6000 × 4000 by its record; its file is a small picture, so
  // that opening it is quick.
  fs::path make_big_library() {
    library::testing::TestPhoto big;
    big.name = "big.png";
    big.width = 6000;
    big.height = 4000;
    return make_library_of("Big", big, gui::Size<std::uint32_t>{60, 40});
  }

  // The base fixture hands out a const Editor. Casting that away lets a test plant state directly,
  // outside an update.
  Editor& ed() { return const_cast<Editor&>(editor(*w_)); }
  // Valid only while a photo is loaded; the optional is dereferenced without a check.
  LoadedPhoto& photo() { return *ed().state.loaded_photo; }
  EditorWindow& w() { return *w_; }
  // SQLite hooks belong to one connection, so they have to be set on the one the editor itself
  // writes through. A second connection to the same file would see none of its writes.
  sqlite3* db() { return ed().state.library->catalog.connection().handle(); }

  // A render of the settings as the canvas would show it: the whole frame for the crop tool,
  // else the cropped output.
  void plant_preview(bool whole) {
    // With the fixture's crop, a whole frame is 6000 × 4000 and a cropped one 3000 × 2000. The
    // geometry is taken from the current settings, so changes to the crop must be made before this
    // call.
    library::Preview p;
    p.geometry = settings::transform_geometry(
        photo().settings, 6000, 4000,
        whole ? settings::CropFrame::Full : settings::CropFrame::Settings);
    const settings::Crop& c = photo().settings.crop;
    p.width = whole ? kPhotoW : kPhotoW * (c.right - c.left);
    p.height = whole ? kPhotoH : kPhotoH * (c.bottom - c.top);
    p.whole_frame = whole;
    photo().preview = p;
    photo().fitted = true;
    photo().last_render_uncropped = whole;
    // Cleared so that a true seen later was set by the code under test; the failed-save test
    // relies on this.
    photo().rerender = false;
  }

  // Only assigns the field. The end-to-end test at the bottom goes through library::set_tool
  // instead.
  void set_tool(EditTool tool) { ed().state.tool = tool; }

  // The view at `zoom` with the image point (ix, iy) at the anchor.
  void view(double zoom, double ix, double iy) {
    // A canvas position is offset + zoom * image position, solved here for the offset. At zoom 1
    // with image x 1500 the offset is 500 - 1500 = -1000, and -1000 + 1500 lands on the anchor
    // again.
    in_editor(w(), [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
      e.canvas.update(cx, [&](canvas::view::TileCanvas& c, auto&) {
        c.view.transform = {kAnchorX - zoom * ix, kAnchorY - zoom * iy, zoom, 0};
        // An animation still running would go on to replace the transform just set.
        c.view.animation.reset();
      });
    });
  }
  // Refers to the live transform, so a test that compares before and after has to keep a copy.
  const canvas::view::ViewTransform& transform() { return ed().canvas.read(app()).view.transform; }

  // A press at the anchor moved by (dx, dy) window pixels.
  void press(double dx, double dy, gui::Modifiers m = {}, int clicks = 1) {
    in_editor(w(), [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_canvas_press(e, {float(kAnchorX + dx), float(kAnchorY + dy)}, m, clicks, window, cx);
    });
  }
  // The commit takes no position: the last move decides what is saved, and a release without a
  // move saves what the press itself made.
  void release() {
    in_editor(w(), [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      commit_canvas_drag(e, window, cx);
    });
  }
  // A pointer move to the anchor moved by (dx, dy), as the window's move listener hands it on.
  void move_to(double dx, double dy) {
    const auto origin = (*ed().canvas.read(app()).element_bounds)->origin;
    // The stored canvas origin is set to the one added to the pointer below, so the two cancel out
    // and the drag sees anchor plus (dx, dy). The size of 1 × 1 does not limit the drag.
    in_editor(w(), [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      *e.state.loaded_photo->canvas_bounds = std::array<float, 4>{origin.x, origin.y, 1, 1};
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        library::drag_on_canvas(s, h,
                                {float(origin.x + kAnchorX + dx), float(origin.y + kAnchorY + dy),
                                 library::PointerButton::Left});
      });
    });
  }
  // A drag of the crop box's top-left corner by (dx, dy) window pixels, at zoom 1.
  void crop_corner_drag(double dx, double dy) {
    // The view follows the crop box as it is now, so repeated drags each start on the corner where
    // the last one left it.
    const settings::Crop& c = photo().settings.crop;
    view(1, c.left * kPhotoW, c.top * kPhotoH);
    press(0, 0);
    // A failed ASSERT leaves only this helper, not the calling test.
    ASSERT_EQ(describe(photo()), "corner 0");
    move_to(dx, dy);
    release();
  }

  // Counts from now on the catalogue's committed transactions that changed a row of
  // "photos": one save is one such write, however many statements it runs.
  void count_writes() {
    // The update hook runs for each changed row and only raises a flag; the commit hook turns the
    // flag into one count. A transaction with three updates of "photos" therefore adds 1, and one
    // that touches other tables adds 0. SQLite takes plain function pointers, so the lambdas
    // capture nothing and get the fixture through the user-data argument.
    sqlite3_update_hook(
        db(),
        [](void* self, int op, const char*, const char* table, sqlite3_int64) {
          if (op == SQLITE_UPDATE && std::string_view(table) == "photos")
            static_cast<CanvasInput*>(self)->photos_touched_ = true;
        },
        this);
    sqlite3_commit_hook(
        db(),
        [](void* self) {
          auto* t = static_cast<CanvasInput*>(self);
          // Reading and lowering the flag in one step keeps the next transaction from being
          // counted for this one's change.
          if (std::exchange(t->photos_touched_, false)) ++t->writes_;
          // Zero lets the commit proceed; any other value would make SQLite roll it back.
          return 0;
        },
        this);
    // Tells the destructor that there are hooks to remove.
    hooked_ = true;
  }

  // Optional because the window can be opened only once SetUp has stored the library.
  std::optional<EditorWindow> w_;
  int writes_ = 0;
  bool photos_touched_ = false;
  bool hooked_ = false;
};

// One table at three zooms: the distances are window pixels, so every case gives the same
// drag at each zoom.
TEST_F(CanvasInput, PressesHitTheSameThingsAtEveryZoom) {
  struct Case {
    const char* what;
    EditTool tool;
    double ix, iy;  // the image point at the anchor
    // At zoom 0.25 nine pixels cover 36 image units and at zoom 4 only 2.25, so a reach measured
    // in image units would fail at one end of the range. The diagonal press (7, 7) is about 9.9 px
    // from the corner and still hits it.
    double dx, dy;  // the press, in window pixels from the anchor
    std::function<void(CanvasInput&)> setup;
    const char* expected;
    gui::Modifiers modifiers = {};
  };
  const auto none = [](CanvasInput&) {};
  // Setups run after the loop has planted the whole frame, so this one replaces it. The crop tool
  // must not grab a box while the canvas still shows the cropped output.
  const auto cropped = [](CanvasInput& t) { t.plant_preview(false); };
  // Drops the pixels a heal would search for its source, so the new spot keeps its source on its
  // own centre. The loop puts them back for the next case.
  const auto no_source = [](CanvasInput& t) { t.photo().source_image.reset(); };
  // Two identical spots, each with its source on its centre, put four targets under one press. The
  // expected answer fixes the priority among them.
  const auto two_spots = [](CanvasInput& t) {
    t.photo().settings.spots = {spot_at(0.25f, 0.25f, 0.25f, 0.25f),
                                spot_at(0.25f, 0.25f, 0.25f, 0.25f)};
  };
  // The spots sit at image point (5400, 3600), far from the press, so none is hit. What is tested
  // is the limit: with 256 present, the press makes no further spot and pans.
  const auto full_spots = [](CanvasInput& t) {
    t.photo().settings.spots.assign(256, spot_at(0.9f, 0.9f, 0.95f, 0.9f));
  };
  // The brush starts without strokes, so the stroke that describe finds is the one the press
  // added. selected_mask holds the mask's id, here 7, and not its index.
  const auto brush = [](CanvasInput& t) {
    settings::Mask m;
    m.id = 7;
    m.area.shape = settings::Area::Brush{};
    t.photo().settings.masks = {m};
    t.photo().selected_mask = 7;
  };
  // The centre (0.25, 0.25) is image point (1500, 1000), right at the anchor, so a press 5 px off
  // in each direction is within reach of handle 0.
  const auto radial = [](CanvasInput& t) {
    settings::Mask m;
    m.id = 3;
    m.area.shape = settings::Area::Radial{0.25f, 0.25f, 0.1f, 0.1f, 50};
    t.photo().settings.masks = {m};
    t.photo().selected_mask = 3;
  };
  const gui::Modifiers alt{.alt = true};
  // The crop box's top-left corner is the image point (1500, 1000).
  const Case cases[] = {
      {"9 px left of a corner", EditTool::Crop, 1500, 1000, -9, 0, none, "corner 0"},
      {"9 px inside a corner's circle, diagonally", EditTool::Crop, 1500, 1000, 7, 7, none,
       "corner 0"},
      {"9 px above the top edge", EditTool::Crop, 1500, 1000, 30, -9, none, "edge 0"},
      {"15 px above the top edge", EditTool::Crop, 1500, 1000, 30, -15, none, "pan"},
      {"inside the box", EditTool::Crop, 1500, 1000, 30, 30, none, "move"},
      {"outside the box", EditTool::Crop, 1500, 1000, -30, -30, none, "pan"},
      {"the cropped preview still shown", EditTool::Crop, 750, 500, 0, 0, cropped, "pan"},
      {"overlapping spots: the later, its source first", EditTool::Spots, 1500, 1000, 0, 0,
       two_spots, "spot 1 source at-centre"},
      {"a heal without a source picture", EditTool::Spots, 1500, 1000, 40, 40, no_source,
       "spot 0 at-centre"},
      {"a heal finds a source in the picture", EditTool::Spots, 1500, 1000, 40, 40, none, "spot 0"},
      {"red eye", EditTool::RedEye, 1500, 1000, 40, 40, none, "spot 0 red-eye at-centre"},
      {"outside the photo", EditTool::Spots, 0, 1000, -20, 0, none, "pan"},
      {"256 spots", EditTool::Spots, 1500, 1000, 40, 40, full_spots, "pan"},
      {"a brush stroke", EditTool::Masks, 1500, 1000, 0, 0, brush, "stroke"},
      {"Alt erases", EditTool::Masks, 1500, 1000, 0, 0, brush, "stroke erase", alt},
      {"a radial mask's centre", EditTool::Masks, 1500, 1000, 5, 5, radial, "handle 0"},
      {"no tool", EditTool::None, 1500, 1000, 0, 0, none, "pan"},
  };
  // A copy of its own, because one setup clears the photo's source image.
  const std::optional<render::SourcePixels> source = photo().source_image;
  ASSERT_TRUE(source);
  for (const double zoom : {0.25, 1.0, 4.0}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(fmt::format("{} at zoom {}", c.what, zoom));
      // All cases and zooms share one photo, so whatever the previous press made or recorded is
      // removed first. A leftover spot near the anchor would be hit instead of a new one being
      // made.
      photo().settings.spots.clear();
      photo().settings.masks.clear();
      photo().selected_mask.reset();
      photo().canvas_drag = std::monostate{};
      photo().drag_start_settings.reset();
      if (!photo().source_image) photo().source_image = source;
      plant_preview(true);
      set_tool(c.tool);
      c.setup(*this);
      // Taken after the setup and before the press, so it includes planted spots and masks but not
      // what the press adds.
      const settings::Settings before = photo().settings;
      view(zoom, c.ix, c.iy);
      press(c.dx, c.dy, c.modifiers);
      EXPECT_EQ(describe(photo()), c.expected);
      // A pan edits nothing and keeps no starting settings. Each other drag must hold the settings
      // from before the press, even where the press itself added a spot or stroke, since undo has
      // to return to that state.
      if (std::string_view(c.expected) == "pan") {
        EXPECT_FALSE(photo().drag_start_settings);
        EXPECT_EQ(photo().settings, before);
      } else {
        ASSERT_TRUE(photo().drag_start_settings);
        EXPECT_EQ(*photo().drag_start_settings, before);
      }
    }
  }
}

TEST_F(CanvasInput, ANewSpotTakesTheToolsModeSizeAndPlaceAndBecomesSelected) {
  set_tool(EditTool::Spots);
  photo().spot_size = 0.04f;
  photo().spot_clone = true;
  // Image point (3000, 2000) is the middle of the photo, hence 0.5 and 0.5 below.
  view(1, 3000, 2000);
  press(0, 0);
  ASSERT_EQ(photo().settings.spots.size(), 1u);
  const settings::Spot& s = photo().settings.spots[0];
  EXPECT_FLOAT_EQ(s.x, 0.5f);
  EXPECT_FLOAT_EQ(s.y, 0.5f);
  EXPECT_FLOAT_EQ(s.radius, 0.04f);
  EXPECT_EQ(s.mode, SpotMode::Clone);
  EXPECT_EQ(s.feather, 50);
  EXPECT_EQ(s.opacity, 100);
  // The selection is the index of the new spot, which is 0 in a list that was empty.
  EXPECT_EQ(photo().selected_spot, 0u);
  // The starting settings were taken before the spot was added, so undoing the drag removes it.
  EXPECT_TRUE(photo().drag_start_settings->spots.empty());
}

TEST_F(CanvasInput, DoubleClickTogglesFitAndOneToOneUnlessAToolIsOpen) {
  // Without animations the toggle reaches its target at once and the zoom can be checked right
  // after the press.
  kit.cx.platform().set_animations_enabled(false);
  set_tool(EditTool::None);
  view(0.1, 3000, 2000);
  press(0, 0, {}, 2);
  EXPECT_DOUBLE_EQ(transform().zoom, 1.0);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(photo().canvas_drag));
  press(0, 0, {}, 2);
  // The window is 1280 px wide and the photo 6000, so a fitted zoom cannot exceed about 0.213.
  EXPECT_LT(transform().zoom, 0.25);  // fitted again

  // With the crop tool the double click is a press inside the box.
  set_tool(EditTool::Crop);
  // The middle of the photo lies inside the crop box, which spans 1500 to 4500 across, so the
  // press begins a move and the zoom stays.
  view(0.2, 3000, 2000);
  press(0, 0, {}, 2);
  EXPECT_DOUBLE_EQ(transform().zoom, 0.2);
  EXPECT_EQ(describe(photo()), "move");
}

TEST_F(CanvasInput, WheelLinesPanTwentyPixelsEachAndWithControlZoomAboutThePointer) {
  view(1, 3000, 2000);
  const canvas::view::ViewTransform start = transform();
  const auto wheel = [&](gui::ScrollDelta delta, gui::Modifiers m) {
    in_editor(w(), [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      // The pointer is at (100, 200) on the canvas, away from the anchor, so a zoom about any
      // other point would show in the checks below.
      canvas_wheel_update(e, gui::ScrollWheelEvent{{}, delta, m}, {100, 200}, window, cx);
    });
  };
  // Three lines at 20 px each move the view by 60; a delta in pixels is taken as it is.
  wheel({gui::ScrollDelta::Kind::Lines, {0, 3}}, {});
  EXPECT_DOUBLE_EQ(transform().offset_y - start.offset_y, 60);
  EXPECT_DOUBLE_EQ(transform().offset_x, start.offset_x);
  wheel({gui::ScrollDelta::Kind::Pixels, {5, 0}}, {});
  EXPECT_DOUBLE_EQ(transform().offset_x - start.offset_x, 5);

  const canvas::view::ViewTransform before = transform();
  const auto under = [&] { return canvas::view::image_point_under(transform(), 100, 200); };
  const canvas::view::ViewPoint pointed = under();
  wheel({gui::ScrollDelta::Kind::Lines, {0, 3}}, {.control = true});
  // The lines become 60 px first and then an exponent: exp(0.21) is about 1.234 times the old
  // zoom.
  EXPECT_NEAR(transform().zoom, before.zoom * std::exp(0.0035 * 60), 1e-12);
  // The image point under the pointer before the zoom must still be there after it.
  EXPECT_NEAR(under().x, pointed.x, 1e-9);
  EXPECT_NEAR(under().y, pointed.y, 1e-9);

  in_editor(w(), [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    canvas_pinch_update(e, 0.5f, {100, 200}, window, cx);
  });
  // A pinch of 0.5 multiplies the zoom by 1 + 0.5, on top of the wheel's factor: about 1.85 in
  // all.
  EXPECT_NEAR(transform().zoom, before.zoom * std::exp(0.0035 * 60) * 1.5, 1e-9);
  EXPECT_NEAR(under().x, pointed.x, 1e-9);
}

TEST_F(CanvasInput, APanAHandlePutBackAndAReleaseWithoutAPressSaveNothing) {
  count_writes();
  // A pan: no write, no step, no frame.
  set_tool(EditTool::None);
  view(1, 3000, 2000);
  press(0, 0);
  move_to(40, 10);
  // Taken after the move, which may draw, so the comparison covers the release alone.
  const std::uint64_t frames = w().frame_count();
  release();
  EXPECT_EQ(w().frame_count(), frames);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(photo().canvas_drag));

  // A corner moved and put back.
  set_tool(EditTool::Crop);
  view(1, 1500, 1000);
  press(0, 0);
  move_to(80, 50);
  // Shows that the move took effect (1580 / 6000 is about 0.263), so the return below is a real
  // one.
  EXPECT_NE(photo().settings.crop.left, 0.25f);
  // The box is worked out from where the drag began, so going back to the start gives exactly the
  // old settings and the release finds nothing to save.
  move_to(0, 0);
  release();
  // The starting settings are dropped even though nothing was saved; otherwise the next release
  // could still find a drag to commit.
  EXPECT_FALSE(photo().drag_start_settings);

  // A release with nothing pressed.
  release();
  // Checked once at the end, so it covers all three releases.
  EXPECT_EQ(writes_, 0);
  EXPECT_TRUE(ed().state.library->undo_stack.empty());
}

TEST_F(CanvasInput, ACropDragIsOneWriteAndOneStepAndEmptiesTheRedoList) {
  // An edit that is then undone leaves one entry to redo, which the crop drag has to discard.
  edit_luminance(w(), 10);
  in_editor(w(), [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::undo_redo(s, h, true);
    });
  });
  ASSERT_EQ(ed().state.library->redo_stack.size(), 1u);
  // Planted again so that the drag starts from a known box, whatever the edit and the undo left.
  photo().settings.crop = {0.25f, 0.25f, 0.75f, 0.75f, 0.0f};
  plant_preview(true);
  set_tool(EditTool::Crop);
  // Counting starts only here, so the writes of the edit and the undo are left out.
  count_writes();

  // The guide must be running before the drag, because the step is reported when the drag is
  // committed.
  shell::learn::GuideRun run{{{"crop", "Crop it"}, {"spots", "Fix a spot"}}, "g", "Guide", {}};
  shell::learn::set_guide_run(app(), run);
  crop_corner_drag(60, 30);
  EXPECT_EQ(writes_, 1);
  const library::Library& lib = *ed().state.library;
  ASSERT_EQ(lib.undo_stack.size(), 1u);
  EXPECT_EQ(lib.undo_stack.back().label, "Crop");
  EXPECT_TRUE(lib.redo_stack.empty());
  // 60 px at zoom 1 is 60 / 6000 = 0.01 of the width, and 30 px is 30 / 4000 = 0.0075 of the
  // height.
  EXPECT_FLOAT_EQ(photo().settings.crop.left, 0.26f);
  EXPECT_FLOAT_EQ(photo().settings.crop.top, 0.2575f);
  EXPECT_TRUE(app().global<shell::learn::GuideRunGlobal>().run->done.contains("crop"));
}

TEST_F(CanvasInput, EachKindOfDragHasItsLabelAndOnlyCropAndSpotsReportAStep) {
  shell::learn::set_guide_run(app(), shell::learn::GuideRun{{{"spots", "x"}}, "g", "G", {}});
  // Returns a fresh copy from the global at each call, since setting a new guide run replaces the
  // old one.
  const auto done = [&] { return app().global<shell::learn::GuideRunGlobal>().run->done; };
  // A new spot, released where it was made.
  set_tool(EditTool::Spots);
  view(1, 3000, 2000);
  // Pressing already adds the spot, so the settings differ from the starting ones and the release
  // saves a step without any move.
  press(0, 0);
  release();
  EXPECT_EQ(ed().state.library->undo_stack.back().label, "Spot removed");
  EXPECT_TRUE(done().contains("spots"));

  // A new run with a different step starts with nothing done, so the final check concerns the two
  // mask drags alone.
  shell::learn::set_guide_run(app(), shell::learn::GuideRun{{{"crop", "x"}}, "g", "G", {}});
  settings::Mask m;
  m.id = 4;
  // Centred on image point (3000, 2000), which the earlier view call left at the anchor.
  m.area.shape = settings::Area::Radial{0.5f, 0.5f, 0.1f, 0.1f, 50};
  photo().settings.masks = {m};
  photo().selected_mask = 4;
  set_tool(EditTool::Masks);
  press(0, 0);
  ASSERT_EQ(describe(photo()), "handle 0");
  move_to(30, 0);
  release();
  EXPECT_EQ(ed().state.library->undo_stack.back().label, "Mask");

  settings::Mask b;
  b.id = 5;
  b.area.shape = settings::Area::Brush{};
  // Added behind the radial mask and then chosen by its id, so the press must go to the selected
  // mask and not to the first in the list.
  photo().settings.masks.push_back(b);
  photo().selected_mask = 5;
  press(100, 100);
  release();
  EXPECT_EQ(ed().state.library->undo_stack.back().label, "Brush stroke");
  // One step each for the spot, the mask handle and the stroke.
  EXPECT_EQ(ed().state.library->undo_stack.size(), 3u);
  EXPECT_TRUE(done().empty());
}

TEST_F(CanvasInput, TheTwoHundredAndFirstDragLeavesTwoHundredSteps) {
  set_tool(EditTool::Crop);
  std::vector<float> lefts;
  for (int i = 0; i < 201; ++i) {
    // The preview is made anew from the settings the last drag left, so each press meets the whole
    // frame the crop tool needs.
    plant_preview(true);
    // The corner goes back and forth by 6 / 6000 = 0.001, between about 0.251 and 0.25. No drag
    // ends where it started, so each one records a step, and neighbouring steps can be told apart.
    crop_corner_drag(i % 2 == 0 ? 6 : -6, 0);
    lefts.push_back(photo().settings.crop.left);
  }
  const library::Library& lib = *ed().state.library;
  ASSERT_EQ(lib.undo_stack.size(), 200u);
  // The oldest step was dropped, so the front is the second drag; lefts[0] would differ by 0.001.
  EXPECT_EQ(lib.undo_stack.front().entries.at(0).after.settings.crop.left, lefts[1]);
  EXPECT_EQ(lib.undo_stack.back().entries.at(0).after.settings.crop.left, lefts[200]);
}

TEST_F(CanvasInput, AFailedSaveIsLoggedRecordsNoStepAndShowsWhatIsStored) {
  struct Capture final : base::Logger {
    std::vector<std::string> lines;
    // Accepts everything; the global maximum level set below does the filtering.
    bool enabled(base::LogLevel, std::string_view) const override { return true; }
    void log(const base::LogRecord& r) override {
      lines.push_back(fmt::format("{} {}: {}", base::log_level_name(r.level), r.target, r.message));
    }
    void flush() override {}
  } capture;
  base::Logger* const previous = base::set_logger(&capture);
  const base::LogLevelFilter level = base::max_log_level();
  // Only errors pass, so other messages cannot upset the count of one line.
  base::set_max_log_level(base::LogLevelFilter::Error);
  const std::vector<std::string>& logged = capture.lines;
  char* error = nullptr;
  // The trigger makes SQLite abort each UPDATE of "photos", so the save fails inside the real
  // catalogue code and the row keeps its old content.
  ASSERT_EQ(sqlite3_exec(db(),
                         "CREATE TRIGGER refuse BEFORE UPDATE ON photos BEGIN SELECT "
                         "RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, &error),
            SQLITE_OK);
  photo().settings.crop = {0.25f, 0.25f, 0.75f, 0.75f, 0.0f};
  plant_preview(true);
  set_tool(EditTool::Crop);
  crop_corner_drag(60, 30);
  // The capture lives on this test's stack, so the earlier logger has to be back in place before
  // the test returns.
  base::set_logger(previous);
  base::set_max_log_level(level);

  EXPECT_TRUE(ed().state.library->undo_stack.empty());
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_TRUE(logged[0].starts_with("ERROR photo_app::library: could not save a change: "))
      << logged[0];
  // Read from the catalogue again, to compare what is shown with what is really stored.
  const settings::Settings reread =
      library::load_settings_or_default(*ed().state.library, photo().photo_id);
  EXPECT_EQ(photo().settings, reread);
  EXPECT_EQ(photo().settings.crop.left, 0.0f);  // the stored box, not the dragged one
  // plant_preview had set this to false, so a new render was asked for during the drag or its
  // failed save.
  EXPECT_TRUE(photo().rerender);
}

}  // namespace
}  // namespace photo_app::editor

namespace photo_app::editor {
namespace {

TEST_F(CanvasInput, ANavigatorPressStopsAZoomAnimationAndOneBeyondItClamps) {
  view(1, 3000, 2000);
  in_editor(w(), [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    gui::Bounds<> canvas_bounds;
    e.canvas.update(cx, [&](canvas::view::TileCanvas& c, auto&) {
      // The navigator's region: the canvas, its picture 16 px in from the bottom right.
      canvas_bounds = **c.element_bounds;
      *c.navigator_bounds = canvas_bounds;
      // An animation towards zoom 3 is started so that the press has something to stop.
      canvas::view::animate_zoom_about(c.view, 3, 10, 10, cx.now());
    });
    // Without a running animation the later check that it is gone would prove nothing.
    ASSERT_TRUE(e.canvas.read(cx).view.animation);
    // The press is at the region's bottom-right corner, 16 px beyond the 180 × 120 picture in both
    // directions. It has to clamp to the picture's own corner, which stands for image point (6000,
    // 4000).
    navigate_from_navigator(e, {canvas_bounds.right(), canvas_bounds.bottom()}, 180, 120, window,
                            cx);
  });
  const canvas::view::TileCanvas& c = ed().canvas.read(app());
  EXPECT_FALSE(c.view.animation);
  // The image point in the middle of the viewport is where the navigator has centred the view.
  const canvas::view::ViewPoint centre =
      canvas::view::screen_to_image(c.view, c.view.viewport.width / 2, c.view.viewport.height / 2);
  EXPECT_NEAR(centre.x, kPhotoW, 1e-6);
  EXPECT_NEAR(centre.y, kPhotoH, 1e-6);
}

TEST_F(CanvasInput, SplitLeavesSideBySideAndRefitsButKeepsAPlainViewsZoom) {
  const auto split = [&] { in_editor(w(), &toggle_split); };
  photo().side_by_side = true;
  // Zoom 2 is far above a fitted zoom, so a refit cannot be mistaken for a kept zoom.
  view(2, 3000, 2000);
  split();
  EXPECT_TRUE(photo().split);
  EXPECT_FALSE(photo().side_by_side);
  EXPECT_FALSE(photo().before_after);
  EXPECT_LT(transform().zoom, 0.25);  // fitted to the photo alone again

  // From the plain view the zoom stays.
  split();
  EXPECT_FALSE(photo().split);
  view(2, 3000, 2000);
  split();
  EXPECT_TRUE(photo().split);
  EXPECT_DOUBLE_EQ(transform().zoom, 2.0);

  // No photo: nothing to change and no failure.
  ed().state.loaded_photo.reset();
  // With no photo loaded, photo() must not be called any more, so the check looks at the optional
  // itself.
  split();
  EXPECT_FALSE(ed().state.loaded_photo);
}

// Starts without the planted preview and crop of the canvas fixture; each test builds its own
// library and window.
class ViewControls : public testing::EditorTest {};

TEST_F(ViewControls, PlayStopPlayCountsTheIntervalFromTheSecondStart) {
  kit.cx.platform().set_animations_enabled(false);
  write_store_library(make_library("Show", 3));
  EditorWindow w = open_editor();
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      s.library->current = s.library->photos.front().id;
      library::set_mode(s, h, library::Mode::Slideshow);
    });
    // The interval that the clock steps below are measured against.
    e.state.slideshow_seconds = 4;
  });
  const std::int64_t first = *editor(w).state.library->current;
  in_editor(w, &toggle_slideshow_play);
  // The show plays 3 s, pauses 2 s and plays 3 s more. That is 6 s of playing but only 3 s since
  // the second start, so with a 4 s interval the photo must not change. Time carried over from the
  // first start would change it too early.
  kit.cx.advance_clock(std::chrono::seconds(3));
  kit.settle();
  in_editor(w, &toggle_slideshow_play);  // stop
  EXPECT_FALSE(editor(w).state.slideshow_playing);
  kit.cx.advance_clock(std::chrono::seconds(2));
  kit.settle();
  in_editor(w, &toggle_slideshow_play);  // play again: a whole interval from now
  kit.cx.advance_clock(std::chrono::seconds(3));
  kit.settle();
  EXPECT_EQ(*editor(w).state.library->current, first);
  // 3 s and 1.5 s make 4.5 s since the second start, just past the interval.
  kit.cx.advance_clock(std::chrono::milliseconds(1500));
  kit.settle();
  EXPECT_NE(*editor(w).state.library->current, first);
  EXPECT_TRUE(editor(w).state.slideshow_playing);
}

// The controls in a view of their own, clicked as a person would.
struct ControlsView {
  gui::Entity<Editor> editor;
  gui::AnyElement render(gui::Window&, gui::Context<ControlsView>& cx) {
    const Editor& e = editor.read(cx);
    // The controls get a weak handle, so their click handlers do not keep the Editor alive.
    const gui::WeakEntity<Editor> weak = editor.downgrade();
    return gui::div()
        .id("controls")
        .size_full()
        .flex()
        .flex_col()
        .gap(gui::px(8))
        .p(gui::px(16))
        .bg(gui::Hsla{0, 0, 0.12f, 1})
        .text_color(gui::Hsla{0, 0, 0.9f, 1})
        .child(gui::div()
                   .flex()
                   .gap(gui::px(4))
                   .child(zoom_one_button(e, weak))
                   .child(before_after_button(e, weak))
                   .child(split_button(e, weak))
                   .child(side_by_side_button(e, weak))
                   .child(slide_play_button(e, weak))
                   .child(help_toggle_button(e, weak)))
        .child(slide_captions_pill(e, weak, cx))
        .child(gui::div().w(gui::px(280)).child(slide_seconds_slider(e, weak)));
  }
};

TEST_F(ViewControls, EachControlRunsItsUpdateWhenClicked) {
  write_store_library(make_library("Lib", 1));
  EditorWindow main = open_editor();
  // Split, before/after and side by side are kept on the loaded photo, so one has to be open.
  open_first_in_edit(main);
  const gui::Entity<Editor> root = main.root();
  // A second window shows the controls for the same Editor entity. Clicks go to this window, and
  // their effect is read through the main one.
  auto view =
      kit.cx.open_window<ControlsView>(gui::Size<>{480, 200}, [&](gui::Window&, gui::App& a) {
        return a.new_entity<ControlsView>(
            [&](gui::Context<ControlsView>&) { return ControlsView{root}; });
      });
  kit.settle();
  view.draw();
  const auto state = [&]() -> const Editor& { return editor(main); };
  ASSERT_TRUE(view.click("split"));
  kit.settle();
  EXPECT_TRUE(state().state.loaded_photo->split);
  ASSERT_TRUE(view.click("before-after"));
  kit.settle();
  EXPECT_TRUE(state().state.loaded_photo->before_after);
  // The comparison views exclude one another: turning on before/after ends the split.
  EXPECT_FALSE(state().state.loaded_photo->split);
  ASSERT_TRUE(view.click("side-by-side"));
  kit.settle();
  EXPECT_TRUE(state().state.loaded_photo->side_by_side);
  ASSERT_TRUE(view.click("slide-play"));
  kit.settle();
  EXPECT_TRUE(state().state.slideshow_playing);
  ASSERT_TRUE(view.click("help"));
  kit.settle();
  EXPECT_TRUE(state().help_open);
  // Checked first, because the click toggles: only from on does "off" show that it worked.
  ASSERT_TRUE(state().state.slideshow_captions);  // on from the start
  ASSERT_TRUE(view.click("slide-captions"));
  kit.settle();
  EXPECT_FALSE(state().state.slideshow_captions);
  // The slider's track, clicked at its right end, gives the range's top.
  view.draw();
  const auto track = view.find("slide-seconds/track");
  ASSERT_TRUE(track);
  // One pixel inside the right edge, so that the press still falls on the track. The value may
  // therefore end just short of the top, which is why the check is a lower bound.
  const gui::Point<> end{track->bounds.right() - 1, track->bounds.center().y};
  view.mouse_move(end);
  view.mouse_down(end);
  view.mouse_up(end);
  kit.settle();
  EXPECT_GT(state().state.slideshow_seconds, 19.0f);
  // Checks only that the button is there and can be clicked; no zoom is compared.
  ASSERT_TRUE(view.click("zoom-one"));
  kit.settle();

  view.draw();
  const std::string png = (home() / "view-controls.png").string();
  ASSERT_TRUE(view.save_png(png));
  const gui::RenderImage shot = view.screenshot();
  // Something drawn besides the background: the buttons' icons and the switch.
  std::size_t lit = 0;
  // Pixels are four bytes in the order blue, green, red, alpha, so i + 1 is green. The
  // background's lightness of 0.12 comes to about 31 of 255, well under the threshold of 150.
  for (std::size_t i = 0; i + 3 < shot.bgra.size(); i += 4) lit += shot.bgra[i + 1] > 150;
  EXPECT_GT(lit, 50u);
}

// End to end: the crop tool on a real photo, a drag of its corner through the window, and the
// catalogue read back by the sqlite3 tool.
TEST_F(ViewControls, ACropCornerDraggedThroughTheWindowIsOneStepAndStored) {
  library::testing::TestPhoto photo;
  photo.name = "wide.png";
  photo.width = 600;
  photo.height = 400;
  const fs::path folder = make_library_of("Wide", photo);
  write_store_library(folder);

  EditorWindow w = open_editor({}, {1280, 800});
  open_first_in_edit(w);
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      // Goes through the library's own tool change, so the whole-frame preview has to come from a
      // real render and not from a planted one.
      library::set_tool(s, h, EditTool::Crop);
    });
  });
  w.draw();
  kit.settle();
  const LoadedPhoto& loaded = *editor(w).state.loaded_photo;
  ASSERT_TRUE(loaded.preview);
  // A press while the cropped output is still shown would pan, so the drag makes sense only once
  // the whole frame is there.
  ASSERT_TRUE(loaded.preview->whole_frame);
  const auto area = w.find("photo-canvas");
  ASSERT_TRUE(area);
  // A reference to the live transform; its zoom also serves to work out the expected crop after
  // the drag.
  const canvas::view::ViewTransform& t = editor(w).canvas.read(app()).view.transform;
  // Two pixels inside the top-left corner of the whole-frame crop box.
  const gui::Point<> corner{area->bounds.origin.x + float(t.offset_x) + 2,
                            area->bounds.origin.y + float(t.offset_y) + 2};
  const gui::WindowId id = w.handle().window_id();
  w.mouse_move(corner);
  w.mouse_down(corner);
  // Five moves of (10, 6) px with the button held add up to (50, 30), and the release comes at
  // that same point.
  for (int step = 1; step <= 5; ++step) {
    kit.cx.dispatch(
        id, gui::MouseMoveEvent{
                {corner.x + 10.0f * step, corner.y + 6.0f * step}, gui::MouseButton::Left, {}});
    kit.settle();
  }
  w.mouse_up({corner.x + 50, corner.y + 30});
  kit.settle();

  const library::Library& lib = *editor(w).state.library;
  ASSERT_EQ(lib.undo_stack.size(), 1u);
  EXPECT_EQ(lib.undo_stack.back().label, "Crop");
  // Window pixels divided by the zoom are image units, and divided by 600 a fraction of the width;
  // at zoom 2 this would be 25 / 600, about 0.042. The 2 px by which the press missed the corner
  // do not count, since the box moves by the pointer's travel.
  const double left = 50 / t.zoom / 600;
  EXPECT_NEAR(editor(w).state.loaded_photo->settings.crop.left, left, 1e-4);

  // Placed after the checks in memory, so those run even where the tool is not installed.
  ZV_REQUIRE_TOOLS(base::testing::have_tool("sqlite3"), "sqlite3 is not installed");
  const auto out = base::testing::run_tool(
      {"sqlite3", (folder / catalog::catalog_file_name).string(),
       "SELECT json_extract(settings, '$.crop.left'), json_extract(settings, '$.crop.top') "
       "FROM photos"});
  ASSERT_TRUE(out);
  // The sqlite3 tool puts '|' between columns by default, and the library's single photo gives a
  // single row.
  const auto bar = out->find('|');
  ASSERT_NE(bar, std::string::npos) << *out;
  EXPECT_NEAR(std::stod(out->substr(0, bar)), left, 1e-4);
  EXPECT_NEAR(std::stod(out->substr(bar + 1)), 30 / t.zoom / 400, 1e-4);
}

// A photo whose file cannot be read: the window settles (no render can come, so none is asked
// for on every frame) and a press on the canvas still only pans.
TEST_F(ViewControls, APhotoWithoutItsFileSettlesAndAPressPans) {
  library::testing::TestPhoto gone;
  gone.name = "gone.png";
  gone.width = 600;
  gone.height = 400;
  // The catalogue gets its record of the photo, but no picture is written to disk.
  gone.write_file = false;
  write_store_library(make_library_of("Gone", gone));
  EditorWindow w = open_editor({}, {1280, 800});
  open_first_in_edit(w);
  ASSERT_TRUE(editor(w).state.loaded_photo);
  // The photo still counts as loaded and carries the error, so the canvas handlers have something
  // to work on.
  EXPECT_TRUE(editor(w).state.loaded_photo->load_error);
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_canvas_press(e, {200, 200}, {}, 1, window, cx);
  });
  EXPECT_TRUE(std::holds_alternative<library::PanDrag>(editor(w).state.loaded_photo->canvas_drag));
  in_editor(w, [](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    commit_canvas_drag(e, window, cx);
  });
  // Panning is no edit, so the commit adds no step here either.
  EXPECT_TRUE(editor(w).state.library->undo_stack.empty());
}

}  // namespace
}  // namespace photo_app::editor
