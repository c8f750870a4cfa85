/*
 * Tests the dialogs and notifications that Root shows over a window's content. Fixture opens a
 * window whose Root wraps a small content view, and its open() passes a builder to open_dialog and
 * runs the pending work. The tests then press keys or click, and check three things together:
 * which handlers ran, whether a dialog is still active, and where the focus is. Handlers write
 * into local variables of the test by reference. Two further views stand in for content with tab
 * stops and for a form inside a dialog.
 */
#include <gtest/gtest.h>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/input.h"
#include "gui/widgets/root.h"
#include "gui/widgets/theme.h"

namespace {

using namespace gui::widgets;

// Window content with one focusable field, where the focus sits before a dialog opens.
struct Content {
  // Handed in from outside, so a test can focus the field and query it through its own handle.
  gui::FocusHandle field;
  gui::AnyElement render(gui::Window&, gui::Context<Content>&) {
    return gui::div().id("content").size_full().child(
        gui::div().id("field").w(gui::px(80)).h(gui::px(20)).track_focus(field));
  }
};

// The order of the members matters: opening the window uses cx and reads field, so both must be
// declared, and thus initialized, before w.
struct Fixture {
  gui::TestAppContext cx;
  gui::FocusHandle field = gui::FocusHandle::create();
  gui::TestWindow<Root> w =
      cx.open_window<Root>({400, 300}, [this](gui::Window& win, gui::App& app) {
        auto content =
            app.new_entity<Content>([&](gui::Context<Content>&) { return Content{field}; });
        return Root::create(gui::AnyView::from(content), win, app);
      });
  // Looked up by id on each call instead of being stored.
  gui::Window& window() { return *cx.window(w.handle().window_id()); }
  // Runs the pending work before returning, so the dialog can be found and has the focus when the
  // next key is sent.
  void open(DialogBuilder build) {
    cx.app().update([&](gui::App& app) { open_dialog(window(), app, std::move(build)); });
    cx.run_until_parked();
  }
  bool active() { return has_active_dialog(window(), cx.app()); }
};

TEST(Dialog, EscapeRunsOnCloseAndReturnsTheFocus) {
  Fixture f;
  // Puts the focus at a known place, which the last check expects to find it at again.
  f.window().focus(f.field);
  f.cx.run_until_parked();
  int closed = 0;
  f.open([&](Dialog d, gui::Window&, gui::App&) {
    return std::move(d)
        .title("Rename")
        .on_close([&](gui::Window&, gui::App&) { ++closed; })
        .child("Body");
  });
  ASSERT_TRUE(f.active());
  ASSERT_TRUE(f.w.find("dialog"));
  EXPECT_TRUE(f.w.find("dialog")->focused);
  // Opening must take the focus away from the content, or Escape would not start out from the
  // dialog.
  EXPECT_FALSE(f.field.is_focused(f.window()));
  ASSERT_TRUE(f.w.keystrokes("escape"));
  f.cx.run_until_parked();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(f.active());
  EXPECT_FALSE(f.w.find("dialog"));
  EXPECT_TRUE(f.field.is_focused(f.window()));
}

TEST(Dialog, OkAnsweringFalseKeepsItOpenTrueClosesIt) {
  Fixture f;
  // Captured by reference, so the test can change what the same on_ok handler answers between two
  // presses of Enter.
  bool answer = false;
  int asked = 0, closed = 0;
  f.open([&](Dialog d, gui::Window&, gui::App&) {
    return std::move(d)
        .on_ok([&](gui::Window&, gui::App&) {
          ++asked;
          return answer;
        })
        .on_close([&](gui::Window&, gui::App&) { ++closed; });
  });
  // No click is needed first, since an opening dialog takes the focus.
  ASSERT_TRUE(f.w.keystrokes("enter"));
  f.cx.run_until_parked();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(f.active());
  // A refused confirmation must leave the focus in the dialog, or the second Enter would not reach
  // on_ok.
  EXPECT_TRUE(f.w.find("dialog")->focused);
  answer = true;
  ASSERT_TRUE(f.w.keystrokes("enter"));
  f.cx.run_until_parked();
  EXPECT_EQ(asked, 2);
  EXPECT_FALSE(f.active());
  EXPECT_EQ(closed, 0);  // confirming is not dismissing
}

TEST(Dialog, StackedEscapeClosesTheTopOnlyAndTheScrimHonoursOverlayClosable) {
  Fixture f;
  // Holds the number of each dialog whose on_close ran, in order, so a wrong dialog or a double
  // call shows up as well as a missing one.
  std::vector<int> closed;
  f.open([&](Dialog d, gui::Window&, gui::App&) {
    return std::move(d).overlay_closable(false).on_close(
        [&](gui::Window&, gui::App&) { closed.push_back(1); });
  });
  f.open([&](Dialog d, gui::Window&, gui::App&) {
    return std::move(d).on_close([&](gui::Window&, gui::App&) { closed.push_back(2); });
  });
  ASSERT_TRUE(f.w.keystrokes("escape"));
  f.cx.run_until_parked();
  EXPECT_EQ(closed, std::vector<int>{2});
  ASSERT_TRUE(f.active());
  // The first dialog has the focus back and ignores clicks on its scrim.
  EXPECT_TRUE(f.w.find("dialog")->focused);
  // (5, 5) is in the window's corner, outside the dialog box, so the press lands on the scrim.
  f.w.mouse_move({5, 5});
  f.w.mouse_down({5, 5}, gui::MouseButton::Left);
  f.w.mouse_up({5, 5}, gui::MouseButton::Left);
  f.cx.run_until_parked();
  EXPECT_TRUE(f.active());
  // The third dialog leaves overlay_closable at its default. The same click that the first one
  // ignored must now dismiss the third, and only that one.
  f.open([&](Dialog d, gui::Window&, gui::App&) {
    return std::move(d).on_close([&](gui::Window&, gui::App&) { closed.push_back(3); });
  });
  f.w.mouse_move({5, 5});
  f.w.mouse_down({5, 5}, gui::MouseButton::Left);
  f.w.mouse_up({5, 5}, gui::MouseButton::Left);
  f.cx.run_until_parked();
  // The first dialog stays open beneath: 1 is not in the list.
  EXPECT_EQ(closed, (std::vector<int>{2, 3}));
  // A click inside the dialog box is no click on the scrim.
  ASSERT_TRUE(f.w.click("dialog"));
  f.cx.run_until_parked();
  EXPECT_TRUE(f.active());
}

TEST(Dialog, TheCloseButtonDismissesItAndTheFooterSitsAtTheBottomRight) {
  Fixture f;
  f.window().focus(f.field);
  f.cx.run_until_parked();
  int closed = 0, confirmed = 0;
  // Makes two builders that differ only in the close button. close_button is captured by value
  // because the returned lambda outlives this call; the counters belong to the test and can be
  // captured by reference.
  auto build = [&](bool close_button) {
    return [&, close_button](Dialog d, gui::Window&, gui::App&) {
      return std::move(d)
          .title("Rename")
          .width(300)
          .close_button(close_button)
          .on_close([&](gui::Window&, gui::App&) { ++closed; })
          .child(gui::div().id("body").h(gui::px(40)).child("Body"))
          .footer(gui::div()
                      .id("confirm")
                      .w(gui::px(60))
                      .h(gui::px(24))
                      .child("OK")
                      .on_click([&](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
                        ++confirmed;
                        close_dialog(w, a);
                      }));
    };
  };
  f.open(build(true));
  const auto box = f.w.find("dialog")->bounds;
  EXPECT_NEAR(box.size.width, 300, 0.5);
  auto close = f.w.find("dialog-close");
  ASSERT_TRUE(close);
  // Both this button and the one in the footer must end 17 px before the box's right edge; a box
  // ending at x 350 would put them at 333.
  EXPECT_NEAR(close->bounds.right(), box.right() - 17, 0.5);  // inside the padding and border
  EXPECT_LT(close->bounds.top(), f.w.find("body")->bounds.top());
  // The path includes the footer, so this also checks that the button was placed inside it.
  auto ok = f.w.find("dialog-footer/confirm");
  ASSERT_TRUE(ok);
  EXPECT_GT(ok->bounds.top(), f.w.find("body")->bounds.bottom());
  EXPECT_NEAR(ok->bounds.right(), box.right() - 17, 0.5);
  // The close button counts as dismissing, like Escape, and so runs on_close.
  ASSERT_TRUE(f.w.click("dialog-close"));
  f.cx.run_until_parked();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(f.active());
  EXPECT_TRUE(f.field.is_focused(f.window()));

  // Without its close button; the footer's button closes it without on_close.
  f.open(build(false));
  EXPECT_FALSE(f.w.find("dialog-close"));
  ASSERT_TRUE(f.w.click("confirm"));
  f.cx.run_until_parked();
  EXPECT_EQ(confirmed, 1);
  // Unchanged from the first half: close_dialog, called by the footer's button, does not run
  // on_close.
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(f.active());
  EXPECT_TRUE(f.field.is_focused(f.window()));
}

TEST(Dialog, HandlersThatCloseOrOpenDialogsCloseTheirOwnOnlyAndTheFocusFindsItsWayBack) {
  Fixture f;
  f.window().focus(f.field);
  f.cx.run_until_parked();
  std::vector<int> closed;
  f.open([&](Dialog d, gui::Window&, gui::App&) {
    return std::move(d).on_close([&](gui::Window&, gui::App&) { closed.push_back(1); });
  });
  // An on_close that closes "its" dialog leaves the one beneath open, with the focus in it.
  f.open([&](Dialog d, gui::Window&, gui::App&) {
    return std::move(d).on_close([&](gui::Window& w, gui::App& a) {
      closed.push_back(2);
      // This call must not take the first dialog down as well, although that one is next on the
      // stack.
      close_dialog(w, a);
    });
  });
  ASSERT_TRUE(f.w.keystrokes("escape"));
  f.cx.run_until_parked();
  // A single 2 also shows that close_dialog did not run the handler again from within itself.
  EXPECT_EQ(closed, std::vector<int>{2});
  ASSERT_TRUE(f.active());
  EXPECT_TRUE(f.w.find("dialog")->focused);
  // The first dialog got the focus back, so this Escape goes to it without a click.
  ASSERT_TRUE(f.w.keystrokes("escape"));
  f.cx.run_until_parked();
  EXPECT_EQ(closed, (std::vector<int>{2, 1}));
  EXPECT_FALSE(f.active());
  EXPECT_TRUE(f.field.is_focused(f.window()));

  // An on_ok that opens a follow-up dialog and answers true: the first closes beneath it, and
  // closing the follow-up returns the focus to where the first found it.
  f.open([&](Dialog d, gui::Window&, gui::App&) {
    // The follow-up is opened while "Delete" is still on the stack. Answering true must then close
    // "Delete" itself and not whatever is on top by that time.
    return std::move(d).title("Delete").on_ok([&](gui::Window& w, gui::App& a) {
      open_dialog(
          w, a, [](Dialog d2, gui::Window&, gui::App&) { return std::move(d2).title("Deleted"); });
      return true;
    });
  });
  ASSERT_TRUE(f.w.keystrokes("enter"));
  f.cx.run_until_parked();
  ASSERT_TRUE(f.w.find("dialog"));
  // The label follows the title, which tells the follow-up from the dialog that opened it.
  EXPECT_EQ(f.w.find("dialog")->a11y.label, "Deleted");
  // "Delete" was the third dialog opened in this test, the follow-up the fourth; the third layer
  // must be gone while the fourth is still shown.
  EXPECT_FALSE(f.w.find("dialog-layer-3"));
  ASSERT_TRUE(f.w.keystrokes("escape"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.active());
  EXPECT_TRUE(f.field.is_focused(f.window()));
}

// Content and a dialog that both hold tab stops.
struct TabContent {
  // Both are made tab stops by the test, so Tab would have somewhere to go in the content if the
  // dialog let it out.
  gui::FocusHandle first, second;
  gui::AnyElement render(gui::Window&, gui::Context<TabContent>&) {
    return gui::div()
        .id("content")
        .size_full()
        .child(gui::div().id("first").w(gui::px(80)).h(gui::px(20)).track_focus(first))
        .child(gui::div().id("second").w(gui::px(80)).h(gui::px(20)).track_focus(second));
  }
};

// Opens its own window instead of using Fixture, whose Root wraps a view with a single field.
TEST(Dialog, TabGoesRoundTheDialogsOwnStopsAndNeverIntoTheContentBeneath) {
  gui::TestAppContext cx;
  const gui::FocusHandle first = gui::FocusHandle::create().tab_stop(true);
  const gui::FocusHandle second = gui::FocusHandle::create().tab_stop(true);
  const gui::FocusHandle a = gui::FocusHandle::create().tab_stop(true);
  const gui::FocusHandle b = gui::FocusHandle::create().tab_stop(true);
  auto w = cx.open_window<Root>({400, 300}, [&](gui::Window& win, gui::App& app) {
    auto content = app.new_entity<TabContent>([&](gui::Context<TabContent>&) {
      return TabContent{first, second};
    });
    return Root::create(gui::AnyView::from(content), win, app);
  });
  gui::Window& window = *cx.window(w.handle().window_id());
  window.focus(first);
  cx.run_until_parked();
  // with_stops is copied into the builder, which therefore does not depend on this function's
  // parameter after it returns.
  auto open = [&](bool with_stops) {
    cx.app().update([&](gui::App& app) {
      open_dialog(window, app, [&, with_stops](Dialog d, gui::Window&, gui::App&) {
        if (!with_stops) return std::move(d).child("Body");
        return std::move(d)
            .child(gui::div().id("a").h(gui::px(20)).track_focus(a))
            .child(gui::div().id("b").h(gui::px(20)).track_focus(b));
      });
    });
    cx.run_until_parked();
  };
  open(true);
  std::vector<std::string> seen;
  // The focus starts on the dialog itself. Tab goes to a, then b, then wraps round to a; Shift-Tab
  // from a wraps backwards to b. A focus that slipped into the content would be listed as
  // "elsewhere".
  for (const char* key : {"tab", "tab", "tab", "shift-tab"}) {
    ASSERT_TRUE(w.keystrokes(key));
    cx.run_until_parked();
    seen.push_back(a.is_focused(window) ? "a" : b.is_focused(window) ? "b" : "elsewhere");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "a", "b"}));
  ASSERT_TRUE(w.keystrokes("escape"));
  cx.run_until_parked();
  EXPECT_TRUE(first.is_focused(window));

  // A dialog with no stop of its own keeps the focus.
  open(false);
  // With nowhere to go, Tab must leave the focus on the dialog and not fall through to the
  // content's two stops.
  ASSERT_TRUE(w.keystrokes("tab"));
  cx.run_until_parked();
  EXPECT_TRUE(w.find("dialog")->focused);
  EXPECT_FALSE(first.is_focused(window) || second.is_focused(window));
}

// A form in a dialog: the input keeps Enter (its own binding), Escape goes on to the dialog.
struct Form {
  gui::Entity<InputState> input;
  gui::AnyElement render(gui::Window& w, gui::Context<Form>& cx) {
    return text_input(input, w, cx);
  }
};

TEST(Dialog, AnInputInsideKeepsEnterAndEscapeStillDismisses) {
  Fixture f;
  f.window().focus(f.field);
  f.cx.run_until_parked();
  // Optional because both entities can only be made inside the update below, yet are needed after
  // it.
  std::optional<gui::Entity<InputState>> input;
  std::optional<gui::Entity<Form>> form;
  f.cx.app().update([&](gui::App& app) {
    input = InputState::create(f.window(), app);
    form = app.new_entity<Form>([&](gui::Context<Form>&) { return Form{*input}; });
  });
  int asked = 0, closed = 0, enters = 0;
  auto sub = f.cx.app().subscribe<InputEvent>(
      *input, [&](gui::Entity<InputState>, const InputEvent& e, gui::App&) {
        // Other kinds of input events are skipped, so typing the "x" cannot raise the count.
        if (e.kind == InputEvent::Kind::PressEnter) ++enters;
      });
  f.open([&](Dialog d, gui::Window&, gui::App&) {
    return std::move(d)
        .on_ok([&](gui::Window&, gui::App&) {
          ++asked;
          return true;
        })
        .on_close([&](gui::Window&, gui::App&) { ++closed; })
        .child(*form);
  });
  // The test did not choose the input's id, so it asks the input for it in order to click it.
  const std::string id = input->read(f.cx.app()).element_id().to_string();
  // Moves the focus from the dialog into the input. Without this click, Enter would go to the
  // dialog and run on_ok.
  ASSERT_TRUE(f.w.click(id));
  f.cx.run_until_parked();
  f.w.type_text("x");
  ASSERT_TRUE(f.w.keystrokes("enter"));
  f.cx.run_until_parked();
  // Enter is handled once, by the input; had it gone on to the dialog, asked would be 1 and the
  // dialog closed.
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(f.active());
  ASSERT_TRUE(f.w.keystrokes("escape"));
  f.cx.run_until_parked();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(f.active());
  EXPECT_TRUE(f.field.is_focused(f.window()));
}

}  // namespace

namespace {

using namespace std::chrono_literals;

// Time comes from the test clock, which moves only through advance_clock. "saved" is pushed at 0 s
// and again at 3 s, so it must survive 6 s and be gone at 8 s. "sticky" has false as its last
// value and stays until it is dismissed.
TEST(Notifications, ShowTopRightReplaceByIdAndHideAfterFiveSeconds) {
  Fixture f;
  auto push = [&](Notification n) {
    f.cx.app().update([&](gui::App& app) { push_notification(f.window(), app, std::move(n)); });
    f.cx.run_until_parked();
  };
  push({"saved", "Saved", NotificationKind::Success, true});
  push({"sticky", "Offline", NotificationKind::Error, false});
  ASSERT_TRUE(f.w.find("notification-saved"));
  EXPECT_NEAR(f.w.find("notification-saved")->bounds.right(), 400 - 16, 0.5);
  // The one pushed first is shown above the later one.
  EXPECT_LT(f.w.find("notification-saved")->bounds.origin.y,
            f.w.find("notification-sticky")->bounds.origin.y);
  f.cx.advance_clock(3s);
  // The same id replaces the text in place and starts the five seconds anew.
  push({"saved", "Saved again", NotificationKind::Success, true});
  EXPECT_NE(f.w.find("notification-saved")->text.find("Saved again"), std::string::npos);
  f.cx.advance_clock(3s);  // the first timer went with the first notification
  f.cx.run_until_parked();
  EXPECT_TRUE(f.w.find("notification-saved"));
  // Now at 8 s, five seconds after the second push.
  f.cx.advance_clock(2s);
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find("notification-saved"));
  EXPECT_TRUE(f.w.find("notification-sticky"));
  f.cx.app().update([&](gui::App& app) { dismiss_notification(f.window(), app, "sticky"); });
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find("notification-sticky"));
}

}  // namespace
