// TEMPORARY: stands for app/editor/menus_chips.h until it lands; deleted then.
#pragma once

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/editor/access.h"
#include "app/editor/editor.h"
#include "app/editor/library_listeners.h"
#include "catalog/collections.h"
#include "gui/div.h"
#include "gui/widgets/popover.h"
#include "library/albums.h"
#include "library/looks.h"
#include "ui/components/menu.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

// with_library supplies the state and the host that apply_look_to_photos needs. The lambda only
// refers to key and label, so both must stay alive until it has run; the menu entry below passes
// its own captured ones.
inline void on_look_menu_entry(Editor& editor, std::string_view key, std::string_view label,
                               gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::apply_look_to_photos(s, h, key, label);
  });
}

// One entry for each look, in the order of the span; no looks give a menu without items. The
// entry's id is built from the look's key, so keys have to be unique within the span.
inline ui::components::menu::Menu on_quick_fix_looks_menu(
    std::span<const library::LookMenuEntry> looks, gui::WeakEntity<Editor> editor,
    gui::widgets::PopoverClose close) {
  ui::components::menu::Menu menu;
  for (const library::LookMenuEntry& look : looks) {
    // close is copied here, not moved, because the next pass of the loop needs it again.
    auto dismiss = std::make_shared<gui::Function<void(gui::Window&, gui::App&)>>(close);
    menu.items.push_back(ui::components::menu::MenuEntry{
        .id = gui::ElementId(gui::SharedString("qf-look-" + look.key)),
        .label = gui::SharedString(look.name),
        .action = ui::window_action(
            menu_entry_listener(editor, dismiss,
                                [key = look.key, label = look.name](Editor& e, gui::Window& w,
                                                                    gui::Context<Editor>& cx) {
                                  on_look_menu_entry(e, key, label, w, cx);
                                }))});
  }
  return menu;
}

// Being selected changes the fill, the text colour and the aria state but no size, so choosing a
// chip does not shift its neighbours. The radius of 13 is half the height of 26, which makes the
// ends fully round. The chip has no click handler yet; rule_chip adds one. The label goes through
// a string of its own, since rule_stars_chip passes a view of a local variable.
inline gui::Div choice_chip(gui::ElementId id, std::string_view label, bool selected,
                            const gui::App& app) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(app);
  return gui::div()
      .id(std::move(id))
      .role(gui::Role::Button)
      .aria_selected(selected)
      .h(gui::px(26))
      .px(gui::px(10))
      .flex()
      .items_center()
      .rounded(gui::px(13))
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .cursor(gui::CursorStyle::PointingHand)
      .bg(selected ? p.accent_tint : p.well)
      .text_color(selected ? p.text : p.text_muted)
      .child(gui::SharedString(std::string(label)));
}

using RuleSetter = std::function<void(catalog::Rules&)>;

// The setter is handed to the library together with the album's id, so the change is made to the
// library's album and not to the copy of the rules a chip was drawn from.
inline void on_rule_chip_click(Editor& editor, std::int64_t album, const RuleSetter& set,
                               gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::change_smart_album_rules(s, h, album, set);
  });
  // Stands after the change and outside the lambda, so a redraw is asked for whether or not the
  // lambda ran.
  cx.notify();
}

// The handler outlives this render, so it holds the album's id and a weak editor handle, not a
// reference to the album, which may be gone once the list is reloaded. The setter sits behind a
// shared pointer: copies of the handler share it instead of copying the function.
inline gui::AnyElement rule_chip(gui::ElementId id, std::string_view label, bool selected,
                                 std::int64_t album, RuleSetter set, gui::WeakEntity<Editor> editor,
                                 const gui::App& app) {
  return choice_chip(std::move(id), label, selected, app)
      .on_click(
          [editor = std::move(editor), album, set = std::make_shared<RuleSetter>(std::move(set))](
              const gui::ClickEvent&, gui::Window& window, gui::App& a) {
            with_editor_update(editor, a, window,
                               [&](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
                                 on_rule_chip_click(e, album, *set, w, cx);
                               });
          });
}

// For stars = 3 the chip reads "3+", has the id "rule-stars-3" and stores 3 when clicked; 0 gives
// the "Any" chip, which stores 0. The comparison is for equality, so a stored minimum of 4 lights
// "4+" alone and not the lower chips too.
inline gui::AnyElement rule_stars_chip(const catalog::Collection& album, std::uint8_t stars,
                                       gui::WeakEntity<Editor> editor, const gui::App& app) {
  const std::string label = stars == 0 ? std::string("Any") : fmt::format("{}+", stars);
  return rule_chip(
      gui::ElementId(gui::SharedString(fmt::format("rule-stars-{}", stars))), label,
      album.rules.min_rating == stars, album.id,
      [stars](catalog::Rules& r) { r.min_rating = stars; }, std::move(editor), app);
}

// position serves only to keep the ids in the row apart. An absent label is the "Any" chip: it is
// chosen when the rule has no label, and a click on it clears the stored one.
inline gui::AnyElement rule_label_chip(const catalog::Collection& album, std::size_t position,
                                       std::optional<catalog::ColorLabel> label,
                                       gui::WeakEntity<Editor> editor, const gui::App& app) {
  return rule_chip(
      gui::ElementId(gui::SharedString(fmt::format("rule-label-{}", position))),
      label ? "colour" : "Any", album.rules.label == label, album.id,
      [label](catalog::Rules& r) { r.label = label; }, std::move(editor), app);
}

}  // namespace photo_app::editor
