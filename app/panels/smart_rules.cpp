/*
 * Turns the rules of the smart album being shown into rows of chips and two text fields.
 * smart_rules_section finds the album in the library's list and makes one row for each rule; a
 * chip compares its own value with the stored one to see whether it is chosen, and carries a
 * setter that writes that value. A click passes through rule_chip and on_rule_chip_click to the
 * library, then asks for a redraw, which reads the stored rules again. The choice is therefore
 * never kept in the chips themselves.
 */
#include "app/panels/smart_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "app/editor/menus_chips.h"
#include "app/panels/panel_rows.h"
#include "catalog/collections.h"
#include "gui/div.h"
#include "gui/widgets/input.h"
#include "gui/window.h"
#include "ui/texts/texts.h"

namespace photo_app::editor::panels {

namespace {

using gui::px;

// One chip of a row whose rule field is optional: "rule-<row>-<position>", chosen when the
// stored value equals the chip's (absent for "Any").
template <class T, class Field>
gui::AnyElement optional_chip(const catalog::Collection& album, std::string_view row,
                              std::size_t position, std::string_view label, std::optional<T> value,
                              Field field, gui::Context<Editor>& cx) {
  // field is a pointer to a member of Rules, so one template serves flag, edited and days. Two
  // absent optionals compare equal, which is what lights "Any" when no rule is set. The setter
  // copies field and value because it runs long after this call: row "days", position 2 and value
  // 30 give the id "rule-days-2" and a click that stores 30.
  const std::optional<T>& stored = album.rules.*field;
  return rule_chip(
      gui::ElementId(gui::SharedString(fmt::format("rule-{}-{}", row, position))), label,
      stored == value, album.id, [field, value](catalog::Rules& r) { r.*field = value; },
      cx.weak_entity(), cx);
}

// The input's state is an entity the caller passes in, so the typed text outlives this row, which
// is made anew at each render. The full-width box gives the field a whole line of the wrapping
// row.
gui::AnyElement text_row(const ui::theme::AccentPalette& p, std::string_view id,
                         std::string_view label, const gui::Entity<gui::widgets::InputState>& input,
                         gui::Window& window, gui::Context<Editor>& cx) {
  std::vector<gui::AnyElement> items;
  items.push_back(gui::div()
                      .id(gui::ElementId(gui::SharedString(id)))
                      .w_full()
                      .child(gui::widgets::text_input(input, window, cx)));
  return inspector_list_rows(p, label, std::move(items));
}

}  // namespace

std::optional<gui::AnyElement> smart_rules_section(Editor& editor,
                                                   const ui::theme::AccentPalette& p,
                                                   gui::Window& window, gui::Context<Editor>& cx) {
  // The checks run from the outside in, each making the next one possible: the library must exist
  // before its source is read, and the source must be a collection before its id can be looked up.
  if (!editor.state.library) return std::nullopt;
  const library::Library& library = *editor.state.library;
  const auto* shown = std::get_if<catalog::scope::Collection>(&library.source);
  if (!shown) return std::nullopt;
  const auto found = std::find_if(library.albums.begin(), library.albums.end(),
                                  [&](const catalog::Collection& c) { return c.id == shown->id; });
  // The end of the list has to be ruled out before found is dereferenced. The source may name an
  // album the list does not hold, and a plain album has no rules to show.
  if (found == library.albums.end() || !found->smart) return std::nullopt;
  // Refers into the library's list and is good for this render only; the chips take the id from it
  // for their handlers.
  const catalog::Collection& album = *found;
  const ui::texts::Texts& t = ui::texts::texts();
  const gui::WeakEntity<Editor> weak = cx.weak_entity();

  std::vector<gui::AnyElement> stars;
  // Six chips: 0 for "Any", then minimums of 1 to 5.
  for (std::uint8_t n = 0; n <= 5; ++n) stars.push_back(rule_stars_chip(album, n, weak, cx));

  std::vector<gui::AnyElement> flags;
  // The order here is the order on screen, and the index of an entry becomes the last part of its
  // chip's id.
  const std::array<std::pair<std::string_view, std::optional<catalog::Flag>>, 3> flag_values{{
      {t.rule_any, std::nullopt},
      {t.pick, catalog::Flag::Picked},
      {t.not_used, catalog::Flag::Rejected},
  }};
  for (std::size_t i = 0; i < flag_values.size(); ++i) {
    flags.push_back(optional_chip(album, "flag", i, flag_values[i].first, flag_values[i].second,
                                  &catalog::Rules::flag, cx));
  }

  std::vector<gui::AnyElement> labels;
  for (std::size_t i = 0; i <= 5; ++i) {
    // Position 0 is "Any" and stays absent instead of being cast. Positions 1 to 5 are cast
    // directly, so this loop depends on the numeric values of ColorLabel: renumbering the enum
    // would change which label a chip stores.
    const std::optional<catalog::ColorLabel> label =
        i == 0 ? std::nullopt : std::optional(static_cast<catalog::ColorLabel>(i));
    labels.push_back(rule_label_chip(album, i, label, weak, cx));
  }

  std::vector<gui::AnyElement> edited;
  // false is a rule of its own and not the lack of one: "no" stores false, while "Any" stores an
  // absent value. A plain bool could not tell the two apart.
  const std::array<std::pair<std::string_view, std::optional<bool>>, 3> edited_values{{
      {t.rule_any, std::nullopt},
      {t.rule_yes, true},
      {t.rule_no, false},
  }};
  for (std::size_t i = 0; i < edited_values.size(); ++i) {
    edited.push_back(optional_chip(album, "edited", i, edited_values[i].first,
                                   edited_values[i].second, &catalog::Rules::edited, cx));
  }

  std::vector<gui::AnyElement> days;
  // The day count itself is stored, not the position. A stored count outside this list, such as
  // 14, would leave the whole row without a chosen chip.
  const std::array<std::pair<std::string_view, std::optional<std::uint32_t>>, 4> day_values{{
      {t.rule_any, std::nullopt},
      {t.rule_last_7_days, 7},
      {t.rule_last_30_days, 30},
      {t.rule_last_year, 365},
  }};
  for (std::size_t i = 0; i < day_values.size(); ++i) {
    days.push_back(optional_chip(album, "days", i, day_values[i].first, day_values[i].second,
                                 &catalog::Rules::days, cx));
  }

  return gui::AnyElement(gui::div()
                             .id("info-rules")
                             .flex()
                             .flex_col()
                             .gap(px(10))
                             .child(gui::div()
                                        .pt(px(16))
                                        .text_size(px(12))
                                        .line_height(px(16))
                                        .font_weight(600)
                                        .text_color(p.text)
                                        .child(gui::SharedString(t.smart_rules_title)))
                             .child(gui::div()
                                        .text_size(px(12))
                                        .line_height(px(16))
                                        .text_color(p.text_muted)
                                        .child(gui::SharedString(t.smart_rules_description)))
                             .child(inspector_list_rows(p, t.rule_stars, std::move(stars)))
                             .child(inspector_list_rows(p, t.rule_flag, std::move(flags)))
                             .child(inspector_list_rows(p, t.rule_label, std::move(labels)))
                             .child(inspector_list_rows(p, t.rule_edited, std::move(edited)))
                             .child(inspector_list_rows(p, t.rule_taken, std::move(days)))
                             .child(text_row(p, "rule-keyword-field", t.library.keyword_contains,
                                             editor.rule_keyword_input, window, cx))
                             .child(text_row(p, "rule-camera-field", t.library.camera_contains,
                                             editor.rule_camera_input, window, cx)));
}

}  // namespace photo_app::editor::panels
