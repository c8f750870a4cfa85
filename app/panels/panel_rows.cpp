/*
 * Makes the small text elements that the panels are composed of, and joins element ids. The
 * builders that take a palette read nothing but their arguments, so they can be called in any
 * order and number. They share one another's styling where it fits: inspector_list_rows draws its
 * label with panel_small_text. The tooltip differs in taking its words from the global text table.
 */
#include "app/panels/panel_rows.h"

#include <cstring>
#include <string>
#include <utility>

#include "gui/div.h"
#include "gui/window.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"

namespace photo_app::editor::panels {

// The route is chosen by the total in bytes, not characters. A prefix of 10 bytes and a name of 5
// give n = 15: with an inline_capacity of 15 or more both pieces are put together on the stack,
// otherwise in one heap string.
gui::SharedString joined_id(std::string_view prefix, std::string_view name) {
  const std::size_t n = prefix.size() + name.size();
  // This test also keeps the two copies below inside the buffer. A text of exactly inline_capacity
  // bytes still fits: it fills the buffer to the last place, and no terminator is needed because
  // the view at the end carries n.
  if (n > gui::SharedString::inline_capacity) {
    std::string whole;
    whole.reserve(n);
    whole.append(prefix).append(name);
    return gui::SharedString(std::move(whole));
  }
  char bytes[gui::SharedString::inline_capacity];
  // An empty view may have a null data pointer, which memcpy must not be given.
  if (!prefix.empty()) std::memcpy(bytes, prefix.data(), prefix.size());
  if (!name.empty()) std::memcpy(bytes + prefix.size(), name.data(), name.size());
  return gui::SharedString(std::string_view(bytes, n));
}

gui::AnyElement library_list_rows(const ui::theme::AccentPalette& palette, std::string_view label,
                                  std::string_view value) {
  // The value is the row's own text: as a flex item it takes the room the label leaves and
  // wraps there, no narrower than its longest word, as it did inside a box of its own.
  return gui::div()
      .flex()
      .flex_row()
      .gap(gui::px(12))
      .pt(gui::px(3))
      .pb(gui::px(3))
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .text_color(palette.text)
      .child(gui::div()
                 .w(gui::px(84))
                 .flex_shrink_0()
                 .text_color(palette.text_muted)
                 .child(gui::SharedString(label)))
      .child(gui::SharedString(value));
}

gui::AnyElement panel_small_text(const ui::theme::AccentPalette& palette, std::string_view text) {
  return gui::div()
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .text_color(palette.text_muted)
      .child(gui::SharedString(text));
}

gui::AnyElement inspector_list_rows(const ui::theme::AccentPalette& palette, std::string_view label,
                                    std::vector<gui::AnyElement> items) {
  // The caller gives up its elements, as the vector is moved into the row; an empty vector leaves
  // the label above an empty row.
  return gui::div()
      .flex()
      .flex_col()
      .gap(gui::px(6))
      .child(panel_small_text(palette, label))
      .child(gui::div().flex().flex_row().flex_wrap().gap(gui::px(6)).children(std::move(items)));
}

gui::AnyElement panel_section_title(const ui::theme::AccentPalette& palette,
                                    std::string_view title) {
  return gui::div()
      .pt(gui::px(12))
      .px(gui::px(16))
      .pb(gui::px(4))
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .font_weight(400)
      .text_color(palette.text_muted)
      .child(gui::SharedString(title));
}

gui::AnyView develop_tooltip(gui::Window&, gui::App& app) {
  const ui::texts::Texts& t = ui::texts::texts();
  return ui::components::tooltip::Tip::view(
      {.title = gui::SharedString(t.library.remove_fringes),
       .description = gui::SharedString(t.develop.fringes_tip),
       .alias = gui::SharedString(t.develop.fringes_alias)},
      app);
}

gui::AnyElement panel_body_text(const ui::theme::AccentPalette& palette, std::string_view text) {
  return gui::div()
      .text_size(gui::px(13))
      .line_height(gui::px(18))
      .font_weight(400)
      .text_color(palette.text)
      .child(gui::SharedString(text));
}

}  // namespace photo_app::editor::panels
