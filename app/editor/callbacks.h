// Small callbacks the main window and its views hand to the UI framework: the AI Connect
// quit step, the appearance refresh of a new window, revealing a folder, the quit flush, the
// menu refresh and the runner of an assistant's call on the Editor. UI thread only.
#pragma once

#include <filesystem>
#include <utility>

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

// Runs `op(Editor&, Args, Reply, Window&, Context<Editor>&)` as an update of the Editor in the
// main window `window`; `op` answers through the reply holder. When the window or its Editor
// is gone the holder is released unanswered, which its own release turns into the assistant's
// "cancelled" answer.
template <class Args, class Reply, class Op>
void run_tool_on_editor(Args args, Reply reply, gui::AnyWindowHandle window, gui::App& app, Op op) {
  (void)window.update(app, [&](gui::Window& w, gui::App& a) {
    std::optional<gui::Entity<Editor>> editor = main_editor(a);
    if (!editor) return;
    editor->update(a, [&](Editor& e, gui::Context<Editor>& cx) {
      op(e, std::move(args), std::move(reply), w, cx);
    });
  });
}

}  // namespace photo_app::editor
