// The Editor's small handlers that the photo window's elements and the shell call: workspace
// and help clicks, dropped files, part help, back to the library grid, and the learn panel
// column.
// UI thread only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// The workspace segment `index` picked (4 and above count as 0): switches the main mode in an
// update of the Editor; a gone Editor is logged.
void on_workspace_click(const gui::WeakEntity<Editor>& editor, std::size_t index,
                        gui::Window& window, gui::App& app);

// A one-step coach mark on the part `key` with that title and body, shown 350 ms later
// when the tour and the window are still there.
void open_part_help(Editor& editor, std::string key, std::string title, std::string body,
                    gui::Window& window, gui::Context<Editor>& cx);
void open_develop_help(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);
// Back to the library grid: Library mode, Grid view, no loaded photo, focus on the photos.
void show_library_grid(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// The learn panel column: 360 px wide, full height, never shrinking, a 1 px left border in the
// palette's border colour, holding the Editor's learn panel.
gui::AnyElement editor_toolbar_group(Editor& editor, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
