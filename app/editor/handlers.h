// The Editor's small handlers that the photo window's elements and the shell call: part help
// and the library grid.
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

// A one-step coach mark on the part `key` with that title and body, shown 350 ms later
// when the tour and the window are still there.
void open_part_help(Editor& editor, std::string key, std::string title, std::string body,
                    gui::Window& window, gui::Context<Editor>& cx);
void open_develop_help(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);
// Back to the library grid: Library mode, Grid view, no loaded photo, focus on the photos.
void show_library_grid(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
