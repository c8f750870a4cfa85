/*
 * Drives a Switch inside a small view and checks that clicks and keys reach the view's state, and
 * that the state comes back as the drawn colour and the accessibility flags. Panel owns the value:
 * the switch reports the wanted value through on_click, Panel stores it and notifies, and the next
 * render hands it back through checked. The tests call run_until_parked after input, so that the
 * state and the redraw have settled before they are read.
 */
#include <gtest/gtest.h>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/switch.h"
#include "gui/widgets/tests/view_window.h"
#include "gui/widgets/theme.h"

namespace {

using gui::widgets::Switch;
using gui::widgets::Theme;

struct Panel {
  bool on = false;
  bool disabled = false;
  int clicks = 0;
  gui::AnyElement render(gui::Window&, gui::Context<Panel>& cx) {
    auto self = cx.entity();
    return gui::div()
        .size_full()
        .p(gui::px(10))
        .child(Switch("wifi").checked(on).disabled(disabled).on_click(
            [self](bool v, gui::Window&, gui::App& a) {
              // The handler runs long after render has returned, so it reaches the panel through
              // the captured entity handle rather than through this.
              self.update(a, [&](Panel& p, gui::Context<Panel>& c) {
                p.on = v;
                ++p.clicks;
                c.notify();
              });
            }));
  }
};

TEST(Switch, TogglesByClickAndBySpaceOrEnterAndShowsThePrimaryColourWhenOn) {
  widgets_test::ViewWindow<Panel> f({200, 100});
  auto& [cx, panel, w] = f;
  auto& app = cx.app();
  auto state = [&] { return panel->read(app).on; };
  ASSERT_TRUE(w.find("wifi"));
  EXPECT_EQ(w.find("wifi")->a11y.role, gui::Role::Switch);
  EXPECT_EQ(w.find("wifi")->a11y.checked, false);
  EXPECT_NE(w.find("wifi")->background,
            gui::Background(Theme::global(app).color("primary.background")));

  ASSERT_TRUE(w.click("wifi"));
  cx.run_until_parked();
  EXPECT_TRUE(state());
  EXPECT_EQ(w.find("wifi")->a11y.checked, true);
  EXPECT_EQ(w.find("wifi")->background,
            gui::Background(Theme::global(app).color("primary.background")));

  // The click focused it; the keys toggle from there.
  ASSERT_TRUE(w.keystrokes("space"));
  cx.run_until_parked();
  EXPECT_FALSE(state());
  ASSERT_TRUE(w.keystrokes("enter"));
  cx.run_until_parked();
  EXPECT_TRUE(state());
  // Other keys do nothing.
  ASSERT_TRUE(w.keystrokes("a ctrl-space"));
  cx.run_until_parked();
  EXPECT_TRUE(state());
  // One count each for the click, space and enter. The value of on could not show this alone, as
  // two stray toggles would cancel out.
  EXPECT_EQ(panel->read(app).clicks, 3);
}

TEST(Switch, DisabledIgnoresClicksAndKeys) {
  widgets_test::ViewWindow<Panel> f({200, 100}, Panel{false, true, 0});
  auto& [cx, panel, w] = f;
  ASSERT_TRUE(w.click("wifi"));
  ASSERT_TRUE(w.keystrokes("space"));
  cx.run_until_parked();
  EXPECT_FALSE(panel->read(cx.app()).on);
  EXPECT_EQ(panel->read(cx.app()).clicks, 0);
}

}  // namespace
