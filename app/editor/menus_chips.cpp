/*
 * Builds the popover menus and the chips while a view renders, and carries each choice on to the
 * library or the preferences. A menu builder gives each entry an action that holds its choice by
 * value, closes the popover and then calls the matching handler. Handlers that change photos,
 * sorting, rules or filters go through Editor::with_library, while the thumbnail size goes to the
 * preferences and needs no Editor. Chips start from one shared look and add a click listener on
 * top. Ticks and selected states are worked out when the element is built, so a change shows after
 * the next render, which several handlers ask for with notify.
 */
#include "app/editor/menus_chips.h"

#include <array>
#include <memory>
#include <utility>

#include <fmt/format.h>
#include "app/actions.h"
#include "app/editor/access.h"
#include "app/editor/library_listeners.h"
#include "app/preference_switch.h"
#include "base/text.h"
#include "library/albums.h"
#include "library/auto_tone.h"
#include "library/photo_list.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

using ui::components::menu::Menu;
using ui::components::menu::MenuEntry;

// The names the element ids carry, in value order.
constexpr std::array<std::string_view, 6> kSortNames = {"TakenNewest", "TakenOldest", "Name",
                                                        "Edited",      "Rating",      "Label"};
// Indexed by the preset's numeric value, so the order here must follow settings::WhiteBalance. The
// names become part of element ids and are not translated, unlike the labels.
constexpr std::array<std::string_view, 9> kWhiteBalanceNames = {
    "AsShot", "Auto", "Daylight", "Cloudy", "Shade", "Tungsten", "Fluorescent", "Flash", "Custom"};

// A menu entry's action: the popover closes first, then `f(Editor&, Window&, Context&)` runs as
// an update of the Editor (dropped when it is gone).
template <class F>
ui::WindowAction closing_entry(gui::widgets::PopoverClose close, gui::WeakEntity<Editor> editor,
                               F f) {
  // The closer is put behind a shared pointer, so copies of the listener share one closer instead
  // of each holding its own.
  return ui::window_action(menu_entry_listener(
      std::move(editor), std::make_shared<gui::Function<void(gui::Window&, gui::App&)>>(close),
      std::move(f)));
}

}  // namespace

// --- menus ------------------------------------------------------------------------------

Menu on_quick_fix_looks_menu(std::span<const library::LookMenuEntry> looks,
                             gui::WeakEntity<Editor> editor, gui::widgets::PopoverClose close) {
  // The span is read only while the menu is built. Each action captures the key and name in its
  // own closure, since the click comes long after the loop variable is gone.
  Menu menu;
  for (const library::LookMenuEntry& look : looks) {
    menu.items.push_back(
        MenuEntry{.id = gui::ElementId(gui::SharedString("qf-look-" + look.key)),
                  .label = gui::SharedString(look.name),
                  .action = closing_entry(close, editor,
                                          [key = look.key, label = look.name](
                                              Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
                                            on_look_menu_entry(e, key, label, w, cx);
                                          })});
  }
  return menu;
}

// The lambda takes key and label by reference, so it must run before this function returns. Both
// views point into the closure of the clicked entry.
void on_look_menu_entry(Editor& editor, std::string_view key, std::string_view label,
                        gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::apply_look_to_photos(s, h, key, label);
  });
}

// The remainder keeps the index inside the table whatever number the enum holds: Rating, value 4,
// gives "sort-Rating", and a value of 6 would wrap to index 0 and give "sort-TakenNewest".
std::string sort_entry_id(settings::SortOrder sort) {
  return fmt::format("sort-{}", kSortNames[static_cast<std::size_t>(sort) % kSortNames.size()]);
}

// The switch has no default, so a compiler that warns about unhandled enum values can point at a
// newly added order. The return after it catches numbers outside the enum and keeps the function
// from ending without a value.
std::string_view sort_label(settings::SortOrder sort) {
  const library::Texts& t = ui::texts::texts().library;
  switch (sort) {
    case settings::SortOrder::TakenNewest:
      return t.sort_newest;
    case settings::SortOrder::TakenOldest:
      return t.sort_oldest;
    case settings::SortOrder::Name:
      return t.sort_name;
    case settings::SortOrder::Edited:
      return t.sort_edited;
    case settings::SortOrder::Rating:
      return t.sort_rating;
    case settings::SortOrder::Label:
      return t.sort_label;
  }
  return t.sort_newest;
}

Menu on_sort_menu(gui::WeakEntity<Editor> editor, gui::widgets::PopoverClose close) {
  Menu menu;
  // The length of kSortNames decides how many orders are offered, and the cast turns each index
  // into its order. A new order therefore needs a name in the table at its own value and a case in
  // sort_label.
  for (std::uint8_t v = 0; v < kSortNames.size(); ++v) {
    const auto sort = static_cast<settings::SortOrder>(v);
    menu.items.push_back(
        MenuEntry{.id = gui::ElementId(gui::SharedString(sort_entry_id(sort))),
                  .label = gui::SharedString(std::string(sort_label(sort))),
                  .action = closing_entry(
                      close, editor, [sort](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
                        on_sort_choice(e, sort, w, cx);
                      })});
  }
  return menu;
}

// The handler is separate from the menu entry, which has already closed the popover by the time
// this runs.
void on_sort_choice(Editor& editor, settings::SortOrder sort, gui::Window& window,
                    gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::choose_sort(s, h, sort);
  });
  // Asked for outside the library call, so the Editor is redrawn whatever that call did.
  cx.notify();
}

std::string_view white_balance_label(settings::WhiteBalance preset) {
  // The develop texts hold the kinds in their stored order; anything past the end is custom.
  const auto& names = ui::texts::texts().develop.white_balance;
  // Clamps to the last name instead of wrapping as sort_entry_id does: with nine names, a value of
  // 12 reads index 8. The list must hold at least one name, because size() - 1 of an empty list
  // would wrap to a huge index.
  return names[std::min<std::size_t>(static_cast<std::size_t>(preset), names.size() - 1)];
}

// The loop ends at the numeric value of Custom, so Custom must stay the last preset: one added
// after it would never be offered. The same index picks the id's name and, cast to the enum, the
// label.
Menu on_white_balance_menu(gui::WeakEntity<Editor> editor, gui::widgets::PopoverClose close) {
  Menu menu;
  // Custom is what the sliders make; it is shown on the trigger, never offered.
  for (std::uint8_t v = 0; v < static_cast<std::uint8_t>(settings::WhiteBalance::Custom); ++v) {
    const auto preset = static_cast<settings::WhiteBalance>(v);
    menu.items.push_back(MenuEntry{
        .id = gui::ElementId(gui::SharedString(fmt::format("wb-{}", kWhiteBalanceNames[v]))),
        .label = gui::SharedString(std::string(white_balance_label(preset))),
        .action = closing_entry(close, editor,
                                [preset](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
                                  on_white_balance_choice(e, preset, w, cx);
                                })});
  }
  return menu;
}

// AsShot and Auto take the same path as the fixed light sources. The preset is handed on unchanged
// and the library call tells them apart.
void on_white_balance_choice(Editor& editor, settings::WhiteBalance preset, gui::Window& window,
                             gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::auto_white_balance(s, h, preset);
  });
}

// Uses ui::window_action directly instead of closing_entry, because there is no Editor to update
// here. That is why the action has to close the popover itself.
Menu on_thumb_size_menu(std::span<const ThumbSizeChoice> choices, std::uint32_t current,
                        gui::widgets::PopoverClose close) {
  Menu menu;
  // The tick follows plain equality, so a current size that matches no choice, such as 200 among
  // 180 and 240, leaves the menu without one.
  for (const ThumbSizeChoice& choice : choices) {
    MenuEntry entry{
        .id = gui::ElementId(gui::SharedString(fmt::format("thumb-size-{}", choice.size))),
        .label = gui::SharedString(choice.label),
        .action =
            ui::window_action([close, size = choice.size](gui::Window& window, gui::App& app) {
              // Closed before the preference changes, since that change redraws the windows, the
              // one holding this popover included.
              close.close(window, app);
              on_thumb_size_choice(size, app);
            })};
    // The kit's menu keeps a 16 px icon column: the tick goes there.
    if (choice.size == current) entry.icon = gui::widgets::IconName::Check;
    menu.items.push_back(std::move(entry));
  }
  return menu;
}

// Writes this one field and leaves the other preferences as they are. The size is stored as given;
// the menu takes it from a ThumbSizeChoice.
void on_thumb_size_choice(std::uint32_t size, gui::App& app) {
  change_preferences(app, [size](Preferences& p) { p.thumb_size = size; });
}

// Zero has a text of its own, the other counts fill the placeholder: 3 turns "{n} stars" into "3
// stars". The entry carries a photo::Rate action instead of a closure, so it needs neither a
// popover to close nor an Editor handle.
gui::widgets::MenuItem rating_menu_entry(std::uint8_t stars) {
  const ui::texts::Texts& t = ui::texts::texts();
  std::string label = stars == 0
                          ? std::string(t.no_stars)
                          : base::fill_placeholders(t.n_stars, {{"n", std::to_string(stars)}});
  return gui::widgets::ActionItem{std::move(label), photo::Rate{stars}};
}

// --- chips ------------------------------------------------------------------------------

gui::Div choice_chip(gui::ElementId id, std::string_view label, bool selected,
                     const gui::App& app) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(app);
  // Copied out of the palette, so the hover callback, which runs later, does not depend on the
  // reference p.
  const gui::Hsla text = p.text;
  // Returned as a Div, not as a finished element, so that rule_chip and filter_chip can still
  // attach their click. The radius of 13 is half the height of 26 and gives round ends; no
  // wrapping and no shrinking keep a chip whole in a narrow row.
  return gui::div()
      .id(std::move(id))
      .role(gui::Role::Button)
      .aria_selected(selected)
      .h(gui::px(26))
      .px(gui::px(10))
      .flex()
      .flex_row()
      .items_center()
      .gap(gui::px(6))
      .rounded(gui::px(13))
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .whitespace_nowrap()
      .flex_shrink_0()
      .cursor(gui::CursorStyle::PointingHand)
      .bg(selected ? p.accent_tint : p.well)
      .text_color(selected ? p.text : p.text_muted)
      .hover([text](gui::StyleRefinement s) { return std::move(s).text_color(text); })
      .child(gui::SharedString(std::string(label)));
}

// The setter sits behind a shared pointer because the listener outlives this call and may run many
// times. Each click lends the same setter by reference for the length of the update.
gui::AnyElement rule_chip(gui::ElementId id, std::string_view label, bool selected,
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

gui::AnyElement rule_stars_chip(const catalog::Collection& album, std::uint8_t stars,
                                gui::WeakEntity<Editor> editor, const gui::App& app) {
  const std::string label =
      stars == 0 ? std::string(ui::texts::texts().rule_any) : fmt::format("{}+", stars);
  // Selection is by equality, not by "at least": with a minimum of 4, the chip "3+" is not
  // selected. The setter writes a fixed value, so clicking a selected chip again leaves the rule
  // as it was, and the chip for 0 lifts the minimum.
  return rule_chip(
      gui::ElementId(gui::SharedString(fmt::format("rule-stars-{}", stars))), label,
      album.rules.min_rating == stars, album.id,
      [stars](catalog::Rules& r) { r.min_rating = stars; }, std::move(editor), app);
}

// The position goes into the element id alone, the label decides the name and the rule. An absent
// label is a choice of its own, "any", and differs from a label outside the five colours, which is
// named by the default case.
gui::AnyElement rule_label_chip(const catalog::Collection& album, std::size_t position,
                                std::optional<catalog::ColorLabel> label,
                                gui::WeakEntity<Editor> editor, const gui::App& app) {
  const ui::texts::Texts& t = ui::texts::texts();
  std::string_view name = t.rule_any;
  if (label) {
    switch (*label) {
      case catalog::ColorLabel::Red:
        name = t.label_red;
        break;
      case catalog::ColorLabel::Yellow:
        name = t.label_yellow;
        break;
      case catalog::ColorLabel::Green:
        name = t.label_green;
        break;
      case catalog::ColorLabel::Blue:
        name = t.label_blue;
        break;
      case catalog::ColorLabel::Purple:
        name = t.label_purple;
        break;
      default:
        name = t.no_colour;
        break;
    }
  }
  // Two empty optionals compare equal, so the "any" chip is selected exactly when the album has no
  // label rule. Its setter then stores the empty optional, which removes the rule.
  return rule_chip(
      gui::ElementId(gui::SharedString(fmt::format("rule-label-{}", position))), name,
      album.rules.label == label, album.id, [label](catalog::Rules& r) { r.label = label; },
      std::move(editor), app);
}

void on_rule_chip_click(Editor& editor, std::int64_t album, const RuleSetter& set,
                        gui::Window& window, gui::Context<Editor>& cx) {
  // The album is passed by its id and not as the Collection the chip was drawn from, so the change
  // applies to the stored rules and not to a copy from an earlier render.
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::change_smart_album_rules(s, h, album, set);
  });
  cx.notify();
}

// Has the same shape as rule_chip, but the toggle works on the filter held in the open library's
// state, so no album id is carried along.
gui::AnyElement filter_chip(gui::ElementId id, std::string_view label, bool selected,
                            FilterToggle toggle, gui::WeakEntity<Editor> editor,
                            const gui::App& app) {
  return choice_chip(std::move(id), label, selected, app)
      .on_click([editor = std::move(editor), toggle](const gui::ClickEvent&, gui::Window& window,
                                                     gui::App& a) {
        with_editor_update(editor, a, window,
                           [&](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
                             on_filter_chip_click(e, toggle, w, cx);
                           });
      });
}

void on_filter_chip_click(Editor& editor, FilterToggle toggle, gui::Window& window,
                          gui::Context<Editor>& cx) {
  if (editor.state.library) {
    // The filter must change before the reload, which builds the lists from it. The check above
    // also makes it valid to dereference s.library in the callback.
    toggle(editor.state.library->filter);
    editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::reload_sources(*s.library, h);
    });
  }
  // Runs without a library too, where the click has changed nothing and the redraw is harmless.
  cx.notify();
}

}  // namespace photo_app::editor
