// The toolbar row of the library view: filter chips, colour label chips, the search field, the
// sort menu, and the view switch handed in by the library view.
// UI thread only.
#pragma once

#include <cstdint>

#include "app/editor/editor.h"
#include "gui/element.h"
#include "ui/components/tooltip.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// Only while a library is open; `view_switch` ends the row.
gui::AnyElement toolbar_row(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                            gui::AnyElement view_switch);

// The colour label chip "f-label-" + the label's name (none, red, … purple) for `label` 0 to 5:
// an 18 px swatch, outlined while the filter shows that label; a click runs
// on_label_filter_click.
gui::AnyElement label_filter_chip(std::uint8_t label, Editor& editor, gui::Context<Editor>& cx);
// The label becomes the filter, or the filter is cleared when it was that label.
void on_label_filter_click(Editor& editor, std::uint8_t label, gui::Window& window,
                           gui::Context<Editor>& cx);
// The tooltip of a colour label chip: the label's name and what a click does.
ui::components::tooltip::Tip label_filter_tooltip(std::uint8_t label);

// The tooltip of a large photo cell of the compare view: "Zoom both" and how.
ui::components::tooltip::Tip compare_cell_tooltip();

// The title bar's "export" button: sends photo::Export to the window; no handle is kept.
void on_export_button_click(gui::Window& window, gui::App& app);

}  // namespace photo_app::editor
