/*
 * Exercises the popover in a test window: how it opens from its trigger, where the panel lands,
 * what closes it and where the focus goes afterwards. Page renders the popover next to a focusable
 * field and a separate clickable square, and its callbacks note what happened in Page's own
 * members. Fixture hosts that Page, sends the mouse input and finds elements by id path. A test
 * sends input, lets the pending work run, and only then reads bounds, focus or counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/popover.h"
#include "gui/widgets/tests/view_window.h"
#include "gui/widgets/theme.h"

namespace {

using gui::div;
using gui::px;
using gui::widgets::Popover;
using gui::widgets::PopoverClose;

// The layout gives the panel room to hang from different corners. 100 px of padding, the 20 px
// field and a 10 px gap put the row at y 130, and 250 px more padding puts the trigger at x 350,
// so the trigger covers (350, 130) to (410, 154).
struct Page {
  gui::FocusHandle field = gui::FocusHandle::create();
  // Gets one entry per build of the trigger, holding the open flag passed to it. The tests look at
  // the last entry only, so they do not depend on how often the trigger is built.
  std::vector<bool> trigger_states;
  int content_builds = 0;
  int outside_clicks = 0;
  gui::Corner corner = gui::Corner::TopLeft;

  gui::AnyElement render(gui::Window&, gui::Context<Page>& cx) {
    auto self = cx.entity();
    auto pop =
        Popover("sort")
            .anchor(corner)
            .trigger([self](bool open, gui::Window&, gui::App& a) {
              // Recorded without a notify, so noting a build does not itself ask for another one.
              self.update(a,
                          [&](Page& p, gui::Context<Page>&) { p.trigger_states.push_back(open); });
              return gui::AnyElement(div().id("trigger").w(px(60)).h(px(24)).child("Sort"));
            })
            .content([self](PopoverClose close, gui::Window&, gui::App& a) {
              self.update(a, [&](Page& p, gui::Context<Page>&) { ++p.content_builds; });
              return gui::AnyElement(
                  div()
                      .flex_col()
                      .child(div().id("entry").child("Newest photos first, then the older ones"))
                      .child(div().id("done").child("Done").on_click(
                          [close](const gui::ClickEvent&, gui::Window& w, gui::App& ap) {
                            // The close handle is captured by value because this handler runs on a
                            // later click, after the content builder has returned.
                            close(w, ap);
                          })));
            });
    return div()
        .size_full()
        .relative()
        .flex_col()
        .gap(px(10))
        .p(px(100))
        .child(div().id("field").w(px(80)).h(px(20)).track_focus(field))
        // A taller neighbour: the row around must not stretch the trigger the panel hangs from.
        .child(div()
                   .flex()
                   .flex_row()
                   .pl(px(250))
                   .child(std::move(pop))
                   .child(div().w(px(10)).h(px(60))))
        .child(div()
                   .id("elsewhere")
                   .absolute()
                   .top(px(10))
                   .left(px(10))
                   .w(px(50))
                   .h(px(50))
                   .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& a) {
                     self.update(a, [&](Page& p, gui::Context<Page>&) { ++p.outside_clicks; });
                   }));
  }
};

struct Fixture : widgets_test::ViewWindow<Page> {
  Fixture() : ViewWindow({800, 400}) {}
  // Casts away const for shorter test code. The tests only look through it; a change such as a new
  // corner goes through view->update, where notify is at hand.
  Page& read() { return const_cast<Page&>(ViewWindow::read()); }
  // The panel counts as open when its element can be found, so this is meaningful only after
  // pending work has run.
  bool open() { return w.find("sort/popover").has_value(); }
  // The pointer moves to the target before the button goes down, and the work is run to the end,
  // so callers can check the result at once.
  void press(gui::Point<> p) {
    w.mouse_move(p);
    w.mouse_down(p);
    w.mouse_up(p);
    cx.run_until_parked();
  }
};

TEST(Popover, ALeftPressOnTheTriggerOpensThePanelBelowItAtItsOwnWidthWithTheFocus) {
  Fixture f;
  // Gives the field the focus first, so that the end of the test can tell whether closing hands it
  // back.
  ASSERT_TRUE(f.w.click("field"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.open());
  // The content builder must not run while the popover is closed.
  EXPECT_EQ(f.read().content_builds, 0);
  EXPECT_EQ(f.w.find("sort")->a11y.expanded, false);

  // A right press does nothing.
  const gui::Bounds<> trigger = f.w.find("sort/trigger")->bounds;
  f.w.mouse_down(trigger.center(), gui::MouseButton::Right);
  f.w.mouse_up(trigger.center(), gui::MouseButton::Right);
  f.cx.run_until_parked();
  EXPECT_FALSE(f.open());

  f.press(trigger.center());
  ASSERT_TRUE(f.open());
  auto panel = *f.w.find("sort/popover");
  // With the trigger ending at y 154, the panel starts at y 158, its left edge on the trigger's.
  EXPECT_EQ(panel.bounds.origin, (gui::Point<>{trigger.left(), trigger.bottom() + 4}));
  // Not squeezed into the 60 px trigger: the entry stays on one line.
  EXPECT_GT(panel.bounds.size.width, 150);
  // "Done" surely fits on one line, so equal heights mean the long entry did not wrap.
  EXPECT_EQ(f.w.find("sort/popover/entry")->bounds.size.height,
            f.w.find("sort/popover/done")->bounds.size.height);
  EXPECT_TRUE(panel.focused);
  EXPECT_EQ(panel.background,
            gui::Background(gui::widgets::Theme::global(f.cx.app()).color("popover.background")));
  EXPECT_EQ(f.w.find("sort")->a11y.expanded, true);
  EXPECT_EQ(f.read().trigger_states.back(), true);
  EXPECT_GE(f.read().content_builds, 1);

  // A press inside the panel keeps it open; a second press on the trigger closes it.
  f.press(f.w.find("sort/popover/entry")->bounds.center());
  EXPECT_TRUE(f.open());
  f.press(trigger.center());
  EXPECT_FALSE(f.open());
  EXPECT_EQ(f.read().trigger_states.back(), false);
  EXPECT_TRUE(f.w.find("field")->focused);
}

TEST(Popover, EscapeAPressOutsideAndTheCloseHandleCloseIt) {
  Fixture f;
  ASSERT_TRUE(f.w.click("field"));
  f.cx.run_until_parked();
  const gui::Point<> trigger = f.w.find("sort/trigger")->bounds.center();

  f.press(trigger);
  ASSERT_TRUE(f.open());
  ASSERT_TRUE(f.w.keystrokes("escape"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.open());
  // The focus is back where it was before the popover opened.
  EXPECT_TRUE(f.w.find("field")->focused);

  // Outside: the popover closes and the press still reaches what it landed on.
  f.press(trigger);
  ASSERT_TRUE(f.open());
  // The square sits in the top left corner, away from both the trigger and the panel.
  f.press(f.w.find("elsewhere")->bounds.center());
  EXPECT_FALSE(f.open());
  EXPECT_EQ(f.read().outside_clicks, 1);

  f.press(trigger);
  ASSERT_TRUE(f.open());
  ASSERT_TRUE(f.w.click("sort/popover/done"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.open());
  // Still 1 from the earlier press: clicking "Done" closes the panel without reaching the square.
  EXPECT_EQ(f.read().outside_clicks, 1);
}

TEST(Popover, TheAnchorCornerAlignsThePanelWithTheTriggersSide) {
  struct Case {
    gui::Corner corner;
    bool right, above;
  };
  // TopLeft is missing here because it is Page's default, which the first test measures.
  for (const Case c :
       {Case{gui::Corner::TopRight, true, false}, Case{gui::Corner::BottomLeft, false, true},
        Case{gui::Corner::BottomRight, true, true}}) {
    // A new window per case, so each starts closed and with no state from the one before.
    Fixture f;
    f.view->update(f.cx.app(), [&](Page& p, gui::Context<Page>& cx) {
      p.corner = c.corner;
      cx.notify();
    });
    f.cx.run_until_parked();
    const gui::Bounds<> trigger = f.w.find("sort/trigger")->bounds;
    f.press(trigger.center());
    ASSERT_TRUE(f.open());
    const gui::Bounds<> panel = f.w.find("sort/popover")->bounds;
    EXPECT_EQ(c.right ? panel.right() : panel.left(), c.right ? trigger.right() : trigger.left());
    // A panel above ends 4 px over the trigger, at 130 - 4 = 126; one below starts at 154 + 4 =
    // 158.
    EXPECT_EQ(c.above ? panel.bottom() : panel.top(),
              c.above ? trigger.top() - 4 : trigger.bottom() + 4);
  }
}

}  // namespace
