#include "library/canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "library/tests/loaded_fixture.h"
#include "settings/geometry.h"

namespace photo_app::library {
namespace {

using testing::LoadedFixture;

// The loaded photo (300 x 200 pixels) with a 300 x 200 preview of its whole frame; the fake
// canvas maps window points to preview pixels unchanged.
struct CanvasFixture : LoadedFixture {
  CanvasFixture() {
    LoadedPhoto& p = loaded();
    p.image_size = {300, 200};
    Preview preview;
    preview.geometry = settings::transform_geometry(p.settings, 300, 200);
    preview.width = 300;
    preview.height = 200;
    preview.long_edge = 300;
    p.preview = preview;
    host.canvas_calls.clear();
    host.notifications = 0;
  }
  LoadedPhoto& loaded() { return *editor.loaded_photo; }
  void move_to(double x, double y) {
    drag_on_canvas(editor, host,
                   {static_cast<float>(x), static_cast<float>(y), PointerButton::Left});
  }
  int renders_asked() const {
    return static_cast<int>(std::count(host.canvas_calls.begin(), host.canvas_calls.end(),
                                       std::string("refresh_preview")));
  }
};

struct CropCase {
  std::string name;
  settings::Crop start;  // the stored box, and the box the drag starts from
  CanvasDrag drag;       // its start box and pointer are filled from `start` and (0, 0)
  std::optional<float> aspect;
  std::vector<std::pair<double, double>> moves;  // pointer displacements, in frame fractions
  settings::Crop expected;
};

CanvasDrag started(CanvasDrag drag, const settings::Crop& box) {
  const CropDragStart start{box, 0, 0};
  if (auto* c = std::get_if<CropCornerDrag>(&drag)) c->start = start;
  if (auto* e = std::get_if<CropEdgeDrag>(&drag)) e->start = start;
  if (auto* m = std::get_if<CropMoveDrag>(&drag)) m->start = start;
  return drag;
}

TEST(CanvasDrags, CropBoxFollowsThePointerWithinItsBounds) {
  const settings::Crop whole{};
  const std::vector<CropCase> cases = {
      {"top-left corner by half the frame",
       whole,
       CropCornerDrag{0, {}},
       {},
       {{0.5, 0.5}},
       {0.5f, 0.5f, 1, 1}},
      {"top-left corner beyond the far edges stops 0.02 short",
       whole,
       CropCornerDrag{0, {}},
       {},
       {{0.5, 0.5}, {2, 2}},
       {1 - 0.02f, 1 - 0.02f, 1, 1}},
      {"bottom edge moves only the bottom",
       whole,
       CropEdgeDrag{2, {}},
       {},
       {{0.3, -0.4}},
       {0, 0, 1, 0.6f}},
      {"the whole-frame box cannot move",
       whole,
       CropMoveDrag{},
       {},
       {{0.3, 0.2}, {-0.5, -0.1}},
       whole},
      {"a smaller box moves and stops at the frame",
       {0.1f, 0.1f, 0.5f, 0.4f},
       CropMoveDrag{},
       {},
       {{0.9, -0.5}},
       {0.6f, 0, 1, 0.3f}},
      // 1:1 on a 3:2 preview: the box's height in frame fractions is 1.5 times its width.
      {"1:1 keeps the top-left corner on a bottom-right drag",
       {0.1f, 0.1f, 0.4f, 0.5f},
       CropCornerDrag{2, {}},
       1.0f,
       {{0.1, 0}},
       {0.1f, 0.1f, 0.5f, 0.7f}},
      {"1:1 ignores a move that would leave the frame at the bottom",
       {0.1f, 0.1f, 0.4f, 0.5f},
       CropCornerDrag{2, {}},
       1.0f,
       {{0.1, 0}, {0.5, 0}},
       {0.1f, 0.1f, 0.5f, 0.7f}},
      // Stored boxes between 0.01 and 0.02 wide or high give crossed bounds: those moves are
      // ignored and the box stays inside the frame.
      {"a narrow box's top-left corner",
       {0, 0, 0.015f, 0.015f},
       CropCornerDrag{0, {}},
       {},
       {{0.3, 0.3}, {-0.3, -0.3}},
       {0, 0, 0.015f, 0.015f}},
      {"a narrow box's right edge at the frame's edge",
       {0.985f, 0, 1, 1},
       CropEdgeDrag{1, {}},
       {},
       {{-0.5, 0}, {0.5, 0}},
       {0.985f, 0, 1, 1}},
      {"a low box's bottom-left corner",
       {0.2f, 0.985f, 0.8f, 1},
       CropCornerDrag{3, {}},
       {},
       {{0.1, -0.5}},
       {0.2f, 0.985f, 0.8f, 1}},
  };
  for (const CropCase& c : cases) {
    SCOPED_TRACE(c.name);
    CanvasFixture f;
    f.loaded().settings.crop = c.start;
    f.loaded().crop_aspect = c.aspect;
    f.loaded().canvas_drag = started(c.drag, c.start);
    for (const auto& [dx, dy] : c.moves) f.move_to(dx * 300, dy * 200);
    const settings::Crop& got = f.loaded().settings.crop;
    EXPECT_FLOAT_EQ(got.left, c.expected.left);
    EXPECT_FLOAT_EQ(got.top, c.expected.top);
    EXPECT_FLOAT_EQ(got.right, c.expected.right);
    EXPECT_FLOAT_EQ(got.bottom, c.expected.bottom);
    for (const float v : {got.left, got.top, got.right, got.bottom}) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1);
    }
    // Every move asks for a render, an ignored one too; nothing reaches the catalogue.
    EXPECT_EQ(f.renders_asked(), static_cast<int>(c.moves.size()));
    EXPECT_TRUE(f.loaded().rerender);
    EXPECT_EQ(f.stored(f.photo).settings.crop, settings::Crop{});
  }
}

TEST(CanvasDrags, CropDragTakesThePointerRelativeToTheCanvas) {
  CanvasFixture f;
  *f.loaded().canvas_bounds = std::array<float, 4>{100, 50, 300, 200};
  f.loaded().canvas_drag = CropCornerDrag{0, {settings::Crop{}, 0, 0}};
  f.move_to(100 + 30, 50 + 40);
  EXPECT_FLOAT_EQ(f.loaded().settings.crop.left, 0.1f);
  EXPECT_FLOAT_EQ(f.loaded().settings.crop.top, 0.2f);
}

TEST(CanvasDrags, SpotsMoveWithTheirSourceUnlessRedEye) {
  CanvasFixture f;
  settings::Spot heal;
  heal.x = 0.5f;
  heal.y = 0.5f;
  heal.source_x = 0.6f;
  heal.source_y = 0.5f;
  settings::Spot red_eye = heal;
  red_eye.mode = settings::SpotMode::RedEye;
  f.loaded().settings.spots = {heal, red_eye};

  f.loaded().canvas_drag = SpotDrag{0, false};
  f.move_to(0.25 * 300, 0.75 * 200);
  const settings::Spot& h = f.loaded().settings.spots[0];
  EXPECT_FLOAT_EQ(h.x, 0.25f);
  EXPECT_FLOAT_EQ(h.y, 0.75f);
  EXPECT_FLOAT_EQ(h.source_x, 0.35f);
  EXPECT_FLOAT_EQ(h.source_y, 0.75f);
  // Dragged past the edge, the spot stops at it and its source, pushed as far, too.
  f.move_to(-0.5 * 300, 0.75 * 200);
  EXPECT_FLOAT_EQ(h.x, 0);
  EXPECT_FLOAT_EQ(h.source_x, 0.1f);

  f.loaded().canvas_drag = SpotDrag{1, false};
  f.move_to(0.2 * 300, 0.3 * 200);
  const settings::Spot& r = f.loaded().settings.spots[1];
  EXPECT_FLOAT_EQ(r.x, 0.2f);
  EXPECT_FLOAT_EQ(r.y, 0.3f);
  EXPECT_FLOAT_EQ(r.source_x, 0.6f);
  EXPECT_FLOAT_EQ(r.source_y, 0.5f);

  f.loaded().canvas_drag = SpotDrag{1, true};
  f.move_to(0.9 * 300, 0.1 * 200);
  EXPECT_FLOAT_EQ(r.source_x, 0.9f);
  EXPECT_FLOAT_EQ(r.source_y, 0.1f);
  EXPECT_FLOAT_EQ(r.x, 0.2f);

  // An index past the list changes nothing and still asks for a render.
  const auto spots = f.loaded().settings.spots;
  const int asked = f.renders_asked();
  f.loaded().canvas_drag = SpotDrag{7, false};
  f.move_to(10, 10);
  EXPECT_EQ(f.loaded().settings.spots, spots);
  EXPECT_EQ(f.renders_asked(), asked + 1);
}

TEST(CanvasDrags, MaskHandlesAndBrushStrokes) {
  CanvasFixture f;
  settings::Settings s = testing::with_masks({4, 5, 6});
  s.masks[0].area.shape = settings::Area::Radial{0.5f, 0.5f, 0.2f, 0.3f, 50};
  s.masks[1].area.shape = settings::Area::Linear{0.1f, 0.1f, 0.9f, 0.9f};
  settings::Area::Brush brush;
  brush.strokes.push_back(settings::Stroke{});
  brush.strokes.back().points.assign(kStrokePointLimit - 2, settings::Point{0.5f, 0.5f});
  s.masks[2].area.shape = brush;
  f.loaded().settings = s;
  const auto radial = [&] {
    return std::get<settings::Area::Radial>(f.loaded().settings.masks[0].area.shape);
  };

  // The horizontal radius counts in fractions of the longer side (300 of 300 x 200); dragged
  // onto the centre it stays at the minimum.
  f.loaded().canvas_drag = MaskHandleDrag{4, 1};
  f.move_to(0.8 * 300, 0.5 * 200);
  EXPECT_FLOAT_EQ(radial().rx, 0.3f);
  f.move_to(0.5 * 300, 0.5 * 200);
  EXPECT_FLOAT_EQ(radial().rx, kRadiusDragMinimum);
  f.loaded().canvas_drag = MaskHandleDrag{4, 2};
  f.move_to(0.5 * 300, 0.8 * 200);
  EXPECT_NEAR(radial().ry, 0.3f * 200 / 300, 1e-6);
  f.loaded().canvas_drag = MaskHandleDrag{4, 0};
  f.move_to(0.25 * 300, 0.4 * 200);
  EXPECT_FLOAT_EQ(radial().cx, 0.25f);
  EXPECT_FLOAT_EQ(radial().cy, 0.4f);

  f.loaded().canvas_drag = MaskHandleDrag{5, 1};
  f.move_to(0.7 * 300, 0.6 * 200);
  EXPECT_EQ(std::get<settings::Area::Linear>(f.loaded().settings.masks[1].area.shape),
            (settings::Area::Linear{0.1f, 0.1f, 0.7f, 0.6f}));

  // The stroke takes two more points and then no more; each move still asks for a render.
  f.loaded().canvas_drag = BrushDrag{6};
  const int asked = f.renders_asked();
  for (int i = 0; i < 5; ++i) f.move_to(0.1 * 300, 0.2 * 200);
  const auto& points =
      std::get<settings::Area::Brush>(f.loaded().settings.masks[2].area.shape).strokes[0].points;
  EXPECT_EQ(points.size(), kStrokePointLimit);
  EXPECT_FLOAT_EQ(points.back().x, 0.1f);
  EXPECT_EQ(f.renders_asked(), asked + 5);

  // A mask id that no mask carries changes nothing.
  const settings::Settings before = f.loaded().settings;
  f.loaded().canvas_drag = MaskHandleDrag{99, 0};
  f.move_to(10, 10);
  EXPECT_EQ(f.loaded().settings, before);
}

TEST(CanvasDrags, IgnoredMoves) {
  CanvasFixture f;
  f.loaded().settings.spots = {settings::Spot{}};
  const settings::Settings before = f.loaded().settings;

  // A point behind the projection does not map back into the photo: no change, no render.
  f.loaded().preview->geometry.forward = settings::Matrix3{1, 0, 0, 0, 1, 0, 0, 0, -1};
  f.loaded().preview->geometry.inverse = f.loaded().preview->geometry.forward;
  f.loaded().canvas_drag = SpotDrag{0, false};
  f.move_to(150, 100);
  EXPECT_EQ(f.loaded().settings, before);

  // No button held, or no drag under way.
  drag_on_canvas(f.editor, f.host, {150, 100, PointerButton::None});
  f.loaded().canvas_drag = std::monostate{};
  f.move_to(150, 100);
  // No preview yet: crop moves wait for one.
  f.loaded().preview.reset();
  f.loaded().canvas_drag = CropCornerDrag{0, {settings::Crop{}, 0, 0}};
  f.move_to(150, 100);
  EXPECT_EQ(f.loaded().settings, before);
  EXPECT_TRUE(f.host.canvas_calls.empty());
  EXPECT_EQ(f.host.notifications, 0);
}

TEST(CanvasDrags, PanHandsTheMovementToTheCanvasWithoutARender) {
  CanvasFixture f;
  f.loaded().preview.reset();  // a pan needs no preview
  f.loaded().canvas_drag = PanDrag{10, 20};
  f.move_to(13, 16);
  f.move_to(13, 26);
  EXPECT_EQ(f.host.canvas_calls, (std::vector<std::string>{"pan 3 -4", "pan 0 10"}));
  EXPECT_EQ(std::get<PanDrag>(f.loaded().canvas_drag).y, 26);
}

// Previews: at most one render under way and at most one more wanted.
TEST(CanvasPreviews, EditsDuringARenderGiveOneMoreRender) {
  CanvasFixture f;
  f.host.render_bookkeeping = true;
  f.loaded().rerender = true;
  f.loaded().render_in_flight = false;
  f.host.refresh_preview(f.editor);
  ASSERT_EQ(f.host.renders_started, 1);

  f.loaded().settings.spots = {settings::Spot{}};
  f.loaded().canvas_drag = SpotDrag{0, false};
  for (int i = 1; i <= 5; ++i) f.move_to(10.0 * i, 10);
  EXPECT_EQ(f.host.renders_started, 1);

  Preview next = *f.loaded().preview;
  next.long_edge = 512;
  auto histogram = std::make_shared<const settings::Histogram>();
  apply_preview_render(f.editor, f.host, f.photo, PreviewRender{next, histogram});
  EXPECT_EQ(f.host.renders_started, 2);
  EXPECT_EQ(f.loaded().preview->long_edge, 512U);
  EXPECT_EQ(f.loaded().histogram, histogram);
  EXPECT_EQ(f.loaded().preview_revision, 2U);
  EXPECT_TRUE(f.loaded().render_in_flight);

  // The follow-up finishes with nothing edited meanwhile: no further render.
  apply_preview_render(f.editor, f.host, f.photo, PreviewRender{next, histogram});
  EXPECT_EQ(f.host.renders_started, 2);
  EXPECT_FALSE(f.loaded().render_in_flight);
  EXPECT_EQ(f.loaded().preview_revision, 3U);
  EXPECT_EQ(std::count(f.host.canvas_calls.begin(), f.host.canvas_calls.end(), "show_on_canvas"),
            2);
}

TEST(CanvasPreviews, StaleAndFailedRenders) {
  CanvasFixture f;
  f.loaded().render_in_flight = true;
  f.loaded().rerender = false;
  const int notified = f.host.notifications;

  // A render of a photo no longer loaded changes nothing.
  Preview other = *f.loaded().preview;
  other.long_edge = 999;
  apply_preview_render(f.editor, f.host, f.other, PreviewRender{other, nullptr});
  EXPECT_TRUE(f.loaded().render_in_flight);
  EXPECT_EQ(f.loaded().preview->long_edge, 300U);
  EXPECT_EQ(f.loaded().preview_revision, 1U);
  EXPECT_TRUE(f.host.canvas_calls.empty());
  EXPECT_EQ(f.host.notifications, notified);

  // A failed render keeps the preview shown; only a render wanted meanwhile is asked for.
  apply_preview_render(f.editor, f.host, f.photo, std::nullopt);
  EXPECT_FALSE(f.loaded().render_in_flight);
  EXPECT_EQ(f.loaded().preview->long_edge, 300U);
  EXPECT_TRUE(f.host.canvas_calls.empty());
  f.loaded().render_in_flight = true;
  f.loaded().rerender = true;
  apply_preview_render(f.editor, f.host, f.photo, std::nullopt);
  EXPECT_EQ(f.host.canvas_calls, std::vector<std::string>{"refresh_preview"});
}

TEST(CanvasPreviews, UpdatesScheduledAfterTheFrameOnlyWhenWanted) {
  CanvasFixture f;
  f.loaded().rerender = true;
  f.loaded().render_in_flight = true;
  f.loaded().fitted = true;
  schedule_preview_refresh(f.editor, f.host);
  schedule_show_on_canvas(f.editor, f.host);
  EXPECT_EQ(f.host.pending_after_draw(), 0U);

  f.loaded().render_in_flight = false;
  f.loaded().fitted = false;
  schedule_show_on_canvas(f.editor, f.host);  // not laid out yet
  EXPECT_EQ(f.host.pending_after_draw(), 0U);
  *f.loaded().canvas_bounds = std::array<float, 4>{0, 0, 300, 200};
  schedule_preview_refresh(f.editor, f.host);
  schedule_show_on_canvas(f.editor, f.host);
  EXPECT_TRUE(f.host.canvas_calls.empty());  // nothing within the frame
  f.host.run_after_draw();
  EXPECT_EQ(f.host.canvas_calls, (std::vector<std::string>{"refresh_preview", "show_on_canvas"}));
}

TEST(SampleBilinear, ReadsBetweenPixelCentres) {
  // Two rows: black, white / red, (10, 20, 30) with alpha 0, which is never read.
  const std::vector<std::uint8_t> bytes = {0,   0, 0, 255, 255, 255, 255, 255,
                                           255, 0, 0, 255, 10,  20,  30,  0};
  const Rgba8View image{bytes, 2, 2};
  const auto rgb = [](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return r | g << 8 | b << 16 | 0xff000000u;
  };
  struct Case {
    double x, y;
    std::uint32_t expected;
  };
  const std::vector<Case> cases = {
      {0, 0, rgb(0, 0, 0)},               // before the first centre: the first pixel
      {0.5, 0.5, rgb(0, 0, 0)},           // on its centre
      {2, 2, rgb(10, 20, 30)},            // (width, height): the last pixel, opaque
      {1.0, 0.5, rgb(128, 128, 128)},     // half way along the black-white row: 127.5 + 0.5
      {1.5, 1.0, rgb(133, 138, 143)},     // half way down the second column
      {-5, 40, rgb(255, 0, 0)},           // far outside: the nearest corner
      {std::nan(""), 0.5, rgb(0, 0, 0)},  // NaN counts as 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.x) + ", " + ::testing::PrintToString(c.y));
    EXPECT_EQ(sample_bilinear(image, c.x, c.y), c.expected);
  }
  // A picture with fewer bytes than its size says reads nothing.
  EXPECT_EQ(sample_bilinear(Rgba8View{bytes, 2, 3}, 0, 0), 0U);
}

// The vector code against the per-colour arithmetic written out, on noise and at positions
// that fall on, between and outside the pixel centres.
TEST(SampleBilinear, EqualsTheArithmeticPerColour) {
  constexpr std::uint32_t kWidth = 37, kHeight = 23;
  std::vector<std::uint8_t> bytes(std::size_t{kWidth} * kHeight * 4);
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (auto& b : bytes) b = static_cast<std::uint8_t>(next() >> 24);
  const Rgba8View image{bytes, kWidth, kHeight};
  const auto expected = [&](double x, double y) {
    const double xs = std::clamp(x - 0.5, 0.0, double{kWidth - 1});
    const double ys = std::clamp(y - 0.5, 0.0, double{kHeight - 1});
    const auto x0 = static_cast<std::uint32_t>(xs), y0 = static_cast<std::uint32_t>(ys);
    const std::uint32_t x1 = std::min(x0 + 1, kWidth - 1), y1 = std::min(y0 + 1, kHeight - 1);
    const auto fx = static_cast<float>(xs - x0), fy = static_cast<float>(ys - y0);
    const auto at = [&](std::uint32_t px, std::uint32_t py, int c) {
      return static_cast<float>(bytes[4 * (std::size_t{py} * kWidth + px) + c]);
    };
    std::uint32_t out = 0xff000000u;
    for (int c = 0; c < 3; ++c) {
      const float v = (at(x1, y1, c) * fx + at(x0, y1, c) * (1 - fx)) * fy +
                      (at(x1, y0, c) * fx + at(x0, y0, c) * (1 - fx)) * (1 - fy) + 0.5f;
      out |= static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)) << (8 * c);
    }
    return out;
  };
  for (int i = 0; i < 20000; ++i) {
    const double x = static_cast<double>(next() % 44000) / 1000.0 - 3.0;
    const double y = static_cast<double>(next() % 30000) / 1000.0 - 3.0;
    ASSERT_EQ(sample_bilinear(image, x, y), expected(x, y)) << x << ", " << y;
  }
}

// The row read against the single read at every position of the row, bit for bit: rows that
// start, end and run outside the picture, backwards and standing still, on the last column,
// on pictures one and two pixels wide, with lengths that leave a remainder after each group of
// four, and non-finite positions.
TEST(SampleBilinear, RowsEqualTheSingleReads) {
  std::uint32_t seed = 777;
  const auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  const auto noise = [&](std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes(std::size_t{width} * height * 4);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(next() >> 24);
    return bytes;
  };
  struct Row {
    std::uint32_t width, height;
    double x, step, y;
    std::size_t length;
  };
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Row> rows = {
      {37, 23, -3.1, 0.61, 5.25, 97},       // from outside on the left to outside on the right
      {37, 23, 40.0, -0.37, 11.5, 130},     // backwards
      {37, 23, 36.5, 0.0, 0.5, 9},          // standing on the last column's centre
      {37, 23, 36.2, 0.1, 22.9, 11},        // across the last column into the edge
      {37, 23, 0.0, 1.0, -4.0, 41},         // above the picture
      {37, 23, 0.75, 1.0 / 3.0, 30.0, 61},  // below it
      {2, 5, -0.5, 0.05, 2.5, 63},          // two pixels wide
      {1, 4, -1.0, 0.4, 1.7, 13},           // one pixel wide
      {5, 1, 0.2, 0.35, 0.9, 18},           // one pixel high
      {37, 23, 1.5, 0.5, 7.0, 0},           // an empty row
      {37, 23, 1.5, 0.5, 7.0, 3},           // shorter than a group
      {37, 23, nan, 0.5, 7.0, 8},           // NaN positions count as 0
      {37, 23, 2.0, 0.5, nan, 8},          {37, 23, -inf, 1.0, inf, 8},
      {37, 23, 3.0, 1e300, 4.0, 8},  // huge steps
  };
  // And random rows over a noise picture, as a tile renderer at any zoom would ask for them.
  std::vector<Row> all = rows;
  for (int k = 0; k < 300; ++k) {
    all.push_back({41, 29, static_cast<double>(next() % 50000) / 1000.0 - 5.0,
                   static_cast<double>(next() % 4000) / 1000.0 - 2.0,
                   static_cast<double>(next() % 36000) / 1000.0 - 3.5, next() % 90});
  }
  for (const Row& r : all) {
    SCOPED_TRACE(fmt::format("{}x{} from {} by {} at {}", r.width, r.height, r.x, r.step, r.y));
    const std::vector<std::uint8_t> bytes = noise(r.width, r.height);
    const Rgba8View image{bytes, r.width, r.height};
    std::vector<std::uint32_t> out(r.length, 1U);
    sample_bilinear_row(image, r.x, r.step, r.y, out);
    for (std::size_t i = 0; i < r.length; ++i) {
      ASSERT_EQ(out[i], sample_bilinear(image, r.x + static_cast<double>(i) * r.step, r.y))
          << "at " << i;
    }
  }
  // One set of columns for every row of a tile, read from another picture of the same width;
  // columns made for another width fall back to the single reads rather than reading past the
  // picture's rows.
  {
    const std::vector<std::uint8_t> first = noise(37, 23);
    const std::vector<std::uint8_t> second = noise(37, 9);
    const std::vector<std::uint8_t> narrow = noise(20, 23);
    const BilinearColumns columns(Rgba8View{first, 37, 23}, -1.3, 0.45, 96);
    for (const Rgba8View image :
         {Rgba8View{first, 37, 23}, Rgba8View{second, 37, 9}, Rgba8View{narrow, 20, 23}}) {
      for (const double y : {-2.0, 0.5, 4.6, 22.75, 30.0}) {
        SCOPED_TRACE(fmt::format("{} wide, y {}", image.width, y));
        std::vector<std::uint32_t> out(100, 1U);  // longer than the columns
        sample_bilinear_row(image, columns, y, out);
        for (std::size_t i = 0; i < out.size(); ++i) {
          ASSERT_EQ(out[i], sample_bilinear(image, -1.3 + static_cast<double>(i) * 0.45, y))
              << "at " << i;
        }
      }
    }
  }
  // A picture with fewer bytes than its size says gives a row of zeros.
  const std::vector<std::uint8_t> bytes = noise(4, 4);
  std::vector<std::uint32_t> out(6, 1U);
  sample_bilinear_row(Rgba8View{bytes, 4, 5}, 0.5, 1.0, 0.5, out);
  EXPECT_EQ(out, std::vector<std::uint32_t>(6, 0U));
}

}  // namespace
}  // namespace photo_app::library
