/*
 * Drives a slider inside a test window by pointer and keys and checks three things: the quads it
 * paints, the values it commits and the keys it lets through to the panel around it. Most tests
 * build a slider, hand it to the fixture panel, send input and then read the panel's commit log.
 * Reading that log also empties it, so each expectation covers just the commits since the previous
 * read, and the order of the reads matters. The tests of looks instead sort the painted quads of
 * the last frame into the parts of the track and compare positions as fractions of its width.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/widgets/theme.h"

#include "ui/components/slider.h"
#include "ui/tests/slider_fixture.h"

namespace {

using gui::Bounds;
using gui::Pixels;
using ui::components::slider::Slider;
using ui::components::slider::TrackStyle;
using ui_test::SliderPanel;

Slider develop(double value, double min = -100, double max = 100, double default_value = 0) {
  return Slider{.id = "exposure",
                .label = "Exposure",
                .value = value,
                .min = min,
                .max = max,
                .default_value = default_value,
                .step = 1};
}

// The parts of the track as the last frame drew them, found by their looks.
struct Track {
  Bounds<Pixels> bounds;
  // A part stays empty when no painted quad matched its look, which is how the tests assert that a
  // part is absent.
  std::optional<gui::PaintQuad> rail, fill, mark, thumb;
  // Where `b`'s left edge lies along the track, and its width, as fractions of it.
  float left(const std::optional<gui::PaintQuad>& q) const {
    // The optional is dereferenced unchecked here and in width(), so a test must first assert that
    // the part was found.
    return (q->bounds.origin.x - bounds.origin.x) / bounds.size.width;
  }
  float width(const std::optional<gui::PaintQuad>& q) const {
    return q->bounds.size.width / bounds.size.width;
  }
};

// Sorts the painted quads by size and colour, since quads carry no id. If several match the same
// part, the last one painted wins. Colours come from the panel's current palette, so the frame
// must have been drawn with that same theme.
Track track_of(SliderPanel& f) {
  const auto& p = f.palette();
  Track t{f.track().bounds};
  const auto& tb = t.bounds;
  for (const auto& prim : ui_test::drawn<gui::QuadPrimitive>(f.w)) {
    const gui::PaintQuad& q = prim.quad;
    const auto& b = q.bounds;
    // Inside the track's height; the thumb may stand out half its width at either end.
    if (b.top() < tb.top() || b.bottom() > tb.bottom() || b.right() < tb.left() - 8 ||
        b.left() > tb.right() + 8)
      continue;
    // The rail is tested before the fill and by size alone, so that a gradient rail is recognised
    // too. A fill as wide as the whole track would also land here, so the values tested keep it
    // shorter.
    if (b.size.height == 4 && b.size.width == tb.size.width) {
      t.rail = q;
    } else if (b.size.height == 4 && q.background == gui::Background(p.text_muted)) {
      t.fill = q;
    } else if (b.size.width == 1 && b.size.height == 10) {
      t.mark = q;
    } else if (b.size.width == 16 && b.size.height == 16 &&
               q.background == gui::Background(p.thumb)) {
      t.thumb = q;
    }
  }
  return t;
}

// The fill spans from the default to the value, whichever is further left. On -100..100, 25 lies
// at 125 / 200 = 0.625 and the default 0 at 0.5, so the fill runs from 0.5 to 0.625; for -25 it
// runs from 0.375 to 0.5.
TEST(SliderLooks, TheFillGrowsFromTheDefaultTowardsTheValue) {
  struct Case {
    double value, default_value;
    std::optional<float> fill_from, fill_to, mark;
    float thumb;
  };
  // -100..100 (a 360 px track), then 0..100.
  for (const Case& c :
       {Case{25, 0, 0.5f, 0.625f, 0.5f, 0.625f}, Case{-25, 0, 0.375f, 0.5f, 0.5f, 0.375f}}) {
    // The window is 400 px wide and the panel pads 20 px on each side, which leaves the 360 px for
    // the track.
    SliderPanel f(develop(c.value, -100, 100, c.default_value));
    const Track t = track_of(f);
    ASSERT_TRUE(t.fill && t.mark && t.thumb && t.rail);
    EXPECT_FLOAT_EQ(t.left(t.fill), *c.fill_from) << c.value;
    EXPECT_FLOAT_EQ(t.left(t.fill) + t.width(t.fill), *c.fill_to) << c.value;
    EXPECT_FLOAT_EQ(t.left(t.mark), *c.mark);
    // The thumb is centred on the value.
    EXPECT_FLOAT_EQ((t.thumb->bounds.center().x - t.bounds.origin.x) / t.bounds.size.width,
                    c.thumb);
    EXPECT_EQ(t.rail->background, gui::Background(f.palette().well));
    EXPECT_EQ(t.mark->background, gui::Background(f.palette().border_strong));
  }
  {
    // At its default of 50: an empty fill, the mark in the middle, no reset button even
    // while the pointer is over the slider.
    SliderPanel f(develop(50, 0, 100, 50));
    // A move without a press, so the value stays at its default; with the pointer over the slider,
    // being at the default is the one reason left for the button to be missing.
    f.w.mouse_move(f.at(0.2f));
    f.kit.settle();
    const Track t = track_of(f);
    // Either way of drawing nothing passes: no fill quad, or one of zero width.
    EXPECT_TRUE(!t.fill || t.fill->bounds.size.width == 0);
    ASSERT_TRUE(t.mark);
    EXPECT_FLOAT_EQ(t.left(t.mark), 0.5f);
    EXPECT_FALSE(f.w.find("reset"));
  }
  {
    // A default at the left end is no anchor: no mark, the fill starts at the left end.
    SliderPanel f(develop(30, 0, 100, 0));
    const Track t = track_of(f);
    EXPECT_FALSE(t.mark);
    ASSERT_TRUE(t.fill);
    EXPECT_FLOAT_EQ(t.left(t.fill), 0);
    EXPECT_FLOAT_EQ(t.width(t.fill), 0.3f);
  }
}

TEST(SliderLooks, ColourTracksDrawAGradientMarkAndThumbButNoFill) {
  struct Case {
    TrackStyle style;
    const char *from, *to;
  };
  for (const Case& c : {Case{TrackStyle::Temperature, "#3690e2", "#f4d225"},
                        Case{TrackStyle::Tint, "#2bbd28", "#dd3cc3"}}) {
    Slider s = develop(40);
    s.track_style = c.style;
    SliderPanel f(s);
    const Track t = track_of(f);
    ASSERT_TRUE(t.rail);
    EXPECT_EQ(t.rail->background.kind, gui::Background::Kind::LinearGradient);
    EXPECT_EQ(t.rail->background.angle, 90);
    EXPECT_EQ(ui_test::hex(t.rail->background.color), c.from);
    EXPECT_EQ(ui_test::hex(t.rail->background.to), c.to);
    // The value 40 is away from the default 0, so a plain track would show a fill from 0.5 to 0.7
    // here.
    EXPECT_FALSE(t.fill);
    ASSERT_TRUE(t.mark && t.thumb);
    EXPECT_FLOAT_EQ(t.left(t.mark), 0.5f);
    EXPECT_FLOAT_EQ((t.thumb->bounds.center().x - t.bounds.origin.x) / t.bounds.size.width, 0.7f);
  }
}

TEST(SliderLooks, TheThumbIsWhiteWithItsTwoShadowsInBothModes) {
  for (bool dark : {false, true}) {
    SliderPanel f(develop(0));
    if (dark) {
      gui::widgets::Theme::change(gui::widgets::ThemeMode::Dark, nullptr, f.kit.cx.app());
      // The theme changed after the panel was first drawn; without another frame, the quads read
      // below would still be those of the old mode.
      f.w.draw();
    }
    const Track t = track_of(f);
    ASSERT_TRUE(t.thumb);
    EXPECT_EQ(ui_test::hex(t.thumb->background.color), "#ffffff");
    // Half the thumb's 16 px side, the smallest radius that makes it a circle.
    EXPECT_GE(t.thumb->corner_radii.top_left, 8);  // fully round
    std::vector<std::string> shadows;
    for (const auto& prim : ui_test::drawn<gui::ShadowPrimitive>(f.w)) {
      // Shadows are tied to the thumb by having exactly its bounds, so those of other elements are
      // left out. The comparison below also fixes their order.
      if (prim.bounds != t.thumb->bounds) continue;
      for (const gui::BoxShadow& s : prim.shadows) shadows.push_back(ui_test::hex(s.color));
    }
    EXPECT_EQ(shadows, (std::vector<std::string>{"#0000002e", "#00000040"})) << dark;
  }
}

TEST(SliderLooks, TheValueTextCarriesTheUnitAndTheHintInItsName) {
  SliderPanel f(ui_test::mark_size());
  const auto value = f.w.find("mark-size/value");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->text, "4 %");
  EXPECT_EQ(value->a11y.role, gui::Role::Button);
  // The accessible name is the hint, then a colon and the shown value. The track differs: its name
  // is the label, and its value is given both as text with the unit and as the bare number.
  EXPECT_EQ(value->a11y.label, "Type a number, or a sum such as 12+4 or 50%.: 4 %");
  const auto track = f.w.find("mark-size/track");
  EXPECT_EQ(track->a11y.role, gui::Role::Slider);
  EXPECT_EQ(track->a11y.label, "Size");
  EXPECT_EQ(track->a11y.value, "4 %");
  EXPECT_EQ(track->a11y.numeric_value, 4);
  EXPECT_EQ(f.w.find("mark-size/label")->text, "Size");
}

TEST(SliderMouse, APressCommitsTheValueUnderThePointer) {
  SliderPanel f(Slider{.id = "slide-seconds",
                       .label = "Interval",
                       .value = 5,
                       .min = 1,
                       .max = 20,
                       .default_value = 5,
                       .step = 1});
  f.w.mouse_move(f.at(0.37f));
  f.w.mouse_down(f.at(0.37f));
  // Worked out, 0.37 * 19 = 7.03, which snaps to 7 steps above the min of 1. The commit comes on
  // the press; the release below adds none.
  EXPECT_EQ(f.take_commits(), (std::vector<double>{8}));  // round(0.37 * 19) + 1
  EXPECT_TRUE(f.track().focused);
  f.w.mouse_up(f.at(0.37f));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{}));
}

TEST(SliderMouse, ADragPastEitherEndAtAnyHeightCommitsExactlyTheEnds) {
  // Unsnapped, on a range where min + (max - min) misses max: the right end is max itself.
  Slider s = develop(0, -100, 0.3, 0);
  // A step of 0 turns snapping off, so the quarter point can commit a fraction.
  s.step = 0;
  SliderPanel f(s);
  f.w.mouse_move(f.at(0.5f));
  f.w.mouse_down(f.at(0.5f));
  // This point and the next lie outside the 400 by 200 window, beyond its top left and its bottom
  // right.
  f.drag_to({-50, -40});
  f.drag_to({900, 500});
  f.drag_to(f.at(0.25f));
  std::vector<double> commits = f.take_commits();
  // One commit for the press and one for each of the three drag moves; asserted first because the
  // lines below index into the list.
  ASSERT_EQ(commits.size(), 4u);
  EXPECT_EQ(commits[1], -100);
  EXPECT_EQ(commits[2], 0.3);
  // About -74.925. The pointer position is computed in floats, so this value is compared with a
  // tolerance, while the two ends must match exactly.
  EXPECT_NEAR(commits[3], -100 + 100.3 * 0.25, 1e-4);
  // A move without the button held is no drag step; after the release nothing drags.
  f.w.mouse_move(f.at(0.9f));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{}));
  // The release happens outside the window and must still end the drag.
  f.w.mouse_up({900, 500});
  f.drag_to(f.at(0.75f));
  f.w.mouse_move(f.at(0.6f));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{}));
}

TEST(SliderMouse, ADoubleClickResetsOnceAndStartsNoDrag) {
  SliderPanel f(develop(40));
  f.w.mouse_move(f.at(0.75f));
  f.w.mouse_down(f.at(0.75f));
  f.w.mouse_up(f.at(0.75f));
  f.w.mouse_down(f.at(0.75f));
  // The first press commits the pointer's value, -100 + 0.75 * 200 = 50; the second commits the
  // default 0 instead of 50 again.
  EXPECT_EQ(f.take_commits(), (std::vector<double>{50, 0}));
  // Still held after the second press: moving it drags nothing.
  f.drag_to(f.at(0.2f));
  f.w.mouse_up(f.at(0.2f));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{}));
  // After the interval a press is a first one again.
  f.pause();
  f.w.mouse_down(f.at(0.2f));
  f.w.mouse_up(f.at(0.2f));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{-60}));
}

TEST(SliderMouse, TheResetButtonShowsWhileThePointerIsOverTheSlider) {
  SliderPanel f(develop(40));
  // Puts the focus on the track without the pointer, showing that focus alone does not bring up
  // the button.
  ASSERT_TRUE(f.w.keystrokes("tab"));
  const auto away = f.w.find("exposure/value")->bounds;
  EXPECT_FALSE(f.w.find("exposure/reset"));  // laid out but not drawn
  f.kit.rest_at(f.w, f.w.find("exposure/label")->bounds.center());
  const auto reset = f.w.find("exposure/reset");
  ASSERT_TRUE(reset);
  EXPECT_EQ(reset->bounds.size, (gui::Size<>{22, 22}));
  EXPECT_EQ(f.w.find("exposure/value")->bounds, away);  // it kept its place while hidden
  EXPECT_EQ(reset->text_color, f.palette().text_subtle);
  EXPECT_EQ(reset->a11y.role, gui::Role::Button);
  EXPECT_EQ(reset->a11y.label, "Reset");
  f.kit.rest_at(f.w, reset->bounds.center());
  EXPECT_EQ(f.w.find("tip")->text, "Reset");
  ASSERT_TRUE(f.w.click("exposure/reset"));
  EXPECT_EQ(f.take_commits(), (std::vector<double>{0}));
  EXPECT_FALSE(f.w.find("exposure/reset"));  // at the default there is none
  EXPECT_TRUE(f.track().focused);            // the press left the focus on the track
  // Away from the slider it hides again.
  f.model->slider.value = 12;
  f.w.draw();
  // Inside the window but within the panel's 20 px padding, so off the slider.
  f.w.mouse_move({390, 190});
  f.kit.settle();
  EXPECT_FALSE(f.w.find("exposure/reset"));
}

TEST(SliderLooks, TheLabelShowsTheTip) {
  Slider s = develop(0);
  s.tip = ui::components::tooltip::Tip{.title = "Exposure", .description = "Brightens the photo."};
  SliderPanel f(s);
  f.kit.rest_at(f.w, f.w.find("exposure/label")->bounds.center());
  ASSERT_TRUE(f.w.find("tip"));
  // The tip's text is its title and description joined with nothing between them.
  EXPECT_EQ(f.w.find("tip")->text, "ExposureBrightens the photo.");
}

TEST(SliderKeys, ArrowsHomeAndEndStepFromTheValueAsBuilt) {
  {
    // Snapping is relative to min, so 0.1 up from 0 lands on 451 * 0.1 - 45.
    Slider s = develop(0, -45, 45, 0);
    s.step = 0.1;
    s.decimals = 1;
    SliderPanel f(s);
    // The panel keeps 0, so each key steps from 0 rather than from the previous result:
    // shift-right gives 1, ten steps of 0.1, not 1.1. The commits are compared as exact doubles,
    // so they also show that decimals does not round them.
    f.model->store = false;
    ASSERT_TRUE(f.w.keystrokes("tab right shift-right left shift-down home end"));
    EXPECT_EQ(f.take_commits(),
              (std::vector<double>{0.10000000000000142, 1, -0.09999999999999432, -1, -45, 45}));
  }
  // End snaps as well. 10 is 2.5 steps of 4, halfway between 8 and 12, and ends up at the max of
  // 10; it is 3.33 steps of 3, so there End stops at 9, short of the max.
  for (auto [step, end] : {std::pair{4.0, 10.0}, std::pair{3.0, 9.0}}) {
    Slider s = develop(2, 0, 10, 0);
    s.step = step;
    SliderPanel f(s);
    ASSERT_TRUE(f.w.keystrokes("tab end"));
    EXPECT_EQ(f.take_commits(), (std::vector<double>{end})) << step;
  }
  {
    // Already at the max, so none of these keys changes the value, and an unchanged value is not
    // committed.
    SliderPanel f(develop(100));
    ASSERT_TRUE(f.w.keystrokes("tab right end up"));
    EXPECT_EQ(f.take_commits(), (std::vector<double>{}));
  }
}

TEST(SliderKeys, TheSixKeysStopAtTheTrackAndTabShowsTheRing) {
  SliderPanel f(develop(0));
  const auto rest = f.track().shadows;
  ASSERT_TRUE(f.w.keystrokes("tab"));
  f.kit.settle();
  const auto focused = f.track();
  ASSERT_TRUE(focused.focused);
  const auto& p = f.palette();
  EXPECT_EQ(focused.shadows, (std::vector<gui::BoxShadow>{{p.background, {0, 0}, 0, 2},
                                                          {p.focus_ring, {0, 0}, 0, 4}}));
  EXPECT_NE(focused.shadows, rest);
  // Drops whatever the tab press logged, so that the list below holds just the keys sent next.
  f.model->outer_keys.clear();
  ASSERT_TRUE(f.w.keystrokes("right left up down home end a ctrl-right enter"));
  f.kit.settle();
  // ctrl-right is "right" still: only shift is looked at.
  EXPECT_EQ(f.model->outer_keys, (std::vector<std::string>{"a", "enter"}));
}

TEST(SliderKeys, WithoutACallbackTheSliderStillTakesFocusAndItsKeys) {
  // Builds its own window because the fixture panel installs a change callback on its slider. The
  // slider is made anew with 0 on each render, so nothing could carry a stepped value over.
  ui_test::Kit kit;
  std::vector<std::string> outer;
  auto w = kit.open({400, 100}, [&](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div()
        .size_full()
        .on_key_down([&](const gui::KeyDownEvent& e, gui::Window&, gui::App&) {
          outer.push_back(e.keystroke.unparse());
        })
        .child(develop(0).into_element());
  });
  ASSERT_TRUE(w.keystrokes("tab right end a"));
  kit.settle();
  EXPECT_TRUE(w.find("track")->focused);
  // Right and End are swallowed although they have nobody to report to; only the key the slider
  // has no use for gets out.
  EXPECT_EQ(outer, (std::vector<std::string>{"a"}));
  EXPECT_EQ(w.find("exposure/value")->text, "0");
}

TEST(SliderRange, AnInvertedRangeIsTheCallersErrorAndCommitsNothing) {
  Slider s = develop(5, 10, 0, 0);
  SliderPanel f(s);
  const Track t = track_of(f);
  ASSERT_TRUE(t.thumb);
  EXPECT_FLOAT_EQ(t.thumb->bounds.center().x, t.bounds.origin.x);  // at the left end
  EXPECT_TRUE(!t.fill || t.fill->bounds.size.width == 0);
  EXPECT_FALSE(t.mark);
  ASSERT_TRUE(f.w.keystrokes("tab"));
  // In a debug build the key press must abort with a message containing this text. With NDEBUG
  // defined, the macro just runs the statement and expects no death.
  EXPECT_DEBUG_DEATH((void)f.w.keystrokes("right"), "min to max");
}

}  // namespace
