// The photo toolbar of the edit bar: the three compare buttons, the edit-tool buttons and the
// actual-size button, in two groups between thin separators, built from the Editor's state at
// every render. The toolbar keeps no state; its clicks run as updates of the Editor through a
// weak handle of it. UI thread only.
#pragma once

#include <string_view>
#include <vector>

#include "app/editor/editor.h"
#include "gui/element.h"
#include "library/editor_state.h"
#include "ui/components/tooltip.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// "before-after", "split", "side-by-side", a separator, "tool-crop", "tool-spots",
// "tool-masks", "tool-red-eye" (only with the advanced preference on), a separator and
// "zoom-one". The crop, spots and masks buttons are the tour targets "tool: crop",
// "tool: spots" and "tool: masks".
std::vector<gui::AnyElement> editor_toolbar(Editor& editor, gui::Window& window,
                                            gui::Context<Editor>& cx);

// A tool button `id` for `tool`: a small button with `label`, the asset `icon` and `tip`,
// filled (secondary) while `current` is its tool, else ghost. A click closes the tool when it
// is the Editor's tool at that moment, whatever the mode, and otherwise opens it, switching to
// Edit first.
gui::AnyElement make_tool_button(gui::WeakEntity<Editor> editor, library::EditTool current,
                                 std::string_view id, std::string_view label, std::string_view icon,
                                 library::EditTool tool, ui::components::tooltip::Tip tip);

// The tool command behind a tool button: none when `tool` is already the Editor's tool, else
// `tool`, through the library's set_tool.
void toggle_toolbar_tool(Editor& editor, library::EditTool tool, gui::Window& window,
                         gui::Context<Editor>& cx);

}  // namespace photo_app::editor
