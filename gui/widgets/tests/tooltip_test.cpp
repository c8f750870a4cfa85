/*
 * Hovers two stacked boxes and checks the tooltip each one shows: plain text for the first, and
 * text with the bound keys for the second. The tooltip is found by the id that Tooltip::render
 * gives its box, and the test clock is advanced by hand to get past the delay.
 */
#include <gtest/gtest.h>

#include "gui/tests/tree_view.h"
#include "gui/widgets/init.h"
#include "gui/widgets/tooltip.h"

namespace widgets_test {
struct Rotate {};
}  // namespace widgets_test
GUI_ACTION(widgets_test, Rotate, "Rotates the photo.");

namespace {

using namespace std::chrono_literals;

TEST(Tooltip, ShowsItsTextAndTheBoundKeysAfterTheDelay) {
  gui::TestAppContext cx;
  gui::widgets::init(cx.app());
  // Bound before the hover, because for_action looks the keys up when the tooltip is built.
  cx.app().bind_keys({*gui::KeyBinding::parse("ctrl-r", gui::BoxedAction(widgets_test::Rotate{}))});
  auto w = gui_test::open_tree(cx, {300, 200}, [](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div()
        .size_full()
        .child(gui::div()
                   .id("plain")
                   .w(gui::px(50))
                   .h(gui::px(30))
                   .tooltip(gui::widgets::Tooltip::text("Crop")))
        .child(gui::div()
                   .id("rotate")
                   .w(gui::px(50))
                   .h(gui::px(30))
                   .tooltip(gui::widgets::Tooltip::for_action(
                       "Rotate", gui::BoxedAction(widgets_test::Rotate{}))));
  });
  w.mouse_move({10, 10});
  cx.run_until_parked();
  EXPECT_FALSE(w.find("tooltip"));
  cx.advance_clock(600ms);
  cx.run_until_parked();
  ASSERT_TRUE(w.find("tooltip"));
  EXPECT_EQ(w.find("tooltip")->text, "Crop");
  // The boxes are 30 high and stacked, so y = 10 was in the first and y = 40 is in the second.
  w.mouse_move({10, 40});
  cx.run_until_parked();
  cx.advance_clock(600ms);
  cx.run_until_parked();
  ASSERT_TRUE(w.find("tooltip"));
  EXPECT_NE(w.find("tooltip")->text.find("Rotate"), std::string::npos);
  EXPECT_NE(w.find("tooltip")->text.find("Ctrl+R"), std::string::npos);
}

}  // namespace
