// The short menus the main window's controls open (quick-fix looks, sort order, white balance,
// thumbnail size), the rating entries of the application menu, and the choice chips of the
// library's filter row and of a smart album's rules. Each is built while its view renders;
// each entry closes its popover before it acts, and reaches the Editor through a weak handle,
// so a choice made after the Editor is gone does nothing. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "app/editor/editor.h"
#include "app/setters.h"
#include "catalog/collections.h"
#include "gui/div.h"
#include "gui/widgets/app_menus.h"
#include "gui/widgets/popover.h"
#include "library/looks.h"
#include "settings/documents/enums.h"
#include "settings/settings.h"
#include "ui/components/menu.h"

namespace photo_app::editor {

// --- menus ------------------------------------------------------------------------------

// The looks offered, in order: an entry "qf-look-" + key for each, labelled with its name.
// Choosing one runs on_look_menu_entry.
ui::components::menu::Menu on_quick_fix_looks_menu(std::span<const library::LookMenuEntry> looks,
                                                   gui::WeakEntity<Editor> editor,
                                                   gui::widgets::PopoverClose close);
// The look `key` on the selected photos (the current one when none is selected), one history
// step "Look: {label}".
void on_look_menu_entry(Editor& editor, std::string_view key, std::string_view label,
                        gui::Window& window, gui::Context<Editor>& cx);

// The six sort orders in value order, "sort-TakenNewest" … "sort-Label". Choosing one runs
// on_sort_choice.
ui::components::menu::Menu on_sort_menu(gui::WeakEntity<Editor> editor,
                                        gui::widgets::PopoverClose close);
// The open library's order becomes `sort` (its lists reloaded), and the preference `sort` is
// saved, with or without a library.
void on_sort_choice(Editor& editor, settings::SortOrder sort, gui::Window& window,
                    gui::Context<Editor>& cx);
// "sort-" and the order's name: "sort-TakenNewest".
std::string sort_entry_id(settings::SortOrder sort);
// The menu text of an order in the current language ("Newest first" …).
std::string_view sort_label(settings::SortOrder sort);

// The presets as taken to flash, "wb-AsShot" … "wb-Flash"; the custom value is never offered.
// Choosing one runs on_white_balance_choice.
ui::components::menu::Menu on_white_balance_menu(gui::WeakEntity<Editor> editor,
                                                 gui::widgets::PopoverClose close);
// The preset on the open photo: one history step "Light source", merged with a step of the
// same kind younger than 0.6 s.
void on_white_balance_choice(Editor& editor, settings::WhiteBalance preset, gui::Window& window,
                             gui::Context<Editor>& cx);
// The label of a preset in the current language; "Your own" for custom (the trigger's text).
std::string_view white_balance_label(settings::WhiteBalance preset);

// One size the preferences sheet offers: its label ("180 px") and the size.
struct ThumbSizeChoice {
  std::string label;
  std::uint32_t size = 0;
};
// An entry "thumb-size-" + size for each choice; the one equal to `current` carries the tick.
// Choosing one runs on_thumb_size_choice.
ui::components::menu::Menu on_thumb_size_menu(std::span<const ThumbSizeChoice> choices,
                                              std::uint32_t current,
                                              gui::widgets::PopoverClose close);
// The preference `thumb_size` becomes `size`, saved and every window redrawn; no Editor is
// needed.
void on_thumb_size_choice(std::uint32_t size, gui::App& app);

// The application menu's entry for `stars` (0 to 5): "No stars" or "{n} stars", sending
// photo::Rate with the value.
gui::widgets::MenuItem rating_menu_entry(std::uint8_t stars);

// --- chips ------------------------------------------------------------------------------

// The chip look shared by the filter and rule chips: 26 px high, fully rounded, 12 px text;
// the accent tint while selected, the shade otherwise.
gui::Div choice_chip(gui::ElementId id, std::string_view label, bool selected, const gui::App& app);

// A change of one field of a smart album's rules.
using RuleSetter = std::function<void(catalog::Rules&)>;

// A rule chip of the smart album `album`: a click runs on_rule_chip_click with `set`.
gui::AnyElement rule_chip(gui::ElementId id, std::string_view label, bool selected,
                          std::int64_t album, RuleSetter set, gui::WeakEntity<Editor> editor,
                          const gui::App& app);
// "rule-stars-" + n: "Any" for 0, else "n+"; selected when the album's minimum rating is n.
gui::AnyElement rule_stars_chip(const catalog::Collection& album, std::uint8_t stars,
                                gui::WeakEntity<Editor> editor, const gui::App& app);
// "rule-label-" + position: the chip for `label` (none: any label, else 1 to 5), named "Any"
// or after its colour; selected when the album's label rule equals it.
gui::AnyElement rule_label_chip(const catalog::Collection& album, std::size_t position,
                                std::optional<catalog::ColorLabel> label,
                                gui::WeakEntity<Editor> editor, const gui::App& app);
// With a library open: the album's rules read, changed by `set` and stored, and the lists
// reloaded. An album that no longer exists changes nothing.
void on_rule_chip_click(Editor& editor, std::int64_t album, const RuleSetter& set,
                        gui::Window& window, gui::Context<Editor>& cx);

// A filter chip of the library view: a click applies `toggle` to the open library's filter
// and reloads its lists; without a library it changes nothing.
gui::AnyElement filter_chip(gui::ElementId id, std::string_view label, bool selected,
                            FilterToggle toggle, gui::WeakEntity<Editor> editor,
                            const gui::App& app);
// The click of a filter chip, on the Editor.
void on_filter_chip_click(Editor& editor, FilterToggle toggle, gui::Window& window,
                          gui::Context<Editor>& cx);

}  // namespace photo_app::editor
