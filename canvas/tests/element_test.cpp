/*
 * Checks the tile element and the polyline stroke by drawing small trees in test windows and
 * looking at what came out. The element tests share a bounds cell with the tree, so they can
 * compare what layout recorded with the number of frames drawn, and they read single pixels from a
 * screenshot. The polyline tests look into the window's scene for the painted path, which shows
 * the exact verbs and also whether a path was painted at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "canvas/polyline.h"
#include "canvas/tile_element.h"
#include "gui/tests/tree_view.h"

namespace {

using canvas::view::BoundsCell;
using canvas::view::TileCanvasElement;
using canvas::view::TileEntry;

// A square image of one colour. The bytes go in as blue, green, red, alpha, the order RenderImage
// keeps them in, so swapping them would turn the red tiles blue.
std::shared_ptr<const gui::RenderImage> solid(gui::Rgba8 c, int side = 8) {
  std::vector<std::uint8_t> bytes(std::size_t(side) * side * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    bytes[i] = c.b, bytes[i + 1] = c.g, bytes[i + 2] = c.r, bytes[i + 3] = c.a;
  }
  return std::make_shared<const gui::RenderImage>(side, side, std::move(bytes));
}

constexpr gui::Rgba8 kWhite{255, 255, 255, 255}, kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255},
    kGreen{0, 255, 0, 255};

// The answer is what decides whether another frame is needed: an empty cell counts as a change,
// the same bounds again do not, and a height that differs by one pixel does.
TEST(CanvasElement, BoundsRecorderTellsWhenBoundsChange) {
  BoundsCell cell;
  const gui::Bounds<gui::Pixels> a{{1, 2}, {30, 40}};
  EXPECT_TRUE(canvas::view::record_bounds(cell, a));
  EXPECT_FALSE(canvas::view::record_bounds(cell, a));
  EXPECT_TRUE(canvas::view::record_bounds(cell, {{1, 2}, {30, 41}}));
  EXPECT_EQ(cell, (gui::Bounds<gui::Pixels>{{1, 2}, {30, 41}}));
}

// The tiles are chosen from bounds recorded by an earlier layout, so a change needs a second
// frame, but a layout that stays the same must not keep the window drawing. The width is relative,
// so that resizing the window changes the element too.
TEST(CanvasElement, ASteadyLayoutDrawsNoExtraFrameAndAResizeExactlyOne) {
  gui::TestAppContext cx;
  auto cell = std::make_shared<BoundsCell>();
  auto w = gui_test::open_tree(cx, {200, 100}, [cell](gui::Window&, gui::App&) {
    return gui::div().size_full().child(
        TileCanvasElement(cell, {}, nullptr).w(gui::relative(0.5f)).h(gui::px(60)));
  });
  // The first frame records the bounds and asks for one more.
  EXPECT_EQ(w.frame_count(), 2u);
  // Half of the window's 200 pixels; after the resize to 300 it is 150.
  EXPECT_EQ(*cell, (gui::Bounds<gui::Pixels>{{0, 0}, {100, 60}}));
  w.draw();
  EXPECT_FALSE(w.window().is_dirty());
  const std::uint64_t frames = w.frame_count();
  w.resize({300, 100});
  cx.run_until_parked();
  // One frame for the resize itself and one because the recorded width changed; the second finds
  // the same bounds and asks for nothing.
  EXPECT_EQ(w.frame_count(), frames + 2);
  EXPECT_EQ(*cell, (gui::Bounds<gui::Pixels>{{0, 0}, {150, 60}}));
}

// Tile rectangles are relative to the element, which sits at (30, 10) in the window, while the
// overlay is handed window coordinates. The first tile therefore covers x 30 to 70 and the second
// x 50 to 90, both from y 10 to 50.
TEST(CanvasElement, PaintsTilesInOrderUntilOneHasNoImageThenClippedOverlays) {
  gui::TestAppContext cx;
  int overlays = 0;
  gui::Bounds<gui::Pixels> overlay_bounds;
  auto cell = std::make_shared<BoundsCell>();
  // The tree is built again for each frame through these references, so the counters are declared
  // before the window and outlive it.
  auto w = gui_test::open_tree(cx, {200, 120}, [&](gui::Window&, gui::App&) {
    std::vector<TileEntry> tiles = {
        {0, 0, 40, 40, solid(kRed)},
        {20, 0, 60, 40, solid(kBlue)},  // later ones on top
        {0, 40, 40, 80, nullptr},       // the rest stays unpainted
        {40, 40, 80, 80, solid(kRed)},
    };
    auto overlay = [&](gui::Bounds<gui::Pixels> b, gui::Window& win, gui::App&) {
      ++overlays;
      overlay_bounds = b;
      // Reaches far beyond the element: only the part inside may show.
      win.paint_quad(gui::fill({{0, 60}, {200, 60}}, gui::rgb(0x00ff00)));
    };
    return gui::div()
        .size_full()
        .bg(gui::rgb(0xffffff))
        .child(TileCanvasElement(cell, std::move(tiles), overlay)
                   .absolute()
                   .left(gui::px(30))
                   .top(gui::px(10))
                   .w(gui::px(100))
                   .h(gui::px(90)));
  });
  EXPECT_GT(overlays, 0);
  EXPECT_EQ(overlay_bounds, (gui::Bounds<gui::Pixels>{{30, 10}, {100, 90}}));
  const gui::RenderImage shot = w.screenshot();
  EXPECT_EQ(shot.pixel(35, 20), kRed);
  // x 55 lies where both tiles overlap, so blue shows that the later one is on top; 85 is under
  // the blue one alone and 95 is past both.
  EXPECT_EQ(shot.pixel(55, 20), kBlue);
  EXPECT_EQ(shot.pixel(85, 20), kBlue);
  EXPECT_EQ(shot.pixel(95, 20), kWhite);
  // The fourth tile would cover x 70 to 110 from y 50. The sample is taken at y 55, above the
  // overlay's start at 60, so that green cannot hide a tile painted by mistake.
  EXPECT_EQ(shot.pixel(85, 55), kWhite);  // after the entry without an image
  // The overlay inside the element, and nowhere else.
  EXPECT_EQ(shot.pixel(35, 80), kGreen);
  EXPECT_EQ(shot.pixel(125, 95), kGreen);
  // The element spans x 30 to 130 and y 10 to 100, so these three lie just left of it, right of it
  // and below it, all within the overlay's quad.
  EXPECT_EQ(shot.pixel(20, 80), kWhite);
  EXPECT_EQ(shot.pixel(140, 80), kWhite);
  EXPECT_EQ(shot.pixel(60, 105), kWhite);
}

TEST(CanvasElement, AnEmptyTileListStillRunsTheOverlay) {
  gui::TestAppContext cx;
  int overlays = 0;
  auto cell = std::make_shared<BoundsCell>();
  auto w = gui_test::open_tree(cx, {50, 50}, [&](gui::Window&, gui::App&) {
    return gui::div().size_full().child(
        TileCanvasElement(cell, {}, [&](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {
          ++overlays;
        }).size_full());
  });
  // Once per frame, counting the extra frame that the first recorded bounds ask for.
  EXPECT_EQ(overlays, static_cast<int>(w.frame_count()));
}

// A tree whose paint step strokes `points` at origin (5, 20).
gui::TestWindow<gui_test::TreeView> polyline_window(gui::TestAppContext& cx,
                                                    std::vector<gui::Point<double>> points,
                                                    bool closed) {
  // The points are captured by value at both levels, because the paint callback runs after the
  // builder that made it has returned.
  return gui_test::open_tree(cx, {120, 60}, [points, closed](gui::Window&, gui::App&) {
    return gui::div()
        .size_full()
        .bg(gui::rgb(0xffffff))
        .child(
            gui::canvas(
                [](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {},
                [points, closed](gui::Bounds<gui::Pixels>, gui::Window& w, gui::App&) {
                  canvas::view::paint_polyline(w, {5, 20}, points, closed, 3, gui::rgb(0x0000ff));
                })
                .size_full());
  });
}

// The verbs of the first path in the scene. An empty list stands for no path, which is how the
// tests see that a stroke was refused.
std::vector<gui::Path::Verb> painted_path(const gui::Scene& scene) {
  for (const auto& p : scene.primitives()) {
    if (const auto* path = std::get_if<gui::PathPrimitive>(&p)) return path->path.verbs();
  }
  return {};
}

// Closing adds a Close verb and no repeated first point. The origin (5, 20) moves (10, 10) to (15,
// 30) and (90, 10) to (95, 30).
TEST(CanvasPolyline, ClosedWithTwoPointsGoesThereAndBack) {
  gui::TestAppContext cx;
  auto w = polyline_window(cx, {{10, 10}, {90, 10}}, true);
  using K = gui::Path::Verb::Kind;
  const auto verbs = painted_path(w.scene());
  ASSERT_EQ(verbs.size(), 3u);
  EXPECT_EQ(verbs[0].kind, K::Move);
  EXPECT_EQ(verbs[0].points[0], (gui::Point<>{15, 30}));
  EXPECT_EQ(verbs[1].kind, K::Line);
  EXPECT_EQ(verbs[1].points[0], (gui::Point<>{95, 30}));
  EXPECT_EQ(verbs[2].kind, K::Close);
  const gui::RenderImage shot = w.screenshot();
  // A stroke 3 wide around y 30 reaches from 28.5 to 31.5, so row 30 is blue and row 36 is
  // untouched.
  EXPECT_EQ(shot.pixel(55, 30), kBlue);
  EXPECT_EQ(shot.pixel(55, 36), kWhite);
}

// No points return before a path is begun, and a single open point has no line to stroke. NaN
// passes through the conversion to float, while 1e300 is beyond its range and becomes infinity;
// either one spoils the whole path, including its good points.
TEST(CanvasPolyline, NothingIsPaintedForNoPointsOrANaNPoint) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const auto& points : std::vector<std::vector<gui::Point<double>>>{
           {}, {{10, 10}}, {{10, 10}, {nan, 20}, {30, 30}}, {{1e300, 0}, {0, 0}}}) {
    // The sizes 0, 1, 3 and 2 differ, so the trace tells which case failed.
    SCOPED_TRACE(points.size());
    gui::TestAppContext cx;
    auto w = polyline_window(cx, points, false);
    EXPECT_TRUE(painted_path(w.scene()).empty());
  }
}

}  // namespace
