// The Editor's side of the main window's start and end: the start-up request (which library
// or files to open first), the task that opens files handed over later, and the save before
// the application quits. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/channel.h"
#include "gui/executor.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// Run once, as an Editor update in the main window, right after the window opens. With
// on_launch last_document and photo.json's library still a folder, that library is opened;
// then the start paths, when there are any, are opened as a drop would open them. A start
// with on_launch last_document that opened nothing makes sure a library is open (the default
// one in the Pictures folder).
void on_open_main_window_library(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                                 std::uint8_t on_launch,
                                 std::span<const std::filesystem::path> start_paths);

// Each list of paths received is opened in the Editor as a drop would open them. Ends quietly
// when the channel closes, the application quits or is gone, or the Editor or its window is.
gui::Task<void> main_window_start_task(gui::Receiver<std::vector<std::filesystem::path>> requests,
                                       gui::WeakEntity<Editor> editor, gui::AnyWindowHandle window,
                                       gui::App& app);

// Takes every entry equal to `path` (component by component) out of the recent libraries and
// rewrites recent.json when the data folder is known; a failed write is dropped.
void remove_recent_file(Editor& editor, const std::filesystem::path& path,
                        gui::Context<Editor>& cx);

// Flushes the open change group into the history and writes photo.json. Safe without a library.
void save_before_quit(Editor& editor, gui::Context<Editor>& cx);
// The same on the main window's Editor, when there is one (the host's quit runs this).
void save_main_editor_before_quit(gui::App& app);

}  // namespace photo_app::editor
