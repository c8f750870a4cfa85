// The built-in guides the learn panel lists: thirteen lessons, each with a picture, three
// blocks (introduction, numbered steps, closing tip) and a "Show me" practice that opens a
// sample photo and then runs one of the practice steps below on the main window's Editor.
#pragma once

#include <vector>

#include "app/editor/editor.h"
#include "shell/core/learn.h"

namespace gui {
class Window;
}

namespace photo_app {

// The thirteen guides in their fixed order, with the texts of the current language (read at
// the call). Built afresh at every call; the list may outlive the main window.
std::vector<shell::learn::Guide> guide_list();

// The practice steps, each run inside an update of the main window's Editor.
namespace practice {
void practice_import(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx);
void practice_tour(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx);
void practice_export(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx);
void practice_rate(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx);
void practice_albums(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx);
// The looks tab of the left edit column and its help; the mode stays.
void practice_looks(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx);
// The tool set (never toggled, Edit mode first) and its help.
void practice_crop(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx);
void practice_masks(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx);
void practice_spots(editor::Editor& editor, gui::Window& window, gui::Context<editor::Editor>& cx);
}  // namespace practice

}  // namespace photo_app
