/*
 * Draws small element trees into images and samples single pixels to check boxes, shadows, text,
 * pictures and paths. Each test opens a window with open_tree and reads it back, the first through
 * a saved PNG and the others through screenshot(). The sample points follow from the positions and
 * sizes given to the boxes, so moving a box means moving its samples. PNG samples get a tolerance
 * or bounds, screenshot samples must match exactly.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <string>

#include "gui/tests/memory_assets.h"
#include "gui/tests/tree_view.h"

namespace {

using gui::div;
using gui::px;
using gui_test::MemoryAssets;
using gui_test::open_tree;

struct Rgb {
  int r, g, b;
};

Rgb at(const QImage& img, int x, int y) {
  QColor c = img.pixelColor(x, y);
  return {c.red(), c.green(), c.blue()};
}

// A failure is reported from inside this helper, so the trace with `what` is what tells one sample
// from another.
void expect_near(Rgb got, Rgb want, int tolerance, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
}

// Distance from white over the three channels together: 0 for white, 765 for black, 381 for a grey
// of 128.
int darkness(Rgb c) {
  return 255 * 3 - (c.r + c.g + c.b);
}

// Absolute placement keeps siblings from shifting the box; x and y count from the parent, which
// styled_tree makes relative().
gui::Div placed(const char* id, float x, float y, float w, float h) {
  return div().id(id).absolute().left(px(x)).top(px(y)).w(px(w)).h(px(h));
}

gui::AnyElement styled_tree() {
  return div()
      .id("root")
      .relative()
      .size_full()
      .bg(gui::rgb(0xffffff))
      .child(placed("rounded", 20, 20, 100, 60).bg(gui::rgb(0x2050c0)).rounded(px(20)))
      .child(placed("bordered", 140, 20, 80, 60)
                 .bg(gui::rgb(0xffffff))
                 .border(4)
                 .border_color(gui::rgb(0xe02020)))
      .child(placed("gradient", 240, 20, 60, 60)
                 .bg(gui::linear_gradient(90, gui::rgb(0xff0000), gui::rgb(0x0000ff))))
      // A transparent box with a ring: outer shadows never fill the box itself.
      .child(placed("ring", 40, 110, 80, 40).shadow({gui::BoxShadow{gui::black(), {0, 0}, 0, 4}}))
      .child(placed("lifted", 160, 110, 60, 40)
                 .bg(gui::rgb(0xffffff))
                 .rounded(px(6))
                 .shadow({gui::BoxShadow{gui::black().opacity(0.5f), {0, 6}, 8, 0}}))
      .child(placed("label", 240, 110, 60, 20)
                 .truncate()
                 .text_size(px(14))
                 .line_height(px(20))
                 .text_color(gui::black())
                 .child("A label much too long"))
      .child(placed("faded", 20, 165, 40, 20).bg(gui::black()).opacity(0.5f));
}

TEST(Paint, StyledTreeMatchesExpectedPixels) {
  gui::TestAppContext cx;
  auto w = open_tree(cx, {320, 200}, [](gui::Window&, gui::App&) { return styled_tree(); });
  const auto png = gui_test::temp_folder() / "styled.png";
  ASSERT_TRUE(w.save_png(png.string()));
  QImage img(QString::fromStdString(png.string()));
  // An image that failed to load has width 0, so the test stops here before it reads a pixel.
  ASSERT_EQ(img.width(), 320);
  ASSERT_EQ(img.height(), 200);

  const Rgb white{255, 255, 255}, blue{0x20, 0x50, 0xc0}, red{0xe0, 0x20, 0x20}, black{0, 0, 0};
  // Corner radius: the corner pixel is outside the curve, the middle is filled.
  expect_near(at(img, 21, 21), white, 8, "rounded corner");
  expect_near(at(img, 70, 50), blue, 2, "rounded middle");
  // The corner curve has its centre at (40, 40) and radius 20. Pixel (21, 21) is about 26 away
  // from it and so outside, while x 70 is past the curve, where the fill reaches the top edge.
  expect_near(at(img, 70, 21), blue, 2, "rounded top edge");
  expect_near(at(img, 21, 50), blue, 2, "rounded left edge");
  // Border inside the border box, background within.
  expect_near(at(img, 141, 50), red, 2, "border left");
  expect_near(at(img, 180, 22), red, 2, "border top");
  expect_near(at(img, 180, 50), white, 2, "inside the border");
  expect_near(at(img, 138, 50), white, 2, "outside the border");
  // Gradient at 90 degrees runs left to right.
  Rgb g0 = at(img, 241, 50), g1 = at(img, 270, 50), g2 = at(img, 298, 50);
  // The box spans x 240 to 300. The middle of pixel 241 is 1.5 / 60 along, which gives red about
  // 249 and blue about 6; pixel 298 mirrors it.
  EXPECT_GT(g0.r, 230);
  EXPECT_LT(g0.b, 25);
  EXPECT_GT(g2.b, 230);
  EXPECT_LT(g2.r, 25);
  EXPECT_NEAR(g1.r, 128, 12);
  EXPECT_NEAR(g1.b, 128, 12);
  // Ring: spread 4 outside the box, nothing inside it.
  expect_near(at(img, 38, 130), black, 2, "ring left");
  // The box is 40-120 by 110-150, so a spread of 4 puts the outer edge at x 36 and y 106. Both
  // ring samples sit midway in that band.
  expect_near(at(img, 80, 108), black, 2, "ring top");
  expect_near(at(img, 80, 130), white, 2, "inside the ring");
  expect_near(at(img, 34, 130), white, 2, "beyond the ring");
  // Blurred shadow offset down: darker just below the box, fading away, none inside.
  Rgb below = at(img, 190, 153), far = at(img, 190, 175), above = at(img, 190, 106);
  // Unblurred, the shadow would cover y 116 to 156, so y 153 is below the box, which ends at 150,
  // but still in the shadow. Half-opaque black over white has a darkness of about 382 at most.
  EXPECT_GT(darkness(below), 60);
  EXPECT_LT(darkness(below), 3 * 200);
  // y 175 is 19 pixels past the shadow's own bottom edge at 156, where a blur of 8 has faded out.
  EXPECT_LT(darkness(far), 6);
  EXPECT_LT(darkness(above), darkness(below));
  expect_near(at(img, 190, 130), white, 2, "inside the lifted box");
  // Opacity halves the black box.
  expect_near(at(img, 40, 175), {128, 128, 128}, 3, "half opacity");

  // The label was cut with an ellipsis, drew inside its bounds, and nothing past them.
  auto label = w.find("label");
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->text.ends_with("\xE2\x80\xA6")) << label->text;
  // Inside the box a pixel counts only when clearly dark, above 200 of 765, and more than 20 of
  // the 1200 must be. Outside, anything above a faint 30 counts, and none of the 400 may.
  int dark_inside = 0, dark_outside = 0;
  for (int y = 110; y < 130; ++y) {
    for (int x = 240; x < 300; ++x) dark_inside += darkness(at(img, x, y)) > 200;
    for (int x = 300; x < 320; ++x) dark_outside += darkness(at(img, x, y)) > 30;
  }
  EXPECT_GT(dark_inside, 20);
  EXPECT_EQ(dark_outside, 0);
}

// The 10 x 10 box becomes device pixels 0 to 19, so column 19 is the last black one and 20 the
// first white. The edge falls between pixels, which is why exact colours can be expected.
TEST(Paint, ScaleFactorTwoDoublesTheDevicePixels) {
  gui::TestAppContext cx;
  auto w = open_tree(
      cx, {100, 50},
      [](gui::Window&, gui::App&) {
        return gui::AnyElement(div()
                                   .size_full()
                                   .bg(gui::rgb(0xffffff))
                                   .child(div().w(px(10)).h(px(10)).bg(gui::rgb(0x000000))));
      },
      2);
  gui::RenderImage shot = w.screenshot();
  ASSERT_EQ(shot.width, 200);
  ASSERT_EQ(shot.height, 100);
  EXPECT_EQ(shot.pixel(19, 19), (gui::Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(shot.pixel(20, 19), (gui::Rgba8{255, 255, 255, 255}));
}

TEST(Paint, ImagesFitAndIconsTakeTheTextColour) {
  auto assets = std::make_unique<MemoryAssets>();
  // A black square icon: only its alpha counts.
  assets->files["icons/square.svg"] =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><rect width="16" height="16" fill="#000"/></svg>)";
  gui::TestAppContext cx(std::move(assets));
  // 2 x 1 pixels: red then green (BGRA bytes).
  auto image = std::make_shared<gui::RenderImage>(
      2, 1, std::vector<std::uint8_t>{0, 0, 255, 255, 0, 255, 0, 255});
  // A 4 x 4 image takes 64 bytes at 4 per pixel; this has 7.
  auto bad = std::make_shared<gui::RenderImage>(4, 4, std::vector<std::uint8_t>(7, 0));
  auto w = open_tree(cx, {200, 100}, [image, bad](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div()
            .relative()
            .size_full()
            .bg(gui::rgb(0xffffff))
            .child(gui::img(image).absolute().left(px(0)).top(px(0)).w(px(80)).h(px(40)))
            .child(gui::img(image)
                       .object_fit(gui::ObjectFit::Contain)
                       .absolute()
                       .left(px(100))
                       .top(px(0))
                       .w(px(40))
                       .h(px(40)))
            .child(gui::img(bad).absolute().left(px(0)).top(px(60)).w(px(20)).h(px(20)))
            .child(div()
                       .absolute()
                       .left(px(160))
                       .top(px(0))
                       .text_color(gui::rgb(0x00aa00))
                       .child(gui::svg().path("icons/square.svg").w(px(16)).h(px(16))))
            .child(gui::svg()
                       .path("icons/missing.svg")
                       .absolute()
                       .left(px(160))
                       .top(px(40))
                       .w(px(16))
                       .h(px(16))));
  });
  gui::RenderImage shot = w.screenshot();
  // Each source pixel becomes 40 wide, and the samples keep away from x 40, where scaling may
  // blend the two. The bytes went in as BGRA, so a missed swap would show red as blue.
  EXPECT_EQ(shot.pixel(10, 20), (gui::Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(shot.pixel(70, 20), (gui::Rgba8{0, 255, 0, 255}));
  // Contain keeps the 2:1 shape, centred: rows above and below stay white.
  EXPECT_EQ(shot.pixel(110, 2), (gui::Rgba8{255, 255, 255, 255}));
  // In the 40 x 40 box the picture becomes 40 x 20, on rows 10 to 29; row 20 crosses both halves.
  EXPECT_EQ(shot.pixel(102, 20), (gui::Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(shot.pixel(138, 20), (gui::Rgba8{0, 255, 0, 255}));
  // The icon is drawn in the inherited text colour.
  EXPECT_EQ(shot.pixel(168, 8), (gui::Rgba8{0, 0xaa, 0, 255}));
  // A malformed image and a missing icon draw nothing.
  EXPECT_EQ(shot.pixel(10, 70), (gui::Rgba8{255, 255, 255, 255}));
  EXPECT_EQ(shot.pixel(168, 48), (gui::Rgba8{255, 255, 255, 255}));
}

TEST(Paint, PathsReachTheSceneAndBadPathsAreRejected) {
  EXPECT_EQ(gui::PathBuilder::fill().move_to({0, 0}).build().error(), gui::Error::InvalidPath);
  EXPECT_EQ(gui::PathBuilder::fill().move_to({0, 0}).line_to({NAN, 1}).build().error(),
            gui::Error::InvalidPath);
  // The points are good here, so only the zero stroke width can cause the error.
  EXPECT_EQ(gui::PathBuilder::stroke(0).move_to({0, 0}).line_to({1, 1}).build().error(),
            gui::Error::InvalidPath);
  EXPECT_EQ(gui::message(gui::Error::InvalidPath), "path is empty or not finite");

  gui::TestAppContext cx;
  auto w = open_tree(cx, {100, 100}, [](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div()
            .size_full()
            .bg(gui::rgb(0xffffff))
            .child(gui::canvas([](gui::Bounds<>, gui::Window&, gui::App&) { return 0; },
                               [](gui::Bounds<> b, int&, gui::Window& win, gui::App&) {
                                 auto path = gui::PathBuilder::fill()
                                                 .move_to(b.origin)
                                                 .line_to({b.right(), b.top()})
                                                 .line_to({b.right(), b.bottom()})
                                                 .close()
                                                 .build();
                                 // ASSERT_TRUE returns from this callback only, which must return
                                 // void for it to compile; the test itself goes on to the pixel
                                 // checks.
                                 ASSERT_TRUE(path);
                                 win.paint_path(std::move(*path), gui::rgb(0x000000));
                               })
                       .size_full()));
  });
  gui::RenderImage shot = w.screenshot();
  // Above the diagonal is black, below it white.
  EXPECT_EQ(shot.pixel(90, 10), (gui::Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(shot.pixel(10, 90), (gui::Rgba8{255, 255, 255, 255}));
}

}  // namespace
