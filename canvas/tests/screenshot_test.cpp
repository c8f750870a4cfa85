// The canvas in a headless window over a source that paints every tile in its key's colour:
// fitted, then zoomed to one-to-one, at scale factors 1, 1.25 and 2. The PNGs are kept in
// the test's temporary folder.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "canvas/tests/canvas_fixture.h"
#include "gui/tests/tree_view.h"

namespace {

using canvas::view::TileCanvas;
using canvas_test::CanvasFixture;
using canvas_test::RecordingSource;

using Ctx = gui::Context<TileCanvas>;

constexpr canvas::view::ImageRect kImage{0, 0, 4000, 3000};

struct Shot {
  gui::RenderImage image;
  canvas::view::ViewTransform transform;
  double scale = 1;
  std::int32_t level = 0;
  bool complete = false;
};

// What the pixels inside the picture show: how many are magenta (a gap) and which levels
// their red channel names.
struct Coverage {
  int gaps = 0;
  std::map<int, int> levels;
};

Coverage cover(const Shot& s, gui::Size<> window) {
  const auto& t = s.transform;
  // The picture on the device, one pixel in from its edges, within the window.
  const double left = std::max(0.0, (t.offset_x) * s.scale + 1);
  const double top = std::max(0.0, (t.offset_y) * s.scale + 1);
  const double right = std::min(window.width * s.scale, (t.offset_x + t.zoom * 4000) * s.scale - 1);
  const double bottom =
      std::min(window.height * s.scale, (t.offset_y + t.zoom * 3000) * s.scale - 1);
  Coverage c;
  for (int y = static_cast<int>(std::ceil(top)); y < static_cast<int>(bottom); ++y) {
    for (int x = static_cast<int>(std::ceil(left)); x < static_cast<int>(right); ++x) {
      const gui::Rgba8 p = s.image.pixel(x, y);
      if (p.r == 255 && p.g == 0 && p.b == 255) {
        ++c.gaps;
      } else {
        ++c.levels[(p.r - 100) / 20];
      }
    }
  }
  return c;
}

class CanvasScreenshot : public ::testing::TestWithParam<float> {};

TEST_P(CanvasScreenshot, CoarserTilesShowUntilTheLevelIsCompleteAndTilesLeaveNoGaps) {
  const float scale = GetParam();
  const gui::Size<> size{640, 480};
  CanvasFixture f(std::make_shared<RecordingSource>(), nullptr, size, scale);
  auto shoot = [&](const std::string& name) {
    const auto png = gui_test::temp_folder() / (name + ".png");
    EXPECT_TRUE(f.window().save_png(png.string()));
    const canvas_test::CanvasHost& host = f.host();
    return Shot{f.window().screenshot(), host.canvas.read(f.cx.app()).view.transform, scale,
                host.last.level, host.last.complete};
  };

  f.with_canvas([](TileCanvas& c, gui::Window&, Ctx& cx) {
    c.image_bounds = kImage;
    fit_view(c.view, kImage, std::nullopt);
    cx.notify();
  });
  f.cx.run_until_parked();
  const Shot fitted = shoot("fit");
  ASSERT_TRUE(fitted.complete);
  const Coverage fit_cover = cover(fitted, size);
  EXPECT_EQ(fit_cover.gaps, 0);
  ASSERT_EQ(fit_cover.levels.size(), 1u);
  EXPECT_EQ(fit_cover.levels.begin()->first, fitted.level);
  EXPECT_LT(fitted.level, 0);
  // Outside the picture, the margins stay clear.
  EXPECT_EQ(fitted.image.pixel(2, 2), (gui::Rgba8{255, 0, 255, 255}));

  // One image pixel to one device pixel, about the centre: one frame before any new tile.
  f.with_canvas([&](TileCanvas& c, gui::Window&, Ctx& cx) {
    c.view.transform =
        zoom_about(c.view, 1 / c.view.scale_factor, size.width / 2.0, size.height / 2.0);
    cx.notify();
  });
  // Exactly one frame, without running the tasks that bring the tiles in.
  f.window().window().draw(f.cx.app());
  const Shot coarse = shoot("coarse");
  EXPECT_EQ(coarse.level, 0);
  EXPECT_FALSE(coarse.complete);
  const Coverage coarse_cover = cover(coarse, size);
  EXPECT_EQ(coarse_cover.gaps, 0);
  EXPECT_FALSE(coarse_cover.levels.contains(0));
  EXPECT_TRUE(coarse_cover.levels.contains(fitted.level));

  f.cx.run_until_parked();
  const Shot fine = shoot("fine");
  EXPECT_TRUE(fine.complete);
  const Coverage fine_cover = cover(fine, size);
  EXPECT_EQ(fine_cover.gaps, 0);
  ASSERT_EQ(fine_cover.levels.size(), 1u);
  EXPECT_EQ(fine_cover.levels.begin()->first, 0);
}

INSTANTIATE_TEST_SUITE_P(ScaleFactors, CanvasScreenshot, ::testing::Values(1.0f, 1.25f, 2.0f),
                         [](const auto& info) {
                           return "x" + std::to_string(static_cast<int>(info.param * 100));
                         });

}  // namespace
