/*
 * Opens a small window around one icon button, drives it with a simulated pointer and checks what
 * is drawn, which events are logged and where the focus stays. Each test hands `Toolbar` a maker
 * function, which the window's build callback calls to get the button. Click handlers and the
 * panel's action listener write to the same log that the test reads afterwards. Input has to
 * settle before a test looks at its result, and a snapshot taken earlier does not follow later
 * changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/theme.h"
#include "ui/tests/kit_fixture.h"
#include "ui/widgets/icon_button.h"

namespace icon_button_test {
struct Rotate {};
}  // namespace icon_button_test
// The macro takes the namespace and the type as separate arguments, so `Rotate` sits in a named
// namespace and not in the anonymous one below.
GUI_ACTION(icon_button_test, Rotate, "Turns the photo.");

namespace {

using gui::px;
using gui::widgets::IconName;
using ui::components::tooltip::Tip;
using ui::widgets::IconButton;

struct Log {
  std::vector<std::string> events;
  // Kept in the log because two places need the same handle: the build callback attaches it to the
  // panel, and the constructor focuses it.
  gui::FocusHandle panel = gui::FocusHandle::create();
};

// A focusable panel holding the button `make` builds, listening for Rotate.
struct Toolbar {
  template <class Make>
  explicit Toolbar(Make make)
      : w(kit.open({400, 200},
                   [log = log, make](gui::Window&, gui::App&) mutable -> gui::AnyElement {
                     IconButton b = make(log);
                     // Set after `make` returns, so lookups and clicks by "rotate" work whatever
                     // id the maker chose.
                     b.id = "rotate";
                     return gui::div()
                         .id("panel")
                         .size_full()
                         .p(px(20))
                         .flex()
                         .items_start()
                         .track_focus(log->panel)
                         .on_action<icon_button_test::Rotate>(
                             [log](const icon_button_test::Rotate&, gui::Window&, gui::App&) {
                               log->events.push_back("rotate action");
                             })
                         .child(std::move(b).into_element());
                   })) {
    // The panel holds the focus, as a photo view would.
    (void)w.window().focused();
    // Focus goes to the panel before any test input, so tests can check that a press leaves it
    // there and that an action finds the panel's listener.
    w.update([this](gui_test::TreeView&, gui::Window& window, gui::Context<gui_test::TreeView>&) {
      log->panel.focus(window);
    });
    kit.settle();
  }
  // Empty if no button is drawn. Call it again after hovering or clicking, since the value
  // describes one moment.
  std::optional<gui::ElementSnapshot> button() { return w.find("rotate"); }
  const gui::widgets::Theme& theme() { return gui::widgets::Theme::global(kit.cx.app()); }
  // Order matters: `w` is initialised from both `kit` and `log`, so they must be declared first.
  // Destruction runs backwards, so the window goes before the app it belongs to.
  ui_test::Kit kit;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  ui_test::Window w;
};

// Ignores the log but keeps the maker's signature, so it can be given to `Toolbar` directly or
// serve as the base that other makers extend.
IconButton plain(const std::shared_ptr<Log>&) {
  // The icon asks for 40 px while the size test expects 16, which shows that the button's own icon
  // size wins.
  return IconButton{.icon = gui::widgets::icon(IconName::RotateCw).size(px(40)), .id = "rotate"};
}

TEST(IconButton, APressHidesTheTooltipUntilThePointerLeavesAndComesBack) {
  Toolbar t([](const std::shared_ptr<Log>& log) {
    IconButton b = plain(log);
    b.tip = Tip{.title = "Turn right"};
    b.on_click = ui::click_handler(
        [log](const gui::ClickEvent&, gui::Window&, gui::App&) { log->events.push_back("click"); });
    return b;
  });
  // With 20 px of padding and a 28 px button this is (34, 34). The later stop at (36, 36) is
  // therefore still on the button, and (300, 150) is well outside it.
  const gui::Point<> centre = t.button()->bounds.center();
  t.kit.rest_at(t.w, centre);
  ASSERT_TRUE(t.w.find("tip"));
  EXPECT_EQ(t.w.find("tip")->text, "Turn right");
  ASSERT_TRUE(t.w.click("rotate"));
  t.kit.settle();
  EXPECT_EQ(t.log->events, (std::vector<std::string>{"click"}));
  EXPECT_FALSE(t.w.find("tip"));
  // Resting on the button again shows nothing.
  t.kit.rest_at(t.w, centre + gui::Point<>{2, 2});
  // `rest_at` has let the full delay pass, so a missing tooltip means it is being held back and
  // not merely late.
  EXPECT_FALSE(t.w.find("tip"));
  // Out and back in: the tooltip is back.
  t.kit.rest_at(t.w, {300, 150});
  t.kit.rest_at(t.w, centre);
  EXPECT_TRUE(t.w.find("tip"));
  // The press left the focus with the panel.
  EXPECT_TRUE(t.w.find("panel")->focused);
}

TEST(IconButton, OnClickBeatsTheActionAndALoneActionIsDispatched) {
  Toolbar both([](const std::shared_ptr<Log>& log) {
    IconButton b = plain(log);
    // The panel listens for this action, so if it were dispatched as well as the click handler,
    // "rotate action" would appear in the log.
    b.action = gui::BoxedAction(icon_button_test::Rotate{});
    b.on_click = ui::click_handler(
        [log](const gui::ClickEvent&, gui::Window&, gui::App&) { log->events.push_back("click"); });
    return b;
  });
  ASSERT_TRUE(both.w.click("rotate"));
  both.kit.settle();
  EXPECT_EQ(both.log->events, (std::vector<std::string>{"click"}));

  Toolbar lone([](const std::shared_ptr<Log>& log) {
    IconButton b = plain(log);
    b.action = gui::BoxedAction(icon_button_test::Rotate{});
    return b;
  });
  ASSERT_TRUE(lone.w.click("rotate"));
  lone.kit.settle();
  ASSERT_TRUE(lone.w.click("rotate"));
  lone.kit.settle();
  // Two clicks give exactly two entries: each dispatches once, and the first does not stop the
  // second from reaching the panel.
  EXPECT_EQ(lone.log->events, (std::vector<std::string>{"rotate action", "rotate action"}));
}

TEST(IconButton, ThePlainTooltipWinsAndShowsTheActionsKeys) {
  Toolbar t([](const std::shared_ptr<Log>& log) {
    IconButton b = plain(log);
    b.tooltip = gui::SharedString("Turn right");
    b.tip = Tip{.title = "Rich"};
    b.action = gui::BoxedAction(icon_button_test::Rotate{});
    return b;
  });
  // Bound after the window has opened, so the tooltip has to pick up the key without the button
  // being made with it.
  t.kit.cx.app().bind_keys(
      {*gui::KeyBinding::parse("ctrl-r", gui::BoxedAction(icon_button_test::Rotate{}))});
  t.kit.rest_at(t.w, t.button()->bounds.center());
  EXPECT_FALSE(t.w.find("tip"));
  ASSERT_TRUE(t.w.find("tooltip"));
  // The snapshot's text joins the label and the key with no space between them.
  EXPECT_EQ(t.w.find("tooltip")->text, "Turn rightCtrl+R");
}

TEST(IconButton, TheIconIsSixteenSquareInsideATwentyEightBox) {
  Toolbar t(plain);
  auto b = t.button();
  EXPECT_EQ(b->bounds.size, (gui::Size<>{28, 28}));
  auto icons = ui_test::drawn<gui::SvgPrimitive>(t.w);
  ASSERT_EQ(icons.size(), 1u);
  // The icon is centred: (28 - 16) / 2 leaves 6 px on each side.
  EXPECT_EQ(icons[0].bounds,
            (gui::Bounds<gui::Pixels>{b->bounds.origin + gui::Point<>{6, 6}, {16, 16}}));
  EXPECT_EQ(icons[0].path.view(), "icons/rotate-cw.svg");
}

TEST(IconButton, LooksByState) {
  struct Case {
    const char* name;
    bool selected, disabled;
    float icon_alpha;     // of the icon colour
    bool icon_is_fg;      // foreground, else muted
    float rest, hovered;  // background alpha shares of the foreground; 0: none
    gui::CursorStyle cursor;
  };
  const Case cases[] = {
      {"normal", false, false, 1, false, 0, 0.07f, gui::CursorStyle::PointingHand},
      {"selected", true, false, 1, true, 0.12f, 0.07f, gui::CursorStyle::PointingHand},
      {"disabled", false, true, 0.45f, false, 0, 0, gui::CursorStyle::Arrow},
      {"disabled and selected", true, true, 0.45f, false, 0.12f, 0.12f, gui::CursorStyle::Arrow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Toolbar t([&](const std::shared_ptr<Log>& log) {
      IconButton b = plain(log);
      b.selected = c.selected;
      b.disabled = c.disabled;
      b.on_click = ui::click_handler([log](const gui::ClickEvent&, gui::Window&, gui::App&) {
        log->events.push_back("click");
      });
      return b;
    });
    const gui::Hsla fg = t.theme().color("foreground");
    const gui::Hsla muted = t.theme().color("muted.foreground");
    // A share of 0 becomes "none", the text `hex` gives for a missing background. With an opaque
    // foreground, 0.12 gives the alpha byte 31, or 1f.
    auto background = [&](float share) {
      return share == 0 ? std::string("none") : ui_test::hex(fg.opacity(share));
    };
    EXPECT_EQ(ui_test::hex(t.button()->text_color),
              ui_test::hex((c.icon_is_fg ? fg : muted).opacity(c.icon_alpha)));
    EXPECT_EQ(ui_test::hex(t.button()->background), background(c.rest));
    // The resting look has to be read before this line, as the pointer stays on the button from
    // here on.
    t.w.mouse_move(t.button()->bounds.center());
    t.kit.settle();
    EXPECT_EQ(ui_test::hex(t.button()->background), background(c.hovered));
    EXPECT_EQ(t.w.cursor(), c.cursor);
    ASSERT_TRUE(t.w.click("rotate"));
    t.kit.settle();
    // The click is delivered in every case, but a disabled button must not run its handler.
    EXPECT_EQ(t.log->events.size(), c.disabled ? 0u : 1u);
  }
}

TEST(IconButton, ADisabledButtonStillShowsAndHidesItsTooltip) {
  Toolbar t([](const std::shared_ptr<Log>& log) {
    IconButton b = plain(log);
    b.disabled = true;
    b.tip = Tip{.title = "Turn right"};
    return b;
  });
  const gui::Point<> centre = t.button()->bounds.center();
  t.kit.rest_at(t.w, centre);
  EXPECT_TRUE(t.w.find("tip"));
  // A press on the disabled button must still dismiss the tooltip, even though there is no handler
  // or action to run.
  t.w.mouse_down(centre);
  t.w.mouse_up(centre);
  t.kit.settle();
  t.kit.rest_at(t.w, centre + gui::Point<>{1, 1});
  EXPECT_FALSE(t.w.find("tip"));
  EXPECT_TRUE(t.w.find("panel")->focused);
}

}  // namespace
