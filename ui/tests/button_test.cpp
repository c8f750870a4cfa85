/*
 * Drives buttons in a test window and checks what they draw, which clicks and keys run them and
 * what is left to the elements around them. Form puts a text field above one button and hangs a
 * key listener on their parent; the window's closures and the test share one Log. A test acts
 * through the window, lets the kit settle, then finds the element again to read its new values.
 * The last test opens its own window, because it compares two buttons in narrow boxes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/widgets/input.h"
#include "gui/widgets/theme.h"
#include "ui/components/button.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/palette.h"

namespace {

using gui::px;
using gui::widgets::ThemeMode;
using ui::components::button::Button;
using ui::components::button::ButtonSize;
using ui::components::button::ButtonVariant;
using ui::components::tooltip::Tip;

// What the buttons and the listener around them saw.
struct Log {
  int saves = 0;
  std::vector<std::string> outer_keys;
  std::optional<gui::Entity<gui::widgets::InputState>> input;
};

// A text field, a "save" button built by `make` and a listener for the keys that pass.
struct Form {
  // make is copied into the builder and called each time the builder runs, so it must give an
  // equal button every time, and whatever it captures by reference must outlive the Form. The
  // table tests meet this by declaring the Form inside the loop body, where the row c outlives it.
  template <class Make>
  explicit Form(Make make)
      : w(kit.open(
            {600, 200},
            [log = log, make](gui::Window& window, gui::App& app) mutable -> gui::AnyElement {
              Button b = make();
              // Set after make returns, so the id and the handler replace any that make chose: a
              // test can rely on finding "save" and on clicks being counted in this log.
              b.id = "save";
              b.on_click = ui::window_action([log](gui::Window&, gui::App&) { ++log->saves; });
              return gui::div()
                  .size_full()
                  .p(px(20))
                  .flex()
                  .flex_col()
                  .gap(px(10))
                  .on_key_down([log](const gui::KeyDownEvent& e, gui::Window&, gui::App&) {
                    log->outer_keys.push_back(e.keystroke.unparse());
                  })
                  .child(ui_test::text_field(log->input, window, app))
                  .child(gui::div().flex().child(std::move(b).into_element()));
            })) {}
  // The order matters: members are initialised as declared, and the initialiser of w uses both kit
  // and log. With w first, it would open its window through a kit that is not built yet.
  ui_test::Kit kit;
  std::shared_ptr<Log> log = std::make_shared<Log>();
  ui_test::Window w;
};

Button secondary() {
  return Button{.id = "save", .label = "Save"};
}

// The click on the field gives it the focus. The c typed after the press on the button lands
// behind ab only if that press left both the focus and the caret alone.
TEST(Button, AClickRunsItOnceAndTheFocusStaysInTheTextField) {
  Form f(secondary);
  ASSERT_TRUE(f.w.click("field"));
  f.w.type_text("ab");
  ASSERT_TRUE(f.w.click("save"));
  f.kit.settle();
  EXPECT_EQ(f.log->saves, 1);
  f.w.type_text("c");
  f.kit.settle();
  EXPECT_EQ(f.log->input->read(f.kit.cx.app()).value(), "abc");
  EXPECT_FALSE(f.w.find("save")->focused);
}

TEST(Button, TabShowsTheFocusRingAndEnterOrSpaceRunIt) {
  Form f(secondary);
  const auto rest = f.w.find("save")->shadows;
  ASSERT_TRUE(f.w.keystrokes("tab"));
  f.kit.settle();
  auto focused = f.w.find("save");
  ASSERT_TRUE(focused->focused);
  const auto& p = ui::theme::accent_palette(f.kit.cx.app());
  // The pair leaves a gap in the background colour out to 2, with the ring colour showing from
  // there to 4.
  EXPECT_EQ(focused->shadows, (std::vector<gui::BoxShadow>{{p.background, {0, 0}, 0, 2},
                                                           {p.focus_ring, {0, 0}, 0, 4}}));
  EXPECT_NE(focused->shadows, rest);
  // Plain enter and space run the button once each, which makes 2 saves, and do not reach the
  // parent. With a modifier the same keys run nothing and pass on, as does a. The earlier tab is
  // not in the list either: moving the focus used it up.
  ASSERT_TRUE(f.w.keystrokes("enter space ctrl-enter shift-space a"));
  f.kit.settle();
  EXPECT_EQ(f.log->saves, 2);
  EXPECT_EQ(f.log->outer_keys, (std::vector<std::string>{"ctrl-enter", "shift-space", "a"}));
}

TEST(Button, ADisabledButtonIsFadedAndInertButKeepsItsTooltip) {
  Form f([] {
    Button b = secondary();
    b.disabled = true;
    b.tooltip = Tip{.title = "Save the photo"};
    return b;
  });
  // Taken before the pointer comes near, so comparing backgrounds later shows that a disabled
  // button has no hover colour.
  auto b = f.w.find("save");
  EXPECT_EQ(b->opacity, 0.4f);
  ASSERT_TRUE(f.w.click("save"));
  f.kit.settle();
  EXPECT_EQ(f.w.cursor(), gui::CursorStyle::Arrow);
  EXPECT_EQ(f.w.find("save")->background, b->background);
  ASSERT_TRUE(f.w.keystrokes("tab enter space"));
  f.kit.settle();
  EXPECT_EQ(f.log->saves, 0);
  // The press focused it (nothing prevents that on a disabled button); the keys pass on.
  EXPECT_EQ(f.log->outer_keys, (std::vector<std::string>{"tab", "enter", "space"}));
  // The press hid tooltips until the pointer leaves; out and back in.
  f.kit.rest_at(f.w, {500, 150});
  f.kit.rest_at(f.w, f.w.find("save")->bounds.center());
  ASSERT_TRUE(f.w.find("tip"));
  EXPECT_EQ(f.w.find("tip")->text, "Save the photo");
}

TEST(Button, ItsTooltipTakesTheButtonsKeyBindingOnlyWhereTheTipHasNone) {
  struct Case {
    const char* name;
    std::optional<Tip> tip;
    std::optional<gui::SharedString> key;
    const char* shown;  // nullptr: no tooltip
  };
  const Case cases[] = {
      {"neither", std::nullopt, std::nullopt, nullptr},
      {"a tip alone", Tip{.title = "Keep"}, std::nullopt, "Keep"},
      {"the tip's own key wins", Tip{.title = "Keep", .key_binding = gui::SharedString("escape")},
       gui::SharedString("enter"), "KeepEsc"},
      {"the button's key fills a tip without one", Tip{.title = "Keep"},
       gui::SharedString("secondary-s"), "KeepCtrl+S"},
      {"a key alone makes a tip of the label", std::nullopt, gui::SharedString("secondary-s"),
       "SaveCtrl+S"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Form f([&] {
      Button b = secondary();
      b.tooltip = c.tip;
      b.key_binding = c.key;
      return b;
    });
    f.kit.rest_at(f.w, f.w.find("save")->bounds.center());
    auto tip = f.w.find("tip");
    if (c.shown) {
      ASSERT_TRUE(tip);
      // The text is the title followed directly by the key as the user sees it: Keep with escape
      // reads KeepEsc, and secondary-s is shown as Ctrl+S.
      EXPECT_EQ(tip->text, c.shown);
    } else {
      EXPECT_FALSE(tip);
    }
  }
}

TEST(Button, EachVariantHasItsColoursAtRestHoveredAndPressed) {
  // Colours are written as hex() returns them, with the alpha as a last pair of digits when not
  // opaque. Danger keeps its colour and lowers the alpha: e6 is 230 of 255, about 0.9, when
  // hovered, and cc is 204 of 255, 0.8, when pressed.
  struct Case {
    ButtonVariant variant;
    ThemeMode mode;
    const char *rest, *text, *hover, *pressed;
  };
  const Case cases[] = {
      {ButtonVariant::Primary, ThemeMode::Light, "#d70a0f", "#ffffff", "#c2090d", "#ad080c"},
      {ButtonVariant::Primary, ThemeMode::Dark, "#cf3236", "#ffffff", "#d93a3e", "#c42d31"},
      {ButtonVariant::Secondary, ThemeMode::Light, "#ffffff", "#18181b", "#f1f1f2", "#e6e6e6"},
      {ButtonVariant::Secondary, ThemeMode::Dark, "#2a2a2e", "#f4f4f5", "#39393d", "#444447"},
      {ButtonVariant::Ghost, ThemeMode::Light, "#00000000", "#18181b", "#18181b0f", "#18181b1c"},
      {ButtonVariant::Ghost, ThemeMode::Dark, "#00000000", "#f4f4f5", "#ffffff12", "#ffffff1f"},
      {ButtonVariant::Danger, ThemeMode::Light, "#c4231b", "#ffffff", "#c4231be6", "#c4231bcc"},
      {ButtonVariant::Danger, ThemeMode::Dark, "#ff6b62", "#ffffff", "#ff6b62e6", "#ff6b62cc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(ui_test::hex(*gui::Hsla::from_hex(c.rest))) +
                 (c.mode == ThemeMode::Dark ? " dark" : " light"));
    Form f([&] {
      Button b = secondary();
      b.variant = c.variant;
      return b;
    });
    // The mode changes once the window is open, so the colours below also show that an existing
    // button follows the theme.
    gui::widgets::Theme::change(c.mode, nullptr, f.kit.cx.app());
    f.kit.settle();
    EXPECT_EQ(ui_test::hex(f.w.find("save")->background), c.rest);
    EXPECT_EQ(ui_test::hex(f.w.find("save")->text_color), c.text);
    const gui::Point<> centre = f.w.find("save")->bounds.center();
    f.w.mouse_move(centre);
    f.kit.settle();
    EXPECT_EQ(ui_test::hex(f.w.find("save")->background), c.hover);
    EXPECT_EQ(f.w.cursor(), gui::CursorStyle::PointingHand);
    f.w.mouse_down(centre);
    f.kit.settle();
    EXPECT_EQ(ui_test::hex(f.w.find("save")->background), c.pressed);
    f.w.mouse_up(centre);
  }
}

TEST(Button, SizesSetHeightPaddingAndText) {
  struct Case {
    ButtonSize size;
    float height, padding, text_size, line_height;
  };
  for (const Case& c :
       {Case{ButtonSize::Small, 28, 10, 12, 16}, Case{ButtonSize::Medium, 32, 12, 13, 18},
        Case{ButtonSize::Large, 40, 16, 13, 18}}) {
    SCOPED_TRACE(c.height);
    Form f([&] {
      Button b = secondary();
      b.size = c.size;
      b.icon = gui::widgets::IconName::Download;
      return b;
    });
    auto b = f.w.find("save");
    EXPECT_EQ(b->bounds.size.height, c.height);
    EXPECT_EQ(b->a11y.role, gui::Role::Button);
    EXPECT_EQ(b->a11y.label, "Save");
    auto icon = ui_test::drawn<gui::SvgPrimitive>(f.w);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].bounds.size, (gui::Size<>{16, 16}));
    // Counted from the button's left edge, Small has its icon at 10 and its label at 10 + 16 + 6 =
    // 32; Large has them at 16 and 38. The icon stays 16 square at every size.
    EXPECT_EQ(icon[0].bounds.origin.x, b->bounds.origin.x + c.padding);
    auto label = ui_test::drawn_text(f.w, "Save");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->origin.x, icon[0].bounds.origin.x + 16 + 6);
    EXPECT_EQ(label->size, c.text_size);
    EXPECT_EQ(label->line_height, c.line_height);
    EXPECT_EQ(label->font.weight, 500);
  }
}

TEST(Button, AnIconPathIsDrawnWhenNoIconIsNamed) {
  struct Case {
    std::optional<gui::widgets::IconName> named;
    const char* drawn;
  };
  // Both rows set icon_path, so the second one shows that a named icon wins and that the path is
  // not drawn beside it.
  for (const Case& c : {Case{std::nullopt, "icons/crop.svg"},
                        Case{gui::widgets::IconName::Download, "icons/download.svg"}}) {
    SCOPED_TRACE(c.drawn);
    Form f([&] {
      Button b = secondary();
      b.icon = c.named;
      b.icon_path = gui::SharedString("icons/crop.svg");
      return b;
    });
    auto icon = ui_test::drawn<gui::SvgPrimitive>(f.w);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].path.str(), c.drawn);
    EXPECT_EQ(icon[0].bounds.size, (gui::Size<>{16, 16}));
  }
}

TEST(Button, FullWidthCutsALongLabelWhileANormalOneGrows) {
  ui_test::Kit kit;
  const std::string label = "Type a number, or a sum such as 12+4 or 50%.";
  auto w = kit.open({600, 200}, [label](gui::Window&, gui::App&) -> gui::AnyElement {
    return gui::div()
        .flex()
        .flex_col()
        .items_start()
        .child(gui::div().w(px(120)).flex().child(
            Button{.id = "cut", .label = label, .full_width = true}.into_element()))
        .child(gui::div().w(px(120)).flex().child(
            Button{.id = "grown", .label = label}.into_element()));
  });
  // Both parents are 120 wide. With full_width the button keeps to that and shortens its label;
  // without it the button grows past its parent to fit the label, still at the Medium height of
  // 32.
  EXPECT_EQ(w.find("cut")->bounds.size.width, 120);
  EXPECT_GT(w.find("grown")->bounds.size.width, 200);
  EXPECT_EQ(w.find("grown")->bounds.size.height, 32);
  bool cut = false;
  for (const auto& t : ui_test::drawn<gui::TextPrimitive>(w)) {
    if (t.text.ends_with("\u2026")) cut = true;
  }
  EXPECT_TRUE(cut);
  // The complete label is the grown button's, since the other one ends in an ellipsis.
  EXPECT_TRUE(ui_test::drawn_text(w, label));
}

}  // namespace
