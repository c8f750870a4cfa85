/*
 * Builds the shortcuts card from two parallel lists, the key caps made here and the descriptions
 * from the interface texts, paired by index. open_shortcuts_sheet gives the dialog a stateless
 * Shortcuts element; its render takes the list from shortcut_caps, turns each pair into a
 * shortcut_row and ends the column with the buttons. Texts and theme are read again on each
 * render, so nothing is kept between two of them.
 */
#include "app/sheets/shortcuts_sheet.h"

#include <fmt/format.h>

#include <utility>

#include "app/editor/sheet_listeners.h"
#include "app/editor/title_listeners.h"
#include "app/looks.h"
#include "app/sheets/sheets.h"
#include "gui/div.h"
#include "gui/widgets/root.h"
#include "gui/widgets/theme.h"
#include "ui/components/button.h"
#include "ui/components/kbd.h"
#include "ui/texts/texts.h"

namespace photo_app::editor::sheets {

// The order must follow `settings_pages.shortcuts`, since only the index ties a cap to its
// description. With fewer strings than kShortcutRows this still compiles and the last rows get
// empty caps; one too many does not compile.
std::array<std::string, ui::texts::kShortcutRows> shortcut_caps() {
  using ui::components::kbd::keystroke_label;
  return {
      "0 … 5",
      "6 … 9",
      "P  X  U",
      "G  E  C  N",
      "D",
      "R  Q  M",
      "\\  Y",
      "J",
      "Z",
      "V",
      "← →",
      "Tab  F",
      keystroke_label("secondary-shift-c") + "  " + keystroke_label("secondary-shift-v"),
      keystroke_label("secondary-shift-e"),
  };
}

gui::AnyElement shortcut_row(gui::ElementId id, std::string caps, std::string_view description,
                             const gui::App& app) {
  const auto& theme = gui::widgets::Theme::global(app);
  // The zero minimum width lets the description column get narrower than its text, so a long
  // description wraps beside the caps instead of widening the row.
  return gui::div()
      .id(std::move(id))
      .flex()
      .flex_row()
      .gap(gui::px(16))
      .child(gui::div()
                 .id("keys")
                 .w(gui::px(kShortcutCapsWidth))
                 .flex_shrink_0()
                 .text_size(gui::px(12))
                 .line_height(gui::px(16))
                 .font_weight(400)
                 .text_color(theme.color("muted.foreground"))
                 .whitespace_nowrap()
                 .child(std::move(caps)))
      .child(gui::div()
                 .id("what")
                 .flex_1()
                 .min_w(gui::px(0))
                 .text_size(gui::px(13))
                 .line_height(gui::px(18))
                 .font_weight(400)
                 .text_color(theme.color("foreground"))
                 .whitespace_normal()
                 .child(std::string(description)));
}

gui::AnyElement Shortcuts::render(gui::Window&, gui::App& app) && {
  namespace button = ui::components::button;
  const ui::texts::Texts& t = ui::texts::texts();
  const auto& theme = gui::widgets::Theme::global(app);
  gui::Div sheet = gui::div()
                       .id("shortcuts")
                       .flex()
                       .flex_col()
                       .gap(gui::px(6))
                       .child(sheet_title("shortcuts-title",
                                          gui::SharedString(std::string(t.keyboard_shortcuts)))
                                  .text_color(theme.color("foreground")));
  std::array<std::string, ui::texts::kShortcutRows> caps = shortcut_caps();
  // Ids count from 1 and the index from 0, so caps[0] goes into "shortcut-1". Each cap is moved
  // out, which leaves `caps` spent after the loop.
  for (std::size_t i = 0; i < caps.size(); ++i) {
    sheet = std::move(sheet).child(
        shortcut_row(gui::ElementId(gui::SharedString(fmt::format("shortcut-{}", i + 1))),
                     std::move(caps[i]), t.settings_pages.shortcuts[i], app));
  }
  return std::move(sheet).child(sheet_buttons_row(
      button::Button{
          .id = gui::ElementId("shortcuts-close"),
          .label = gui::SharedString(ui::texts::shell_texts().ui.close),
          .variant = button::ButtonVariant::Primary,
          .on_click = close_sheet_listener(),
      }
          .into_element(),
      gui::SharedString(ui::texts::shell_texts().ui.cancel)));
}

void open_shortcuts_sheet(Editor&, gui::Window& window, gui::Context<Editor>& cx) {
  // The lambda captures nothing, so it can build the content any number of times. The dialog's own
  // close button is turned off because the sheet brings its own row of buttons.
  gui::widgets::open_dialog(window, cx, [](gui::widgets::Dialog dialog, gui::Window&, gui::App&) {
    return std::move(dialog).width(kShortcutsSheetWidth).close_button(false).child(Shortcuts{});
  });
}

}  // namespace photo_app::editor::sheets
