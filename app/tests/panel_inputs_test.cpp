// The grading wheel and the tone curve driven by the mouse, on the real Editor with a library's
// first photo open for editing; the wheel picture against Python's colorsys; the curve rules.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/editor/panel_inputs.h"
#include "app/editor/startup.h"
#include "app/tests/editor_fixture.h"
#include "gui/div.h"
#include "library/navigation.h"
#include "library/panel_edits.h"

namespace photo_app::editor {
namespace {

using namespace std::chrono_literals;
using testing::EditorTest;
using Points = settings::PointList;

// A view standing in for the develop panel: it owns an Editor made in its window and shows the
// wheel (128 px, at the window's top-left) and the curve (200 × 100 px, at x 200) of the
// loaded photo as the panel will.
struct PanelStand {
  std::optional<gui::Entity<Editor>> editor;
  gui::WeakEntity<Editor> weak;

  gui::AnyElement render(gui::Window& window, gui::Context<PanelStand>& cx) {
    WheelValue shown;
    Points points;
    if (const std::optional<library::LoadedPhoto>& photo = editor->read(cx).state.loaded_photo) {
      shown = {photo->settings.grading.shadows.hue, photo->settings.grading.shadows.saturation};
      points = library::curve_of(photo->settings.curve, photo->curve_channel);
    }
    return gui::div()
        .size_full()
        .flex()
        .flex_row()
        .items_start()
        .child(grading_wheel_input(weak, shown, 128, window))
        .child(gui::div().w(gui::px(72)).h(gui::px(10)))
        .child(tone_curve_input(weak, std::move(points), 200, 100, window, cx));
  }
};
using StandWindow = gui::TestWindow<PanelStand>;

class PanelInputsTest : public EditorTest {
 protected:
  StandWindow open_stand() {
    write_store_library(make_library("panel", 1));
    StandWindow w = kit.cx.open_window<PanelStand>(
        gui::Size<>{600, 300}, [&](gui::Window& window, gui::App& app) {
          return app.new_entity<PanelStand>([&](gui::Context<PanelStand>& cx) {
            PanelStand s;
            s.editor = cx.new_entity<Editor>(
                [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
            s.weak = s.editor->downgrade();
            return s;
          });
        });
    kit.settle();
    (void)w.update([&](PanelStand& s, gui::Window& window, gui::Context<PanelStand>& cx) {
      s.editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) {
        on_open_main_window_library(e, window, ecx, shell::kOnLaunchLastDocument, {});
        e.with_library(&window, ecx, [](library::EditorState& st, library::LibraryHost& h) {
          st.library->current = st.library->photos.front().id;
          st.library->selection = {st.library->photos.front().id};
          library::set_mode(st, h, library::Mode::Edit);
        });
      });
    });
    kit.settle();
    w.draw();
    editor_ = stand(w).editor;
    EXPECT_TRUE(photo().has_value());
    return w;
  }
  PanelStand& stand(StandWindow& w) {
    PanelStand* s = nullptr;
    (void)w.update([&](PanelStand& v, gui::Window&, gui::Context<PanelStand>&) { s = &v; });
    return *s;
  }
  const std::optional<library::LoadedPhoto>& photo() {
    return editor_->read(app()).state.loaded_photo;
  }
  WheelValue shadows() {
    const settings::Wheel& wheel = photo()->settings.grading.shadows;
    return {wheel.hue, wheel.saturation};
  }
  Points curve() { return photo()->settings.curve.rgb; }
  std::size_t steps() { return editor_->read(app()).state.library->undo_stack.size(); }
  // Presses and releases at `p` as a person would, far enough in time from the last press
  // that the window does not count it as a double click.
  void click(StandWindow& w, gui::Point<> p) {
    kit.cx.advance_clock(1s);
    press(w, p);
    release(w, p);
  }
  void double_click(StandWindow& w, gui::Point<> p) {
    kit.cx.advance_clock(1s);
    press(w, p);
    release(w, p);
    press(w, p);
    release(w, p);
  }
  // Each followed by a frame, as between a person's press and release.
  void press(StandWindow& w, gui::Point<> p) {
    w.mouse_move(p);
    w.mouse_down(p);
    kit.settle();
    w.draw();
  }
  void release(StandWindow& w, gui::Point<> p) {
    w.mouse_up(p);
    kit.settle();
    w.draw();
  }
  void held_move(StandWindow& w, gui::Point<> p) {
    kit.cx.dispatch(w.handle().window_id(), gui::MouseMoveEvent{p, gui::MouseButton::Left, {}});
    kit.settle();
  }

  std::optional<gui::Entity<Editor>> editor_;
};

// The curve area spans x 200..400, y 0..100: the pointer of a curve point.
gui::Point<> on_curve(float x, float y) {
  return {200 + x * 200, (1 - y) * 100};
}

TEST_F(PanelInputsTest, WheelPressesGiveTheValueUnderThePointerAndADoubleClickResetsInOneStep) {
  StandWindow w = open_stand();
  const auto wheel = w.find("grading-wheel");
  ASSERT_TRUE(wheel);
  ASSERT_EQ(wheel->bounds.size.width, 128);

  struct Case {
    gui::Point<> at;
    WheelValue value;
  };
  const Case cases[] = {
      {{100, 64}, {0, 56}},    // right of the centre: hue 0, 36 / 64 of the radius
      {{64, 0.5f}, {90, 99}},  // the top
      {{64, 64}, {0, 0}},      // the centre itself
      {{0.5f, 64}, {180, 99}}, {{64, 127.5f}, {270, 99}},
  };
  for (const Case& c : cases) {
    click(w, c.at);
    EXPECT_EQ(shadows(), c.value) << c.at.x << ", " << c.at.y;
  }
  // Outside the disc but on the element (a corner) the amount stops at 100.
  click(w, {127, 1});
  EXPECT_EQ(shadows(), (WheelValue{45, 100}));

  const std::size_t before = steps();
  double_click(w, {100, 30});
  EXPECT_EQ(shadows(), (WheelValue{0, 0}));
  EXPECT_EQ(steps(), before + 1) << "the press and the reset are one step";
  // The double click set no drag: a held move commits nothing.
  held_move(w, {64, 0});
  EXPECT_EQ(shadows(), (WheelValue{0, 0}));
}

TEST_F(PanelInputsTest, TheWheelAndTheCurveAreDrawnWhereTheyListen) {
  StandWindow w = open_stand();
  click(w, {64, 10});  // hue 90, amount 84: the marker near the top
  w.draw();
  const gui::RenderImage shot = w.screenshot();
  if (const char* keep = std::getenv("ZV_PANEL_SHOT")) (void)w.save_png(keep);
  const gui::Rgba8 behind = shot.pixel(2, 2);  // outside the disc: the window shows through
  // Towards the left rim the picture holds its cyan (hue 180): green and blue over red.
  const gui::Rgba8 left = shot.pixel(12, 64);
  EXPECT_GT(left.g, left.r + 60);
  EXPECT_GT(left.b, left.r + 60);
  // The centre keeps the picture's grey.
  const gui::Rgba8 centre = shot.pixel(64, 64);
  EXPECT_NEAR(centre.r, 140, 6);
  EXPECT_NEAR(centre.b, 140, 6);
  // The white marker sits at the value: straight up from the centre, 84 % of the radius.
  const gui::Rgba8 marker = shot.pixel(64, 64 - 54);
  EXPECT_GT(marker.r, 230);
  EXPECT_GT(marker.b, 230);
  // The curve area draws its diagonal (no points yet) through its middle.
  const gui::Rgba8 diagonal = shot.pixel(300, 50);
  EXPECT_NE(diagonal, behind);
  EXPECT_EQ(shot.pixel(300, 200), behind) << "nothing below the curve area";
}

TEST_F(PanelInputsTest, AWheelDragFollowsThePointerAnywhereUntilTheReleaseAsOneStep) {
  StandWindow w = open_stand();
  kit.cx.advance_clock(1s);
  press(w, {100, 64});  // its frame registers the window-wide listeners
  ASSERT_EQ(shadows(), (WheelValue{0, 56}));
  const std::size_t after_press = steps();
  held_move(w, {64, 0});
  EXPECT_EQ(shadows(), (WheelValue{90, 100}));
  // Far outside the wheel, over the curve: still the wheel's drag, the curve is not touched.
  held_move(w, {300, 200});
  EXPECT_EQ(shadows().amount, 100);
  EXPECT_EQ(curve(), Points{});
  EXPECT_EQ(steps(), after_press) << "the moves merge into the press's step";
  // A move without the left button is no drag move.
  w.mouse_move({64, 127});
  kit.settle();
  EXPECT_NE(shadows().hue, 270);
  release(w, {300, 200});
  const WheelValue released = shadows();
  held_move(w, {64, 127});
  EXPECT_EQ(shadows(), released) << "no listener after the release";

  // A click quicker than a frame (press and release before anything is drawn) starts no drag.
  kit.cx.advance_clock(1s);
  w.mouse_move({100, 64});
  w.mouse_down({100, 64});
  w.mouse_up({100, 64});
  kit.settle();
  w.draw();
  held_move(w, {64, 127});
  EXPECT_EQ(shadows(), (WheelValue{0, 56}));
}

TEST_F(PanelInputsTest, CurvePointsAreAddedDraggedAndRemovedByMouse) {
  StandWindow w = open_stand();
  // Empty space adds one point, which is then being dragged.
  kit.cx.advance_clock(1s);
  press(w, on_curve(0.5f, 0.5f));
  ASSERT_EQ(curve(), (Points{{0.5f, 0.5f}}));
  held_move(w, on_curve(0.25f, 0.75f));
  EXPECT_EQ(curve(), (Points{{0.25f, 0.75f}}));
  release(w, on_curve(0.25f, 0.75f));

  // Points near the corners, then dragged far outside the area: the ends reach 0 and 1.
  click(w, {200.5f, 99.5f});
  click(w, {399.5f, 0.5f});
  ASSERT_EQ(curve().size(), 3u);
  kit.cx.advance_clock(1s);
  press(w, {399.5f, 0.5f});
  held_move(w, {1000, -50});
  release(w, {1000, -50});
  kit.cx.advance_clock(1s);
  press(w, {200.5f, 99.5f});
  held_move(w, {-50, 500});
  release(w, {-50, 500});
  ASSERT_EQ(curve(), (Points{{0, 0}, {0.25f, 0.75f}, {1, 1}}));

  // Dragged past a neighbour, the middle point stops 0.01 before it.
  kit.cx.advance_clock(1s);
  press(w, on_curve(0.25f, 0.75f));
  held_move(w, {400, 50});
  EXPECT_FLOAT_EQ(curve()[1].x, 0.99f);
  held_move(w, {-50, 50});
  EXPECT_FLOAT_EQ(curve()[1].x, 0.01f);
  release(w, {-50, 50});

  // A double click on an end removes nothing and ends the drag; on the middle point it
  // removes it.
  double_click(w, {200.5f, 99.5f});
  double_click(w, {399.5f, 0.5f});
  EXPECT_EQ(curve().size(), 3u);
  held_move(w, on_curve(0.5f, 0.5f));
  EXPECT_EQ(curve().front(), (settings::Point{0, 0})) << "no drag after the double click";
  EXPECT_EQ(curve().back(), (settings::Point{1, 1}));
  double_click(w, on_curve(curve()[1].x, curve()[1].y));
  EXPECT_EQ(curve(), (Points{{0, 0}, {1, 1}}));
}

TEST_F(PanelInputsTest, SliderMovesWithinSixTenthsOfASecondAreOneUndoStep) {
  StandWindow w = open_stand();
  const library::SliderSetter exposure = [](settings::Settings& s, float v) { s.exposure = v; };
  const std::size_t before = steps();
  auto move = [&](float value) {
    (void)w.update([&](PanelStand& st, gui::Window& window, gui::Context<PanelStand>& cx) {
      on_develop_slider_change(st.weak, "exposure", "Exposure", exposure, value, window, cx);
    });
    kit.settle();
  };
  for (const float v : {0.1f, 0.2f, 0.3f}) {
    move(v);
    kit.cx.advance_clock(200ms);
  }
  EXPECT_EQ(steps(), before + 1);
  kit.cx.advance_clock(700ms);  // a pause longer than 0.6 s
  move(0.5f);
  EXPECT_EQ(steps(), before + 2);
  EXPECT_FLOAT_EQ(photo()->settings.exposure, 0.5f);
}

TEST_F(PanelInputsTest, ASliderMoveStartsItsRenderBeforeTheNextFrame) {
  write_store_library(make_library("slider", 1));
  testing::EditorWindow w = open_editor();
  (void)w.update([](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
    on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    e.with_library(&window, cx, [](library::EditorState& st, library::LibraryHost& h) {
      st.library->current = st.library->photos.front().id;
      st.library->selection = {*st.library->current};
      library::set_mode(st, h, library::Mode::Edit);
    });
  });
  kit.settle();
  auto loaded = [&]() -> const library::LoadedPhoto& {
    return *w.root().read(app()).state.loaded_photo;
  };
  ASSERT_TRUE(w.root().read(app()).state.loaded_photo);
  // A small decoded source, rendered once by the window's frames.
  (void)w.update([](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    library::LoadedPhoto& p = *e.state.loaded_photo;
    p.source_image = testing::ramp_source(60, 40, 60, 40);
    p.image_size = {60, 40};
    p.loading = false;
    p.rerender = true;
    cx.notify();
  });
  const auto idle = [&] { return !loaded().render_in_flight && !loaded().rerender; };
  ASSERT_TRUE(kit.cx.run_until(idle, std::chrono::seconds(30)));

  const library::SliderSetter exposure = [](settings::Settings& s, float v) { s.exposure = v; };
  auto move = [&](float value) {
    on_develop_slider_change(w.root().downgrade(), "exposure", "Exposure", exposure, value,
                             w.window(), kit.cx.app());
  };
  const std::uint64_t frames = w.frame_count();
  const std::uint64_t number = loaded().render_generation->load();
  const std::uint64_t shown = loaded().preview_revision;
  move(0.4f);
  EXPECT_TRUE(loaded().render_in_flight);
  EXPECT_EQ(loaded().render_generation->load(), number + 1);
  EXPECT_EQ(w.frame_count(), frames) << "no frame before the render";

  // A move while it runs only marks one more wanted; the first one's arrival starts it.
  move(0.6f);
  EXPECT_EQ(loaded().render_generation->load(), number + 1);
  EXPECT_TRUE(loaded().rerender);
  ASSERT_TRUE(kit.cx.run_until(idle, std::chrono::seconds(30)));
  EXPECT_EQ(loaded().render_generation->load(), number + 2);
  EXPECT_EQ(loaded().preview_revision, shown + 2);
  EXPECT_FLOAT_EQ(loaded().settings.exposure, 0.6f);
}

TEST(CurveRules, TheEndsReachTheEdgesAndCrowdedNeighboursKeepTheLowerBound) {
  const Points three{{0.1f, 0}, {0.5f, 0.5f}, {0.9f, 1}};
  EXPECT_EQ(curve_point_moved(three, 0, {-1, 0.2f})->front(), (settings::Point{0, 0.2f}));
  EXPECT_EQ(curve_point_moved(three, 2, {2, 0.8f})->back(), (settings::Point{1, 0.8f}));
  EXPECT_FALSE(curve_point_moved(three, 3, {0.5f, 0.5f})) << "an index that no longer exists";
  // Neighbours 0.015 apart leave no room: the point sits 0.01 after the left one.
  const Points crowded{{0.5f, 0}, {0.505f, 0.5f}, {0.515f, 1}};
  EXPECT_FLOAT_EQ((*curve_point_moved(crowded, 1, {0.9f, 0.5f}))[1].x, 0.51f);

  // A press near a point grabs the first one in list order; a second click elsewhere on an
  // equal x keeps the earlier point first.
  const CurvePress grab = curve_press(three, {0.52f, 0.45f}, 1);
  EXPECT_FALSE(grab.commit);
  EXPECT_EQ(grab.drag, 1u);
  const CurvePress added = curve_press(three, {0.5f, 0.9f}, 1);
  ASSERT_TRUE(added.commit);
  EXPECT_EQ(added.commit->size(), 4u);
  EXPECT_EQ((*added.commit)[1], (settings::Point{0.5f, 0.5f}));
  EXPECT_EQ(added.drag, 2u);
}

TEST(WheelGeometry, AZeroSizedWheelCountsAsTheRim) {
  EXPECT_EQ(wheel_value({{10, 10}, {0, 0}}, {10, 10}).amount, 100);
  // 359.6 degrees rounds to the same direction as 0.
  EXPECT_EQ(wheel_value({{0, 0}, {200, 200}}, {200, 100.7f}).hue, 0);
}

// The wheel picture against the same rule computed by Python's colorsys (hsv_to_rgb of the
// hue, full saturation and value, mixed from grey 0.55), for every pixel.
TEST(WheelPicture, MatchesColorsysEverywhereAndIsBuiltOnce) {
  const std::shared_ptr<const gui::RenderImage> picture = grading_wheel_picture();
  ASSERT_EQ(picture, grading_wheel_picture());
  ASSERT_EQ(picture->width, 128);
  ASSERT_EQ(picture->height, 128);
  ASSERT_TRUE(picture->is_valid());

  const std::filesystem::path out =
      std::filesystem::temp_directory_path() / ("zv-wheel-" + std::to_string(::getpid()) + ".txt");
  const std::string script =
      "import colorsys, math\n"
      "for i in range(128):\n"
      "  for j in range(128):\n"
      "    x = j + 0.5 - 64; y = i + 0.5 - 64; r = math.sqrt(x*x + y*y) / 64\n"
      "    if r > 1: print(0, 0, 0, 0); continue\n"
      "    h = math.degrees(math.atan2(-y, x)) % 360\n"
      "    c = colorsys.hsv_to_rgb(h / 360, 1, 1)\n"
      "    m = [min(max((0.55 + r * (v - 0.55)) * 255, 0), 255) for v in c]\n"
      "    a = min(max((1 - r) * 64, 0), 1) * 255\n"
      "    print(int(m[2]), int(m[1]), int(m[0]), int(a))\n";
  const std::string command = "python3 -c '" + script + "' > " + out.string();
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "python3 is not available";
  std::ifstream in(out);
  int mismatches = 0, worst = 0;
  for (int p = 0; p < 128 * 128; ++p) {
    int b, g, r, a;
    ASSERT_TRUE(in >> b >> g >> r >> a) << "pixel " << p;
    const std::uint8_t* px = &picture->bgra[static_cast<std::size_t>(p) * 4];
    const int diff = std::max(
        {std::abs(px[0] - b), std::abs(px[1] - g), std::abs(px[2] - r), std::abs(px[3] - a)});
    // Single floats against Python's doubles: a value on a byte's edge may truncate one lower.
    worst = std::max(worst, diff);
    if (diff > 0) ++mismatches;
  }
  std::filesystem::remove(out);
  EXPECT_LE(worst, 1);
  EXPECT_LT(mismatches, 128 * 128 / 50);

  // The centre is grey 0.55 (140), the outermost pixels inside the disc are soft, the corners
  // transparent.
  const gui::Rgba8 centre = picture->pixel(64, 64);
  EXPECT_NEAR(centre.r, 140, 2);
  EXPECT_NEAR(centre.g, 140, 2);
  EXPECT_EQ(centre.a, 255);
  EXPECT_LT(picture->pixel(127, 64).a, 255);
  EXPECT_GT(picture->pixel(127, 64).a, 0);
  EXPECT_EQ(picture->pixel(0, 0), (gui::Rgba8{0, 0, 0, 0}));
}

}  // namespace
}  // namespace photo_app::editor
