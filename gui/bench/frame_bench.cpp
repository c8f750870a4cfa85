// Frames of two trees at 1920 x 1080: a photo-grid-like tree of 500 tiles with four children
// each (a thumbnail, a truncated title, a date line and a badge), and a 10,000-row uniform
// list scrolled a little every frame. Reports the time of each pipeline stage: layout
// (render, request layout, compute), prepaint, paint (scene) and present (QPainter drawing
// the scene into the window's image). The grid's floor draws the rectangles and texts of
// the same frame with plain QPainter calls, as a hand-written widget would.
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <string>
#include <variant>
#include <vector>

#include "gui/platform/qt/qt_text_system.h"
#include "gui/platform/qt/scene_painter.h"
#include "gui/platform/test/test_app_context.h"

namespace {

using gui::div;
using gui::px;

// The stage times of every drawn frame, summed; reported as means per frame.
struct StageTimes {
  double layout = 0, prepaint = 0, paint = 0, present = 0;
  void add(const gui::FrameTimings& t) {
    auto ms = [](gui::Duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    layout += ms(t.layout);
    prepaint += ms(t.prepaint);
    paint += ms(t.paint);
    present += ms(t.present);
  }
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["layout_ms"] = layout / n;
    state.counters["prepaint_ms"] = prepaint / n;
    state.counters["paint_scene_ms"] = paint / n;
    state.counters["present_ms"] = present / n;
  }
};

constexpr int tiles = 500;
constexpr int per_row = 20;

struct Grid {
  int hovered = -1;
  gui::AnyElement render(gui::Window&, gui::Context<Grid>&) {
    auto root = div()
                    .id("grid")
                    .size_full()
                    .flex_col()
                    .gap(px(8))
                    .p(px(8))
                    .bg(gui::rgb(0xf4f4f5))
                    .text_size(px(13))
                    .line_height(px(18))
                    .text_color(gui::rgb(0x18181b));
    for (int r = 0; r < tiles / per_row; ++r) {
      auto row = div().flex().gap(px(8));
      for (int c = 0; c < per_row; ++c) {
        int i = r * per_row + c;
        row = std::move(row).child(
            div()
                .id(gui::ElementId("tile", static_cast<std::uint64_t>(i)))
                .relative()
                .flex_col()
                .w(px(86))
                .h(px(30))
                .p(px(4))
                .gap(px(2))
                .rounded(px(6))
                .bg(gui::rgb(0xffffff))
                .border_1()
                .border_color(gui::rgb(0xe4e4e7))
                .hover([](gui::StyleRefinement s) { return std::move(s).bg(gui::rgb(0xeeeeef)); })
                .cursor(gui::CursorStyle::PointingHand)
                .child(div().h(px(4)).rounded(px(2)).bg(
                    gui::hsla(static_cast<float>(i % 12) / 12, 0.5f, 0.5f, 1)))
                .child(div().min_w(px(0)).truncate().child("Photo number " + std::to_string(i) +
                                                           " from the trip"))
                .child(gui::TextElement("2024-06-01"))
                .child(div().absolute().top(px(4)).right(px(4)).w(px(8)).h(px(8)).rounded(px(4)).bg(
                    gui::rgb(0xcf3236))));
      }
      root = std::move(root).child(std::move(row));
    }
    return root;
  }
};

void BM_GridFrame(benchmark::State& state) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Grid>({1920, 1080}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Grid>([](gui::Context<Grid>&) { return Grid{}; });
  });
  w.window().set_recording(false);
  StageTimes times;
  for (auto _ : state) {
    w.draw();
    times.add(w.window().last_frame_timings());
  }
  times.report(state);
  const double n = static_cast<double>(state.iterations());
  state.counters["layout+prepaint_ms"] = (times.layout + times.prepaint) / n;
  state.counters["primitives"] = static_cast<double>(w.scene().size());
}
BENCHMARK(BM_GridFrame)->Unit(benchmark::kMillisecond);

// The grid frame's rectangles and texts, each drawn by one plain QPainter call: a rounded
// rectangle with its brush and pen, a text at its baseline. Fonts, colours and strings are
// made before the loop, so only the painting is timed.
void BM_GridFloor(benchmark::State& state) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Grid>({1920, 1080}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Grid>([](gui::Context<Grid>&) { return Grid{}; });
  });
  w.window().set_recording(false);
  w.draw();
  struct Rect {
    QRectF rect;
    qreal radius;
    QBrush brush;
    QPen pen;
  };
  struct Text {
    QPointF baseline;
    QFont font;
    QColor color;
    QString text;
  };
  auto color = [](const gui::Hsla& c) {
    gui::Rgba r = c.to_rgba();
    return QColor::fromRgbF(r.r, r.g, r.b, r.a);
  };
  std::vector<std::variant<Rect, Text>> ops;
  for (const gui::Primitive& prim : w.scene().primitives()) {
    if (const auto* q = std::get_if<gui::QuadPrimitive>(&prim)) {
      const gui::PaintQuad& quad = q->quad;
      QRectF rect(quad.bounds.left(), quad.bounds.top(), quad.bounds.size.width,
                  quad.bounds.size.height);
      QPen pen = Qt::NoPen;
      if (quad.border_widths.top > 0) {
        pen = QPen(color(quad.border_color), quad.border_widths.top);
        const qreal half = quad.border_widths.top / 2;
        rect.adjust(half, half, -half, -half);
      }
      ops.emplace_back(
          Rect{rect, quad.corner_radii.top_left, QBrush(color(quad.background.color)), pen});
    } else if (const auto* t = std::get_if<gui::TextPrimitive>(&prim)) {
      QFont font = gui::qt::make_font(t->font, t->size);
      QFontMetricsF m(font);
      const qreal top = t->origin.y + (t->line_height - (m.ascent() + m.descent())) / 2;
      ops.emplace_back(Text{QPointF(t->origin.x, top + m.ascent()), font, color(t->color),
                            QString::fromStdString(t->text)});
    }
  }
  QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&target);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    for (const auto& op : ops) {
      if (const auto* r = std::get_if<Rect>(&op)) {
        p.setPen(r->pen);
        p.setBrush(r->brush);
        if (r->radius > 0) {
          p.drawRoundedRect(r->rect, r->radius, r->radius);
        } else {
          p.drawRect(r->rect);
        }
      } else {
        const auto& t = std::get<Text>(op);
        p.setFont(t.font);
        p.setPen(t.color);
        p.drawText(t.baseline, t.text);
      }
    }
    p.end();
    benchmark::DoNotOptimize(target.constBits());
  }
  state.counters["primitives"] = static_cast<double>(ops.size());
}
BENCHMARK(BM_GridFloor)->Unit(benchmark::kMillisecond);

constexpr std::size_t list_rows = 10'000;

struct List {
  gui::ScrollHandle scroll;
  gui::AnyElement render(gui::Window&, gui::Context<List>&) {
    return div()
        .id("page")
        .size_full()
        .flex_col()
        .bg(gui::rgb(0xf4f4f5))
        .text_size(px(13))
        .line_height(px(18))
        .text_color(gui::rgb(0x18181b))
        .child(
            gui::uniform_list(
                "photos", list_rows,
                [](gui::Range r, gui::Window&, gui::App&) {
                  std::vector<gui::AnyElement> rows;
                  rows.reserve(r.size());
                  for (std::size_t i = r.start; i < r.end; ++i) {
                    rows.emplace_back(
                        div()
                            .id(gui::ElementId("row", i))
                            .h(px(28))
                            .px(px(8))
                            .flex()
                            .items_center()
                            .gap(px(8))
                            .bg(i % 2 ? gui::rgb(0xffffff) : gui::rgb(0xfafafa))
                            .hover([](gui::StyleRefinement s) {
                              return std::move(s).bg(gui::rgb(0xeeeeef));
                            })
                            .child(div().w(px(20)).h(px(20)).rounded(px(3)).bg(
                                gui::hsla(static_cast<float>(i % 12) / 12, 0.5f, 0.5f, 1)))
                            .child(div().flex_1().min_w(px(0)).truncate().child(
                                "Photo " + std::to_string(i) + " from the trip to the coast"))
                            .child(gui::TextElement("2024-06-01"))
                            .child(div().w(px(8)).h(px(8)).rounded(px(4)).bg(gui::rgb(0xcf3236))));
                  }
                  return rows;
                })
                .track_scroll(scroll)
                .flex_1()
                .min_h(px(0)));
  }
};

// One frame per iteration, each scrolled 37 px further (wrapping at the end).
void BM_ListScrollFrame(benchmark::State& state) {
  gui::TestAppContext cx;
  auto w = cx.open_window<List>({1920, 1080}, [](gui::Window&, gui::App& app) {
    return app.new_entity<List>([](gui::Context<List>&) { return List{}; });
  });
  w.window().set_recording(false);
  gui::ScrollHandle scroll = w.root().read(cx.app()).scroll;
  StageTimes times;
  float y = 0;
  for (auto _ : state) {
    y += 37;
    if (y > scroll.max_offset().y) y = 0;
    scroll.set_offset({0, y});
    w.draw();
    times.add(w.window().last_frame_timings());
  }
  times.report(state);
  const double n = static_cast<double>(state.iterations());
  state.counters["layout+prepaint+paint_ms"] = (times.layout + times.prepaint + times.paint) / n;
  state.counters["primitives"] = static_cast<double>(w.scene().size());
}
BENCHMARK(BM_ListScrollFrame)->Unit(benchmark::kMillisecond);

// A zoomed photo's first frame after a new render: 96 opaque 256 x 256 pictures, all new to
// the painter, each drawn into a 138 x 138 box (a 12 x 8 grid at 1920 x 1080). Each iteration
// paints a frame of new pictures; the pictures are made outside the timing. flagged_opaque:
// the pictures say they are opaque (as a photo's tiles do), or the painter looks.
void BM_NewPicturesFrame(benchmark::State& state) {
  gui::TestAppContext cx;
  gui::qt::QtTextSystem text;
  gui::qt::ScenePainter painter(text);
  QImage target(1920, 1080, QImage::Format_ARGB32_Premultiplied);
  constexpr int side = 256, cols = 12, rows = 8;
  constexpr float edge = 138;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(side) * side * 4);
  for (std::size_t k = 0; k < pixels.size(); ++k) {
    pixels[k] = k % 4 == 3 ? 0xFF : static_cast<std::uint8_t>((k * 7) / 5);
  }
  const gui::Bounds<gui::Pixels> all{{0, 0}, {1920, 1080}};
  std::vector<std::shared_ptr<const gui::RenderImage>> last;
  for (auto _ : state) {
    state.PauseTiming();
    for (const auto& picture : last) painter.drop_image(picture->id);
    last.clear();
    gui::Scene scene;
    scene.push(gui::QuadPrimitive{.quad = gui::fill(all, gui::rgb(0x202020)), .clip = all});
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        auto picture = std::make_shared<gui::RenderImage>(side, side, pixels);
        picture->opaque = state.range(0) != 0;
        last.push_back(picture);
        scene.push(gui::ImagePrimitive{
            .bounds = {{edge * static_cast<float>(c), edge * static_cast<float>(r)}, {edge, edge}},
            .image = std::move(picture),
            .clip = all});
      }
    }
    state.ResumeTiming();
    painter.paint(scene, target, 1, nullptr);
  }
  state.counters["pictures"] = cols * rows;
}
BENCHMARK(BM_NewPicturesFrame)
    ->ArgName("flagged_opaque")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
