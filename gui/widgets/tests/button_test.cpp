/*
 * Renders one panel holding every kind of button in a test window, drives it with simulated
 * pointer and keys, and checks the elements found by id together with the log the panel's
 * callbacks write. Each test has its own fixture, so log and build counts start empty. Input is
 * followed by run_until_parked so that its effects and the redraw are in place before the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/div.h"
#include "gui/platform/test/test_app_context.h"
#include "gui/widgets/button.h"
#include "gui/widgets/tests/view_window.h"
#include "gui/widgets/theme.h"

namespace buttons_test {
struct Mark {};
}  // namespace buttons_test
GUI_ACTION(buttons_test, Mark, "Marks the photo the menu was opened for.");

namespace {

using gui::div;
using gui::px;
using gui::widgets::Button;
using gui::widgets::ButtonVariant;
using gui::widgets::DropdownButton;
using gui::widgets::IconName;
using gui::widgets::PopupMenu;
using gui::widgets::Theme;

// The view under test. Callbacks append to log, so its order and length show which ones ran and
// how often.
struct Panel {
  gui::FocusHandle photos = gui::FocusHandle::create();
  std::vector<std::string> log;
  // Counts runs of the dropdown's builder, which separates opening the menu from merely redrawing
  // it.
  int menu_builds = 0;
  bool disabled = false;

  gui::AnyElement render(gui::Window&, gui::Context<Panel>& cx) {
    auto self = cx.entity();
    // Makes a click handler that records the given name. It captures the entity rather than the
    // panel and reaches the panel through update when the click comes.
    auto log_click = [self](const char* what) {
      return [self, what](const gui::ClickEvent&, gui::Window&, gui::App& a) {
        self.update(a, [&](Panel& p, gui::Context<Panel>&) { p.log.push_back(what); });
      };
    };
    std::vector<gui::AnyElement> variants;
    for (auto [id, v] :
         {std::pair{"primary", ButtonVariant::Primary}, std::pair{"plain", ButtonVariant::Plain},
          std::pair{"ghost", ButtonVariant::Ghost}, std::pair{"danger", ButtonVariant::Danger}}) {
      // The id doubles as the label, which lets the colour test compare the accessible label with
      // the id.
      variants.emplace_back(Button(id).label(id).variant(v).on_click(log_click(id)));
    }
    return div()
        .size_full()
        .flex_col()
        .gap(px(8))
        .p(px(10))
        .child(div().flex().flex_row().gap(px(8)).children(std::move(variants)))
        .child(div()
                   .flex()
                   .flex_row()
                   .gap(px(8))
                   .child(Button("save")
                              .label("Save")
                              .icon(IconName::Download)
                              .disabled(disabled)
                              .on_click(log_click("save")))
                   .child(Button("close")
                              .icon(IconName::X)
                              .tooltip("Close")
                              .on_click(log_click("close"))))
        .child(div()
                   .flex()
                   .flex_row()
                   .gap(px(8))
                   .child(div()
                              .id("photos")
                              .w(px(100))
                              .h(px(40))
                              .track_focus(photos)
                              .on_action<buttons_test::Mark>(
                                  [self](const buttons_test::Mark&, gui::Window&, gui::App& a) {
                                    // Only this element handles Mark, so "mark photos" in the log
                                    // proves that the action was dispatched to the photos element.
                                    self.update(a, [&](Panel& p, gui::Context<Panel>&) {
                                      p.log.push_back("mark photos");
                                    });
                                  }))
                   .child(DropdownButton("edit").label("Edit").dropdown_menu(
                       [self](PopupMenu m, gui::Window&, gui::App& a) {
                         self.update(a, [&](Panel& p, gui::Context<Panel>&) { ++p.menu_builds; });
                         const gui::FocusHandle context = self.read(a).photos;
                         // The separator takes an index too: Mark is menu-item[0], the separator
                         // 1, the ticked Flag 2 and Note 3. Mark and Flag carry the same action,
                         // while Note runs a closure of its own.
                         return std::move(m)
                             .action_context(context)
                             .entry("Mark", false, gui::BoxedAction(buttons_test::Mark{}))
                             .separator()
                             .entry("Flag", true, gui::BoxedAction(buttons_test::Mark{}))
                             .item("Note", [self](gui::Window&, gui::App& ap) {
                               self.update(ap, [&](Panel& p, gui::Context<Panel>&) {
                                 p.log.push_back("note");
                               });
                             });
                       })));
  }
};

struct Fixture : widgets_test::ViewWindow<Panel> {
  Fixture() : ViewWindow({600, 400}) {}
  const Theme& theme() { return Theme::global(cx.app()); }
};

// Checks the resting look of each variant first, then moves the pointer onto it and checks the
// fill again. Colours are compared through theme names, so a changed palette doesn't break the
// test.
TEST(Button, EachVariantHasItsColoursAndItsHoverFill) {
  Fixture f;
  struct Case {
    const char* id;
    const char* bg;  // nullptr: no fill
    const char* fg;
    const char* hover;
  };
  for (const Case& c :
       {Case{"primary", "primary.background", "primary.foreground", "primary.hover.background"},
        Case{"plain", "background", "foreground", "accent.background"},
        Case{"ghost", nullptr, "foreground", "accent.background"},
        Case{"danger", "button.danger.background", "button.danger.foreground",
             "button.danger.hover.background"}}) {
    SCOPED_TRACE(c.id);
    auto b = f.w.find(c.id);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->a11y.role, gui::Role::Button);
    EXPECT_EQ(b->a11y.label, c.id);
    EXPECT_EQ(b->bounds.size.height, 32);
    if (c.bg) {
      EXPECT_EQ(b->background, gui::Background(f.theme().color(c.bg)));
    } else {
      EXPECT_FALSE(b->background);
    }
    EXPECT_EQ(b->text_color, f.theme().color(c.fg));
    f.w.mouse_move(b->bounds.center());
    f.cx.run_until_parked();
    // The element is looked up again because b was found before the hover.
    EXPECT_EQ(f.w.find(c.id)->background, gui::Background(f.theme().color(c.hover)));
  }
  EXPECT_EQ(f.w.find("plain")->border_color, f.theme().color("input.border"));
  // An icon alone makes a square.
  EXPECT_EQ(f.w.find("close")->bounds.size, (gui::Size<>{32, 32}));
}

// Covers both ways to press a button, then repeats them with the button disabled.
TEST(Button, AClickOrSpaceAndEnterWhileFocusedRunOnClickUnlessDisabled) {
  Fixture f;
  ASSERT_TRUE(f.w.click("save"));
  f.cx.run_until_parked();
  EXPECT_TRUE(f.w.find("save")->focused);
  ASSERT_TRUE(f.w.keystrokes("space enter ctrl-enter a"));
  f.cx.run_until_parked();
  // One click, one space and one enter make three; ctrl-enter and a plain letter add nothing.
  EXPECT_EQ(f.read().log, (std::vector<std::string>{"save", "save", "save"}));

  // Changing the field alone draws nothing new; notify makes the view render again with the button
  // disabled.
  f.view->update(f.cx.app(), [](Panel& p, gui::Context<Panel>& cx) {
    p.disabled = true;
    cx.notify();
  });
  f.cx.run_until_parked();
  EXPECT_EQ(f.w.find("save")->opacity, 0.5f);
  ASSERT_TRUE(f.w.click("save"));
  f.cx.run_until_parked();
  // The earlier click had focused the button, so this shows that a disabled one neither keeps nor
  // takes the focus. The space that follows must therefore leave the log at three.
  EXPECT_FALSE(f.w.find("save")->focused);
  ASSERT_TRUE(f.w.keystrokes("space"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.read().log.size(), 3u);
}

// Follows one dropdown through five openings, closed in turn by an action entry, Escape, a closure
// entry, the keyboard and a press outside. The log and the build count carry over from step to
// step, so the order matters.
TEST(DropdownButton, AClickOpensTheMenuBuiltOnceAndAnEntryDispatchesFromTheMenusContext) {
  Fixture f;
  // Ids nest with slashes: the menu and the pressable part, edit/button, both lie under the
  // dropdown's own id.
  const char* menu = "edit/dropdown-menu:edit";
  EXPECT_FALSE(f.w.find(menu));
  ASSERT_TRUE(f.w.click("edit/button"));
  f.cx.run_until_parked();
  ASSERT_TRUE(f.w.find(menu));
  EXPECT_EQ(f.read().menu_builds, 1);
  // Below the button, left edges aligned.
  EXPECT_EQ(f.w.find(menu)->bounds.left(), f.w.find("edit/button")->bounds.left());
  // The row around is 40 px high, the button 32: the menu hangs from the button itself.
  EXPECT_EQ(f.w.find(menu)->bounds.top(), f.w.find("edit/button")->bounds.bottom() + 4);
  // The expanded state is reported on the dropdown's outer element, not on the inner button.
  EXPECT_EQ(f.w.find("edit")->a11y.expanded, true);
  auto tick = f.w.find(std::string(menu) + "/popup-menu/menu-item[2]");
  ASSERT_TRUE(tick);
  EXPECT_EQ(tick->a11y.checked, true);
  EXPECT_EQ(tick->a11y.role, gui::Role::MenuItem);
  EXPECT_FALSE(f.w.find(std::string(menu) + "/popup-menu/menu-item[1]"));  // the separator

  // Keys and hover are the menu's; staying open does not build it again.
  f.w.mouse_move(f.w.find(std::string(menu) + "/popup-menu/menu-item[0]")->bounds.center());
  f.cx.run_until_parked();
  EXPECT_EQ(f.read().menu_builds, 1);
  ASSERT_TRUE(f.w.click(std::string(menu) + "/popup-menu/menu-item[0]"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find(menu));
  // The click landed in the menu, yet the handler on the photos element ran, because the builder
  // gave its focus handle as action_context.
  EXPECT_EQ(f.read().log, (std::vector<std::string>{"mark photos"}));

  // Each opening builds it afresh; Escape closes it without a choice.
  ASSERT_TRUE(f.w.click("edit/button"));
  f.cx.run_until_parked();
  EXPECT_EQ(f.read().menu_builds, 2);
  ASSERT_TRUE(f.w.keystrokes("escape"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find(menu));
  ASSERT_TRUE(f.w.click("edit/button"));
  f.cx.run_until_parked();
  ASSERT_TRUE(f.w.click(std::string(menu) + "/popup-menu/menu-item[3]"));
  f.cx.run_until_parked();
  // Escape added no entry; Note added its own without dispatching an action.
  EXPECT_EQ(f.read().log, (std::vector<std::string>{"mark photos", "note"}));
  EXPECT_EQ(f.read().menu_builds, 3);

  // The arrows move through the entries, skipping the separator; a press outside closes it.
  ASSERT_TRUE(f.w.click("edit/button"));
  f.cx.run_until_parked();
  // The opened menu holds the focus, so the keystrokes below reach it without a click.
  EXPECT_TRUE(f.w.find(std::string(menu) + "/popup-menu")->focused);
  ASSERT_TRUE(f.w.keystrokes("down down enter"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find(menu));
  // The last entry was "note", so a new "mark photos" at the end shows that enter chose an entry
  // carrying Mark.
  EXPECT_EQ(f.read().log.back(), "mark photos");
  EXPECT_EQ(f.read().log.size(), 3u);
  ASSERT_TRUE(f.w.click("edit/button"));
  f.cx.run_until_parked();
  ASSERT_TRUE(f.w.click("save"));
  f.cx.run_until_parked();
  EXPECT_FALSE(f.w.find(menu));
  // The press on Save closes the menu but isn't logged as "save", so it doesn't reach the button
  // as a click.
  EXPECT_EQ(f.read().log.size(), 3u);
}

}  // namespace
