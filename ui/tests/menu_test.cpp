/*
 * Draws a sample menu, mostly inside a popover opened by a button, and checks its layout, colours,
 * pointer behaviour and effect on the keyboard focus. The entries' actions append their names to a
 * shared log, so a test can tell which ran and how often. Tests open the popover first, find rows
 * by entry id, and settle the app after pointer input before reading the new state. One test puts
 * the menu beside a text field without a popover, and another draws it with no entries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgets/input.h"
#include "gui/widgets/popover.h"
#include "gui/widgets/theme.h"
#include "ui/components/button.h"
#include "ui/components/menu.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using gui::widgets::IconName;
using ui::components::menu::Menu;
using ui::components::menu::MenuEntry;
using ui::components::menu::MenuItem;
using ui::components::menu::MenuSeparator;
using ui::components::menu::Trigger;

// Has to be wider than a 360 px row can show, or the ellipsis and tooltip checks would have
// nothing to test.
const std::string kLongLabel =
    "Sort by the date the photo was taken, then by its file name, then by its rating";

struct Log {
  std::vector<std::string> chosen;
  // Empty until the first render, when `text_field` creates the state. Keeping it here lets later
  // renders reuse it and lets a test read the typed text.
  std::optional<gui::Entity<gui::widgets::InputState>> input;
};

// Returns an action that records `what`. It holds its own reference to the log, so it stays valid
// for as long as the menu keeps it.
ui::WindowAction choose(std::shared_ptr<Log> log, std::string what) {
  return ui::window_action([log, what](gui::Window&, gui::App&) { log->chosen.push_back(what); });
}

// The entries every test shows: one with an icon and a key, one without either, a separator,
// a long one, a disabled one and a danger one.
std::vector<MenuItem> sample_items(const std::shared_ptr<Log>& log) {
  // The order is part of the tests: "plain" and "long" must enclose the separator for the spacing
  // check, and the download icon must come before the trash icon for the colour check.
  std::vector<MenuItem> items;
  items.emplace_back(MenuEntry{.id = "save-as",
                               .label = "Save as",
                               .key = gui::SharedString("ctrl-shift-s"),
                               .action = choose(log, "save-as"),
                               .icon = IconName::Download});
  items.emplace_back(MenuEntry{.id = "plain", .label = "Plain", .action = choose(log, "plain")});
  items.emplace_back(MenuSeparator{});
  items.emplace_back(MenuEntry{.id = "long", .label = kLongLabel, .action = choose(log, "long")});
  // It has a real action, so an empty log after a click proves that being disabled is what stopped
  // it.
  items.emplace_back(MenuEntry{
      .id = "off", .label = "Unavailable", .action = choose(log, "off"), .disabled = true});
  items.emplace_back(MenuEntry{.id = "remove",
                               .label = "Remove",
                               .action = choose(log, "remove"),
                               .icon = IconName::Trash,
                               .danger = true});
  return items;
}

// A text field and a "Sort" button that opens the sample menu in a popover.
struct InPopover {
  InPopover()
      : w(kit.open({800, 600}, [log = log](gui::Window& window, gui::App& app) -> gui::AnyElement {
          // The popover passes in whether it is open, and the trigger forwards that to the
          // button's wrapper.
          auto trigger = [](bool open, gui::Window&, gui::App&) -> gui::AnyElement {
            return Trigger{
                ui::components::button::Button{.id = "sort-button", .label = "Sort"}.into_element()}
                .open(open)
                .into_element();
          };
          return gui::div()
              .size_full()
              .p(px(20))
              .flex()
              .flex_col()
              .gap(px(10))
              .child(ui_test::text_field(log->input, window, app))
              .child(gui::widgets::popover("sort").trigger(trigger).content(
                  [log](gui::widgets::PopoverClose, gui::Window&, gui::App&) {
                    // The entries are built afresh each time the content is, but all of them write
                    // to the one log.
                    return Menu{sample_items(log)}.into_element();
                  }));
        })) {}
  // Separate from the constructor because gtest's fatal assertions can only be used in a function
  // that returns void.
  void open() {
    ASSERT_TRUE(w.click("sort-button"));
    ASSERT_TRUE(w.find("sort/popover"));
  }
  // `kit` and `log` must come before `w`, whose initialiser uses both.
  ui_test::Kit kit;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  ui_test::Window w;
};

TEST(Menu, EntriesAreRowsOfIconLabelAndChipWithARuleBetweenGroups) {
  InPopover m;
  m.open();
  auto save = m.w.find("save-as"), plain = m.w.find("plain"), lng = m.w.find("long");
  ASSERT_TRUE(save && plain && lng);
  EXPECT_EQ(save->a11y.role, gui::Role::MenuItem);
  EXPECT_EQ(save->a11y.label, "Save as");
  EXPECT_EQ(save->bounds.size.height, 32);
  // The key is given as "ctrl-shift-s" but shown as "Ctrl+Shift+S", and the snapshot joins it to
  // the label without a space.
  EXPECT_EQ(save->text, "Save asCtrl+Shift+S");
  // The chip sits at the right end: 8 px from the row's edge.
  auto chip = m.w.find("save-as")->bounds;
  auto chip_text = ui_test::drawn_text(m.w, "Ctrl+Shift+S");
  ASSERT_TRUE(chip_text);
  EXPECT_GT(chip_text->origin.x, chip.origin.x + chip.size.width / 2);
  // Labels line up whether or not the entry has an icon: 8 + 16 + 10 from the row's edge.
  EXPECT_EQ(m.w.find("save-as/label")->bounds.origin.x, save->bounds.origin.x + 34);
  EXPECT_EQ(m.w.find("plain/label")->bounds.origin.x, plain->bounds.origin.x + 34);
  // The separator: a 1 px rule in the border colour with 4 px above and below.
  const auto& p = ui::theme::accent_palette(m.kit.cx.app());
  // The separator has no id to look up, so it is recognised among the painted quads by its 1 px
  // height and border colour.
  std::optional<gui::Bounds<gui::Pixels>> rule;
  for (const auto& q : ui_test::drawn<gui::QuadPrimitive>(m.w)) {
    if (q.quad.bounds.size.height == 1 && q.quad.background.color == p.border) rule = q.quad.bounds;
  }
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->top(), plain->bounds.bottom() + 4);
  // Together with the check above, this puts 4 + 1 + 4 = 9 px between the two rows.
  EXPECT_EQ(lng->bounds.top(), rule->bottom() + 4);
  EXPECT_EQ(rule->size.width, plain->bounds.size.width);
}

TEST(Menu, ALongLabelIsFittedAndTheMenuStaysWithin360) {
  InPopover m;
  m.open();
  auto lng = m.w.find("long");
  // The row stops at the maximum width instead of growing with its label, so the popover comes to
  // 360 + 8 + 2 = 370 px.
  EXPECT_EQ(lng->bounds.size.width, 360);
  EXPECT_TRUE(m.w.find("long/label")->text.ends_with("\u2026"));
  // Padding 4 and the library's 1 px border around the menu.
  EXPECT_EQ(m.w.find("sort/popover")->bounds.size.width, 360 + 2 * 4 + 2);
  m.kit.rest_at(m.w, m.w.find("long/label")->bounds.center());
  ASSERT_TRUE(m.w.find("tip"));
  // The tooltip carries the whole label, so the text cut from the row can still be read.
  EXPECT_EQ(m.w.find("tip")->text, kLongLabel);
}

TEST(Menu, ADisabledEntryIsFadedWithoutHoverAndDoesNothing) {
  InPopover m;
  m.open();
  auto off = m.w.find("off");
  EXPECT_FLOAT_EQ(off->opacity, 0.4f);
  m.w.mouse_move(off->bounds.center());
  m.kit.settle();
  // No background at all, as opposed to a faint one: hovering must add no tint.
  EXPECT_EQ(m.w.find("off")->background, std::nullopt);
  EXPECT_EQ(m.w.cursor(), gui::CursorStyle::Arrow);
  ASSERT_TRUE(m.w.click("off"));
  m.kit.settle();
  EXPECT_TRUE(m.log->chosen.empty());
  // An enabled one: the hover and pressed tints, and a click runs its action once.
  const auto& p = ui::theme::accent_palette(m.kit.cx.app());
  // Only the point is kept. The row does not move, so it serves for the hover, press and release
  // below, while the background is looked up again each time.
  const auto plain = m.w.find("plain")->bounds.center();
  m.w.mouse_move(plain);
  m.kit.settle();
  EXPECT_EQ(ui_test::hex(m.w.find("plain")->background), ui_test::hex(p.hover_overlay));
  EXPECT_EQ(m.w.cursor(), gui::CursorStyle::PointingHand);
  // Press and release are sent separately with a settle between them, because the pressed tint can
  // only be seen while the button is held.
  m.w.mouse_down(plain);
  m.kit.settle();
  EXPECT_EQ(ui_test::hex(m.w.find("plain")->background), ui_test::hex(p.pressed_overlay));
  m.w.mouse_up(plain);
  m.kit.settle();
  EXPECT_EQ(m.log->chosen, std::vector<std::string>{"plain"});
}

TEST(Menu, DangerEntriesUseTheDangerColourInBothModes) {
  // Each tuple holds the mode, then the expected danger, normal text and muted icon colours.
  for (auto [mode, danger, text, muted] :
       {std::tuple{gui::widgets::ThemeMode::Light, "#c4231b", "#18181b", "#52525b"},
        std::tuple{gui::widgets::ThemeMode::Dark, "#ff6b62", "#f4f4f5", "#b4b4bc"}}) {
    SCOPED_TRACE(danger);
    InPopover m;
    // Changed before the menu opens, so its first render already uses the mode under test.
    gui::widgets::Theme::change(mode, nullptr, m.kit.cx.app());
    m.kit.settle();
    m.open();
    EXPECT_EQ(ui_test::hex(m.w.find("remove")->text_color), danger);
    EXPECT_EQ(ui_test::hex(m.w.find("plain")->text_color), text);
    std::vector<std::string> icons;
    for (const auto& s : ui_test::drawn<gui::SvgPrimitive>(m.w)) {
      if (s.path.view() == "icons/trash.svg" || s.path.view() == "icons/download.svg")
        icons.push_back(ui_test::hex(s.color));
    }
    // Primitives come in paint order: the download icon of "Save as" is muted, then the trash icon
    // takes its entry's danger colour.
    EXPECT_EQ(icons, (std::vector<std::string>{muted, danger}));
  }
}

TEST(Menu, PressingAnEntryLeavesTheFocusInTheTextField) {
  // The menu in a focusable panel beside a text field, as a popup would hold it: a press that
  // moved the focus would move it into the panel.
  ui_test::Kit kit;
  auto log = std::make_shared<Log>();
  auto w = kit.open({800, 600}, [log](gui::Window& window, gui::App& app) -> gui::AnyElement {
    const gui::FocusHandle panel = ui::element_focus_handle("panel", window, app);
    return gui::div()
        .size_full()
        .p(px(20))
        .flex()
        .flex_col()
        .gap(px(10))
        .child(ui_test::text_field(log->input, window, app))
        .child(gui::div().id("panel").track_focus(panel).child(
            Menu{sample_items(log)}.into_element()));
  });
  // Puts the focus in the field, so that "ab" lands there before the menu is pressed.
  ASSERT_TRUE(w.click("field"));
  w.type_text("ab");
  ASSERT_TRUE(w.click("plain"));
  w.type_text("c");
  kit.settle();
  // Shows that the press reached the entry; otherwise the focus could have stayed put just because
  // the click missed.
  EXPECT_EQ(log->chosen, std::vector<std::string>{"plain"});
  // "c" was typed after the press, so it joins "ab" only if the field still has the focus.
  EXPECT_EQ(log->input->read(kit.cx.app()).value(), "abc");
  EXPECT_FALSE(w.find("panel")->focused);
}

TEST(Menu, AnEmptyMenuIsAnEmptyColumnTwoHundredWide) {
  ui_test::Kit kit;
  auto w = kit.open({800, 600}, [](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div().flex().items_start().child(
        gui::div().id("holder").child(Menu{}.into_element()));
  });
  // The holder sets no width and is not stretched by its parent, so the 200 px come from the menu
  // itself.
  EXPECT_EQ(w.find("holder")->bounds.size.width, 200);
  // A height of 0 shows that the menu adds no vertical padding of its own.
  EXPECT_EQ(w.find("holder")->bounds.size.height, 0);
}

}  // namespace
