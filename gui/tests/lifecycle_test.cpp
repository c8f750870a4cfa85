/*
 * Draws small views in a test app context and checks what holds at the edges of a lifetime: a
 * component consumed by its render, a closed window, an entity no window shows, an app told to
 * quit. In these tests time moves only through advance_clock, so the order of draws, parking and
 * clock steps is part of what is checked. One test sends pointer input to overlapping elements
 * instead, and the last runs a whole application loop that must end itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/tests/tree_view.h"

namespace {

using namespace std::chrono_literals;
using gui::div;
using gui::px;

struct Empty {
  gui::AnyElement render(gui::Window&, gui::Context<Empty>&) { return div().size_full(); }
};

gui::Entity<Empty> make_empty(gui::Window&, gui::App& app) {
  return app.new_entity<Empty>([](gui::Context<Empty>&) { return Empty{}; });
}

// A component: a value rendered once, inside request_layout.
struct Badge {
  std::string label;
  // Points to a counter outside the badge, because the badge is used up by its one render.
  int* renders;
  // The && lets this run only on an expiring value, so the label can be moved out; each frame
  // needs a fresh Badge.
  gui::AnyElement render(gui::Window&, gui::App&) && {
    ++*renders;
    return div().id("badge").px(px(4)).child(std::move(label));
  }
};

TEST(Lifecycle, ComponentsRenderOnceAFrameAndReportTheirLayout) {
  gui::TestAppContext cx;
  int renders = 0;
  std::vector<gui::Bounds<>> reported;
  // The closure runs again on every later draw, so the locals it captures by reference must
  // outlive those draws.
  auto w = gui_test::open_tree(cx, {200, 100}, [&](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div()
            .id("root")
            .size_full()
            .flex()
            .p(px(10))
            .child(div().id("probe").w(px(30)).h(px(20)).on_layout(
                [&](gui::Bounds<> b, gui::Window&, gui::App&) { reported.push_back(b); }))
            .child(Badge{"new", &renders}));
  });
  // Opening the tree already drew one frame; the explicit draw below adds the second.
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(w.find("badge")->text, "new");
  ASSERT_EQ(reported.size(), 1u);
  // The origin is the root's 10 px padding.
  EXPECT_EQ(reported[0], (gui::Bounds<>{{10, 10}, {30, 20}}));
  w.draw();
  EXPECT_EQ(renders, 2);
}

TEST(Lifecycle, AClosedWindowIsGoneForItsHandlesAndItsListeners) {
  gui::TestAppContext cx;
  std::vector<gui::WindowId> closed;
  auto sub = cx.app().on_window_closed(
      [&](gui::AnyWindowHandle h, gui::App&) { closed.push_back(h.window_id()); });
  auto w = cx.open_window<Empty>({100, 100}, make_empty);
  auto handle = w.handle();
  EXPECT_EQ(cx.app().windows().size(), 1u);
  ASSERT_TRUE(
      handle.update(cx.app(), [](Empty&, gui::Window& win, gui::Context<Empty>&) { win.close(); }));
  // close() was called while the window was still being updated, so its removal is checked only
  // once pending work has run.
  cx.run_until_parked();
  EXPECT_EQ(closed, (std::vector<gui::WindowId>{handle.window_id()}));
  EXPECT_TRUE(cx.app().windows().empty());
  auto r = handle.update(cx.app(), [](Empty&, gui::Window&, gui::Context<Empty>&) {});
  ASSERT_FALSE(r);
  EXPECT_EQ(gui::message(r.error()), "window not found");
}

TEST(Lifecycle, UpdateInNeedsAWindowShowingTheEntity) {
  gui::TestAppContext cx;
  // Holding this entity keeps it alive during the call, so the error concerns the absent window,
  // not a released entity.
  auto unseen = cx.app().new_entity<Empty>([](gui::Context<Empty>&) { return Empty{}; });
  auto r = unseen.downgrade().update_in(cx.app().to_async(),
                                        [](Empty&, gui::Window&, gui::Context<Empty>&) {});
  ASSERT_FALSE(r);
  EXPECT_EQ(gui::message(r.error()), "entity has no current window");

  auto w = cx.open_window<Empty>({120, 80}, make_empty);
  auto shown = w.root().downgrade();
  auto size = shown.update_in(
      cx.app().to_async(),
      [](Empty&, gui::Window& win, gui::Context<Empty>&) { return win.viewport_size(); });
  ASSERT_TRUE(size);
  EXPECT_EQ(*size, (gui::Size<>{120, 80}));
}

TEST(Lifecycle, QuitWaitsForTheQuitHandlersTasks) {
  gui::TestAppContext cx;
  bool saved = false;
  auto sub = cx.app().on_app_quit([&](gui::App& app) {
    return app.spawn([&](gui::AsyncApp a) -> gui::Task<void> {
      co_await a.background_executor().timer(50ms);
      saved = true;
    });
  });
  cx.app().quit();
  cx.run_until_parked();
  // Parking does not advance the clock: the handler's task still waits on its 50 ms timer, which
  // must hold back the platform's quit.
  EXPECT_FALSE(cx.platform().quit_requested());
  cx.advance_clock(50ms);
  EXPECT_TRUE(saved);
  EXPECT_TRUE(cx.platform().quit_requested());
  auto r = cx.app().to_async().update([](gui::App&) {});
  ASSERT_FALSE(r);
  EXPECT_EQ(gui::message(r.error()), "app is quitting");
}

TEST(Lifecycle, ScrollPassesBlockersThatLetItThroughAndGroupsHoverTogether) {
  gui::TestAppContext cx;
  int scrolled = 0, pressed = 0;
  const gui::Hsla plain = gui::rgb(0xffffff), lit = gui::rgb(0xffee00);
  auto w = gui_test::open_tree(cx, {200, 100}, [&](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div()
            .relative()
            .size_full()
            .child(div()
                       .id("list")
                       .absolute()
                       .inset_0()
                       .on_scroll_wheel([&](const gui::ScrollWheelEvent&, gui::Window&, gui::App&) {
                         ++scrolled;
                       })
                       .on_mouse_down(
                           gui::MouseButton::Left,
                           [&](const gui::MouseDownEvent&, gui::Window&, gui::App&) { ++pressed; }))
            .child(div()
                       .id("overlay")
                       .absolute()
                       .left(px(0))
                       .top(px(0))
                       .w(px(100))
                       .h(px(100))
                       .block_mouse_except_scroll())
            .child(div()
                       .id("row")
                       .group("row")
                       .absolute()
                       .left(px(120))
                       .top(px(0))
                       .w(px(80))
                       .h(px(40))
                       .child(div().id("handle").w(px(10)).h(px(10)).bg(plain).group_hover(
                           "row", [&](gui::StyleRefinement s) { return std::move(s).bg(lit); }))));
  });
  // The point lies in the overlay (x 0 to 100), which covers the list: the wheel must reach the
  // list, the press must not.
  w.scroll({50, 50}, {gui::ScrollDelta::Kind::Lines, {0, 1}});
  w.mouse_down({50, 50});
  EXPECT_EQ(scrolled, 1);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(w.find("handle")->background->color, plain);
  w.mouse_move({180, 30});  // over the row, not over the handle
  // The row spans x 120 to 200 and y 0 to 40, while the handle ends at {130, 10}, so this colour
  // comes from the group's hover.
  EXPECT_EQ(w.find("handle")->background->color, lit);
}

TEST(Lifecycle, TheQtPlatformRunsTasksTimersAndFramesUntilQuit) {
  int frames = 0;
  int background = 0;
  gui::Application::create({"zorv-vantorra-test"}).run([&](gui::App& app) {
    gui::WindowOptions options;
    options.bounds = gui::Bounds<>{{0, 0}, {160, 120}};
    options.title = "test";
    auto window = app.open_window<Empty>(options, make_empty);
    ASSERT_TRUE(window);
    // The handle is copied in because the local window ends with the run callback, before the
    // timer fires.
    app.spawn([&, window = *window](gui::AsyncApp a) -> gui::Task<void> {
         background = co_await a.background_executor().spawn([] { return 3; });
         co_await a.background_executor().timer(30ms);
         (void)a.update([&](gui::App& cx) {
           (void)window.update(cx, [&](Empty&, gui::Window& w, gui::Context<Empty>&) {
             frames = static_cast<int>(w.frame_count());
           });
           // Lets run() return, so the checks after it are reached.
           cx.quit();
         });
       })
        .detach();
  });
  EXPECT_EQ(background, 3);
  // Real time passes here, so only a lower bound on frames is sure.
  EXPECT_GE(frames, 1);
}

}  // namespace
