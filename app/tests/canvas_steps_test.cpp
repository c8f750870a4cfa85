/*
 * Runs the canvas view steps (wheel, pan, pinch, navigator jump, show image, fit, actual-size
 * toggle) directly on a headless TileCanvas and compares the resulting view. A table covers single
 * steps: one canvas is set to a case's start transform with an animation running, the step runs,
 * and its check reads the canvas before the same callback ends. Separate tests cover an unpainted
 * navigator, a frame's tile slot and animations that need the clock to move. In a transform {x, y,
 * zoom, rotation} the first two numbers place the image's origin, so {400, 300, z, 0} puts it at
 * the centre.
 */
#include "app/window/canvas_steps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "canvas/tests/canvas_fixture.h"

namespace photo_app::window {
namespace {

using namespace std::chrono_literals;
using canvas::view::ImageRect;
using canvas::view::TileCanvas;
using canvas::view::ViewAnimation;
using canvas::view::ViewState;
using canvas::view::ViewTransform;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// An 800 x 600 canvas at `scale` in a headless window on the virtual clock.
class CanvasSteps : public ::testing::Test {
 protected:
  // The scale is a parameter because gtest builds a fixture without arguments: a derived fixture
  // picks another scale in its own default constructor, as ActualSizeSteps does with 2.
  explicit CanvasSteps(float scale = 1)
      : f_(std::make_shared<canvas_test::RecordingSource>(), nullptr, {800, 600}, scale) {}

  const TileCanvas& canvas() { return f_.host().canvas.read(f_.cx.app()); }
  template <class F>
  void in_canvas(F&& f) {
    f_.with_canvas([&](TileCanvas& c, gui::Window&, CanvasContext& cx) { f(c, cx); });
  }
  // Moves the clock in 4 ms steps and lets the app settle after each, so an animation gets frames
  // along the way instead of one jump to its end. A duration that is no multiple of 4 ms is
  // rounded up: 10 ms would advance 12.
  void advance(gui::Duration d) {
    for (gui::Duration done{}; done < d; done += 4ms) {
      f_.cx.advance_clock(4ms);
      f_.cx.run_until_parked();
    }
  }

  canvas_test::CanvasFixture f_;
};

// An animation that is still running when a step comes.
ViewAnimation running(gui::Instant start) {
  // The end points {0, 0, 1, 0} and {-100, -100, 3, 0} match no case's start transform, so a check
  // that reads the animation's ends can tell a newly started one from this one.
  return ViewAnimation{canvas::view::AnimationKind::TowardTarget,
                       0,
                       0,
                       start,
                       canvas::view::view_easing,
                       canvas::view::view_animation_duration,
                       {0, 0, 1, 0},
                       {-100, -100, 3, 0}};
}

// The image point under (x, y) is where it was.
void expect_fixed_point(const ViewTransform& before, const ViewTransform& after, double x,
                        double y) {
  // Maps the same canvas position through both transforms. Equal image points mean that the zoom
  // was made about (x, y); the tolerance is in image pixels and only absorbs rounding.
  const auto p = canvas::view::image_point_under(before, x, y);
  const auto q = canvas::view::image_point_under(after, x, y);
  EXPECT_NEAR(p.x, q.x, 1e-9);
  EXPECT_NEAR(p.y, q.y, 1e-9);
}

struct StepCase {
  std::string name;
  ViewTransform start;
  std::function<void(TileCanvas&, CanvasContext&)> step;
  std::function<void(const ViewTransform& before, const TileCanvas& after)> check;
  // Whether an animation is left after the step. Each case starts with one running, so the default
  // false demands that the step ends it, even where the step leaves the transform as it was.
  bool animation_after = false;
};

TEST_F(CanvasSteps, EachStepChangesTheViewAsItsCallerAsks) {
  const gui::Modifiers ctrl{.control = true}, alt{.alt = true}, platform{.platform = true},
      shift{.shift = true};
  const gui::Bounds<gui::Pixels> navigator{{560, 400}, {240, 200}};
  // Written by a step and read by its check through reference captures. The loop does not reset
  // the canvas's generation between cases, so only the difference can be checked, not a fixed
  // number.
  std::uint64_t generation_before = 0;
  // The navigator picture: 160 x 100 in the corner, so its top left is (624, 484).
  const NavigatorJump jump{0, 0, 160, 100, 4000, 2500};

  const std::vector<StepCase> cases = {
      {"ctrl wheel up zooms by e^0.35 about the pointer",
       {10, 20, 2, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         // The factor is e^(delta x 0.0035): a delta of 100 gives e^0.35, about 1.419, and takes
         // the zoom from 2 to about 2.838.
         canvas_wheel(c, {0, 100, 300, 200, ctrl}, cx);
       },
       [](const ViewTransform& b, const TileCanvas& a) {
         EXPECT_NEAR(a.view.transform.zoom, 2 * std::exp(0.35), 1e-12);
         EXPECT_NEAR(a.view.transform.zoom / b.zoom, 1.419, 1e-3);
         expect_fixed_point(b, a.view.transform, 300, 200);
       }},
      {"ctrl wheel down by e^-0.35",
       {10, 20, 2, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         canvas_wheel(c, {0, -100, 300, 200, ctrl}, cx);
       },
       [](const ViewTransform&, const TileCanvas& a) {
         EXPECT_NEAR(a.view.transform.zoom, 2 * std::exp(-0.35), 1e-12);
       }},
      {"alt wheel stops at the zoom limit",
       {0, 0, 100, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         // Unclamped, 100 x 1.419 would be about 141.9, so the result has to be the upper limit of
         // 128 exactly.
         canvas_wheel(c, {0, 100, 0, 0, alt}, cx);
       },
       [](const ViewTransform&, const TileCanvas& a) { EXPECT_EQ(a.view.transform.zoom, 128); }},
      {"the platform key zooms too, down to the lower limit",
       {0, 0, 0.011, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         // A delta of -1000 is a factor of e^-3.5, about 0.03. From 0.011 that would end near
         // 0.0003, well below the limit of 0.01.
         canvas_wheel(c, {0, -1000, 0, 0, platform}, cx);
       },
       [](const ViewTransform&, const TileCanvas& a) { EXPECT_EQ(a.view.transform.zoom, 0.01); }},
      {"a wheel with shift only pans",
       {10, 20, 2, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         canvas_wheel(c, {5, -7, 300, 200, shift}, cx);
       },
       [](const ViewTransform&, const TileCanvas& a) {
         EXPECT_EQ(a.view.transform, (ViewTransform{15, 13, 2, 0}));
       }},
      {"a non-finite wheel pan keeps the offset",
       {10, 20, 2, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         // The finite y of 1 is dropped together with the infinite x: a pan is applied whole or
         // not at all. The running animation still ends.
         canvas_wheel(c, {kInf, 1, 0, 0, {}}, cx);
       },
       [](const ViewTransform& b, const TileCanvas& a) { EXPECT_EQ(a.view.transform, b); }},
      {"pan by moves the offset",
       {10, 20, 2, 0.5},
       [](TileCanvas& c, CanvasContext& cx) { canvas_pan_by(c, -3, 4.5, cx); },
       [](const ViewTransform&, const TileCanvas& a) {
         EXPECT_EQ(a.view.transform, (ViewTransform{7, 24.5, 2, 0.5}));
       }},
      {"a non-finite pan keeps the offset",
       {10, 20, 2, 0},
       [](TileCanvas& c, CanvasContext& cx) { canvas_pan_by(c, kNaN, 4, cx); },
       [](const ViewTransform& b, const TileCanvas& a) { EXPECT_EQ(a.view.transform, b); }},
      {"pinch with m = 0 keeps the zoom",
       {10, 20, 2, 0},
       [](TileCanvas& c, CanvasContext& cx) { canvas_pinch_zoom(c, 0.0f, 400, 300, cx); },
       [](const ViewTransform& b, const TileCanvas& a) {
         EXPECT_EQ(a.view.transform.zoom, 2);
         expect_fixed_point(b, a.view.transform, 400, 300);
       }},
      {"pinch with m = 0.5 zooms by 1.5 about the gesture",
       {10, 20, 2, 0},
       [](TileCanvas& c, CanvasContext& cx) { canvas_pinch_zoom(c, 0.5f, 100, 50, cx); },
       [](const ViewTransform& b, const TileCanvas& a) {
         // The factor is 1 + m, so 2 x 1.5 = 3, and m = 0 above leaves the zoom alone.
         EXPECT_EQ(a.view.transform.zoom, 3);
         expect_fixed_point(b, a.view.transform, 100, 50);
       }},
      {"a navigator press past the top left centres the image's corner",
       {10, 20, 0.5, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         *c.navigator_bounds = navigator;
         canvas_navigator_jump(c, jump, cx);
       },
       [](const ViewTransform&, const TileCanvas& a) {
         EXPECT_EQ(a.view.transform, (ViewTransform{400, 300, 0.5, 0}));
       }},
      {"a navigator press past the bottom right clamps to the far corner",
       {10, 20, 0.5, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         *c.navigator_bounds = navigator;
         NavigatorJump far = jump;
         far.x = 5000, far.y = 600;
         canvas_navigator_jump(c, far, cx);
       },
       [](const ViewTransform&, const TileCanvas& a) {
         // The press is clamped to the picture's far corner, image point (4000, 2500). At zoom 0.5
         // that lies 2000 right of and 1250 below the origin, and subtracting this from the centre
         // (400, 300) gives the offset.
         EXPECT_EQ(a.view.transform, (ViewTransform{400 - 2000, 300 - 1250, 0.5, 0}));
       }},
      {"a navigator press inside the picture takes its point to the centre",
       {10, 20, 0.5, 0.3},
       [&](TileCanvas& c, CanvasContext& cx) {
         *c.navigator_bounds = navigator;
         NavigatorJump in = jump;
         in.x = 624 + 40, in.y = 484 + 75;  // a quarter across, three quarters down
         canvas_navigator_jump(c, in, cx);
       },
       [](const ViewTransform&, const TileCanvas& a) {
         // 40 of 160 pixels is a quarter of 4000, so x is 1000; 75 of 100 is three quarters of
         // 2500, so y is 1875. With a rotation of 0.3 the offset is no round number, so the check
         // asks which image point is at the centre.
         const auto p = canvas::view::image_point_under(a.view.transform, 400, 300);
         EXPECT_NEAR(p.x, 1000, 1e-9);
         EXPECT_NEAR(p.y, 1875, 1e-9);
         EXPECT_EQ(a.view.transform.rotation, 0.3);
       }},
      {"a navigator picture of no size keeps the offset",
       {10, 20, 0.5, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         *c.navigator_bounds = navigator;
         // At the picture's corner, 0 / 0.
         canvas_navigator_jump(c, {784, 584, 0, 0, 4000, 2500}, cx);
       },
       [](const ViewTransform& b, const TileCanvas& a) { EXPECT_EQ(a.view.transform, b); }},
      {"show image with slack 8 and NaN grows the rectangle by 8",
       {10, 20, 0.5, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         generation_before = c.generation;
         // Of the two slacks 8 and NaN the finite one has to win; a NaN let through would spoil
         // all four edges of the bounds. Without a fit the view and its running animation stay
         // untouched.
         canvas_show_image(c, {{0, 0, 300, 200}, 8, kNaN, nullptr, true, false}, cx);
       },
       [&](const ViewTransform& b, const TileCanvas& a) {
         EXPECT_EQ(a.image_bounds, (ImageRect{-8, -8, 308, 208}));
         EXPECT_EQ(a.generation, generation_before + 1);  // the canvas numbers its sources
         EXPECT_EQ(a.source, nullptr);
         EXPECT_EQ(a.view.transform, b);  // the bounds are not known: no fit
       },
       true},
      {"every picture shown is a new generation, also a second photo's first picture",
       {10, 20, 0.5, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         generation_before = c.generation;
         canvas_show_image(c, {{0, 0, 300, 200}, 0, 0, nullptr, false, false}, cx);
         canvas_show_image(c, {{0, 0, 200, 300}, 0, 0, nullptr, false, false}, cx);
       },
       [&](const ViewTransform&, const TileCanvas& a) {
         EXPECT_EQ(a.generation, generation_before + 2);
       },
       true},
      {"show image takes the larger slack and fits at once",
       {10, 20, 0.5, 0},
       [](TileCanvas& c, CanvasContext& cx) {
         canvas_show_image(c, {{0, 0, 300, 200}, 8, 20, nullptr, true, true}, cx);
       },
       [](const ViewTransform&, const TileCanvas& a) {
         EXPECT_EQ(a.image_bounds, (ImageRect{-20, -20, 320, 220}));
         // 300 x 200 in 736 x 536 (32 px margins), centred.
         EXPECT_NEAR(a.view.transform.zoom, 736.0 / 300, 1e-12);
         // The fit uses the 300 x 200 picture and not the bounds grown by the slack: 736 / 300 =
         // 2.453 is smaller than 536 / 200 = 2.68 and decides the zoom.
         const auto p = canvas::view::image_point_under(a.view.transform, 400, 300);
         EXPECT_NEAR(p.x, 150, 1e-9);
         EXPECT_NEAR(p.y, 100, 1e-9);
       }},
      {"fit of a negative width fits the rectangle on its other side",
       {10, 20, 3, 0},
       [](TileCanvas& c, CanvasContext& cx) { canvas_fit(c, -736, 268, std::nullopt, cx); },
       [](const ViewTransform&, const TileCanvas& a) {
         // The zoom comes from the absolute width: the smaller of 736 / 736 = 1 and 536 / 268 = 2.
         // The rectangle runs from -736 to 0, so its middle is at (-368, 134) and the offset is
         // (768, 166).
         EXPECT_EQ(a.view.transform, (ViewTransform{400 + 368, 300 - 134, 1, 0}));
       }},
      {"toggle above 1.05 x fit fits again, animated from the start time",
       {10, 20, 0.6, 0},
       [&](TileCanvas& c, CanvasContext& cx) {
         // The zoom 0.6 is above 1.05 x 0.5 = 0.525, so the toggle goes back to the fit. No time
         // passes before the check, so the transform is still the start and only the animation
         // holds the target.
         canvas_toggle_actual_size(c, {0.5, 1472, 1072, f_.cx.now()}, cx);
       },
       [](const ViewTransform& b, const TileCanvas& a) {
         EXPECT_EQ(a.view.transform, b);
         EXPECT_EQ(a.view.animation->from, b);
         EXPECT_EQ(a.view.animation->to, (ViewTransform{32, 32, 0.5, 0}));
       },
       true},
  };

  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.name);
    ViewTransform before;
    in_canvas([&](TileCanvas& canvas, CanvasContext& cx) {
      // All cases share one canvas, so what they depend on is set again here: a transform, an
      // animation and navigator bounds left by one case would otherwise reach the next.
      canvas.view.transform = c.start;
      canvas.view.animation = running(f_.cx.now());
      *canvas.navigator_bounds = std::nullopt;
      before = canvas.view.transform;
      c.step(canvas, cx);
      c.check(before, canvas);
      EXPECT_EQ(canvas.view.animation.has_value(), c.animation_after);
    });
  }
}

TEST_F(CanvasSteps, ANavigatorNotYetPaintedChangesNothing) {
  in_canvas([&](TileCanvas& c, CanvasContext& cx) {
    c.view.transform = {10, 20, 0.5, 0};
    c.view.animation = running(f_.cx.now());
    // Without navigator bounds the jump returns the view untouched, animation included. That
    // differs from a picture of no size, where the offset stays but the animation ends.
    canvas_navigator_jump(c, {0, 0, 160, 100, 4000, 2500}, cx);
    EXPECT_EQ(c.view.transform, (ViewTransform{10, 20, 0.5, 0}));
    EXPECT_TRUE(c.view.animation);
  });
}

TEST_F(CanvasSteps, PrepareFrameReplacesTheSlotWithThisFramesTiles) {
  in_canvas([&](TileCanvas& c, CanvasContext& cx) {
    canvas_show_image(c, {{0, 0, 512, 512}, 0, 0, c.source, true, true}, cx);
  });
  canvas::view::TilePaint slot;
  // Forty tiles and level 99 are leftovers of an imagined earlier frame. Tiles appended to the
  // slot instead of replacing it would leave at least 40.
  slot.tiles.resize(40);
  slot.level = 99;
  f_.with_canvas([&](TileCanvas& c, gui::Window& w, CanvasContext& cx) {
    canvas_prepare_frame(c, slot, w, cx);
  });
  EXPECT_NE(slot.level, 99);
  EXPECT_EQ(slot.element_bounds, canvas().element_bounds);
  EXPECT_LT(slot.tiles.size(), 40u);
}

class ActualSizeSteps : public CanvasSteps {
 protected:
  // At scale factor 2 one image pixel per device pixel is a zoom of 1 / 2 = 0.5.
  ActualSizeSteps() : CanvasSteps(2) {}
};

TEST_F(ActualSizeSteps, AZoomOfExactly105TimesFitGoesToOneToOneOver160ms) {
  const double fit = 0.125;
  // Sits exactly on the threshold, 1.05 x 0.125 = 0.13125. Only a zoom above it returns to the
  // fit, so equality has to go to one to one. The image's origin is at the centre, so zooming
  // about the centre leaves the offset at (400, 300).
  const ViewTransform start{400, 300, 1.05 * fit, 0};
  in_canvas([&](TileCanvas& c, CanvasContext& cx) {
    c.view.transform = start;
    canvas_toggle_actual_size(c, {fit, 4000, 3000, f_.cx.now()}, cx);
    ASSERT_TRUE(c.view.animation);
    EXPECT_EQ(c.view.animation->duration, 160ms);
    EXPECT_EQ(c.view.animation->kind, canvas::view::AnimationKind::AboutAnchor);
  });
  f_.cx.run_until_parked();
  advance(80ms);
  // Half-way in time the eased zoom is well on its way, and the centre stays put.
  ASSERT_TRUE(canvas().view.animation);
  EXPECT_GT(canvas().view.transform.zoom, 1.05 * fit);
  EXPECT_LT(canvas().view.transform.zoom, 0.5);
  expect_fixed_point(start, canvas().view.transform, 400, 300);
  // Together with the first 80 ms this makes 164 ms, one 4 ms step past the duration of 160 ms, so
  // the last frame has been applied.
  advance(84ms);
  EXPECT_FALSE(canvas().view.animation);
  // One image pixel per device pixel at scale factor 2.
  EXPECT_EQ(canvas().view.transform, (ViewTransform{400, 300, 0.5, 0}));
}

TEST_F(ActualSizeSteps, AlreadyOneToOneOrWithoutAStartTimeNoAnimationStarts) {
  in_canvas([&](TileCanvas& c, CanvasContext& cx) {
    c.view.transform = {400, 300, 0.5, 0};
    canvas_toggle_actual_size(c, {0.5, 4000, 3000, f_.cx.now()}, cx);
    EXPECT_FALSE(c.view.animation);
    EXPECT_EQ(c.view.transform, (ViewTransform{400, 300, 0.5, 0}));

    c.view.transform = {400, 300, 0.2, 0};
    // A zoom of 0.2 at a fit of 0.2 is under the threshold of 0.21, so the toggle goes to one to
    // one. Without a start time it writes the target at once.
    canvas_toggle_actual_size(c, {0.2, 4000, 3000, std::nullopt}, cx);
    EXPECT_FALSE(c.view.animation);
    EXPECT_EQ(c.view.transform, (ViewTransform{400, 300, 0.5, 0}));
  });
}

}  // namespace
}  // namespace photo_app::window
