/*
 * Tests the scrollable area with its bars: wheel input, dragging the thumb, pressing the track,
 * and content that fits. Area renders rows into a 200 px square and keeps the scroll handle,
 * through which the tests read offsets and limits. Fixture sets the number of rows and the axis,
 * and finds the thumb by sampling pixels from a screenshot. Offsets grow as the content moves up
 * or left, so a negative wheel delta raises them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/scrollable.h"
#include "gui/widgets/tests/view_window.h"

namespace {

using gui::div;
using gui::px;
using gui::widgets::ScrollAxis;

struct Area {
  // Tracked by the area and read by the tests through the copy that Fixture::handle() returns.
  gui::ScrollHandle handle;
  std::size_t rows = 20;  // 40 px each in a 200 px area
  ScrollAxis axis = ScrollAxis::Vertical;
  int row_clicks = 0;

  gui::AnyElement render(gui::Window&, gui::Context<Area>& cx) {
    auto self = cx.entity();
    std::vector<gui::AnyElement> items;
    for (std::size_t i = 0; i < rows; ++i) {
      items.emplace_back(div()
                             .id(gui::ElementId("row", i))
                             .h(px(40))
                             .flex_none()
                             .w(px(axis == ScrollAxis::Vertical ? 150 : 800))
                             .on_click([self](const gui::ClickEvent&, gui::Window&, gui::App& a) {
                               self.update(a, [](Area& v, gui::Context<Area>&) { ++v.row_clicks; });
                             }));
    }
    // The white background is what thumb_at relies on: a red value below 230 is taken for the
    // thumb.
    return div()
        .size_full()
        .bg(gui::rgb(0xffffff))
        .child(gui::widgets::scrollable("area", axis)
                   .w(px(200))
                   .h(px(200))
                   .track_scroll(handle)
                   .child(div().flex().flex_col().children(std::move(items))));
  }
};

struct Fixture : widgets_test::ViewWindow<Area> {
  // The view already exists when the body runs, so the settings are applied by an update with a
  // notify, and the layout is brought up to date before a test reads limits.
  explicit Fixture(std::size_t rows = 20, ScrollAxis axis = ScrollAxis::Vertical)
      : ViewWindow({300, 300}) {
    view->update(cx.app(), [&](Area& a, gui::Context<Area>& c) {
      a.rows = rows;
      a.axis = axis;
      c.notify();
    });
    cx.run_until_parked();
  }
  gui::ScrollHandle handle() { return view->read(cx.app()).handle; }
  // Whether the thumb covers the track's middle line at `y` (vertical bar at x 192..200).
  bool thumb_at(int x, int y) {
    auto p = w.screenshot().pixel(x, y);
    return p.r < 230;
  }
};

TEST(Scrollable, TheWheelScrollsTwentyPixelsALineWithinTheContent) {
  Fixture f;
  EXPECT_EQ(f.handle().content_size().height, 800);
  // 20 rows of 40 px make 800 px, less the 200 px that are visible.
  EXPECT_EQ(f.handle().max_offset().y, 600);
  f.w.mouse_move({100, 100});
  f.w.scroll({100, 100}, gui::ScrollDelta{gui::ScrollDelta::Kind::Lines, {0, -3}});
  f.cx.run_until_parked();
  // 3 lines of 20 px each; the first row's top is then 60 px above the area.
  EXPECT_EQ(f.handle().offset().y, 60);
  EXPECT_EQ(f.w.find("area/viewport/row[0]")->bounds.top(), -60);
  f.w.scroll({100, 100}, gui::ScrollDelta{gui::ScrollDelta::Kind::Pixels, {0, -10000}});
  f.cx.run_until_parked();
  // Far more than the content allows, so the offset stops at its maximum.
  EXPECT_EQ(f.handle().offset().y, 600);
  f.w.scroll({100, 100}, gui::ScrollDelta{gui::ScrollDelta::Kind::Lines, {0, 1}});
  f.cx.run_until_parked();
  EXPECT_EQ(f.handle().offset().y, 580);
}

TEST(Scrollable, TheThumbShowsTheVisibleShareAndDraggingItScrolls) {
  Fixture f;
  // 200 of 800 px visible: a 50 px thumb on the 200 px track, at the top.
  EXPECT_TRUE(f.thumb_at(196, 2));
  EXPECT_TRUE(f.thumb_at(196, 48));
  EXPECT_FALSE(f.thumb_at(196, 52));
  EXPECT_FALSE(f.thumb_at(185, 25));

  // 150 px of travel for 600 px of offset: moving the thumb 75 px scrolls 300 px, and the
  // drag goes on outside the track.
  f.w.mouse_move({196, 25});
  f.w.mouse_down({196, 25});
  f.cx.run_until_parked();
  // x 250 is beyond the 200 px area. The thumb goes from 0..50 to 75..125, which the two pixel
  // checks confirm.
  f.w.mouse_move({250, 100});
  f.cx.run_until_parked();
  EXPECT_EQ(f.handle().offset().y, 300);
  EXPECT_TRUE(f.thumb_at(196, 100));
  EXPECT_FALSE(f.thumb_at(196, 70));
  // Asks for 375 px of travel, of which only 150 exist, so the offset is held at 600.
  f.w.mouse_move({250, 400});
  f.cx.run_until_parked();
  EXPECT_EQ(f.handle().offset().y, 600);
  f.w.mouse_up({250, 400});
  f.cx.run_until_parked();
  // The button is up by now, so moving the pointer must no longer scroll.
  f.w.mouse_move({250, 0});
  f.cx.run_until_parked();
  EXPECT_EQ(f.handle().offset().y, 600);
  EXPECT_EQ(f.view->read(f.cx.app()).row_clicks, 0);

  // A press on the track above the thumb puts the thumb's middle there.
  f.w.mouse_move({196, 75});
  f.w.mouse_down({196, 75});
  f.w.mouse_up({196, 75});
  f.cx.run_until_parked();
  // The thumb's middle at 75 puts its top at 50, and 50 of 150 px of travel is a third of 600.
  EXPECT_EQ(f.handle().offset().y, 200);
  EXPECT_EQ(f.view->read(f.cx.app()).row_clicks, 0);
}

TEST(Scrollable, ContentThatFitsHasNoThumbAndPressesReachIt) {
  // 3 rows need 120 px of the 200, so there is nothing to scroll.
  Fixture f(3);
  EXPECT_EQ(f.handle().max_offset().y, 0);
  for (int y : {2, 25, 60, 100}) EXPECT_FALSE(f.thumb_at(196, y)) << y;
  f.w.mouse_move({196, 20});
  f.w.mouse_down({196, 20});
  f.w.mouse_up({196, 20});
  f.cx.run_until_parked();
  EXPECT_EQ(f.view->read(f.cx.app()).row_clicks, 0);  // rows are 150 px wide: nothing there
  ASSERT_TRUE(f.w.click("area/viewport/row[1]"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.view->read(f.cx.app()).row_clicks, 1);
  f.w.scroll({100, 100}, gui::ScrollDelta{gui::ScrollDelta::Kind::Lines, {0, -3}});
  f.cx.run_until_parked();
  // The wheel cannot push content that fits out of place.
  EXPECT_EQ(f.handle().offset().y, 0);
}

TEST(Scrollable, AHorizontalAreaScrollsSidewaysWithItsBarAlongTheBottom) {
  Fixture f(3, ScrollAxis::Horizontal);
  EXPECT_EQ(f.handle().max_offset().x, 600);
  EXPECT_EQ(f.handle().max_offset().y, 0);
  EXPECT_TRUE(f.thumb_at(25, 196));
  EXPECT_FALSE(f.thumb_at(75, 196));
  f.w.mouse_move({100, 50});
  // The delta is vertical, yet it moves x, as this area has no other way to scroll: 2 lines give
  // 40 px.
  f.w.scroll({100, 50}, gui::ScrollDelta{gui::ScrollDelta::Kind::Lines, {0, -2}});
  f.cx.run_until_parked();
  EXPECT_EQ(f.handle().offset().x, 40);
  f.w.mouse_move({25, 196});
  // At offset 40 the thumb covers x 10..60, so this press grabs it and does not count as a press
  // on the track.
  f.w.mouse_down({25, 196});
  f.cx.run_until_parked();
  f.w.mouse_move({40, 250});
  f.cx.run_until_parked();
  // From 40 px: 15 px of 150 px travel add 60 px.
  EXPECT_EQ(f.handle().offset().x, 100);
  f.w.mouse_up({40, 250});
}

TEST(Scrollable, BothAxesGetABarEachAndTheVerticalOneLeavesTheCorner) {
  Fixture f(20, ScrollAxis::Both);
  // Each direction has 800 px of content in 200 px.
  EXPECT_EQ(f.handle().max_offset(), (gui::Point<>{600, 600}));
  EXPECT_TRUE(f.thumb_at(196, 2));
  EXPECT_TRUE(f.thumb_at(2, 196));
  EXPECT_FALSE(f.thumb_at(196, 196));
  f.w.mouse_move({100, 100});
  // With both axes, x and y of the delta each drive their own offset, unlike in the horizontal
  // area.
  f.w.scroll({100, 100}, gui::ScrollDelta{gui::ScrollDelta::Kind::Pixels, {-30, -50}});
  f.cx.run_until_parked();
  EXPECT_EQ(f.handle().offset(), (gui::Point<>{30, 50}));
}

}  // namespace
