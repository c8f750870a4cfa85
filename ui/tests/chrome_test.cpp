/*
 * Tests the window's title bar: dragging, the caption buttons, colours, the menu strip, the
 * document title and the parser behind the caption glyphs. Bar opens a window with a transparent
 * titlebar and puts the bar under test at the top of an empty page. The tests send pointer and key
 * input to it, settle, and then read either the elements found by id, the primitives drawn or the
 * window state that the test platform records. The menu tests install menus in the app and follow
 * a chosen action back to a focused element.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/action.h"
#include "gui/div.h"
#include "gui/widgets/app_menus.h"
#include "gui/widgets/theme.h"
#include "ui/chrome/caption_buttons.h"
#include "ui/chrome/doc_title.h"
#include "ui/chrome/title_bar.h"
#include "ui/component.h"
#include "ui/components/button.h"
#include "ui/tests/kit_fixture.h"
#include "ui/theme/palette.h"

namespace chrome_test {
// The payload tells apart menu entries that share this action type: a handler that receives 2
// knows which entry was chosen. The defaulted comparison also supplies equality.
struct Open {
  int which = 0;
  auto operator<=>(const Open&) const = default;
};
}  // namespace chrome_test
GUI_ACTION(chrome_test, Open, "Opens a test document.");

namespace {

using gui::px;
using ui::chrome::TitleBar;
using ui_test::hex;

// A window without the system's frame, showing a title bar built by `bar` over an empty page.
struct Bar {
  // The builder is moved from one lambda into the next until the view owns it, which is why the
  // lambdas are mutable. The outer one can hand it on only once. The window is emplaced in the
  // body, after kit has been built, and the first settle lets a test read the layout straight
  // away.
  template <class F>
  explicit Bar(F bar, gui::Size<> size = {900, 300}) {
    gui::WindowOptions options;
    options.bounds = gui::Bounds<gui::Pixels>{{0, 0}, size};
    options.titlebar.transparent = true;
    w.emplace(kit.cx.open_window<gui_test::TreeView>(
        options, [bar = std::move(bar)](gui::Window&, gui::App& app) mutable {
          return app.new_entity<gui_test::TreeView>([&](gui::Context<gui_test::TreeView>&) {
            return gui_test::TreeView{
                [bar = std::move(bar)](gui::Window& win, gui::App& a) mutable -> gui::AnyElement {
                  return gui::div().id("page").size_full().flex().flex_col().child(bar(win, a));
                }};
          });
        }));
    kit.settle();
  }
  void dark(bool on) {
    gui::widgets::Theme::change(on ? gui::widgets::ThemeMode::Dark : gui::widgets::ThemeMode::Light,
                                &w->window(), kit.cx.app());
    kit.settle();
  }
  // A drag in one call: the pointer travels 30 across and 5 down while the button is held, then
  // releases there. Whether this moved the window is read from moves_started.
  void press_and_move(gui::Point<> at) {
    w->mouse_move(at);
    w->mouse_down(at);
    w->mouse_move({at.x + 30, at.y + 5});
    w->mouse_up({at.x + 30, at.y + 5});
    kit.settle();
  }
  gui::TestWindowState& state() { return w->state(); }

  ui_test::Kit kit;
  std::optional<ui_test::Window> w;
};

gui::AnyElement a_button(const char* id) {
  return ui::components::button::Button{.id = id, .label = id}.into_element();
}

// The glyph a caption button drew: its path, from the primitives inside the button.
std::optional<gui::Path> glyph_in(const ui_test::Window& w, const char* id) {
  const auto button = w.find(id);
  if (!button) return std::nullopt;
  for (const auto& p : ui_test::drawn<gui::PathPrimitive>(w)) {
    if (button->bounds.contains(p.path.bounds().center())) return p.path;
  }
  return std::nullopt;
}

// How many pieces the glyph of caption button `id` is drawn in; 0 without one.
int subpaths(const ui_test::Window& w, const char* id) {
  // Each piece of a path starts with a Move verb, so counting those verbs counts the pieces.
  const std::optional<gui::Path> p = glyph_in(w, id);
  if (!p) return 0;
  int n = 0;
  for (const auto& v : p->verbs()) n += v.kind == gui::Path::Verb::Kind::Move;
  return n;
}

TEST(TitleBar, PressingTheEmptyBarMovesTheWindowAndItsControlsDoNot) {
  Bar bar([](gui::Window&, gui::App&) {
    std::vector<ui::components::overflow::OverflowItem> trailing;
    trailing.push_back({a_button("share"), std::nullopt});
    return TitleBar{.leading = {}, .trailing = std::move(trailing), .center = a_button("mid")}
        .into_element();
  });
  const auto title = bar.w->find("title-bar");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->bounds, (gui::Bounds<gui::Pixels>{{0, 0}, {900, 40}}));
  // Between the logo group and the centre: the drag area.
  const auto leading = bar.w->find("title-bar-leading");
  const auto mid = bar.w->find("mid");
  ASSERT_TRUE(leading && mid);
  // Halfway between the two groups, and at 20 in the middle of the 40 high bar, the press hits
  // neither control.
  bar.press_and_move({(leading->bounds.right() + mid->bounds.left()) / 2, 20});
  EXPECT_EQ(bar.state().moves_started, 1);
  // The centre box does not block the pointer, so pressing beside its control moves too;
  // the logo group and a trailing item do not.
  bar.press_and_move(bar.w->find("title-bar-logo")->bounds.center());
  bar.press_and_move(bar.w->find("share")->bounds.center());
  // Still 1: the two presses above landed on controls and started no move.
  EXPECT_EQ(bar.state().moves_started, 1);
}

TEST(TitleBar, CaptionButtonsActAndShowTheWindowsState) {
  Bar bar([](gui::Window&, gui::App&) { return TitleBar{}.into_element(); });
  const auto close = bar.w->find("close");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->bounds.right(), 900);
  EXPECT_EQ(close->bounds.size.width, 46);
  // The number of pieces tells the two glyphs apart without comparing coordinates. The button
  // toggles, so the count goes from 1 to 2 and back to 1 with the maximized state.
  ASSERT_EQ(subpaths(*bar.w, "maximize"), 1) << "E922: one square";

  ASSERT_TRUE(bar.w->click("maximize"));
  bar.kit.settle();
  EXPECT_TRUE(bar.state().maximized);
  EXPECT_EQ(subpaths(*bar.w, "maximize"), 2) << "E923: the square behind another";
  ASSERT_TRUE(bar.w->click("maximize"));
  bar.kit.settle();
  EXPECT_FALSE(bar.state().maximized);
  EXPECT_EQ(subpaths(*bar.w, "maximize"), 1);

  ASSERT_TRUE(bar.w->click("minimize"));
  bar.kit.settle();
  EXPECT_TRUE(bar.state().minimized);
  EXPECT_EQ(bar.state().moves_started, 0) << "the buttons are no drag area";

  // Closing comes last because it takes the window away; nothing can be looked up in it
  // afterwards.
  ASSERT_TRUE(bar.w->click("close"));
  bar.kit.settle();
  EXPECT_TRUE(bar.kit.cx.app().windows().empty());
}

TEST(TitleBar, GlyphsFadeInAnInactiveWindowAndHoverFollowsTheMode) {
  Bar bar([](gui::Window&, gui::App&) { return TitleBar{}.into_element(); });
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    bar.dark(dark);
    // Read after the mode change, since the foreground differs between modes. An inactive window
    // multiplies its alpha by 0.45, so an opaque foreground is drawn at 0.45.
    const gui::Hsla fg = gui::widgets::Theme::global(bar.kit.cx.app()).color("foreground");
    bar.w->set_active(true);
    bar.kit.settle();
    EXPECT_FLOAT_EQ(bar.w->find("minimize")->text_color.a, fg.a);
    bar.w->set_active(false);
    bar.kit.settle();
    for (const char* id : {"minimize", "maximize", "close"}) {
      SCOPED_TRACE(id);
      EXPECT_FLOAT_EQ(bar.w->find(id)->text_color.a, fg.a * 0.45f);
      EXPECT_TRUE(glyph_in(*bar.w, id));
    }
    // The window is still inactive here, so the hover colours are shown to work without
    // activation. Only minimize depends on the mode; close has the same red and white in both.
    bar.w->mouse_move(bar.w->find("minimize")->bounds.center());
    bar.kit.settle();
    EXPECT_EQ(hex(bar.w->find("minimize")->background), dark ? "#ffffff12" : "#0000000f");
    bar.w->mouse_move(bar.w->find("close")->bounds.center());
    bar.kit.settle();
    EXPECT_EQ(hex(bar.w->find("close")->background), "#c42b1c");
    EXPECT_EQ(hex(bar.w->find("close")->text_color), "#ffffff");
    // Well below the bar, so the next mode starts with no button hovered.
    bar.w->mouse_move({450, 200});
    bar.kit.settle();
  }
}

TEST(TitleBar, ColoursComeFromTheThemeAndTheBorderStaysWhenTransparent) {
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    Bar bar([transparent](gui::Window&, gui::App&) {
      return TitleBar{.transparent = transparent}.into_element();
    });
    // These two checks expect the light colours, as the kit starts in that mode. Transparency
    // replaces only the background: the border colour is the same in both rounds.
    EXPECT_EQ(hex(bar.w->find("title-bar")->background), transparent ? "#00000000" : "#f4f4f5");
    EXPECT_EQ(hex(bar.w->find("title-bar")->border_color), "#d9d9dc");
    bar.dark(true);
    EXPECT_EQ(hex(bar.w->find("title-bar")->background), transparent ? "#00000000" : "#2a2a2d");
    EXPECT_EQ(hex(bar.w->find("title-bar")->border_color), "#0e0e0f");
  }
}

TEST(TitleBar, WithoutAMenuTheLeftGroupHoldsTheLogoAndTheLeadingControls) {
  Bar bar([](gui::Window&, gui::App&) {
    std::vector<gui::AnyElement> leading;
    leading.push_back(a_button("first"));
    return TitleBar{.leading = std::move(leading)}.into_element();
  });
  EXPECT_FALSE(bar.w->find("app-menu"));
  const auto logo = bar.w->find("title-bar-logo");
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->bounds.size.width, 28) << "16 px of logo and 6 px either side";
  // One image proves that the logo's picture was drawn, and not just its space kept.
  EXPECT_EQ(ui_test::drawn<gui::ImagePrimitive>(*bar.w).size(), 1u);
  EXPECT_EQ(bar.w->find("first")->bounds.left(), logo->bounds.right() + 4);
}

struct Menus {
  // The File menu is built to exercise the clean-up of separators: one leads, two stand together
  // and one ends the list, with a system menu before it. The last argument of the second action
  // marks it as checked.
  std::vector<gui::widgets::Menu> operator()() const {
    using gui::widgets::ActionItem;
    using gui::widgets::MenuSeparator;
    return {
        {"File",
         {MenuSeparator{}, ActionItem{"Open", gui::BoxedAction(chrome_test::Open{1})},
          MenuSeparator{}, MenuSeparator{},
          ActionItem{"Open other", gui::BoxedAction(chrome_test::Open{2}), true},
          gui::widgets::SystemMenu{"Services"}, MenuSeparator{}}},
        {"Empty", {}},
    };
  }
};

TEST(MenuStrip, MenusBecomeSubmenusWhoseChoiceReachesTheFocusedElement) {
  auto got = std::make_shared<std::vector<int>>();
  Bar bar([got](gui::Window& w, gui::App& app) {
    std::vector<gui::AnyElement> leading;
    leading.push_back(
        gui::div()
            .id("doc")
            .w(px(60))
            .h(px(20))
            .track_focus(ui::element_focus_handle("doc", w, app))
            .on_action<chrome_test::Open>([got](const chrome_test::Open& o, gui::Window&,
                                                gui::App&) { got->push_back(o.which); }));
    return TitleBar{.leading = std::move(leading), .menu = true}.into_element();
  });
  gui::widgets::set_app_menus(bar.kit.cx.app(), Menus{}());
  bar.kit.settle();
  // The focus goes to the element with the handler before the menu opens, because the chosen
  // action is to be delivered there.
  ASSERT_TRUE(bar.w->click("doc"));
  bar.kit.settle();
  ASSERT_TRUE(bar.w->find("app-menu"));

  const std::string popup = "dropdown-menu:app-menu/popup-menu";
  ASSERT_TRUE(bar.w->click("app-menu/button"));
  bar.kit.settle();
  ASSERT_TRUE(bar.w->find(popup));
  EXPECT_EQ(bar.w->find(popup + "/menu-item[0]")->text, "File");
  EXPECT_EQ(bar.w->find(popup + "/menu-item[1]")->text, "Empty");
  EXPECT_GE(bar.w->find(popup)->bounds.size.width, 200);

  bar.w->mouse_move(bar.w->find(popup + "/menu-item[0]")->bounds.center());
  bar.kit.settle();
  // Separator, action, separator, separator, action, system menu, separator: action,
  // separator, action, and the separator at the end.
  const std::string sub = "submenu/popup-menu/";
  // Separators count in the row index, so seven entries become four rows: Open at 0, a separator
  // at 1, Open other at 2 and a separator at 3. The leading separator and the system menu are
  // dropped, and the neighbouring pair becomes one.
  EXPECT_EQ(bar.w->find(sub + "menu-item[0]")->text, "Open");
  EXPECT_TRUE(bar.w->find(sub + "menu-separator[1]"));
  EXPECT_EQ(bar.w->find(sub + "menu-item[2]")->text, "Open other");
  EXPECT_EQ(bar.w->find(sub + "menu-item[2]")->a11y.checked, true);
  EXPECT_TRUE(bar.w->find(sub + "menu-separator[3]"));
  EXPECT_FALSE(bar.w->find(sub + "menu-item[4]"));

  ASSERT_TRUE(bar.w->click(sub + "menu-item[2]"));
  bar.kit.settle();
  // Exactly one action arrived, with the payload of the row clicked, and choosing it closed the
  // popup.
  EXPECT_EQ(*got, std::vector<int>{2});
  EXPECT_FALSE(bar.w->find(popup));

  // An empty submenu opens empty.
  ASSERT_TRUE(bar.w->click("app-menu/button"));
  bar.kit.settle();
  bar.w->mouse_move(bar.w->find(popup + "/menu-item[1]")->bounds.center());
  bar.kit.settle();
  EXPECT_FALSE(bar.w->find(sub + "menu-item[0]"));
}

TEST(MenuStrip, WithoutMenusTheButtonStaysAndItsPopupIsEmpty) {
  Bar bar([](gui::Window&, gui::App&) { return TitleBar{.menu = true}.into_element(); });
  ASSERT_TRUE(bar.w->find("app-menu"));
  ASSERT_TRUE(bar.w->click("app-menu/button"));
  bar.kit.settle();
  ASSERT_TRUE(bar.w->find("dropdown-menu:app-menu/popup-menu"));
  EXPECT_FALSE(bar.w->find("dropdown-menu:app-menu/popup-menu/menu-item[0]"));
  // The full form: one button per menu.
  gui::widgets::set_app_menus(bar.kit.cx.app(), Menus{}());
  // The value of menu selects the form: true gives the single app-menu button, false a button for
  // each menu, and leaving it unset gives no menu at all. This second Bar has a kit of its own, so
  // the menus are installed through that one.
  Bar full([](gui::Window&, gui::App&) { return TitleBar{.menu = false}.into_element(); });
  gui::widgets::set_app_menus(full.kit.cx.app(), Menus{}());
  full.kit.settle();
  EXPECT_TRUE(full.w->find("app-menu: File"));
  EXPECT_TRUE(full.w->find("app-menu: Empty"));
}

TEST(MenuStrip, AFullStripButtonOpensItsMenuAsInstalledWhenItOpens) {
  using gui::widgets::ActionItem;
  Bar bar([](gui::Window&, gui::App&) { return TitleBar{.menu = false}.into_element(); });
  gui::widgets::set_app_menus(bar.kit.cx.app(), Menus{}());
  bar.kit.settle();
  const std::string popup = "dropdown-menu:app-menu: File/popup-menu/";
  ASSERT_TRUE(bar.w->click("app-menu: File/button"));
  bar.kit.settle();
  EXPECT_EQ(bar.w->find(popup + "menu-item[0]")->text, "Open");
  EXPECT_EQ(bar.w->find(popup + "menu-item[2]")->text, "Open other");
  // The popup is closed before the menus are replaced, so the next click opens it anew.
  ASSERT_TRUE(bar.w->keystrokes("escape"));
  bar.kit.settle();
  ASSERT_FALSE(bar.w->find(popup + "menu-item[0]"));

  // The same menu moved behind another and given other entries: the button opens those.
  gui::widgets::set_app_menus(
      bar.kit.cx.app(), {{"Edit", {ActionItem{"Undo", gui::BoxedAction(chrome_test::Open{3})}}},
                         {"File", {ActionItem{"Close", gui::BoxedAction(chrome_test::Open{4})}}}});
  bar.kit.settle();
  ASSERT_TRUE(bar.w->click("app-menu: File/button"));
  bar.kit.settle();
  // File is now the second menu, yet its button still opens File's entries: the button goes by the
  // menu's name, not its former position. One entry is left, so row 1 is gone, and so is the
  // button of the removed menu.
  EXPECT_EQ(bar.w->find(popup + "menu-item[0]")->text, "Close");
  EXPECT_FALSE(bar.w->find(popup + "menu-item[1]"));
  EXPECT_FALSE(bar.w->find("app-menu: Empty"));
}

TEST(DocTitle, TheTitleIsCappedAndTheIconIsWhiteInBothModes) {
  Bar bar([](gui::Window&, gui::App&) {
    std::vector<gui::AnyElement> leading;
    leading.push_back(ui::chrome::DocTitle{.title = std::string(80, 'W'),
                                           .detail = std::string("3 of 12"),
                                           .color = *gui::Hsla::from_hex("#2f7fc8")}
                          .into_element());
    return TitleBar{.leading = std::move(leading)}.into_element();
  });
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark);
    bar.dark(dark);
    const auto& p = ui::theme::accent_palette(bar.kit.cx.app());
    const auto title = bar.w->find("doc-title");
    ASSERT_TRUE(title);
    // Eighty wide letters would need far more than 260, so the width has to stop at the cap; the
    // lower bound shows that the title was not squeezed away instead.
    EXPECT_LE(title->bounds.size.width, 260);
    EXPECT_GT(title->bounds.size.width, 200);
    EXPECT_EQ(hex(title->text_color), hex(p.text));
    EXPECT_EQ(hex(bar.w->find("doc-title-detail")->text_color), hex(p.text_muted));
    EXPECT_EQ(bar.w->find("doc-title-detail")->text, "3 of 12");
    const auto chip = bar.w->find("doc-title-chip");
    EXPECT_EQ(chip->bounds.size, (gui::Size<>{18, 18}));
    EXPECT_EQ(hex(chip->background), "#2f7fc8");
    bool white_icon = false;
    for (const auto& s : ui_test::drawn<gui::SvgPrimitive>(*bar.w)) {
      // Only a picture centred in the chip counts, which leaves out the icons elsewhere in the
      // bar. The flag stays false if the chip holds none, so a missing icon fails as well.
      if (chip->bounds.contains(s.bounds.center())) white_icon = hex(s.color) == "#ffffff";
    }
    EXPECT_TRUE(white_icon);
  }
}

TEST(CaptionGlyphs, PathDataReadsTheCommandsItUsesAndRefusesOthers) {
  for (auto g : {ui::chrome::CaptionGlyph::Minimize, ui::chrome::CaptionGlyph::Maximize,
                 ui::chrome::CaptionGlyph::Restore, ui::chrome::CaptionGlyph::Close}) {
    // With the origin at 100, 10 and a scale of 1, a glyph drawn in a 10 by 10 box must stay
    // within 100 to 110 across and 10 to 20 down.
    const auto path = ui::chrome::svg_path(ui::chrome::caption_glyph_svg(g), {100, 10}, 1);
    ASSERT_TRUE(path);
    const auto b = path->bounds();
    EXPECT_GE(b.left(), 100);
    EXPECT_LE(b.right(), 110);
    EXPECT_GE(b.top(), 10);
    EXPECT_LE(b.bottom(), 20);
  }
  // A curve is refused as a whole, although the move before it is valid, and so is a move with
  // only one of its two coordinates.
  EXPECT_FALSE(ui::chrome::svg_path("M0 0 C1 1 2 2 3 3", {0, 0}, 1));
  EXPECT_FALSE(ui::chrome::svg_path("M0", {0, 0}, 1));
  EXPECT_FALSE(ui::chrome::svg_path("", {0, 0}, 1));
}

}  // namespace
