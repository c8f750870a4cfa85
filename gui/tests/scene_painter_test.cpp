// The painter's cached route (drawn quads and text lines copied, clips only where needed)
// against its plain route (every primitive clipped and drawn from its shape), and clipping
// as a window shows it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "gui/canvas.h"
#include "gui/platform/qt/qt_text_system.h"
#include "gui/platform/qt/scene_painter.h"
#include "gui/tests/memory_assets.h"
#include "gui/tests/tree_view.h"

namespace {

using gui::div;
using gui::px;
using gui_test::open_tree;

gui::Div placed(float x, float y, float w, float h) {
  return div().absolute().left(px(x)).top(px(y)).w(px(w)).h(px(h));
}

// Tiles as a photo grid has them, and the cases the cached route treats apart: opacity over a
// border, gradients, shapes too large to keep, marked and bold text, text and boxes reaching
// out of a clipping parent, and a box drawn after a clipped one in the area it clipped.
gui::AnyElement mixed_tree() {
  auto root = div()
                  .relative()
                  .size_full()
                  .bg(gui::rgb(0xf4f4f5))
                  .text_size(px(13))
                  .line_height(px(18))
                  .text_color(gui::rgb(0x18181b));
  for (int i = 0; i < 6; ++i) {
    const float x = 6.5f + 47.25f * static_cast<float>(i);
    root = std::move(root).child(
        placed(x, 6, 44, 30)
            .rounded(px(6))
            .bg(gui::rgb(0xffffff))
            .border_1()
            .border_color(gui::rgb(0xe4e4e7))
            .p(px(3))
            .child(div().child("2024-06-01"))
            .child(placed(34, 3, 7, 7)
                       .rounded(px(3.5f))
                       .bg(gui::hsla(static_cast<float>(i) / 6, 0.5f, 0.5f, 1))));
  }
  return std::move(root)
      .child(placed(10, 50, 60, 40)
                 .rounded(px(8))
                 .bg(gui::rgba(0x2050c080))
                 .border(3)
                 .border_color(gui::rgba(0xe0202080))
                 .opacity(0.6f))
      .child(placed(80, 50, 60, 40)
                 .rounded_tl(px(18))
                 .rounded_br(px(4))
                 .bg(gui::linear_gradient(135, gui::rgb(0xff8800), gui::rgb(0x0088ff))))
      .child(placed(150, 50, 150, 140)
                 .rounded(px(20))
                 .bg(gui::rgb(0x336633))
                 .border_1()
                 .border_color(gui::rgb(0x99cc99)))
      .child(placed(10, 100, 90, 30)
                 .overflow_hidden()
                 .bg(gui::rgb(0xffffff))
                 .child(div().whitespace_nowrap().child("Overflowing words cut at the edge"))
                 .child(placed(70, 12, 40, 30).rounded(px(5)).bg(gui::rgb(0xcc2222))))
      .child(placed(104, 110, 30, 20).bg(gui::rgb(0x2222cc)))
      .child(
          placed(10, 140, 130, 20)
              .child(gui::styled_text("Marked and bold text",
                                      {gui::TextHighlight{0, 6, std::nullopt, gui::rgb(0xffee00)},
                                       gui::TextHighlight{11, 15, 700.0f, std::nullopt}})))
      .child(placed(10, 165, 130, 20)
                 .child(gui::styled_text("Only bold here",
                                         {gui::TextHighlight{5, 9, 700.0f, std::nullopt}})));
}

struct Diff {
  int max = 0;
  long pixels = 0;
};

Diff compare(const QImage& a, const QImage& b) {
  Diff d;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      int m = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      d.max = std::max(d.max, m);
      d.pixels += m > 0;
    }
  }
  return d;
}

// Both routes, over the text system of the window whose scene they paint.
struct Routes {
  explicit Routes(gui::Window& window)
      : text(dynamic_cast<gui::qt::QtTextSystem&>(window.text_system())) {}
  gui::qt::QtTextSystem& text;
  gui::qt::ScenePainter plain{text, gui::qt::PaintRoute::Plain};
  gui::qt::ScenePainter cached{text, gui::qt::PaintRoute::Cached};
};

QImage frame(QSize size) {
  return QImage(size, QImage::Format_ARGB32_Premultiplied);
}

TEST(ScenePainter, CachedRouteMatchesPlainRoute) {
  for (float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    gui::TestAppContext cx;
    auto w = open_tree(
        cx, {320, 200}, [](gui::Window&, gui::App&) { return mixed_tree(); }, scale);
    Routes routes(w.window());
    const QSize device(static_cast<int>(320 * scale), static_cast<int>(200 * scale));
    QImage plain = frame(device), cached = frame(device), again = frame(device);
    routes.plain.paint(w.scene(), plain, scale, nullptr);
    routes.cached.paint(w.scene(), cached, scale, nullptr);
    // The second frame copies what the first drew.
    routes.cached.paint(w.scene(), again, scale, nullptr);

    // Copies blend a drawn shape over the frame instead of its parts one by one: rounding may
    // move an edge pixel by one level, never more.
    Diff d = compare(plain, cached);
    EXPECT_LE(d.max, 1);
    EXPECT_LT(d.pixels, device.width() * device.height() / 50);
    Diff repeat = compare(cached, again);
    EXPECT_EQ(repeat.max, 0);
  }
}

// A frame draws only so many new images; the lines past them are drawn in place, and get
// their images in the frames after.
TEST(ScenePainter, LinesPastAFramesShareOfNewImagesAreDrawnInPlace) {
  gui::TestAppContext cx;
  auto w = open_tree(cx, {640, 400}, [](gui::Window&, gui::App&) {
    auto page = div().size_full().flex().flex_wrap().bg(gui::rgb(0xffffff)).text_size(px(9));
    for (int i = 0; i < 800; ++i) {
      page = std::move(page).child(div().w(px(25)).h(px(12)).child(std::to_string(i)));
    }
    return gui::AnyElement(std::move(page));
  });
  Routes routes(w.window());
  QImage plain = frame({640, 400}), cached = frame({640, 400});
  routes.plain.paint(w.scene(), plain, 1, nullptr);
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    routes.cached.paint(w.scene(), cached, 1, nullptr);
    EXPECT_LE(compare(plain, cached).max, 1);
  }
}

// The cached route leaves the frame uncleared when the first box covers all of it opaquely;
// a page that does less must not let the last frame show through.
TEST(ScenePainter, AFrameKeepsNothingOfTheLastOne) {
  struct Case {
    const char* name;
    gui::Div (*page)();
  };
  const Case cases[] = {
      {"opaque", [] { return div().size_full().bg(gui::rgb(0xffffff)); }},
      {"translucent", [] { return div().size_full().bg(gui::rgba(0xffffff80)); }},
      {"rounded", [] { return div().size_full().bg(gui::rgb(0xffffff)).rounded(px(12)); }},
      {"bare", [] { return div().size_full(); }},
      {"smaller", [] { return div().w(px(300)).h(px(200)).bg(gui::rgb(0xffffff)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::TestAppContext cx;
    auto last = open_tree(cx, {320, 200}, [](gui::Window&, gui::App&) { return mixed_tree(); });
    auto now = open_tree(cx, {320, 200}, [&c](gui::Window&, gui::App&) {
      return gui::AnyElement(c.page().child(placed(20, 20, 40, 40).bg(gui::rgb(0x2050c0))));
    });
    Routes routes(now.window());
    QImage fresh = frame({320, 200}), reused = frame({320, 200});
    routes.plain.paint(now.scene(), fresh, 1, nullptr);
    routes.cached.paint(last.scene(), reused, 1, nullptr);
    routes.cached.paint(now.scene(), reused, 1, nullptr);
    EXPECT_EQ(compare(fresh, reused).max, 0);
  }
}

// Panels laid over the page hide it; what they leave uncovered, however thin, and whatever
// lies over them still shows.
TEST(ScenePainter, QuadsUnderOpaquePanelsLeaveNothingOut) {
  struct Case {
    const char* name;
    gui::Div (*page)();
  };
  const Case cases[] = {
      {"two panels cover all",
       [] {
         return div()
             .size_full()
             .bg(gui::rgb(0xf0f0f0))
             .child(placed(30, 30, 60, 60).bg(gui::rgb(0xff0000)))
             .child(placed(0, 0, 320, 40).bg(gui::rgb(0x202020)))
             .child(placed(0, 40, 320, 160).bg(gui::rgb(0x404040)))
             .child(placed(100, 100, 50, 50).bg(gui::rgb(0x2050c0)));
       }},
      {"a one pixel gap between them",
       [] {
         return div()
             .size_full()
             .bg(gui::rgb(0xf0f0f0))
             .child(placed(30, 30, 60, 60).bg(gui::rgb(0xff0000)))
             .child(placed(0, 0, 320, 40).bg(gui::rgb(0x202020)))
             .child(placed(0, 41, 320, 159).bg(gui::rgb(0x404040)));
       }},
      {"four tiles with a corner hole",
       [] {
         return div()
             .size_full()
             .bg(gui::rgb(0xf0f0f0))
             .child(placed(0, 0, 160, 100).bg(gui::rgb(0x303030)))
             .child(placed(160, 0, 160, 100).bg(gui::rgb(0x505050)))
             .child(placed(0, 100, 160, 100).bg(gui::rgb(0x707070)))
             .child(placed(160, 100, 159, 99).bg(gui::rgb(0x909090)));
       }},
      {"translucent and rounded panels cover nothing",
       [] {
         return div()
             .size_full()
             .bg(gui::rgb(0xf0f0f0))
             .child(placed(30, 30, 60, 60).bg(gui::rgb(0xff0000)))
             .child(placed(0, 0, 320, 100).bg(gui::rgba(0x20202080)))
             .child(placed(0, 100, 320, 100).rounded(px(1)).bg(gui::rgb(0x404040)));
       }},
      {"panels over most of the background and of a translucent box",
       [] {
         return div()
             .size_full()
             .bg(gui::rgb(0xf0f0f0))
             .child(placed(20, 20, 200, 150).bg(gui::rgba(0x2050c080)))
             .child(placed(0, 0, 60, 200).bg(gui::rgb(0x202020)))
             .child(placed(61, 30, 200, 170).bg(gui::rgb(0x404040)))
             .child(placed(262, 0, 58, 200).bg(gui::rgb(0x606060)))
             .child(placed(100, 60, 80, 80).bg(gui::rgb(0xf0f0f0)).opacity(0.5f));
       }},
      {"a fill under panels, one of them clipped by its parent",
       [] {
         return div()
             .size_full()
             .bg(gui::rgb(0xf0f0f0))
             .child(placed(10, 10, 300, 180)
                        .bg(gui::rgb(0xd0e0f0))
                        .child(placed(0, 0, 150, 180).bg(gui::rgb(0x303030)))
                        .child(placed(150, 0, 150, 90)
                                   .overflow_hidden()
                                   .child(placed(0, 0, 150, 180).bg(gui::rgb(0x505050)))));
       }},
      {"a panel clipped by its parent covers only the clip",
       [] {
         return div()
             .size_full()
             .bg(gui::rgb(0xf0f0f0))
             .child(placed(30, 30, 60, 60).bg(gui::rgb(0xff0000)))
             .child(placed(0, 0, 320, 100)
                        .overflow_hidden()
                        .child(placed(0, 0, 320, 200).bg(gui::rgb(0x404040))));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::TestAppContext cx;
    auto w = open_tree(cx, {320, 200},
                       [&c](gui::Window&, gui::App&) { return gui::AnyElement(c.page()); });
    Routes routes(w.window());
    QImage plain = frame({320, 200}), cached = frame({320, 200});
    routes.plain.paint(w.scene(), plain, 1, nullptr);
    routes.cached.paint(w.scene(), cached, 1, nullptr);
    EXPECT_LE(compare(plain, cached).max, 1);
  }
}

// Boxes with only their shadows (no background, so the shadows alone are drawn): two of
// them, in places, colours, blurs and offsets a kept image would get wrong if its key left
// anything out, one cut by the window's edge and one by a clipping parent.
gui::AnyElement shadow_tree(float shift, gui::Hsla second) {
  auto card = [](float x, float y, float w, float h, std::vector<gui::BoxShadow> shadows) {
    return placed(x, y, w, h).rounded(px(8)).shadow(std::move(shadows));
  };
  const std::vector<gui::BoxShadow> soft{
      gui::BoxShadow{gui::black().opacity(0.3f), {0, 1.5f}, 6, 0},
      gui::BoxShadow{gui::black().opacity(0.1f), {0, 6}, 16, 2}};
  return div()
      .relative()
      .size_full()
      .child(card(20 + shift, 20, 80, 50, soft))
      .child(card(120 + shift, 20, 80, 50, {gui::BoxShadow{second, {2.5f, 3}, 9, 1}}))
      .child(card(20 + shift, 100, 80, 50, {gui::BoxShadow{second, {0, 0}, 4, 3}}))
      .child(card(290 + shift, 150, 80, 60, soft))
      .child(placed(200, 100, 60, 40).overflow_hidden().child(card(10 + shift, 10, 70, 50, soft)));
}

// The shadows the cached route keeps are those it would draw: in the frame that draws them,
// in the next, and for boxes moved by whole pixels or with other colours, at either scale.
TEST(ScenePainter, KeptShadowsAreTheShadowsDrawnInPlace) {
  for (float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    const QSize device(static_cast<int>(320 * scale), static_cast<int>(200 * scale));
    gui::TestAppContext cx;
    const gui::Hsla blue = gui::rgba(0x2050c0a0), red = gui::rgba(0xc02020a0);
    auto first = open_tree(
        cx, {320, 200}, [&](gui::Window&, gui::App&) { return shadow_tree(0, blue); }, scale);
    // 2 logical pixels are whole device pixels at both scales.
    auto moved = open_tree(
        cx, {320, 200}, [&](gui::Window&, gui::App&) { return shadow_tree(2, blue); }, scale);
    auto recoloured = open_tree(
        cx, {320, 200}, [&](gui::Window&, gui::App&) { return shadow_tree(0, red); }, scale);
    Routes routes(first.window());
    for (auto* w : {&first, &first, &moved, &recoloured}) {
      QImage plain = frame(device), cached = frame(device);
      routes.plain.paint(w->scene(), plain, scale, nullptr);
      routes.cached.paint(w->scene(), cached, scale, nullptr);
      EXPECT_EQ(compare(plain, cached).max, 0);
    }
  }
}

// Plots as panels draw them: a histogram's translucent fills over each other, a curve stroked
// two pixels wide, thin grid lines, a curve under a clipping parent and one in a faded box,
// all `shift` pixels to the right; and a plot's grid of one-pixel lines at fractions of a
// pixel with a round curve through it, as a tone curve draws them.
gui::AnyElement path_tree(float shift) {
  auto grid = [](gui::Hsla colour) {
    return gui::canvas([](gui::Bounds<>, gui::Window&, gui::App&) {},
                       [=](gui::Bounds<> b, gui::Window& win, gui::App&) {
                         auto line = [&](gui::Point<> from, gui::Point<> to) {
                           auto built =
                               gui::PathBuilder::stroke(1).move_to(from).line_to(to).build();
                           if (built) win.paint_path(std::move(*built), colour);
                         };
                         for (int i = 1; i <= 3; ++i) {
                           const float t = static_cast<float>(i) * 0.25f;
                           const float x = b.left() + b.size.width * t;
                           const float y = b.top() + b.size.height * t;
                           line({x, b.top()}, {x, b.bottom()});
                           line({b.left(), y}, {b.right(), y});
                         }
                         // Both lines of a quarter in one path cross at a pixel.
                         auto crossed = gui::PathBuilder::stroke(1)
                                            .move_to({b.left() + 5, b.top()})
                                            .line_to({b.left() + 5, b.bottom()})
                                            .move_to({b.left(), b.top() + 5.5f})
                                            .line_to({b.right(), b.top() + 5.5f})
                                            .build();
                         if (crossed) win.paint_path(std::move(*crossed), colour);
                         auto round = gui::PathBuilder::stroke(1.5f)
                                          .move_to({b.left(), b.bottom()})
                                          .curve_to({b.left() + 0.6f * b.size.width, b.bottom()},
                                                    {b.left() + 0.4f * b.size.width, b.top()},
                                                    {b.right(), b.top()})
                                          .build();
                         if (round) win.paint_path(std::move(*round), colour);
                       });
  };
  auto plot = [](float width, bool fill, gui::Hsla colour) {
    return gui::canvas([](gui::Bounds<>, gui::Window&, gui::App&) {},
                       [=](gui::Bounds<> b, gui::Window& win, gui::App&) {
                         gui::PathBuilder path =
                             fill ? gui::PathBuilder::fill() : gui::PathBuilder::stroke(width);
                         std::move(path).move_to({b.left(), fill ? b.bottom() : b.top()});
                         for (int m = 0; m <= 64; ++m) {
                           const float t = static_cast<float>(m) / 64;
                           const float level = 0.5f + 0.45f * std::sin(9.0f * t + width);
                           std::move(path).line_to(
                               {b.left() + t * b.size.width, b.bottom() - level * b.size.height});
                         }
                         if (fill) std::move(path).line_to({b.right(), b.bottom()}).close();
                         if (gui::Result<gui::Path> built = std::move(path).build())
                           win.paint_path(std::move(*built), colour);
                       });
  };
  const gui::Hsla red = gui::hsla(0, 0.8f, 0.55f, 0.55f),
                  blue = gui::hsla(0.6f, 0.8f, 0.55f, 0.55f);
  return div()
      .relative()
      .size_full()
      .bg(gui::rgb(0x202024))
      .child(placed(10.3f + shift, 10, 140, 60).child(plot(0, true, red).size_full()))
      .child(placed(10.3f + shift, 10, 140, 60).child(plot(0, true, blue).size_full()))
      .child(placed(160.6f + shift, 12.2f, 140, 80).child(plot(2, false, blue).size_full()))
      .child(placed(10 + shift, 90, 140, 60).child(plot(1, false, red).size_full()))
      .child(placed(0, 100, 172, 50)
                 .overflow_hidden()
                 .child(placed(20 + shift, -10, 140, 70).child(plot(3, false, red).size_full())))
      .child(placed(160 + shift, 110, 140, 60).opacity(0.5f).child(plot(2, false, red).size_full()))
      .child(placed(10.4f + shift, 150.7f, 129.3f, 45.1f).child(grid(blue).size_full()))
      .child(placed(170.1f + shift, 150.2f, 120.6f, 45.3f).child(grid(gui::white()).size_full()));
}

// The paths the cached route keeps are those it would draw: in the frame that draws them, in
// the next ones (a stroke or a curve is kept once it is drawn again where it was), and moved by
// whole pixels, at either scale.
TEST(ScenePainter, KeptPathsAreThePathsDrawnInPlace) {
  for (float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    const QSize device(static_cast<int>(320 * scale), static_cast<int>(200 * scale));
    gui::TestAppContext cx;
    auto first = open_tree(
        cx, {320, 200}, [&](gui::Window&, gui::App&) { return path_tree(0); }, scale);
    auto moved = open_tree(
        cx, {320, 200}, [&](gui::Window&, gui::App&) { return path_tree(2); }, scale);
    Routes routes(first.window());
    for (auto* w : {&first, &first, &first, &moved, &moved, &first}) {
      QImage plain = frame(device), cached = frame(device);
      routes.plain.paint(w->scene(), plain, scale, nullptr);
      routes.cached.paint(w->scene(), cached, scale, nullptr);
      EXPECT_EQ(compare(plain, cached).max, 0);
    }
  }
}

// A picture of `side` pixels in a gradient, opaque unless `hole` clears one pixel's alpha.
std::shared_ptr<const gui::RenderImage> gradient_picture(int side, bool hole) {
  std::vector<std::uint8_t> bgra(static_cast<std::size_t>(side) * side * 4);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      std::uint8_t* p = bgra.data() + (static_cast<std::size_t>(y) * side + x) * 4;
      p[0] = static_cast<std::uint8_t>(4 * x);
      p[1] = static_cast<std::uint8_t>(4 * y);
      p[2] = static_cast<std::uint8_t>(255 - 2 * (x + y));
      p[3] = 255;
    }
  }
  if (hole) bgra[(static_cast<std::size_t>(side / 2) * side + side / 2) * 4 + 3] = 0;
  return std::make_shared<const gui::RenderImage>(side, side, std::move(bgra));
}

// Pictures laid edge to edge over a coarser picture and a box, as a zoomed photo's tiles lie
// over the tiles of the level below: what they cover need not be drawn, and what they leave
// (a seam at a fraction of a pixel, a transparent pixel, a faded or rounded picture) shows.
TEST(ScenePainter, PicturesUnderOpaquePicturesLeaveNothingOut) {
  struct Case {
    const char* name;
    float origin;  // of the tile grid, both axes
    bool hole;     // the second tile has one transparent pixel
    float opacity;
    float radius;
  };
  const Case cases[] = {
      {"whole pixels", 10, false, 1, 0},
      {"a fraction of a pixel", 10.5f, false, 1, 0},
      {"a transparent pixel", 10, true, 1, 0},
      {"faded", 10, false, 0.6f, 0},
      {"rounded", 10, false, 1, 3},
  };
  const auto coarse = gradient_picture(32, false);
  const auto tile = gradient_picture(64, false);
  const auto holed = gradient_picture(64, true);
  for (float scale : {1.0f, 1.5f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at " << scale);
      gui::TestAppContext cx;
      auto w = open_tree(
          cx, {320, 200},
          [&](gui::Window&, gui::App&) {
            auto page =
                div()
                    .size_full()
                    .bg(gui::rgb(0xf0f0f0))
                    .child(placed(60, 60, 40, 40).bg(gui::rgb(0xff0000)))
                    .child(
                        gui::img(coarse).absolute().left(px(20)).top(px(20)).w(px(200)).h(px(150)));
            for (int row = 0; row < 2; ++row) {
              for (int col = 0; col < 3; ++col) {
                const float edge = 80.25f;
                page =
                    std::move(page).child(gui::img(row == 0 && col == 1 && c.hole ? holed : tile)
                                              .absolute()
                                              .left(px(c.origin + edge * static_cast<float>(col)))
                                              .top(px(c.origin + edge * static_cast<float>(row)))
                                              .w(px(edge))
                                              .h(px(edge))
                                              .rounded(px(c.radius))
                                              .opacity(c.opacity));
              }
            }
            return gui::AnyElement(std::move(page));
          },
          scale);
      Routes routes(w.window());
      const QSize device(static_cast<int>(320 * scale), static_cast<int>(200 * scale));
      QImage plain = frame(device), cached = frame(device);
      routes.plain.paint(w.scene(), plain, scale, nullptr);
      routes.cached.paint(w.scene(), cached, scale, nullptr);
      EXPECT_LE(compare(plain, cached).max, 1);
    }
  }
}

// Tiles drawn smaller than their pictures, frame after frame and at a new size now and then
// (a view that zooms), look as the picture drawn straight into each box does.
TEST(ScenePainter, StretchedPicturesLookTheSameFrameAfterFrame) {
  // Opaque tiles and tiles with a transparent pixel, side by side.
  const std::shared_ptr<const gui::RenderImage> tiles[] = {gradient_picture(128, false),
                                                           gradient_picture(128, true)};
  auto premultiplied = [](const gui::RenderImage& image) {
    return QImage(image.bgra.data(), image.width, image.height, image.width * 4,
                  QImage::Format_ARGB32)
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  };
  const QImage sources[] = {premultiplied(*tiles[0]), premultiplied(*tiles[1])};
  for (float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    gui::TestAppContext cx;
    std::optional<gui::qt::ScenePainter> painter;
    for (const float edge : {50.0f, 50.0f, 50.0f, 42.0f, 50.0f, 50.0f}) {
      SCOPED_TRACE(edge);
      auto w = open_tree(
          cx, {320, 200},
          [&](gui::Window&, gui::App&) {
            auto page = div().size_full().bg(gui::rgb(0x808080));
            for (int k = 0; k < 4; ++k) {
              page = std::move(page).child(gui::img(tiles[k % 2])
                                               .absolute()
                                               .left(px(10 + edge * static_cast<float>(k)))
                                               .top(px(20))
                                               .w(px(edge))
                                               .h(px(edge)));
            }
            return gui::AnyElement(std::move(page));
          },
          scale);
      if (!painter) {
        painter.emplace(dynamic_cast<gui::qt::QtTextSystem&>(w.window().text_system()),
                        gui::qt::PaintRoute::Cached);
      }
      const QSize device(static_cast<int>(320 * scale), static_cast<int>(200 * scale));
      QImage drawn = frame(device), expected = frame(device);
      painter->paint(w.scene(), drawn, scale, nullptr);
      expected.fill(QColor(0x80, 0x80, 0x80));
      {
        QPainter p(&expected);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        for (int k = 0; k < 4; ++k) {
          p.drawImage(QRectF((10 + edge * k) * scale, 20 * scale, edge * scale, edge * scale),
                      sources[k % 2]);
        }
      }
      EXPECT_LE(compare(expected, drawn).max, 1);
    }
  }
}

// A frame with a few new tiles makes their copies itself; one with many (a zoomed photo's
// first frame after a render) makes them all before drawing, on the pool. Either way the
// tiles look as each picture drawn straight into its box, and the next frame, drawn from the
// kept copies, is the same frame. The tiles are opaque pictures that say so, opaque ones that
// do not, and pictures with a transparent pixel.
TEST(ScenePainter, NewTilesLookTheSameHoweverManyArriveInAFrame) {
  auto flagged = std::make_shared<gui::RenderImage>(*gradient_picture(128, false));
  flagged->opaque = true;
  const std::shared_ptr<const gui::RenderImage> kinds[] = {flagged, gradient_picture(128, false),
                                                           gradient_picture(128, true)};
  for (float scale : {1.0f, 1.5f}) {
    for (int count : {1, 3, 24}) {
      SCOPED_TRACE(testing::Message() << count << " new tiles at " << scale);
      // Fresh pictures per case, so that each case's tiles are new to the painter.
      std::vector<std::shared_ptr<const gui::RenderImage>> tiles;
      for (int k = 0; k < count; ++k) {
        auto tile = std::make_shared<gui::RenderImage>(*kinds[k % 3]);
        tile->id = gui::ImageId::next();
        tiles.push_back(std::move(tile));
      }
      const auto box = [](int k) { return QRectF(10 + 40 * (k % 7), 10 + 40 * (k / 7), 40, 40); };
      gui::TestAppContext cx;
      auto w = open_tree(
          cx, {320, 200},
          [&](gui::Window&, gui::App&) {
            auto page = div().size_full().bg(gui::rgb(0x808080));
            for (int k = 0; k < count; ++k) {
              const QRectF b = box(k);
              page = std::move(page).child(gui::img(tiles[static_cast<std::size_t>(k)])
                                               .absolute()
                                               .left(px(static_cast<float>(b.left())))
                                               .top(px(static_cast<float>(b.top())))
                                               .w(px(40))
                                               .h(px(40)));
            }
            return gui::AnyElement(std::move(page));
          },
          scale);
      gui::qt::ScenePainter painter(dynamic_cast<gui::qt::QtTextSystem&>(w.window().text_system()),
                                    gui::qt::PaintRoute::Cached);
      const QSize device(static_cast<int>(320 * scale), static_cast<int>(200 * scale));
      QImage first = frame(device), second = frame(device), expected = frame(device);
      painter.paint(w.scene(), first, scale, nullptr);
      painter.paint(w.scene(), second, scale, nullptr);
      expected.fill(QColor(0x80, 0x80, 0x80));
      {
        QPainter p(&expected);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        for (int k = 0; k < count; ++k) {
          const gui::RenderImage& t = *tiles[static_cast<std::size_t>(k)];
          const QRectF b = box(k);
          p.drawImage(QRectF(b.topLeft() * scale, b.size() * scale),
                      QImage(t.bgra.data(), t.width, t.height, t.width * 4, QImage::Format_ARGB32)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
      }
      EXPECT_LE(compare(expected, first).max, 1);
      EXPECT_EQ(compare(first, second).max, 0);
    }
  }
}

// Icons in several colours, sizes and opacities, drawn from kept tinted copies: as the plain
// route draws them, in the first frame, the next, and once the colours change.
TEST(ScenePainter, KeptIconsAreTheIconsDrawnInPlace) {
  gui_test::MemoryAssets assets;
  assets.files["icons/ring.svg"] =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><circle cx="8" cy="8" r="6" fill="none" stroke="#000" stroke-width="1.5"/></svg>)";
  const auto tree = [](gui::Hsla first, gui::Hsla second) {
    auto icon = [](float x, float side, gui::Hsla colour) {
      return placed(x, 10, side, side)
          .text_color(colour)
          .child(gui::svg().path("icons/ring.svg").size_full());
    };
    return gui::AnyElement(div()
                               .relative()
                               .size_full()
                               .bg(gui::rgb(0xffffff))
                               .child(icon(10, 16, first))
                               .child(icon(40, 16, second))
                               .child(icon(70, 24, first))
                               .child(icon(110, 16, first).opacity(0.5f))
                               .child(icon(140, 16, gui::rgba(0x2050c080))));
  };
  for (float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    const QSize device(static_cast<int>(200 * scale), static_cast<int>(60 * scale));
    gui::TestAppContext cx;
    const gui::Hsla green = gui::rgb(0x00aa00), red = gui::rgb(0xcc2222);
    auto first = open_tree(
        cx, {200, 60}, [&](gui::Window&, gui::App&) { return tree(green, red); }, scale);
    auto swapped = open_tree(
        cx, {200, 60}, [&](gui::Window&, gui::App&) { return tree(red, green); }, scale);
    Routes routes(first.window());
    for (auto* w : {&first, &first, &swapped}) {
      QImage plain = frame(device), cached = frame(device);
      routes.plain.paint(w->scene(), plain, scale, &assets);
      routes.cached.paint(w->scene(), cached, scale, &assets);
      EXPECT_EQ(compare(plain, cached).max, 0);
    }
  }
}

TEST(ScenePainter, OverflowIsClippedOnlyInsideTheClippingParent) {
  gui::TestAppContext cx;
  auto w = open_tree(cx, {320, 200}, [](gui::Window&, gui::App&) { return mixed_tree(); });
  gui::RenderImage shot = w.screenshot();
  const gui::Rgba8 white{255, 255, 255, 255}, red{0xcc, 0x22, 0x22, 255},
      blue{0x22, 0x22, 0xcc, 255}, page{0xf4, 0xf4, 0xf5, 255};
  // The red box inside the clipping parent shows up to its edge at x 100 and no further;
  // the words are cut there too.
  EXPECT_EQ(shot.pixel(90, 120), red);
  EXPECT_EQ(shot.pixel(101, 120), page);
  EXPECT_EQ(shot.pixel(101, 127), page);
  int dark_beyond = 0;
  for (int y = 100; y < 118; ++y) {
    for (int x = 100; x < 104; ++x) dark_beyond += shot.pixel(x, y) != page;
  }
  EXPECT_EQ(dark_beyond, 0);
  int dark_inside = 0;
  for (int y = 100; y < 118; ++y) {
    for (int x = 10; x < 70; ++x) dark_inside += shot.pixel(x, y).r < 128;
  }
  EXPECT_GT(dark_inside, 20);
  // The blue box after it, where the red one was clipped away, is drawn unclipped.
  EXPECT_EQ(shot.pixel(105, 111), blue);
  EXPECT_EQ(shot.pixel(120, 120), blue);
  // A tile's middle and the page below the tiles.
  EXPECT_EQ(shot.pixel(28, 33), white);
  EXPECT_EQ(shot.pixel(28, 40), page);
  ASSERT_TRUE(w.save_png((gui_test::temp_folder() / "mixed.png").string()));
}

}  // namespace

// A page whose parts change one at a time, as a window's do: a box recoloured, a label
// retyped, a shadowed card moved by a fraction of a pixel, a word marked, a picture replaced,
// a translucent row added and taken away. `changes[k]` counts the changes of part k.
gui::AnyElement changing_tree(const int (&changes)[6],
                              const std::shared_ptr<const gui::RenderImage> (&pictures)[2]) {
  const gui::Hsla tint = gui::hsla(static_cast<float>(changes[0] % 5) / 5, 0.6f, 0.5f, 1);
  auto root =
      div()
          .relative()
          .size_full()
          .bg(gui::rgb(0xf4f4f5))
          .text_size(px(13))
          .line_height(px(18))
          .text_color(gui::rgb(0x18181b))
          .child(placed(10, 10, 60, 30).rounded(px(6)).bg(tint))
          .child(placed(300, 10, 150, 20).child(changes[1] % 2 ? "Working…" : "Ready"))
          .child(placed(20.5f + 1.25f * static_cast<float>(changes[2] % 4), 200, 80, 50)
                     .rounded(px(8))
                     .bg(gui::rgb(0xffffff))
                     .shadow({gui::BoxShadow{gui::rgba(0x00000060), {0, 2}, 8, 0}}))
          .child(placed(300, 200, 120, 20)
                     .child(gui::styled_text(
                         "Marked words", {gui::TextHighlight{0, changes[3] % 2 ? 6u : 0u,
                                                             std::nullopt, gui::rgb(0xffee00)}})))
          .child(gui::img(pictures[changes[4] % 2])
                     .absolute()
                     .left(px(550))
                     .top(px(320))
                     .w(px(40))
                     .h(px(40)));
  if (changes[5] % 2 == 1) {
    root = std::move(root).child(
        placed(100, 330, 300, 24).bg(gui::rgba(0x2050c080)).child("A row that comes and goes"));
  }
  return root;
}

// A frame drawn over the last one shows what a fresh frame shows, pixel for pixel, whichever
// part changed, at either scale; a frame like the last one draws nothing at all.
TEST(ScenePainter, AFrameOverTheLastOneMatchesAFreshFrame) {
  for (float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    const QSize device(static_cast<int>(640 * scale), static_cast<int>(400 * scale));
    gui::TestAppContext cx;
    int changes[6] = {};
    const std::shared_ptr<const gui::RenderImage> pictures[2] = {gradient_picture(16, false),
                                                                 gradient_picture(16, true)};
    auto w = open_tree(
        cx, {640, 400}, [&](gui::Window&, gui::App&) { return changing_tree(changes, pictures); },
        scale);
    Routes routes(w.window());
    QImage kept = frame(device);
    for (int step = 0; step < 13; ++step) {
      SCOPED_TRACE(step);
      if (step > 0) ++changes[(step - 1) % 6];
      w.window().refresh();
      w.draw();
      routes.cached.paint(w.scene(), kept, scale, nullptr);
      gui::qt::ScenePainter fresh_painter(routes.text);
      QImage fresh = frame(device);
      fresh_painter.paint(w.scene(), fresh, scale, nullptr);
      EXPECT_EQ(compare(fresh, kept).max, 0);
      // The same scene again leaves the image as it is: not even written to.
      const qint64 key = kept.cacheKey();
      routes.cached.paint(w.scene(), kept, scale, nullptr);
      EXPECT_EQ(kept.cacheKey(), key);
    }
  }
}

// A page whose parts change together, far apart: more dots recoloured at once than the
// painter keeps rectangles for, two translucent boxes that swap places in the drawing order,
// tiles replaced over a box that they hide and a coarser picture that shows beside them, and
// that box and picture coming and going under them.
struct ScatteredPage {
  int step = 0;
  std::vector<std::shared_ptr<const gui::RenderImage>> tiles;
  std::shared_ptr<const gui::RenderImage> coarse = gradient_picture(64, false);

  static std::shared_ptr<const gui::RenderImage> fresh_tile() {
    auto tile = std::make_shared<gui::RenderImage>(*gradient_picture(128, false));
    tile->id = gui::ImageId::next();
    return tile;
  }
  ScatteredPage() {
    for (int k = 0; k < 12; ++k) tiles.push_back(fresh_tile());
  }
  // The next step's changes; each third tile is replaced in turn.
  void advance() {
    ++step;
    for (std::size_t k = 0; k < tiles.size(); ++k) {
      if ((static_cast<int>(k) + step) % 3 == 0) tiles[k] = fresh_tile();
    }
  }
  gui::AnyElement build() const {
    const gui::Hsla tint = gui::hsla(static_cast<float>(step % 5) / 5, 0.6f, 0.5f, 1);
    auto root = div().relative().size_full().bg(gui::rgb(0xf4f4f5));
    for (int k = 0; k < 9; ++k) {
      root = std::move(root).child(
          placed(20 + 140 * static_cast<float>(k), 20 + 125 * static_cast<float>(k), 12, 12)
              .bg(tint));
    }
    auto blue = placed(250, 420, 80, 60).bg(gui::rgba(0x2050c0a0));
    auto red = placed(290, 450, 80, 60).bg(gui::rgba(0xe02020a0));
    if (step % 2 == 0) {
      root = std::move(root).child(std::move(blue)).child(std::move(red));
    } else {
      root = std::move(root).child(std::move(red)).child(std::move(blue));
    }
    if (step % 4 < 2)
      root = std::move(root).child(placed(760, 140, 120, 90).bg(gui::rgb(0x22cc22)));
    if (step % 4 != 3) {
      root = std::move(root).child(
          gui::img(coarse).absolute().left(px(700)).top(px(100)).w(px(230)).h(px(170)));
    }
    for (int k = 0; k < 12; ++k) {
      root = std::move(root).child(gui::img(tiles[static_cast<std::size_t>(k)])
                                       .absolute()
                                       .left(px(700 + 50 * static_cast<float>(k % 4)))
                                       .top(px(100 + 50 * static_cast<float>(k / 4)))
                                       .w(px(50))
                                       .h(px(50)));
    }
    return root;
  }
};

// Each part that changed is drawn again, however many there are and wherever they lie: a
// frame drawn over the last one is a fresh frame, pixel for pixel.
TEST(ScenePainter, ChangesFarApartAreEachDrawn) {
  for (float scale : {1.0f, 1.5f}) {
    SCOPED_TRACE(scale);
    const QSize device(static_cast<int>(1300 * scale), static_cast<int>(1150 * scale));
    gui::TestAppContext cx;
    ScatteredPage page;
    auto w = open_tree(
        cx, {1300, 1150}, [&](gui::Window&, gui::App&) { return page.build(); }, scale);
    Routes routes(w.window());
    QImage kept = frame(device);
    for (int step = 0; step < 9; ++step) {
      SCOPED_TRACE(step);
      if (step > 0) page.advance();
      w.window().refresh();
      w.draw();
      routes.cached.paint(w.scene(), kept, scale, nullptr);
      gui::qt::ScenePainter fresh_painter(routes.text);
      QImage fresh = frame(device);
      fresh_painter.paint(w.scene(), fresh, scale, nullptr);
      EXPECT_EQ(compare(fresh, kept).max, 0);
    }
  }
}

// Only an image the painter drew last and that nothing touched since is drawn over: another
// image, one written to in between, or another scale is drawn whole.
TEST(ScenePainter, AnImageTouchedSinceTheLastFrameIsDrawnWhole) {
  gui::TestAppContext cx;
  auto w = open_tree(cx, {320, 200}, [](gui::Window&, gui::App&) { return mixed_tree(); });
  Routes routes(w.window());
  QImage expected = frame({320, 200});
  routes.plain.paint(w.scene(), expected, 1, nullptr);
  QImage kept = frame({320, 200});
  routes.cached.paint(w.scene(), kept, 1, nullptr);
  kept.fill(Qt::red);
  routes.cached.paint(w.scene(), kept, 1, nullptr);
  EXPECT_LE(compare(expected, kept).max, 1);
  {
    QPainter scribble(&kept);
    scribble.fillRect(0, 0, 50, 50, Qt::green);
  }
  routes.cached.paint(w.scene(), kept, 1, nullptr);
  EXPECT_LE(compare(expected, kept).max, 1);
  QImage other = frame({320, 200});
  other.fill(Qt::blue);
  routes.cached.paint(w.scene(), other, 1, nullptr);
  EXPECT_LE(compare(expected, other).max, 1);
  // At another scale the same scene covers other pixels.
  QImage larger = frame({480, 300}), larger_expected = frame({480, 300});
  routes.cached.paint(w.scene(), larger, 1, nullptr);
  routes.cached.paint(w.scene(), larger, 1.5f, nullptr);
  routes.plain.paint(w.scene(), larger_expected, 1.5f, nullptr);
  EXPECT_LE(compare(larger_expected, larger).max, 1);
}
