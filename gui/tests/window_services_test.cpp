/*
 * Drives windows of a test app with scripted pointer input, file drags, pinches and platform
 * changes, then reads back what came of them. Input goes through the window to the tree its view
 * built, and results are read from the window's state, from the element records of the last frame
 * or from locals that the handlers captured. Changes that do not come from pointer input, such as
 * a new appearance or an answered prompt, need run_until_parked before their effect on a view is
 * read. Handlers hold references to the test's locals, so these must live for as long as input is
 * sent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/tests/tree_view.h"

namespace {

using gui::div;
using gui::px;

// A frameless window's own title bar: a drag area with a button group that blocks the
// pointer, a title that only hovers, and the three caption buttons.
gui::AnyElement title_bar(int* undo_clicks) {
  // The control area alone gives a caption button its action. No click handler is set, so the
  // tests click it by id and look at the window's state for the result.
  auto caption = [](const char* id, gui::WindowControlArea area) {
    return div().id(id).w(px(40)).h_full().window_control_area(area).hover(
        [](gui::StyleRefinement s) { return std::move(s).bg(gui::rgb(0xdddddd)); });
  };
  // In a window 400 wide the three captions take 120 px on the right, which leaves the drag area 0
  // to 280. Undo lies at 0 to 30 and, after a margin of 40, the title at 70 to 130, so the point
  // (200, 20) used by the tests is empty drag area.
  return div()
      .id("root")
      .size_full()
      .flex_col()
      .child(div()
                 .id("title-bar")
                 .h(px(40))
                 .flex()
                 .flex_shrink_0()
                 .child(div()
                            .id("title-bar-drag")
                            .flex_1()
                            .h_full()
                            .flex()
                            .items_center()
                            .window_control_area(gui::WindowControlArea::Drag)
                            .child(div().id("leading").occlude().child(
                                div().id("undo").w(px(30)).h(px(20)).on_click(
                                    [undo_clicks](const gui::ClickEvent&, gui::Window&, gui::App&) {
                                      ++*undo_clicks;
                                    })))
                            .child(div().id("title").ml(px(40)).w(px(60)).h(px(20)).hover(
                                [](gui::StyleRefinement s) {
                                  return std::move(s).bg(gui::rgb(0xeeeeee));
                                })))
                 .child(caption("minimize", gui::WindowControlArea::Minimize))
                 .child(caption("maximize", gui::WindowControlArea::Maximize))
                 .child(caption("close", gui::WindowControlArea::Close)))
      .child(div().id("content").flex_1());
}

// Opens the title bar in a window that draws its own: with the transparent titlebar option the
// state reports a frameless window, and the control areas and the resize band work. The view is
// built by hand because open_tree takes a size and no options. undo_clicks is kept by the handlers
// of each frame and must stay valid while the window takes input.
gui::TestWindow<gui_test::TreeView> open_frameless(gui::TestAppContext& cx, int* undo_clicks) {
  gui::WindowOptions options;
  options.bounds = gui::Bounds<>{{0, 0}, {400, 300}};
  options.titlebar.transparent = true;
  return cx.open_window<gui_test::TreeView>(options, [undo_clicks](gui::Window&, gui::App& app) {
    return app.new_entity<gui_test::TreeView>([undo_clicks](gui::Context<gui_test::TreeView>&) {
      return gui_test::TreeView{
          [undo_clicks](gui::Window&, gui::App&) { return title_bar(undo_clicks); }};
    });
  });
}

TEST(WindowControls, PressingAnEmptyTitleAreaStartsAWindowMove) {
  gui::TestAppContext cx;
  int undo = 0;
  auto w = open_frameless(cx, &undo);
  EXPECT_TRUE(w.state().frameless);
  // Brings the pointer to the point first, as a real one would arrive, then presses and releases
  // without moving.
  auto press = [&](gui::Point<> p) {
    w.mouse_move(p);
    w.mouse_down(p);
    w.mouse_up(p);
  };
  // The empty part of the drag area, and the title that only changes its look on hover.
  press({200, 20});
  // This is a running total: later checks expect one more after a move starts and the same number
  // after anything else.
  EXPECT_EQ(w.state().moves_started, 1);
  press(w.find("title")->bounds.center());
  EXPECT_EQ(w.state().moves_started, 2);
  // A control in a group that blocks the pointer is client area: it clicks, nothing moves.
  ASSERT_TRUE(w.click("undo"));
  EXPECT_EQ(undo, 1);
  EXPECT_EQ(w.state().moves_started, 2);
  // Below the title bar is client area too.
  press({200, 150});
  EXPECT_EQ(w.state().moves_started, 2);
  // A double press on the drag area maximises instead.
  press({200, 20});
  EXPECT_EQ(w.state().moves_started, 3);
  press({200, 20});
  // The clock is not advanced between the two presses at this point, so the second counts as a
  // double press. It maximises in place of a move, and the total stays at 3.
  EXPECT_EQ(w.state().moves_started, 3);
  EXPECT_TRUE(w.state().maximized);
}

TEST(WindowControls, CaptionAreasActOnClickAndTheEdgesResize) {
  gui::TestAppContext cx;
  int undo = 0;
  auto w = open_frameless(cx, &undo);
  ASSERT_TRUE(w.click("minimize"));
  EXPECT_TRUE(w.state().minimized);
  ASSERT_TRUE(w.click("maximize"));
  EXPECT_TRUE(w.state().maximized);
  // The button toggles: clicked while the window is maximized, it restores it.
  ASSERT_TRUE(w.click("maximize"));
  EXPECT_FALSE(w.state().maximized);
  // Pressed on one button and released on another: nothing.
  w.mouse_down(w.find("maximize")->bounds.center());
  w.mouse_up(w.find("close")->bounds.center());
  // Both outcomes are ruled out: no maximise from where the press began, and no close from where
  // it ended, since the window is still listed.
  EXPECT_FALSE(w.state().maximized);
  EXPECT_EQ(cx.app().windows().size(), 1u);

  // The 6 px band along the edges resizes; the cursor says which way.
  w.mouse_move({399, 150});
  // x = 399 is at the right edge of a window 400 wide, and y = 150 is far from top and bottom, so
  // only the width would change.
  EXPECT_EQ(w.cursor(), gui::CursorStyle::ResizeX);
  w.mouse_move({0, 299});
  // (0, 299) lies in the left and the bottom band at once, which makes it the bottom left corner
  // with a diagonal cursor.
  EXPECT_EQ(w.cursor(), gui::CursorStyle::ResizeUpRightDownLeft);
  // Three presses in turn: on the right edge alone, then 2 px from both left and top, which is a
  // corner, then 3 px above the bottom of 300. The list below expects them in this order.
  w.mouse_down({399, 150});
  w.mouse_up({399, 150});
  w.mouse_down({2, 2});
  w.mouse_up({2, 2});
  w.mouse_down({200, 297});
  w.mouse_up({200, 297});
  EXPECT_EQ(w.state().resizes_started,
            (std::vector<gui::ResizeEdge>{gui::ResizeEdge::Right, gui::ResizeEdge::TopLeft,
                                          gui::ResizeEdge::Bottom}));
  // The edge band goes before the title bar: (2, 2) lies in the drag area as well, yet it starts a
  // resize and no move.
  EXPECT_EQ(w.state().moves_started, 0);

  // Comes last, because closing takes the window out of the app's list.
  ASSERT_TRUE(w.click("close"));
  EXPECT_TRUE(cx.app().windows().empty());
}

// The tree is the same, but open_tree asks for no transparent titlebar. The points pressed are
// those that start a move and a right edge resize in a frameless window.
TEST(WindowControls, AWindowWithItsSystemTitleBarIgnoresThem) {
  gui::TestAppContext cx;
  int undo = 0;
  auto w = gui_test::open_tree(cx, {400, 300},
                               [&undo](gui::Window&, gui::App&) { return title_bar(&undo); });
  w.mouse_down({200, 20});
  w.mouse_up({200, 20});
  w.mouse_down({399, 150});
  EXPECT_EQ(w.state().moves_started, 0);
  EXPECT_TRUE(w.state().resizes_started.empty());
}

TEST(Drops, FilesFromOutsideGoToTheInnermostTargetUnderThePointer) {
  gui::TestAppContext cx;
  std::vector<std::string> got;
  auto target = [&](const char* name) {
    // Writes the element's name before each path, so one list shows both who received a file and
    // in what order.
    return [&got, name](const gui::ExternalPaths& p, gui::Window&, gui::App&) {
      for (const auto& path : p.paths) got.push_back(std::string(name) + ":" + path.string());
    };
  };
  const gui::Hsla plain = gui::rgb(0xffffff), over = gui::rgb(0x2050c0);
  auto w = gui_test::open_tree(cx, {200, 100}, [&](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div()
            .id("page")
            .size_full()
            .on_drop<gui::ExternalPaths>(target("page"))
            .child(div()
                       .id("zone")
                       .w(px(100))
                       .h(px(50))
                       .bg(plain)
                       .drag_over<gui::ExternalPaths>(
                           [&](gui::StyleRefinement s) { return std::move(s).bg(over); })
                       .on_drop<gui::ExternalPaths>(target("zone"))));
  });
  // (50, 20) is inside the zone of 100 by 50. While files hover there the zone takes its drag
  // style, and no handler has run yet.
  w.drag_files({"/photos/a.jpg"}, {50, 20});
  EXPECT_EQ(w.find("zone")->background->color, over);
  w.drag_leave();
  EXPECT_EQ(w.find("zone")->background->color, plain);
  EXPECT_TRUE(got.empty());
  // The first point is in the page and in the zone, and only the zone gets the files: the list has
  // no page entry for them. (150, 80) is outside the zone, so there the page is the innermost
  // target.
  w.drop_files({"/photos/a.jpg", "/photos/b.png"}, {50, 20});
  w.drop_files({"/photos/c.tif"}, {150, 80});
  EXPECT_EQ(got, (std::vector<std::string>{"zone:/photos/a.jpg", "zone:/photos/b.png",
                                           "page:/photos/c.tif"}));
  // A drop ends the drag by itself; the style is gone without a call to drag_leave.
  EXPECT_EQ(w.find("zone")->background->color, plain);
}

TEST(Pinch, ReachesTheElementUnderThePointer) {
  gui::TestAppContext cx;
  float zoom = 1;
  auto w = gui_test::open_tree(cx, {100, 100}, [&](gui::Window&, gui::App&) {
    return gui::AnyElement(div().id("canvas").size_full().on_pinch(
        [&](const gui::PinchEvent& e, gui::Window&, gui::App&) { zoom *= 1 + e.delta; }));
  });
  w.pinch({50, 50}, 0.5f);
  w.pinch({50, 50}, 0.2f);
  // The deltas compound through the handler: 1 * 1.5 = 1.5, then 1.5 * 1.2 = 1.8.
  EXPECT_FLOAT_EQ(zoom, 1.8f);
}

TEST(Accessibility, RolesNamesAndStatesAreInTheFrameRecord) {
  gui::TestAppContext cx;
  auto w = gui_test::open_tree(cx, {100, 100}, [](gui::Window&, gui::App&) {
    return gui::AnyElement(
        div()
            .id("tabs")
            .role(gui::Role::TabList)
            .aria_label("Panels")
            .child(
                div().id("develop").role(gui::Role::Tab).aria_label("Develop").aria_selected(true))
            .child(div()
                       .id("switch")
                       .role(gui::Role::Switch)
                       .aria_checked(false)
                       .aria_description("Shows sidecars")
                       .aria_value("off")));
  });
  EXPECT_EQ(w.find("tabs")->a11y.role, gui::Role::TabList);
  EXPECT_EQ(w.find("tabs")->a11y.label, "Panels");
  // find takes a single id or a path of ids: this reaches the tab through its parent, and the last
  // check finds the same tab by its own id.
  EXPECT_EQ(w.find("tabs/develop")->a11y.selected, true);
  EXPECT_EQ(w.find("switch")->a11y.checked, false);
  EXPECT_EQ(w.find("switch")->a11y.description, "Shows sidecars");
  EXPECT_EQ(w.find("switch")->a11y.value, "off");
  // Nothing set this state on the tab, so it must not read as set.
  EXPECT_FALSE(w.find("develop")->a11y.expanded);
}

// Takes its fill from the window's appearance at render time, so a changed colour in the record
// shows that the view was rendered again after the change.
struct Themed {
  int renders = 0;
  gui::AnyElement render(gui::Window& window, gui::Context<Themed>&) {
    ++renders;
    // Only Dark gives the dark fill; VibrantDark, like the other values, would give white.
    bool dark = window.appearance() == gui::WindowAppearance::Dark;
    return div().id("page").size_full().bg(dark ? gui::rgb(0x202020) : gui::rgb(0xffffff));
  }
};

TEST(Services, AppearanceFollowsTheSystemUnlessForcedAndObserversHear) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Themed>({50, 50}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Themed>([](gui::Context<Themed>&) { return Themed{}; });
  });
  std::vector<gui::WindowAppearance> heard;
  // The observer records the appearance it reads from the window when called, so heard shows what
  // was in effect at that moment. The handle stays in sub until the test ends.
  auto sub = w.window().observe_appearance(
      [&](gui::Window& win, gui::App&) { heard.push_back(win.appearance()); });
  EXPECT_EQ(w.find("page")->background->color, gui::Hsla(gui::rgb(0xffffff)));
  cx.platform().set_appearance(gui::WindowAppearance::Dark);
  // Lets the change reach the observer and the view before the new frame is read.
  cx.run_until_parked();
  EXPECT_EQ(w.find("page")->background->color, gui::Hsla(gui::rgb(0x202020)));
  cx.app().set_window_appearance(gui::WindowAppearance::Light);
  cx.run_until_parked();
  EXPECT_EQ(w.find("page")->background->color, gui::Hsla(gui::rgb(0xffffff)));
  // Forced wins: the system may change meanwhile.
  cx.platform().set_appearance(gui::WindowAppearance::VibrantDark);
  cx.platform().set_appearance(gui::WindowAppearance::Dark);
  cx.run_until_parked();
  EXPECT_EQ(cx.app().window_appearance(), gui::WindowAppearance::Light);
  // Lifting the force brings the system's value back, which is Dark since the last change made
  // meanwhile.
  cx.app().set_window_appearance(std::nullopt);
  cx.run_until_parked();
  EXPECT_EQ(w.find("page")->background->color, gui::Hsla(gui::rgb(0x202020)));
  // One entry for each change of the appearance in effect: the system's Dark, the forced Light,
  // and Dark once the force is lifted. The two system changes made under the force add none.
  EXPECT_EQ(heard, (std::vector<gui::WindowAppearance>{gui::WindowAppearance::Dark,
                                                       gui::WindowAppearance::Light,
                                                       gui::WindowAppearance::Dark}));
}

TEST(Services, ActivationObserversHearTheWindowComeAndGo) {
  gui::TestAppContext cx;
  auto w = gui_test::open_tree(cx, {50, 50},
                               [](gui::Window&, gui::App&) { return gui::AnyElement(div()); });
  std::vector<bool> heard;
  auto sub = w.window().observe_activation(
      [&](gui::Window& win, gui::App&) { heard.push_back(win.is_active()); });
  w.set_active(false);
  w.set_active(true);
  // Nothing runs the app in between, so observers must have been called by the time set_active
  // returns, and is_active must already give the new value then.
  EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

// Keeps what a prompt came back with. answered stands apart from answer because a dismissed prompt
// gives nullopt, which could not be told from a prompt that is still open. The waiting coroutine
// is stored in task, with the view that asked.
struct Asker {
  std::optional<std::size_t> answer;
  bool answered = false;
  std::optional<gui::PathPrompt> paths;
  gui::Task<void> task;
  gui::AnyElement render(gui::Window&, gui::Context<Asker>&) { return div(); }
};

TEST(Services, PromptsAreAnsweredByTheScriptAndDismissalIsNoAnswer) {
  gui::TestAppContext cx;
  auto w = cx.open_window<Asker>({50, 50}, [](gui::Window&, gui::App& app) {
    return app.new_entity<Asker>([](gui::Context<Asker>&) { return Asker{}; });
  });
  auto ask = [&] {
    (void)w.update([](Asker& a, gui::Window& win, gui::Context<Asker>& cx2) {
      // Reset first, so that the second ask cannot pass on the result of the first.
      a.answered = false;
      auto rx = win.prompt(gui::PromptLevel::Warning, "Remove 3 photos?", "The files stay on disk.",
                           {"Remove", "Cancel"});
      // The handle to the view is weak, so an open prompt does not keep the view alive. rx moves
      // into the lambda, which must live as long as the coroutine, because the body uses that
      // capture across the wait.
      a.task = cx2.spawn([rx = std::move(rx)](gui::WeakEntity<Asker> self,
                                              gui::AsyncApp cx3) mutable -> gui::Task<void> {
        // An answer arrives as its index; a prompt that goes away without one ends the wait with
        // nullopt.
        std::optional<std::size_t> got = co_await rx;
        (void)cx3.update([&](gui::App& app) {
          (void)self.update(app, [&](Asker& a2, gui::Context<Asker>&) {
            a2.answer = got;
            a2.answered = true;
          });
        });
      });
    });
    // Lets the coroutine start and reach its wait before the test looks at the prompt.
    cx.run_until_parked();
  };
  ask();
  ASSERT_EQ(w.state().prompts.size(), 1u);
  auto& p = w.state().prompts.front();
  EXPECT_EQ(p.level, gui::PromptLevel::Warning);
  EXPECT_EQ(p.message, "Remove 3 photos?");
  EXPECT_EQ(p.detail, "The files stay on disk.");
  EXPECT_EQ(p.answers, (std::vector<std::string>{"Remove", "Cancel"}));
  EXPECT_FALSE(w.root().read(cx.app()).answered);
  // 1 is the index of Cancel in the answers. The send comes before pop_front because p refers to
  // the list's front element and is gone with it.
  p.answer.send(1);
  w.state().prompts.pop_front();
  cx.run_until_parked();
  EXPECT_TRUE(w.root().read(cx.app()).answered);
  EXPECT_EQ(w.root().read(cx.app()).answer, 1u);

  ask();
  // Dismissed: the box went without an answer.
  w.state().prompts.clear();
  cx.run_until_parked();
  // Clearing the list dropped the prompt without a send. The wait still ended, so answered is
  // true, while answer went from 1 back to nullopt.
  EXPECT_TRUE(w.root().read(cx.app()).answered);
  EXPECT_EQ(w.root().read(cx.app()).answer, std::nullopt);
}

TEST(Services, PathPromptsClipboardAndDesktopCallsGoToThePlatform) {
  gui::TestAppContext cx;
  gui::App& app = cx.app();
  app.write_to_clipboard("caption text");
  EXPECT_EQ(app.read_from_clipboard(), "caption text");

  // The answer has to be scripted before the call that asks for it.
  cx.platform().script_path_prompt(
      {gui::PathPrompt::Kind::Chosen, {"/photos/a.jpg", "/photos/trip"}, {}});
  auto rx = app.prompt_for_paths(
      {.files = true, .directories = true, .multiple = true, .prompt = "Import"});
  // With a scripted answer the result is ready at once, so try_recv finds it without running the
  // app.
  auto chosen = rx.try_recv();
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->kind, gui::PathPrompt::Kind::Chosen);
  EXPECT_EQ(chosen->paths.size(), 2u);

  // The script above was used up, so this prompt stays pending until the test answers it.
  auto pending = app.prompt_for_new_path("/photos/export", "Lavender.jpg");
  ASSERT_EQ(cx.platform().pending_path_prompts().size(), 1u);
  auto& asked = cx.platform().pending_path_prompts().front();
  EXPECT_TRUE(asked.new_path);
  EXPECT_EQ(asked.folder, "/photos/export");
  EXPECT_EQ(asked.name, "Lavender.jpg");
  asked.answer.send({gui::PathPrompt::Kind::Cancelled, {}, {}});
  // Cancelling a path prompt is an answer with a kind of its own and no paths, unlike the
  // dismissed message prompt, which sends nothing.
  EXPECT_EQ(pending.try_recv()->kind, gui::PathPrompt::Kind::Cancelled);

  app.open_url("https://example.org/help");
  app.reveal_path("/photos/a.jpg");
  app.open_with_system("/photos/a.jpg");
  app.add_recent_document("/photos/lib.zvl");
  // The test platform records each kind of call in its own list, so a path that was to be revealed
  // but got opened would show up here.
  EXPECT_EQ(cx.platform().opened_urls(), (std::vector<std::string>{"https://example.org/help"}));
  EXPECT_EQ(cx.platform().revealed_paths(), (std::vector<std::filesystem::path>{"/photos/a.jpg"}));
  EXPECT_EQ(cx.platform().opened_paths(), (std::vector<std::filesystem::path>{"/photos/a.jpg"}));
  EXPECT_EQ(cx.platform().recent_documents(),
            (std::vector<std::filesystem::path>{"/photos/lib.zvl"}));

  cx.platform().set_languages({"de-DE", "en"});
  cx.platform().set_animations_enabled(false);
  // Read straight after the platform changed, with no run in between, so the app must not give out
  // older values.
  EXPECT_EQ(app.preferred_languages(), (std::vector<std::string>{"de-DE", "en"}));
  EXPECT_FALSE(app.system_animations_enabled());
}

}  // namespace
