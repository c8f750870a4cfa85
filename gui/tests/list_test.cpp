#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/tests/tree_view.h"

namespace {

using namespace std::chrono_literals;
using gui::div;
using gui::px;

struct Rows {
  std::size_t count = 10'000;
  gui::ScrollHandle scroll;
  std::vector<gui::Range> asked;
  // The height the list is told its rows have, if any.
  std::optional<gui::Pixels> row_height;

  gui::AnyElement render(gui::Window&, gui::Context<Rows>& cx) {
    auto view = cx.weak_entity();
    auto list =
        gui::uniform_list("rows", count, [view](gui::Range r, gui::Window&, gui::App& app) {
          (void)view.update(app, [&](Rows& v, gui::Context<Rows>&) { v.asked.push_back(r); });
          std::vector<gui::AnyElement> out;
          for (std::size_t i = r.start; i < r.end; ++i) {
            out.emplace_back(div()
                                 .id(gui::ElementId("row", i))
                                 .h(px(25))
                                 .px(px(4))
                                 .child("Row " + std::to_string(i)));
          }
          return out;
        }).track_scroll(scroll);
    if (row_height) list = std::move(list).row_height(*row_height);
    return div()
        .id("root")
        .size_full()
        .flex_col()
        .child(div().id("header").h(px(20)).flex_shrink_0())
        .child(std::move(list).flex_1().min_h(px(0)));
  }
};

std::vector<std::size_t> shown_rows(const gui::Window& w) {
  std::vector<std::size_t> out;
  for (const gui::ElementSnapshot& s : w.records()) {
    const gui::ElementId& last = s.id.path.back();
    if (last.kind() == gui::ElementId::Kind::NamedIndex && last.name().view() == "row")
      out.push_back(last.number());
  }
  return out;
}

TEST(UniformList, TenThousandRowsBuildOnlyThoseInView) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Rows>({200, 120}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Rows>([](gui::Context<Rows>&) { return Rows{}; });
  });
  // 100 px of list at 25 px a row: rows 0 to 3, plus row 0 again to measure the row height.
  std::vector<std::size_t> expected{0, 1, 2, 3};
  EXPECT_EQ(shown_rows(w.window()), expected);
  const auto& asked = w.root().read(cx.app()).asked;
  ASSERT_FALSE(asked.empty());
  std::size_t built = 0;
  for (const gui::Range& r : asked) built += r.size();
  EXPECT_LE(built, 5u);
  EXPECT_EQ(w.find("rows/row[2]")->bounds, (gui::Bounds<>{{0, 70}, {200, 25}}));
  EXPECT_EQ(w.find("rows/row[2]")->text, "Row 2");

  gui::ScrollHandle scroll = w.root().read(cx.app()).scroll;
  EXPECT_EQ(scroll.content_size().height, 250'000);
  EXPECT_EQ(scroll.max_offset().y, 250'000 - 100);
  EXPECT_EQ(scroll.bounds(), (gui::Bounds<>{{0, 20}, {200, 100}}));

  // Three wheel lines down: 60 px. Row 2 moved up by as much; rows 2 to 6 show.
  w.scroll({100, 60}, {gui::ScrollDelta::Kind::Lines, {0, -3}});
  EXPECT_EQ(scroll.offset().y, 60);
  EXPECT_EQ(shown_rows(w.window()), (std::vector<std::size_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(w.find("rows/row[2]")->bounds.origin.y, 10);

  // Far down and back past the start: the offset stays within the content.
  w.scroll({100, 60}, {gui::ScrollDelta::Kind::Pixels, {0, -1e9f}});
  EXPECT_EQ(scroll.offset().y, 249'900);
  EXPECT_EQ(shown_rows(w.window()), (std::vector<std::size_t>{9996, 9997, 9998, 9999}));
  w.scroll({100, 60}, {gui::ScrollDelta::Kind::Pixels, {0, 1e9f}});
  EXPECT_EQ(scroll.offset().y, 0);

  // Revealing a row scrolls the least that shows it whole.
  scroll.scroll_to_item(500);
  w.draw();
  EXPECT_EQ(scroll.offset().y, 501 * 25 - 100);
  EXPECT_EQ(w.find("rows/row[500]")->bounds.bottom(), 120);
  scroll.scroll_to_item(10);
  w.draw();
  EXPECT_EQ(scroll.offset().y, 250);
  EXPECT_EQ(w.find("rows/row[10]")->bounds.origin.y, 20);
  // A wheel over the header (outside the list) moves nothing.
  w.scroll({100, 10}, {gui::ScrollDelta::Kind::Lines, {0, -3}});
  EXPECT_EQ(scroll.offset().y, 250);
}

// Told its rows' height, the list builds no row to measure one: every range it asks for is one
// it shows, and the rows stand at that height apart, whatever their own.
TEST(UniformList, AGivenRowHeightBuildsOnlyTheRowsShownAndPlacesThem) {
  struct Case {
    gui::Pixels given;
    std::vector<std::size_t> shown_at_start, shown_scrolled;
    gui::Pixels row_2_top_scrolled;
  };
  for (const Case& c :
       {Case{25, {0, 1, 2, 3}, {2, 3, 4, 5, 6}, 10}, Case{40, {0, 1, 2}, {1, 2, 3}, 40}}) {
    SCOPED_TRACE(c.given);
    gui::TestAppContext cx;
    auto w = cx.open_window<Rows>({200, 120}, [&](gui::Window&, gui::App& app) {
      return app.new_entity<Rows>([&](gui::Context<Rows>&) { return Rows{.row_height = c.given}; });
    });
    EXPECT_EQ(shown_rows(w.window()), c.shown_at_start);
    const gui::ScrollHandle scroll = w.root().read(cx.app()).scroll;
    EXPECT_EQ(scroll.content_size().height, c.given * 10'000);
    w.scroll({100, 60}, {gui::ScrollDelta::Kind::Lines, {0, -3}});
    EXPECT_EQ(shown_rows(w.window()), c.shown_scrolled);
    EXPECT_EQ(w.find("rows/row[2]")->bounds.origin.y, c.row_2_top_scrolled);
    for (const gui::Range& r : w.root().read(cx.app()).asked) {
      EXPECT_TRUE(r == (gui::Range{c.shown_at_start.front(), c.shown_at_start.back() + 1}) ||
                  r == (gui::Range{c.shown_scrolled.front(), c.shown_scrolled.back() + 1}))
          << r.start << ".." << r.end;
    }
  }
}

TEST(UniformList, WithoutAHeightItIsAsTallAsItsRows) {
  gui::TestAppContext cx;
  auto w = gui_test::open_tree(cx, {100, 300}, [](gui::Window&, gui::App&) {
    return gui::AnyElement(div().id("root").flex_col().child(div().id("box").child(
        gui::uniform_list("list", 3, [](gui::Range r, gui::Window&, gui::App&) {
          std::vector<gui::AnyElement> out;
          for (std::size_t i = r.start; i < r.end; ++i)
            out.emplace_back(div().id(gui::ElementId("item", i)).h(px(12)));
          return out;
        }))));
  });
  EXPECT_EQ(w.find("box")->bounds.size.height, 36);
  EXPECT_EQ(w.find("item[2]")->bounds.origin.y, 24);
}

TEST(Scrolling, AScrollContainerClampsItsOffsetAndHandsTheWheelOnAtItsEnd) {
  gui::TestAppContext cx;
  gui::ScrollHandle inner, outer;
  auto w = gui_test::open_tree(cx, {100, 100}, [&](gui::Window&, gui::App&) {
    auto items = [](const char* prefix, int n) {
      std::vector<gui::AnyElement> out;
      for (int i = 0; i < n; ++i) {
        out.emplace_back(div().id(gui::ElementId(prefix, static_cast<std::uint64_t>(i))).h(px(30)));
      }
      return out;
    };
    return gui::AnyElement(
        div()
            .id("outer")
            .size_full()
            .overflow_y_scroll()
            .track_scroll(outer)
            .p(px(5))
            .child(div().id("inner").h(px(60)).overflow_y_scroll().track_scroll(inner).children(
                items("i", 4)))
            .children(items("o", 5)));
  });
  EXPECT_EQ(inner.content_size().height, 120);
  EXPECT_EQ(inner.max_offset().y, 60);
  // 60 for the inner box and 150 for the rest, with padding 5 above and below.
  EXPECT_EQ(outer.content_size().height, 220);
  EXPECT_EQ(outer.max_offset().y, 120);

  const gui::Point<> over_inner{50, 30};
  w.scroll(over_inner, {gui::ScrollDelta::Kind::Pixels, {0, -40}});
  EXPECT_EQ(inner.offset().y, 40);
  EXPECT_EQ(outer.offset().y, 0);
  EXPECT_EQ(w.find("inner/i[1]")->bounds.origin.y, 5 + 30 - 40);
  w.scroll(over_inner, {gui::ScrollDelta::Kind::Pixels, {0, -40}});
  EXPECT_EQ(inner.offset().y, 60);
  // At its end the inner box lets the wheel go to the outer one.
  w.scroll(over_inner, {gui::ScrollDelta::Kind::Pixels, {0, -40}});
  EXPECT_EQ(inner.offset().y, 60);
  EXPECT_EQ(outer.offset().y, 40);
  EXPECT_EQ(w.find("o[0]")->bounds.origin.y, 5 + 60 - 40);
  // An offset set from outside is kept within the content at the next frame.
  outer.set_offset({0, 1000});
  w.draw();
  EXPECT_EQ(outer.offset().y, 120);
}

// A tooltip view: one text.
struct Tip {
  std::string text;
  gui::AnyElement render(gui::Window&, gui::Context<Tip>&) {
    return div().id("tip").p(px(4)).bg(gui::rgb(0x202020)).text_color(gui::white()).child(text);
  }
};

TEST(Tooltips, AppearAfterHalfASecondAtRestAndGoOnLeaveOrPress) {
  gui::TestAppContext cx;
  int built = 0;
  auto w = gui_test::open_tree(cx, {300, 200}, [&](gui::Window&, gui::App&) {
    return gui::AnyElement(div().id("root").size_full().child(
        div().id("button").w(px(50)).h(px(20)).tooltip([&](gui::Window&, gui::App& app) {
          ++built;
          return gui::AnyView::from(
              app.new_entity<Tip>([](gui::Context<Tip>&) { return Tip{"Undo"}; }));
        })));
  });
  w.mouse_move({10, 10});
  cx.advance_clock(300ms);
  // Moving restarts the wait: the pointer must rest.
  w.mouse_move({12, 10});
  cx.advance_clock(499ms);
  EXPECT_FALSE(w.find("tip"));
  cx.advance_clock(1ms);
  auto tip = w.find("tip");
  ASSERT_TRUE(tip);
  EXPECT_EQ(tip->text, "Undo");
  // Below and to the right of the pointer.
  EXPECT_EQ(tip->bounds.origin, (gui::Point<>{22, 30}));
  EXPECT_EQ(built, 1);
  // It stays while the pointer moves over its element; the builder ran once.
  w.mouse_move({20, 12});
  cx.advance_clock(1s);
  EXPECT_TRUE(w.find("tip"));
  EXPECT_EQ(built, 1);
  w.mouse_move({200, 150});
  EXPECT_FALSE(w.find("tip"));

  w.mouse_move({10, 10});
  cx.advance_clock(500ms);
  EXPECT_TRUE(w.find("tip"));
  EXPECT_EQ(built, 2);
  w.mouse_down({10, 10});
  EXPECT_FALSE(w.find("tip"));
  w.mouse_up({10, 10});
  // After a press it stays away until the pointer has left.
  w.mouse_move({11, 10});
  cx.advance_clock(1s);
  EXPECT_FALSE(w.find("tip"));
}

// The builder a tooltip shows is the element's latest, and it stays alive through the frames
// drawn while the pointer rests, whether it is made per frame or shared between frames.
TEST(Tooltips, TheLatestBuilderShowsAfterFramesDrawnDuringTheDelay) {
  enum class Given { PerFrame, Shared, PerFrameThenShared, SharedThenPerFrame };
  struct Case {
    Given given;
    const char* shows;
  };
  // Longer than a short string's inline room, so that a builder dropped too early is a read
  // of freed memory.
  const std::string per_frame = "Undo the last change to this photo";
  const std::string shared = "Redo the change undone last on this photo";
  for (const Case& c :
       {Case{Given::PerFrame, per_frame.c_str()}, Case{Given::Shared, shared.c_str()},
        Case{Given::PerFrameThenShared, shared.c_str()},
        Case{Given::SharedThenPerFrame, per_frame.c_str()}}) {
    SCOPED_TRACE(c.shows);
    gui::TestAppContext cx;
    int built = 0;
    auto builder = [&built](std::string text) {
      return gui::Div::TooltipFn([&built, text](gui::Window&, gui::App& app) {
        ++built;
        return gui::AnyView::from(
            app.new_entity<Tip>([&](gui::Context<Tip>&) { return Tip{text}; }));
      });
    };
    auto kept = std::make_shared<gui::Div::TooltipFn>(builder(shared));
    auto w = gui_test::open_tree(cx, {300, 200}, [&](gui::Window&, gui::App&) {
      gui::Div d = div().id("button").w(px(50)).h(px(20));
      switch (c.given) {
        case Given::PerFrame:
          d = std::move(d).tooltip(builder(per_frame));
          break;
        case Given::Shared:
          d = std::move(d).tooltip(kept);
          break;
        case Given::PerFrameThenShared:
          d = std::move(d).tooltip(builder(per_frame)).tooltip(kept);
          break;
        case Given::SharedThenPerFrame:
          d = std::move(d).tooltip(kept).tooltip(builder(per_frame));
          break;
      }
      return gui::AnyElement(div().id("root").size_full().child(std::move(d)));
    });
    w.mouse_move({10, 10});
    for (int i = 0; i < 3; ++i) {
      cx.advance_clock(100ms);
      w.window().refresh();
      w.draw();
    }
    cx.advance_clock(200ms);
    auto tip = w.find("tip");
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->text, c.shows);
    EXPECT_EQ(built, 1);
  }
}

TEST(Animation, IsHalfWayAtHalfTimeAndEndsAtOnceWithReducedMotion) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    gui::TestAppContext cx;
    cx.app().set_reduced_motion(reduced);
    std::vector<float> progress;
    auto w = gui_test::open_tree(cx, {200, 100}, [&](gui::Window&, gui::App&) {
      return gui::AnyElement(
          div().id("root").size_full().child(div().id("bar").h(px(10)).with_animation(
              "grow", gui::Animation(400ms), [&](gui::Div d, float t) {
                progress.push_back(t);
                return std::move(d).w(px(100 * t)).opacity(t);
              })));
    });
    if (reduced) {
      EXPECT_EQ(w.find("bar")->bounds.size.width, 100);
      cx.advance_clock(1s);
      EXPECT_EQ(progress.size(), 1u);
      continue;
    }
    EXPECT_EQ(w.find("bar")->bounds.size.width, 0);
    cx.advance_clock(200ms);
    w.draw();
    EXPECT_FLOAT_EQ(w.find("bar")->bounds.size.width, 50);
    EXPECT_FLOAT_EQ(w.find("bar")->opacity, 0.5f);
    // Frames came about every 16 ms in between.
    EXPECT_GE(progress.size(), 12u);
    EXPECT_LE(progress.size(), 16u);
    cx.advance_clock(300ms);
    EXPECT_FLOAT_EQ(w.find("bar")->bounds.size.width, 100);
    // Once done, no more frames.
    const auto frames = w.frame_count();
    cx.advance_clock(1s);
    EXPECT_EQ(w.frame_count(), frames);
  }
}

TEST(Animation, EasingsMeetTheirEndsAndRepeatingStartsAgain) {
  EXPECT_FLOAT_EQ(gui::ease_in_out(0), 0);
  EXPECT_FLOAT_EQ(gui::ease_in_out(1), 1);
  EXPECT_NEAR(gui::ease_in_out(0.5f), 0.5f, 1e-4f);
  EXPECT_LT(gui::ease_in_out(0.25f), 0.25f);
  auto appear = gui::cubic_bezier(0.2f, 0, 0, 1);
  EXPECT_NEAR(appear(0.5f), 0.8778f, 1e-3f);
  EXPECT_GT(appear(0.1f), 0.1f);

  gui::TestAppContext cx;
  std::vector<float> progress;
  auto w = gui_test::open_tree(cx, {50, 50}, [&](gui::Window&, gui::App&) {
    return gui::AnyElement(div().id("spin").size(px(10)).with_animation(
        "spin", gui::Animation(100ms).repeat(), [&](gui::Div d, float t) {
          progress.push_back(t);
          return d;
        }));
  });
  cx.advance_clock(150ms);
  w.draw();
  EXPECT_NEAR(progress.back(), 0.5f, 1e-4f);
}

TEST(Overlays, DeferredDrawsAboveByPriorityAndAnchoredSnapsIntoTheWindow) {
  gui::TestAppContext cx;
  std::vector<std::string> pressed;
  auto press = [&](const char* name) {
    return [&pressed, name](const gui::MouseDownEvent&, gui::Window&, gui::App&) {
      pressed.push_back(name);
    };
  };
  auto w = gui_test::open_tree(cx, {200, 100}, [&](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div()
            .id("root")
            .size_full()
            .relative()
            .child(div().id("base").absolute().inset_0().on_mouse_down(gui::MouseButton::Left,
                                                                       press("base")))
            .child(gui::deferred(gui::anchored().position({150, 90}).snap_to_window().child(
                                     div()
                                         .id("menu")
                                         .w(px(80))
                                         .h(px(40))
                                         .bg(gui::rgb(0x00ff00))
                                         .occlude()
                                         .on_mouse_down(gui::MouseButton::Left, press("menu"))))
                       .priority(2))
            .child(gui::deferred(gui::anchored().position({10, 10}).child(
                div()
                    .id("low")
                    .w(px(40))
                    .h(px(40))
                    .bg(gui::rgb(0xff0000))
                    .occlude()
                    .on_mouse_down(gui::MouseButton::Left, press("low")))))
            .child(gui::deferred(gui::anchored()
                                     .position({100, 50})
                                     .anchor(gui::Corner::BottomRight)
                                     .child(div().id("corner").w(px(30)).h(px(20))))));
  });
  // Snapped back inside the 200 x 100 window.
  EXPECT_EQ(w.find("menu")->bounds, (gui::Bounds<>{{120, 60}, {80, 40}}));
  EXPECT_EQ(w.find("low")->bounds, (gui::Bounds<>{{10, 10}, {40, 40}}));
  EXPECT_EQ(w.find("corner")->bounds, (gui::Bounds<>{{70, 30}, {30, 20}}));
  // The overlays take presses before what they cover.
  w.mouse_down({20, 20});
  w.mouse_down({130, 70});
  w.mouse_down({100, 5});
  EXPECT_EQ(pressed, (std::vector<std::string>{"low", "menu", "base"}));
  // Drawn after the tree, the higher priority last.
  auto img = w.screenshot();
  EXPECT_EQ(img.pixel(130, 70), (gui::Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(img.pixel(20, 20), (gui::Rgba8{255, 0, 0, 255}));
}

// An overlay added while another overlay prepaints (a submenu inside a menu) keeps the id path
// it was added under, and the state under it, from frame to frame.
TEST(Overlays, AnOverlayAddedByAnOverlayKeepsItsIdPathAndItsState) {
  gui::TestAppContext cx;
  int clicks = 0;
  auto w = gui_test::open_tree(cx, {300, 200}, [&](gui::Window&, gui::App&) {
    auto submenu = gui::deferred(gui::anchored().position({100, 10}).child(
        div()
            .id(gui::ElementId("submenu-with-a-long-name", 3))
            .w(px(60))
            .h(px(30))
            .occlude()
            .child(div().id("entry").size_full().on_click(
                [&](const gui::ClickEvent&, gui::Window&, gui::App&) { ++clicks; }))));
    return gui::AnyElement(
        div().id("root").size_full().child(gui::deferred(gui::anchored().position({10, 10}).child(
            div().id("menu").w(px(60)).h(px(30)).child(std::move(submenu))))));
  });
  auto entry = w.find("root/menu/submenu-with-a-long-name[3]/entry");
  ASSERT_TRUE(entry);
  EXPECT_EQ(entry->bounds, (gui::Bounds<>{{100, 10}, {60, 30}}));
  // The press and the release come in different frames: the click is the entry's state.
  for (int i = 1; i <= 2; ++i) {
    w.mouse_down({120, 20});
    w.window().refresh();
    w.draw();
    w.mouse_up({120, 20});
    EXPECT_EQ(clicks, i);
  }
}

TEST(Overlays, AnchoredChildrenTakeTheirOwnSizeNotTheRoomOfTheirParent) {
  gui::TestAppContext cx;
  auto w = gui_test::open_tree(cx, {400, 300}, [&](gui::Window&, gui::App&) {
    auto entry = [](const char* id, const char* text) { return div().id(id).child(text); };
    // A narrow trigger with a menu built inside it, and the same menu built at the top.
    return gui::AnyElement(
        div()
            .id("root")
            .size_full()
            .flex_col()
            .child(div().id("button").w(px(40)).h(px(20)).child(
                gui::deferred(gui::anchored().position({10, 30}).child(
                    div()
                        .id("menu")
                        .flex_col()
                        .p(px(4))
                        .child(entry("long", "Open in a new window"))
                        .child(entry("short", "Open"))))))
            .child(gui::deferred(gui::anchored().position({10, 200}).child(
                div().id("wide").flex_col().p(px(4)).child(
                    entry("alone", "Open in a new window")))))
            .child(gui::deferred(gui::anchored()
                                     .position({300, 0})
                                     .child(div().id("a").w(px(30)).h(px(10)))
                                     .child(div().id("b").w(px(20)).h(px(15))))));
  });
  auto menu = w.find("button/menu"), long_entry = w.find("button/menu/long"),
       short_entry = w.find("button/menu/short");
  auto alone = w.find("wide/alone");
  ASSERT_TRUE(menu && long_entry && short_entry && alone);
  // Not wrapped to the trigger's 40 px: one line, as wide as where nothing narrows it.
  EXPECT_GT(long_entry->bounds.size.width, 40);
  EXPECT_EQ(long_entry->bounds.size, alone->bounds.size);
  EXPECT_EQ(long_entry->bounds.size.height, short_entry->bounds.size.height);
  EXPECT_EQ(menu->bounds.origin, (gui::Point<>{10, 30}));
  EXPECT_EQ(menu->bounds.size.width, long_entry->bounds.size.width + 8);
  // Several children still lie in a row, from the position.
  EXPECT_EQ(w.find("a")->bounds, (gui::Bounds<>{{300, 0}, {30, 10}}));
  EXPECT_EQ(w.find("b")->bounds, (gui::Bounds<>{{330, 0}, {20, 15}}));
}

}  // namespace
