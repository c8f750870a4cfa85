/*
 * Paints the tone curve plot and the photo canvas element in small test windows and checks what
 * comes out. Most plot tests sort the scene's primitives into grid, curve and dots and compare
 * their coordinates with values worked out from the plot's rectangle. The remaining tests read
 * pixels from a screenshot, which also shows the effect of blending and clipping.
 */
#include "app/window/painters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "canvas/tile_element.h"
#include "gui/canvas.h"
#include "gui/tests/tree_view.h"

namespace photo_app::window {
namespace {

using Kind = gui::Path::Verb::Kind;

// The plot at (20, 10), 128 x 64, over black in a 200 x 100 window.
constexpr float kX0 = 20, kY0 = 10, kW = 128, kH = 64;
// Three pure channels, so that a primitive or a pixel can be assigned to grid, curve or dot by its
// colour alone.
const gui::Hsla kGrid = gui::rgb(0x0000ff), kCurve = gui::rgb(0xff0000),
                kPoint = gui::rgb(0x00ff00);

// The plot lies away from the window's origin, so a painter that ignored the origin of its bounds
// would miss the expected coordinates. The points are captured by value because the tree builder
// outlives this call.
gui::TestWindow<gui_test::TreeView> plot_window(gui::TestAppContext& cx,
                                                std::vector<settings::Point> points) {
  return gui_test::open_tree(cx, {200, 100}, [points](gui::Window&, gui::App&) {
    ToneCurvePlot plot{points, kGrid, kCurve, kPoint};
    return gui::div()
        .size_full()
        .bg(gui::rgb(0x000000))
        .child(gui::canvas([](gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {},
                           [plot](gui::Bounds<gui::Pixels> b, gui::Window& w, gui::App&) {
                             paint_tone_curve(plot, b, w);
                           })
                   .absolute()
                   .left(gui::px(kX0))
                   .top(gui::px(kY0))
                   .w(gui::px(kW))
                   .h(gui::px(kH)));
  });
}

struct Painted {
  std::vector<gui::PathPrimitive> grid;   // stroked with width 1
  std::vector<gui::PathPrimitive> curve;  // stroked with width 2
  std::vector<gui::Bounds<gui::Pixels>> dots;
};

// Splits paths by stroke width alone: 1 is grid, any other width is curve. Paint order is kept,
// which lets dots[i] be compared with point i.
Painted painted(const gui::Scene& scene) {
  Painted p;
  for (const auto& prim : scene.primitives()) {
    if (const auto* path = std::get_if<gui::PathPrimitive>(&prim)) {
      (path->path.stroke_width() == 1 ? p.grid : p.curve).push_back(*path);
    } else if (const auto* quad = std::get_if<gui::QuadPrimitive>(&prim)) {
      const gui::PaintQuad& q = quad->quad;
      // The outline colour marks a dot; other quads, such as the window's black background, are
      // passed over.
      if (q.border_color == kPoint) {
        EXPECT_EQ(q.corner_radii, gui::Corners<gui::Pixels>::all(4));
        EXPECT_EQ(q.border_widths, gui::Edges<gui::Pixels>::all(1));
        EXPECT_EQ(q.background, gui::Background(gui::white()));
        p.dots.push_back(q.bounds);
      }
    }
  }
  return p;
}

// The plot position of curve point (x, y).
gui::Point<> at(float x, float y) {
  // Curve values grow upwards but window y grows downwards, hence 1 - y. Point (0.25, 0.25) lands
  // at (20 + 32, 10 + 48) = (52, 58).
  return {kX0 + x * kW, kY0 + (1 - y) * kH};
}

TEST(ToneCurvePlot, GridHasThreeLinesEachWayAtTheQuarters) {
  gui::TestAppContext cx;
  auto w = plot_window(cx, {{0, 0}, {1, 1}});
  const Painted p = painted(w.scene());
  ASSERT_EQ(p.grid.size(), 3u);
  // Each path holds one vertical and one horizontal line, so three paths make six lines. For i =
  // 0, t is 0.25: the vertical lies at x 52 and the horizontal at y 26.
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const float t = 0.25f * static_cast<float>(i + 1);
    EXPECT_EQ(p.grid[i].color, kGrid);
    const auto& v = p.grid[i].path.verbs();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].kind, Kind::Move);
    EXPECT_EQ(v[0].points[0], (gui::Point<>{kX0 + kW * t, kY0}));
    EXPECT_EQ(v[1].kind, Kind::Line);
    EXPECT_EQ(v[1].points[0], (gui::Point<>{kX0 + kW * t, kY0 + kH}));
    EXPECT_EQ(v[2].kind, Kind::Move);
    EXPECT_EQ(v[2].points[0], (gui::Point<>{kX0, kY0 + kH * t}));
    EXPECT_EQ(v[3].kind, Kind::Line);
    EXPECT_EQ(v[3].points[0], (gui::Point<>{kX0 + kW, kY0 + kH * t}));
  }
}

TEST(ToneCurvePlot, CurveAndDotsForEachSetOfPoints) {
  struct Case {
    std::string name;
    std::vector<settings::Point> points;
    // The curve's output at three inputs: 0.25, 0.5 and 0.75.
    float y_quarter, y_half, y_three_quarters;
  };
  // NAN marks an output that the case does not check. In the step case the curve is still 0 at the
  // shared x of 0.5 and has reached 1 by 0.75.
  const std::vector<Case> cases = {
      {"(0, 0) and (1, 1) give the diagonal", {{0, 0}, {1, 1}}, 0.25f, 0.5f, 0.75f},
      {"no points give the diagonal", {}, 0.25f, 0.5f, 0.75f},
      {"one point gives the diagonal wherever it lies", {{0.3f, 0.9f}}, 0.25f, 0.5f, 0.75f},
      {"a point at (0.5, 0.75) is passed through",
       {{0, 0}, {0.5f, 0.75f}, {1, 1}},
       NAN,
       0.75f,
       NAN},
      {"two points with one x step without dividing by zero", {{0.5f, 0}, {0.5f, 1}}, 0, 0, 1},
      {"an overshoot is not clamped", {{0, 0}, {0.5f, 1.2f}, {1, 1}}, NAN, 1.2f, NAN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::TestAppContext cx;
    auto w = plot_window(cx, c.points);
    const Painted p = painted(w.scene());
    ASSERT_EQ(p.curve.size(), 1u);
    EXPECT_EQ(p.curve[0].color, kCurve);
    const auto& v = p.curve[0].path.verbs();
    // A start point and 64 equal steps across the width, whatever the number of curve points.
    ASSERT_EQ(v.size(), 65u);
    EXPECT_EQ(v[0].kind, Kind::Move);
    for (std::size_t j = 1; j < v.size(); ++j) EXPECT_EQ(v[j].kind, Kind::Line);
    for (std::size_t j = 0; j < v.size(); ++j) {
      EXPECT_FLOAT_EQ(v[j].points[0].x, kX0 + kW * static_cast<float>(j) / 64);
      // A division by a zero x distance would show up here as an infinity or NaN.
      EXPECT_TRUE(std::isfinite(v[j].points[0].y));
    }
    const float expected[] = {c.y_quarter, c.y_half, c.y_three_quarters};
    for (int q = 0; q < 3; ++q) {
      if (std::isnan(expected[q])) continue;
      // With 64 steps, inputs 0.25, 0.5 and 0.75 are verbs 16, 32 and 48. The overshoot of 1.2 is
      // expected at y 10 - 0.2 * 64 = -2.8, above the plot's top edge.
      EXPECT_NEAR(v[16 * (q + 1)].points[0].y, at(0, expected[q]).y, 1e-4) << q;
    }
    if (c.points.size() < 2) {
      EXPECT_EQ(v.front().points[0], at(0, 0));
      EXPECT_EQ(v.back().points[0], at(1, 1));
    }
    // Every point has its dot, even a lone one that does not shape the curve.
    ASSERT_EQ(p.dots.size(), c.points.size());
    for (std::size_t i = 0; i < c.points.size(); ++i) {
      const gui::Point<> centre = at(c.points[i].x, c.points[i].y);
      // With a corner radius of 4 an 8 x 8 quad is a circle. For point (0, 0) the centre is (20,
      // 74) and the origin (16, 70).
      EXPECT_EQ(p.dots[i].size, (gui::Size<gui::Pixels>{8, 8}));
      EXPECT_NEAR(p.dots[i].origin.x, centre.x - 4, 1e-4);
      EXPECT_NEAR(p.dots[i].origin.y, centre.y - 4, 1e-4);
    }
  }
  // The point at (0.5, 0.75) lies at (x0 + 0.5 w, y0 + 0.25 h).
  EXPECT_EQ(at(0.5f, 0.75f), (gui::Point<>{kX0 + 64, kY0 + 16}));
}

TEST(ToneCurvePlot, ACurveThatCannotBeStrokedIsLeftOutAndTheRestPainted) {
  gui::TestAppContext cx;
  auto w = plot_window(cx, {{0, 0}, {0.5f, NAN}, {1, 1}});
  const Painted p = painted(w.scene());
  EXPECT_EQ(p.grid.size(), 3u);
  // The whole curve is dropped, not just the stretch next to the bad point.
  EXPECT_TRUE(p.curve.empty());
  EXPECT_EQ(p.dots.size(), 2u);  // the point without a place has no dot
}

TEST(ToneCurvePlot, ShowsOnScreen) {
  gui::TestAppContext cx;
  auto w = plot_window(cx, {{0, 0}, {1, 1}});
  const gui::RenderImage shot = w.screenshot();
  ASSERT_TRUE(w.save_png((gui_test::temp_folder() / "tone_curve.png").string()));
  // The brightest channel value of `pick` around (x, y).
  auto near = [&](int x, int y, auto pick) {
    // Taking the best of a 3 x 3 block allows for antialiasing and for a line that falls between
    // two pixels.
    int best = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) best = std::max(best, int(pick(shot.pixel(x + dx, y + dy))));
    return best;
  };
  // A pixel with much of another channel counts as 0, so a white dot cannot pass for the curve,
  // nor for the grid in `blue`.
  auto red = [](gui::Rgba8 c) { return c.g < 60 && c.b < 60 ? c.r : 0; };
  auto blue = [](gui::Rgba8 c) { return c.r < 60 && c.g < 60 ? c.b : 0; };
  EXPECT_GT(near(84, 42, red), 200);   // the curve through the middle
  // At x 52 the curve runs at y 58 and the nearest horizontal grid lines at 26 and 42, so only the
  // vertical line is near y 34.
  EXPECT_GT(near(52, 34, blue), 100);  // the first vertical grid line, above the curve
  EXPECT_GT(near(36, 66, red), 200);   // the curve at the first quarter
  // The dots: white inside, the outline around.
  EXPECT_EQ(shot.pixel(20, 74), (gui::Rgba8{255, 255, 255, 255}));
  // The dot spans x 16 to 24, so this is its one pixel wide left outline, where blending can
  // weaken the green.
  EXPECT_GT(shot.pixel(16, 74).g, 100);
  EXPECT_EQ(shot.pixel(147, 10), (gui::Rgba8{255, 255, 255, 255}));
  // Nothing outside the plot but the dots' halves.
  EXPECT_EQ(shot.pixel(100, 90), (gui::Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(shot.pixel(180, 50), (gui::Rgba8{0, 0, 0, 255}));
}

// The photo canvas's element with no tiles yet, half hidden by a clipping parent: the overlay
// still runs, and what it paints over the whole window shows only where the element and the
// parent's clip overlap.
TEST(PhotoCanvasElement, AnEmptyTileListRunsTheOverlayInsideTheClipInForce) {
  gui::TestAppContext cx;
  // The counter and `seen` are captured by reference and written while the window draws, so they
  // are declared before it and outlive it.
  int overlays = 0;
  gui::Bounds<gui::Pixels> seen;
  auto cell = std::make_shared<canvas::view::BoundsCell>();
  auto w = gui_test::open_tree(cx, {200, 100}, [&](gui::Window&, gui::App&) {
    auto overlay = [&](gui::Bounds<gui::Pixels> b, gui::Window& win, gui::App&) {
      ++overlays;
      seen = b;
      win.paint_quad(gui::fill({{0, 0}, {200, 100}}, gui::rgb(0x00ff00)));
    };
    // Parent clip: x 0..100; element: x 40..160, y 20..80.
    return gui::div()
        .size_full()
        .bg(gui::rgb(0x000000))
        .child(gui::div()
                   .absolute()
                   .left(gui::px(0))
                   .top(gui::px(0))
                   .w(gui::px(100))
                   .h(gui::px(100))
                   .overflow_hidden()
                   .child(canvas::view::TileCanvasElement(cell, {}, overlay)
                              .absolute()
                              .left(gui::px(40))
                              .top(gui::px(20))
                              .w(gui::px(120))
                              .h(gui::px(60))));
  });
  // The overlay runs exactly once for each frame.
  EXPECT_EQ(overlays, static_cast<int>(w.frame_count()));
  // The overlay is given the element's full bounds, 120 wide, although the parent's clip leaves
  // only x 40 to 100 visible.
  EXPECT_EQ(seen, (gui::Bounds<gui::Pixels>{{40, 20}, {120, 60}}));
  const gui::RenderImage shot = w.screenshot();
  const gui::Rgba8 green{0, 255, 0, 255}, black{0, 0, 0, 255};
  EXPECT_EQ(shot.pixel(41, 21), green);
  EXPECT_EQ(shot.pixel(98, 78), green);
  // Left of, above and below the element, then two places inside the element but beyond the
  // parent's clip at x 100.
  for (auto [x, y] : {std::pair{38, 50}, {70, 18}, {70, 82}, {102, 50}, {150, 50}}) {
    EXPECT_EQ(shot.pixel(x, y), black) << x << ", " << y;
  }
}

}  // namespace
}  // namespace photo_app::window
