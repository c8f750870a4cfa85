// Small recurring elements of the inspector and the panels: a label–value row, a label above a
// wrapping row of elements, a section title, and the tooltip of the colour-fringe switch. Built
// anew at every render; UI thread only.
#pragma once

#include <string_view>
#include <vector>

#include "gui/element.h"
#include "gui/shared_string.h"
#include "gui/window.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::panels {

// An element id of `prefix` followed by `name` ("kw-remove-" and a keyword): made in place
// when the two fit a short text, without a string of their own in between.
gui::SharedString joined_id(std::string_view prefix, std::string_view name);

// The label in a fixed 84 px column (12/16, muted), the value in the rest of the row (12/16),
// shrinking before the label does.
gui::AnyElement library_list_rows(const ui::theme::AccentPalette& palette, std::string_view label,
                                  std::string_view value);
// The label (12/16, muted) above a wrapping row of `items`, 6 px apart.
gui::AnyElement inspector_list_rows(const ui::theme::AccentPalette& palette, std::string_view label,
                                    std::vector<gui::AnyElement> items);
// A panel section's title: 12/16 regular text in the muted colour, 12 px above it, 16 px at
// the sides and 4 px below.
gui::AnyElement panel_section_title(const ui::theme::AccentPalette& palette,
                                    std::string_view title);
// A hint, count or empty state of a panel: 12/16 regular text in the muted colour.
gui::AnyElement panel_small_text(const ui::theme::AccentPalette& palette, std::string_view text);
// "Remove colour fringes": what it fixes, and its other name.
gui::AnyView develop_tooltip(gui::Window& window, gui::App& app);
// A tool panel's title: 13/18 text in the text colour.
gui::AnyElement panel_body_text(const ui::theme::AccentPalette& palette, std::string_view text);

}  // namespace photo_app::editor::panels
