// Small callbacks the main window and its views hand to the UI framework: the AI Connect
// quit step, the appearance refresh of a new window, revealing a folder, the quit flush and the
// menu refresh. UI thread only.
#pragma once

#include <filesystem>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/executor.h"
#include "gui/window.h"

namespace photo_app::editor {

// The quit handler's AI Connect step: a session that is still alive is turned off. The
// returned task is already complete.
gui::Task<void> session_quit_closure(gui::App& app);

// The window reads the system's appearance again and tells its observers; a gone window is
// ignored.
void refresh_window_appearance(gui::AnyWindowHandle window, gui::App& app);

// Shows the path selected in the file manager.
void reveal_folder(const std::filesystem::path& path, gui::App& app);

// The shell's quit, deferred to the end of the update: the host saves and quits.
void quit_flush(gui::App& app);

// Rebuilds the application menus and redraws the Editor.
void menu_refresh(gui::Context<Editor>& cx);

}  // namespace photo_app::editor
