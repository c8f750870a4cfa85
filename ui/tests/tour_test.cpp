/*
 * Runs the guided tour over a page whose targets are placed by the test, and checks where the
 * bubble goes, which keys and clicks the tour takes, and how it ends. Stage connects the parts:
 * the page records each target's bounds during layout, the tour reads them when it renders, and
 * clicks, unhandled keys and TourEnded outcomes are collected in a shared State. Because bounds
 * are recorded after the render that needs them, a moved target takes effect a frame later, and a
 * target that is not laid out is given up after a few renders.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/input.h"
#include "ui/components/tour.h"
#include "ui/tests/kit_fixture.h"

namespace {

using gui::px;
using ui::components::tour::place_bubble;
using ui::components::tour::Tour;
using ui::components::tour::TourEnded;
using ui::components::tour::TourOutcome;
using ui::components::tour::TourStep;

// A window with a text field, a box that counts its clicks, targets laid out where the test
// puts them (each records its bounds for the tour as views do, and counts its clicks), and
// the tour above everything.
struct Stage {
  // Held by shared_ptr because the render function and the event handlers keep it too; a test
  // changes or reads it between frames.
  struct State {
    std::map<std::string, gui::Bounds<gui::Pixels>> targets;
    std::map<std::string, int> clicks;
    std::vector<std::string> outer_keys;
    std::vector<TourOutcome> ended;
    // Empty until the first render, since creating the input needs a window.
    std::optional<gui::Entity<gui::widgets::InputState>> input;
  };

  explicit Stage(gui::Size<> size = {1200, 800}) {
    // The tour is created before the window because the render function captures its handle.
    tour = kit.cx.app().new_entity<Tour>([](gui::Context<Tour>& cx) { return Tour(cx); });
    ended = kit.cx.app().subscribe<TourEnded>(
        tour, [s = state](gui::Entity<Tour>, const TourEnded& e, gui::App&) {
          s->ended.push_back(e.outcome);
        });
    w.emplace(kit.open(
        size, [s = state, t = tour](gui::Window& window, gui::App& app) -> gui::AnyElement {
          if (!s->input) s->input = gui::widgets::InputState::create(window, app);
          auto root =
              gui::div()
                  .id("page")
                  .size_full()
                  .relative()
                  .on_key_down([s](const gui::KeyDownEvent& e, gui::Window&, gui::App&) {
                    // The page is the parent of the tour, so only keys that the tour lets through
                    // arrive here.
                    s->outer_keys.push_back(e.keystroke.unparse());
                  })
                  .child(
                      gui::div().id("field").absolute().left(px(900)).top(px(740)).w(px(200)).child(
                          gui::widgets::text_input(*s->input, window, app)))
                  .child(gui::div()
                             .id("beneath")
                             .absolute()
                             .left(px(500))
                             .top(px(500))
                             .w(px(200))
                             .h(px(100))
                             .on_click([s](const gui::ClickEvent&, gui::Window&, gui::App&) {
                               ++s->clicks["beneath"];
                             }));
          // The map is read again on each render, so a test moves a target by changing its entry
          // and refreshing the window.
          for (const auto& [name, b] : s->targets) {
            root = std::move(root).child(
                gui::div()
                    .id(gui::ElementId(name))
                    .absolute()
                    .left(px(b.origin.x))
                    .top(px(b.origin.y))
                    .w(px(b.size.width))
                    .h(px(b.size.height))
                    .on_click([s, name](const gui::ClickEvent&, gui::Window&, gui::App&) {
                      ++s->clicks[name];
                    })
                    .on_layout(
                        [name](gui::Bounds<gui::Pixels> bounds, gui::Window& win, gui::App& a) {
                          ui::components::tour::record_tour_target(a, win, name, bounds);
                        }));
          }
          // As the last child, the tour lies above the field, the box and the targets.
          return std::move(root).child(t);
        }));
  }

  gui::App& app() { return kit.cx.app(); }
  const Tour& read() { return tour.read(app()); }
  void start(std::vector<TourStep> steps) {
    tour.update(app(), [&](Tour& t, gui::Context<Tour>& cx) { t.start(steps, w->window(), cx); });
    kit.settle();
  }
  void press(std::string_view keys) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(w->keystrokes(keys));
    kit.settle();
  }
  // Leaves the field focused and holding "ab", so a later "c" typed without a click tells whether
  // the focus came back.
  void type_into_field() {
    ASSERT_TRUE(w->click("field"));
    w->type_text("ab");
    kit.settle();
  }
  std::string field_text() { return state->input->read(app()).value(); }
  // Lets the bubble's appear animation run to its end.
  void finish_animation() {
    kit.cx.advance_clock(std::chrono::milliseconds(200));
    kit.settle();
  }

  // The window is last and optional because it is opened in the constructor's body, after the tour
  // exists. Destruction runs in reverse, so the window goes before the tour and the kit.
  ui_test::Kit kit;
  std::shared_ptr<State> state = std::make_shared<State>();
  gui::Entity<Tour> tour;
  gui::Subscription ended;
  std::optional<ui_test::Window> w;
};

std::vector<TourStep> three_steps() {
  return {{"a", "First", "The first part."},
          {"b", "Second", "The second part."},
          {"c", "Third", "The third part."}};
}

gui::Bounds<gui::Pixels> box(float x, float y, float w, float h) {
  return {{x, y}, {w, h}};
}

TEST(TourPlacement, RightLeftBelowAboveAndTheClamps) {
  struct Case {
    const char* what;
    gui::Bounds<gui::Pixels> target;
    gui::Size<> window;
    gui::Point<> at;
  };
  // The bubble is 300 wide, keeps 16 from the target and 8 from the window's edges. To the right:
  // 20 + 100 + 16 = 136. To the left: 1100 - 16 - 300 = 784. Below, it is centred on the target:
  // 600 - 150 = 450, at 100 + 40 + 16 = 156. In the last case centring gives 1100 - 150 = 950,
  // which is pulled back to 1200 - 300 - 8 = 892.
  const Case cases[] = {
      {"right of the target", box(20, 50, 100, 40), {1200, 800}, {136, 50}},
      {"flush right: left of it", box(1100, 50, 100, 40), {1200, 800}, {784, 50}},
      {"as wide as the window: below", box(0, 100, 1200, 40), {1200, 800}, {450, 156}},
      {"no room below: above, clamped to 8", box(0, 100, 1200, 600), {1200, 800}, {450, 8}},
      {"a window under 316 px wide: left 8", box(10, 10, 50, 20), {300, 800}, {8, 46}},
      {"below, pushed in from the right edge", box(300, 100, 1600, 40), {1200, 800}, {892, 156}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(place_bubble(c.target, c.window), c.at);
  }
}

TEST(Tour, TheBubbleSitsBesideTheTargetAndTheHoleLeavesTheTargetUsable) {
  Stage s;
  // Without motion the bubble is at its final place in the first frame; otherwise it would start 8
  // px lower.
  s.app().set_reduced_motion(true);
  s.state->targets["a"] = box(20, 50, 100, 40);
  s.start(three_steps());
  auto coach = s.w->find("coach");
  ASSERT_TRUE(coach);
  EXPECT_EQ(coach->bounds.origin, (gui::Point<>{136, 50}));
  EXPECT_EQ(coach->bounds.size.width, 300);
  EXPECT_EQ(s.w->find("tour")->bounds, box(0, 0, 1200, 800));
  // The target in the hole takes clicks; the dimmed page around it does not.
  ASSERT_TRUE(s.w->click("a"));
  // The click is delivered at the box's place but must be stopped by the dimmed layer, so the
  // box's count stays 0.
  ASSERT_TRUE(s.w->click("beneath"));
  s.kit.settle();
  EXPECT_EQ(s.state->clicks["a"], 1);
  EXPECT_EQ(s.state->clicks["beneath"], 0);
  EXPECT_EQ(s.read().current, 0u);
}

TEST(Tour, KeysAndButtonsStepThroughAndEscapeHandsTheFocusBack) {
  Stage s;
  // All three targets share one place, so every step has bounds and none is skipped.
  for (const char* t : {"a", "b", "c"}) s.state->targets[t] = box(20, 50, 100, 40);
  s.type_into_field();
  // Drops whatever the page recorded while the field was being filled, so that the later check
  // sees only keys pressed during the tour.
  s.state->outer_keys.clear();
  s.start(three_steps());
  EXPECT_FALSE(s.w->find("tour-back")) << "no Back on the first step";
  // On the first step "left" changes nothing but stops there.
  s.press("left");
  EXPECT_EQ(s.read().current, 0u);
  s.press("right");
  EXPECT_EQ(s.read().current, 1u);
  ASSERT_TRUE(s.w->find("tour-back"));
  ASSERT_TRUE(s.w->click("tour-back"));
  s.kit.settle();
  EXPECT_EQ(s.read().current, 0u);
  s.press("enter");
  EXPECT_EQ(s.read().current, 1u);
  ASSERT_TRUE(s.w->click("tour-next"));
  s.kit.settle();
  EXPECT_EQ(s.read().current, 2u);
  s.press("left");
  EXPECT_EQ(s.read().current, 1u);
  // None of the tour's keys got past it; any other key does.
  s.press("x");
  EXPECT_EQ(s.state->outer_keys, (std::vector<std::string>{"x"}));

  s.press("escape");
  EXPECT_FALSE(s.read().current);
  EXPECT_FALSE(s.w->find("coach"));
  // Leaving by Escape is reported as Skipped, the same outcome as the skip button.
  EXPECT_EQ(s.state->ended, (std::vector<TourOutcome>{TourOutcome::Skipped}));
  // Typing goes to the field focused before the start.
  s.w->type_text("c");
  s.kit.settle();
  EXPECT_EQ(s.field_text(), "abc");
}

TEST(Tour, AOneStepTourReadsDoneAndEnterFinishesIt) {
  Stage s;
  s.state->targets["a"] = box(20, 50, 100, 40);
  s.start({{"a", "Only", "The one part."}});
  EXPECT_FALSE(s.w->find("tour-back"));
  ASSERT_TRUE(s.w->find("tour-next"));
  // The only step is also the last, so the button that moves on reads "Done" and there is no Back.
  EXPECT_EQ(s.w->find("tour-next")->text, "Done");
  ASSERT_TRUE(s.w->find("tour-skip"));
  EXPECT_EQ(s.w->find("tour-skip")->text, "Skip tour");
  s.press("enter");
  EXPECT_FALSE(s.read().current);
  EXPECT_EQ(s.state->ended, (std::vector<TourOutcome>{TourOutcome::Finished}));
  // Ending again, or starting with no steps, changes nothing and emits nothing.
  s.press("escape");
  s.start({});
  EXPECT_FALSE(s.read().current);
  // Still the one event from the first ending.
  EXPECT_EQ(s.state->ended.size(), 1u);
}

TEST(Tour, SkipEndsItAndAnEmptyListLeavesARunningTourAlone) {
  Stage s;
  s.state->targets["a"] = box(20, 50, 100, 40);
  s.start(three_steps());
  s.start({});
  EXPECT_EQ(s.read().current, 0u);
  // The old steps are kept, so an empty list is turned away before anything is replaced.
  EXPECT_EQ(s.read().steps.size(), 3u);
  ASSERT_TRUE(s.w->click("tour-skip"));
  s.kit.settle();
  EXPECT_FALSE(s.read().current);
  EXPECT_EQ(s.state->ended, (std::vector<TourOutcome>{TourOutcome::Skipped}));
}

TEST(Tour, ARestartKeepsTheFocusToGiveBack) {
  Stage s;
  s.state->targets["a"] = box(20, 50, 100, 40);
  s.type_into_field();
  s.start(three_steps());
  // The tour holds the focus when it starts again.
  s.start({{"a", "Again", "From the start."}});
  EXPECT_EQ(s.read().current, 0u);
  // Had the restart saved the focus of that moment, it would have saved the tour's own, and the
  // "c" typed next would not reach the field.
  s.press("escape");
  s.w->type_text("c");
  s.kit.settle();
  EXPECT_EQ(s.field_text(), "abc");
}

TEST(Tour, TheCounterInEveryLanguage) {
  const char* expected[] = {"Step 2 of 5", "Schritt 2 von 5", "Étape 2 sur 5", "Paso 2 de 5",
                            "Lépés: 2/5",  "Krok 2 z 5",      "Pasul 2 din 5"};
  Stage s;
  s.state->targets["a"] = box(20, 50, 100, 40);
  // Five steps on one target, so a single "right" gives step 2 of 5 without skipping.
  s.start(std::vector<TourStep>(5, TourStep{"a", "Title", "Text"}));
  s.press("right");
  // The language number is the index into the expected texts, so their order has to match.
  for (ui::texts::Language l = 0; l < 7; ++l) {
    SCOPED_TRACE(expected[l]);
    ui::texts::set_current_language(l);
    s.app().refresh_windows();
    s.kit.settle();
    EXPECT_TRUE(ui_test::drawn_text(*s.w, expected[l]));
  }
  // The language is set outside this Stage and would outlive it; other tests expect English texts
  // such as "Done".
  ui::texts::set_current_language(0);
}

TEST(Tour, AMissingTargetIsSkippedAtTheFourthRenderAndAllMissingFinishes) {
  Stage s;
  s.state->targets["b"] = box(20, 50, 100, 40);
  s.start(three_steps());
  // Each render without bounds for "a" counts one and asks for the next frame; the fourth
  // moves on to "b".
  int renders = s.read().missed_frames;
  // start() has already settled, so at least one render without bounds has been counted by now.
  ASSERT_GE(renders, 1);
  // The limit of 8 ends the loop if the tour never moves on; the check after it then fails instead
  // of hanging.
  while (s.read().current == 0u && renders < 8) {
    EXPECT_FALSE(s.w->find("coach"));
    s.kit.cx.advance_clock(std::chrono::milliseconds(16));
    s.kit.settle();
    ++renders;
    // The count is compared only while the tour is still on "a", because moving on sets it back to
    // 0.
    if (s.read().current == 0u) {
      EXPECT_EQ(s.read().missed_frames, renders);
    }
  }
  EXPECT_EQ(renders, 4);
  EXPECT_EQ(s.read().current, 1u);
  EXPECT_EQ(s.read().missed_frames, 0);
  EXPECT_TRUE(s.w->find("coach"));
  // "c" is never laid out either: the last step ends the tour by itself.
  s.press("right");
  for (int frame = 0; frame < 4; ++frame) {
    s.kit.cx.advance_clock(std::chrono::milliseconds(16));
    s.kit.settle();
  }
  EXPECT_FALSE(s.read().current);
  // Running out of targets at the last step counts as Finished, not Skipped.
  EXPECT_EQ(s.state->ended, (std::vector<TourOutcome>{TourOutcome::Finished}));
}

TEST(Tour, TheBubbleFollowsATargetThatMoves) {
  Stage s;
  s.app().set_reduced_motion(true);
  s.state->targets["a"] = box(20, 50, 100, 40);
  s.start(three_steps());
  ASSERT_EQ(s.w->find("coach")->bounds.origin, (gui::Point<>{136, 50}));
  // Laid out elsewhere: the tour renders with the bounds of the frame before, sees the move
  // while that frame is prepared, and places the bubble again in the next.
  s.state->targets["a"] = box(1100, 300, 100, 40);
  // The first settle draws with the old bounds and records the new ones; the 16 ms after it allow
  // the frame that places the bubble again.
  s.app().refresh_windows();
  s.kit.settle();
  s.kit.cx.advance_clock(std::chrono::milliseconds(16));
  s.kit.settle();
  // There is no room to the right of 1200, so the bubble goes left: 1100 - 16 - 300 = 784, level
  // with the target's top at 300.
  EXPECT_EQ(s.w->find("coach")->bounds.origin, (gui::Point<>{784, 300}));
}

TEST(Tour, TheBubbleRisesAndFadesInUnlessMotionIsReduced) {
  Stage s;
  s.state->targets["a"] = box(20, 50, 100, 40);
  s.start(three_steps());
  auto coach = s.w->find("coach");
  ASSERT_TRUE(coach);
  EXPECT_EQ(coach->bounds.origin.y, 58) << "8 px low at the start";
  // Compared with a small bound because the eased start need not be exactly 0.
  EXPECT_LT(coach->opacity, 1e-6);
  s.finish_animation();
  // Looked up again, since the earlier snapshot holds the values of the first frame.
  coach = s.w->find("coach");
  EXPECT_EQ(coach->bounds.origin.y, 50);
  EXPECT_EQ(coach->opacity, 1);

  s.app().set_reduced_motion(true);
  s.press("right");
  coach = s.w->find("coach");
  EXPECT_EQ(coach->bounds.origin.y, 50);
  EXPECT_EQ(coach->opacity, 1);
}

TEST(Tour, UpdateEntityDoesNothingOnceTheTourIsReleased) {
  ui_test::Kit kit;
  std::optional<gui::Entity<Tour>> tour =
      kit.cx.app().new_entity<Tour>([](gui::Context<Tour>& cx) { return Tour(cx); });
  // The weak handle does not keep the tour alive, so the reset below drops the only strong one
  // held here.
  const gui::WeakEntity<Tour> weak = tour->downgrade();
  int runs = 0;
  Tour::update_entity(
      weak, [&](Tour&, gui::Context<Tour>&) { ++runs; }, kit.cx.app());
  EXPECT_EQ(runs, 1);
  tour.reset();
  kit.settle();
  Tour::update_entity(
      weak, [&](Tour&, gui::Context<Tour>&) { ++runs; }, kit.cx.app());
  // The count is unchanged: the callback is not run for a released tour, and the call itself does
  // no harm.
  EXPECT_EQ(runs, 1);
}

}  // namespace
