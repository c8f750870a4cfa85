#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "canvas/tests/canvas_fixture.h"
#include "canvas/view.h"

namespace {

using canvas::view::ImageRect;
using canvas::view::ViewState;
using canvas::view::ViewTransform;
using namespace std::chrono_literals;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

ViewState view_of(double w, double h, ViewTransform t = {}) {
  ViewState v;
  v.viewport = {w, h};
  v.transform = t;
  return v;
}

// The view math, one case a row: the state it starts from, what is done, what it shows.
TEST(CanvasView, MathTable) {
  struct Case {
    std::string name;
    ViewState view;
    std::function<void(ViewState&)> act;
    ViewTransform want;
  };
  auto fit = [](ImageRect r) { return [r](ViewState& v) { fit_view(v, r, std::nullopt); }; };
  auto zoom_to = [](double z, double x, double y) {
    return [=](ViewState& v) { v.transform = zoom_about(v, z, x, y); };
  };
  const double half_pi = std::numbers::pi / 2;
  const std::vector<Case> cases = {
      {"fit 4000x3000 in 1064x864", view_of(1064, 864), fit({0, 0, 4000, 3000}), {32, 57, 0.25, 0}},
      // Turned a quarter: the extents swap, min(1000 / 3000, 800 / 4000).
      {"fit turned",
       view_of(1064, 864, {0, 0, 1, half_pi}),
       fit({0, 0, 4000, 3000}),
       {532 + 0.2 * 1500, 432 - 0.2 * 2000, 0.2, half_pi}},
      // Extent 1e-9, so the upper limit; the point lands at the centre.
      {"fit empty rect",
       view_of(800, 600),
       fit({10, 20, 10, 20}),
       {400 - 1280, 300 - 2560, 128, 0}},
      // 50 x 40 leaves no room after the margins: an available size of 1 x 1.
      {"fit tiny viewport", view_of(50, 40), fit({0, 0, 10, 10}), {25 - 0.5, 20 - 0.5, 0.1, 0}},
      {"fit NaN corner", view_of(1064, 864), fit({0, 0, 4000, kNaN}), {0, 0, 0, 0}},
      {"zoom 1000 limits to 128",
       view_of(800, 600),
       zoom_to(1000, 100, 50),
       {100 - 128 * 100, 50 - 128 * 50, 128, 0}},
      {"zoom 0.001 limits to 0.01",
       view_of(800, 600),
       zoom_to(0.001, 100, 50),
       {100 - 1, 50 - 0.5, 0.01, 0}},
      {"zoom NaN keeps the transform",
       view_of(800, 600, {10, 20, 2, 0.5}),
       zoom_to(kNaN, 300, 40),
       {10, 20, 2, 0.5}},
      {"zoom infinite keeps the transform",
       view_of(800, 600, {10, 20, 2, 0.5}),
       zoom_to(kInf, 300, 40),
       {10, 20, 2, 0.5}},
      // The image point at the centre stays at the centre.
      {"resize 800 to 1000 wide",
       view_of(800, 600, {10, 20, 1, 0}),
       [](ViewState& v) {
         update_viewport(v, gui::Size<>{1000, 600}, 1);
       },
       {110, 20, 1, 0}},
      {"no bounds yet",
       view_of(800, 600, {10, 20, 1, 0}),
       [](ViewState& v) { update_viewport(v, std::nullopt, 2); },
       {10, 20, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewState v = c.view;
    c.act(v);
    if (c.name == "fit NaN corner") {
      // Corners with a NaN are passed over: the others give an extent of 4000 x 1e-9.
      EXPECT_NEAR(v.transform.zoom, 0.25, 1e-12);
      continue;
    }
    EXPECT_NEAR(v.transform.offset_x, c.want.offset_x, 1e-9);
    EXPECT_NEAR(v.transform.offset_y, c.want.offset_y, 1e-9);
    EXPECT_NEAR(v.transform.zoom, c.want.zoom, 1e-12);
    EXPECT_NEAR(v.transform.rotation, c.want.rotation, 1e-12);
    EXPECT_FALSE(v.animation);
  }
}

TEST(CanvasView, ScreenToImage) {
  ViewState v = view_of(800, 600, {100, 50, 2, std::numbers::pi / 2});
  // Forward: (100, 50) + 2 * R(90 deg) * (10, 5) = (100 - 10, 50 + 20).
  auto p = screen_to_image(v, 90, 70);
  EXPECT_NEAR(p.x, 10, 1e-12);
  EXPECT_NEAR(p.y, 5, 1e-12);
  for (double zoom : {0.0, kNaN, kInf}) {
    SCOPED_TRACE(zoom);
    v.transform.zoom = zoom;
    p = screen_to_image(v, 12.5, -3);
    EXPECT_EQ(p.x, 12.5);
    EXPECT_EQ(p.y, -3);
  }
}

TEST(CanvasView, ScaleFactorsThatAreNotPositiveNumbersAreStoredAsOne) {
  for (double s : {0.0, -1.0, kNaN, kInf, 1e-320}) {
    SCOPED_TRACE(s);
    ViewState v = view_of(800, 600);
    update_viewport(v, gui::Size<>{800, 600}, s);
    EXPECT_EQ(v.scale_factor, 1.0);
  }
  ViewState v = view_of(800, 600);
  update_viewport(v, gui::Size<>{800, 600}, 1.25);
  EXPECT_EQ(v.scale_factor, 1.25);
  // A viewport never gets smaller than 1 x 1.
  update_viewport(v, gui::Size<>{0, 0.5f}, 1.25);
  EXPECT_EQ(v.viewport, (canvas::view::Viewport{1, 1}));
}

TEST(CanvasView, FitToTheSameTransformStartsNoAnimationAndStopsARunningOne) {
  ViewState v = view_of(1064, 864);
  fit_view(v, {0, 0, 4000, 3000}, std::nullopt);
  const ViewTransform fitted = v.transform;
  v.animation = canvas::view::ViewAnimation{};
  fit_view(v, {0, 0, 4000, 3000}, gui::Instant{} + 5s);
  EXPECT_FALSE(v.animation);
  EXPECT_EQ(v.transform, fitted);
  // A different target animates from the current transform.
  fit_view(v, {0, 0, 2000, 3000}, gui::Instant{} + 5s);
  ASSERT_TRUE(v.animation);
  EXPECT_EQ(v.animation->from, fitted);
  EXPECT_EQ(v.transform, fitted);
}

TEST(CanvasView, EasingSolverFollowsTheCurve) {
  const auto& e = canvas::view::view_easing;
  EXPECT_EQ(canvas::view::ease(e, 0), 0);
  EXPECT_NEAR(canvas::view::ease(e, 1), 1, 1e-12);
  // Against the curve solved by brute-force bisection on the parameter.
  auto bez = [](double p1, double p2, double u) {
    return 3 * (1 - u) * (1 - u) * u * p1 + 3 * (1 - u) * u * u * p2 + u * u * u;
  };
  double previous = 0;
  for (int i = 1; i < 100; ++i) {
    const double t = i / 100.0;
    double lo = 0, hi = 1;
    for (int k = 0; k < 200; ++k) {
      const double mid = (lo + hi) / 2;
      (bez(e.x1, e.x2, mid) < t ? lo : hi) = mid;
    }
    const double want = bez(e.y1, e.y2, lo);
    const double got = canvas::view::ease(e, t);
    EXPECT_NEAR(got, want, 1e-6) << t;
    EXPECT_GE(got, previous);
    previous = got;
  }
}

TEST(CanvasView, AnimationTakesTheShorterArcAndZoomsInEqualFactors) {
  canvas::view::ViewAnimation a;
  a.from = {0, 0, 0.25, 3.0};
  a.to = {0, 0, 4, -3.0};
  for (double e : {0.1, 0.25, 0.5, 0.75, 0.9}) {
    SCOPED_TRACE(e);
    const ViewTransform t = interpolate_view(a, e, {800, 600});
    // Through pi (a turn of 2 pi - 6, about 0.283), never through 0.
    EXPECT_GT(std::abs(t.rotation), 3.0);
    EXPECT_NEAR(canvas::view::normalize_angle(t.rotation - 3.0), e * (2 * std::numbers::pi - 6),
                1e-12);
  }
  EXPECT_NEAR(interpolate_view(a, 0.5, {800, 600}).zoom, 1.0, 1e-12);
  // Toward a target, the image point at the centre moves on a straight line.
  a = {};
  a.from = {0, 0, 1, 0};
  a.to = {-400, -300, 2, 0};
  const ViewTransform mid = interpolate_view(a, 0.5, {800, 600});
  const auto p = canvas::view::image_point_under(mid, 400, 300);
  EXPECT_NEAR(p.x, (400 + 400) / 2.0, 1e-9);
  EXPECT_NEAR(p.y, (300 + 300) / 2.0, 1e-9);
  // About an anchor, the point under the anchor stays.
  a.kind = canvas::view::AnimationKind::AboutAnchor;
  a.anchor_x = 100, a.anchor_y = 50;
  const auto q = canvas::view::image_point_under(interpolate_view(a, 0.3, {800, 600}), 100, 50);
  EXPECT_NEAR(q.x, 100, 1e-9);
  EXPECT_NEAR(q.y, 50, 1e-9);
}

// Animations in a window, on the test platform's virtual clock.
class CanvasAnimation : public ::testing::Test {
 protected:
  CanvasAnimation() : f_(std::make_shared<canvas_test::RecordingSource>(), nullptr, {800, 600}) {}

  ViewState view() { return f_.host().canvas.read(f_.cx.app()).view; }
  template <class F>
  void change(F&& f) {
    f_.with_canvas([&](canvas::view::TileCanvas& c, gui::Window&,
                       gui::Context<canvas::view::TileCanvas>& ccx) {
      f(c.view);
      ccx.notify();
    });
    f_.cx.run_until_parked();
  }
  // Moves the clock a frame at a time, drawing what becomes due.
  void advance(gui::Duration d) {
    for (gui::Duration done{}; done < d; done += 4ms) {
      f_.cx.advance_clock(4ms);
      f_.cx.run_until_parked();
    }
  }

  canvas_test::CanvasFixture f_;
};

TEST_F(CanvasAnimation, EndsExactlyAtItsTargetAndAsksForNoMoreFrames) {
  const gui::Instant start = f_.cx.now();
  ViewState target_view = view();
  fit_view(target_view, {0, 0, 4000, 3000}, std::nullopt);
  change([&](ViewState& v) { fit_view(v, {0, 0, 4000, 3000}, start); });
  ASSERT_TRUE(view().animation);

  std::vector<double> zooms;
  while (view().animation) {
    ASSERT_LT(f_.cx.now() - start, 1s);
    const std::uint64_t frames = f_.window().frame_count();
    advance(4ms);
    if (f_.window().frame_count() != frames) zooms.push_back(view().transform.zoom);
  }
  // About 16 ms apart, the last at or after 160 ms, showing the target exactly.
  EXPECT_GE(zooms.size(), 8u);
  EXPECT_LE(zooms.size(), 12u);
  EXPECT_GE(f_.cx.now() - start, 160ms);
  EXPECT_EQ(view().transform, target_view.transform);
  for (std::size_t i = 1; i < zooms.size(); ++i) EXPECT_LE(zooms[i], zooms[i - 1]);

  const std::uint64_t frames = f_.window().frame_count();
  advance(100ms);
  EXPECT_EQ(f_.window().frame_count(), frames);
}

TEST_F(CanvasAnimation, AFitDuringAnAnimationStartsFromWhereItIs) {
  change([&](ViewState& v) { fit_view(v, {0, 0, 4000, 3000}, f_.cx.now()); });
  advance(80ms);
  const ViewTransform now_shown = view().transform;
  ASSERT_TRUE(view().animation);
  EXPECT_NE(now_shown, view().animation->from);
  change([&](ViewState& v) { fit_view(v, {0, 0, 1000, 1000}, f_.cx.now()); });
  ASSERT_TRUE(view().animation);
  EXPECT_EQ(view().animation->from, now_shown);
  EXPECT_EQ(view().animation->start, f_.cx.now());
}

TEST_F(CanvasAnimation, ADirectChangeStopsItWithoutAJumpBack) {
  change([&](ViewState& v) { fit_view(v, {0, 0, 4000, 3000}, f_.cx.now()); });
  advance(40ms);
  ViewTransform set;
  change([&](ViewState& v) {
    v.transform = zoom_about(v, 0.5, 400, 300);
    v.animation.reset();
    set = v.transform;
  });
  advance(200ms);
  EXPECT_FALSE(view().animation);
  EXPECT_EQ(view().transform, set);
}

TEST_F(CanvasAnimation, AnAnchoredZoomKeepsThePointUnderTheAnchor) {
  ViewTransform before = view().transform;
  const auto anchor_point = canvas::view::image_point_under(before, 400, 300);
  change([&](ViewState& v) { animate_zoom_about(v, 4, 400, 300, f_.cx.now()); });
  ASSERT_TRUE(view().animation);
  EXPECT_EQ(view().animation->kind, canvas::view::AnimationKind::AboutAnchor);
  for (int i = 0; i < 5; ++i) {
    advance(20ms);
    const auto p = canvas::view::image_point_under(view().transform, 400, 300);
    EXPECT_NEAR(p.x, anchor_point.x, 1e-9);
    EXPECT_NEAR(p.y, anchor_point.y, 1e-9);
  }
  advance(100ms);
  EXPECT_EQ(view().transform.zoom, 4);
  // Zooming to where it already is changes nothing and starts nothing.
  before = view().transform;
  change([&](ViewState& v) { animate_zoom_about(v, 4, 400, 300, f_.cx.now()); });
  EXPECT_FALSE(view().animation);
  EXPECT_EQ(view().transform, before);
}

TEST_F(CanvasAnimation, HalfWayEasedIsTheGeometricMeanOfTheZooms) {
  // Find the time at which the eased value is 0.5, then look at the frame there.
  double lo = 0, hi = 1;
  for (int i = 0; i < 60; ++i) {
    const double mid = (lo + hi) / 2;
    (canvas::view::ease(canvas::view::view_easing, mid) < 0.5 ? lo : hi) = mid;
  }
  const auto at =
      std::chrono::duration_cast<gui::Duration>(lo * canvas::view::view_animation_duration);
  ViewState v = view_of(800, 600, {0, 0, 0.25, 0});
  const gui::Instant start{};
  animate_zoom_about(v, 4, 400, 300, start);
  ASSERT_TRUE(step_animation(v, start + at));
  EXPECT_NEAR(v.transform.zoom, 1.0, 1e-6);
  // At and after the duration: exactly the target, and no more frames.
  EXPECT_FALSE(step_animation(v, start + canvas::view::view_animation_duration));
  EXPECT_EQ(v.transform.zoom, 4);
  EXPECT_FALSE(v.animation);
}

}  // namespace
