#include "app/editor/startup.h"

#include <system_error>
#include <vector>

#include "app/editor/tasks.h"
#include "gui/window.h"
#include "library/history.h"
#include "library/open.h"
#include "library/open_paths.h"
#include "library/store.h"
#include "shell/core/preferences.h"

namespace photo_app::editor {

void on_open_main_window_library(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                                 std::uint8_t on_launch,
                                 std::span<const std::filesystem::path> start_paths) {
  const bool last_document = on_launch == shell::kOnLaunchLastDocument;
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& host) {
    if (last_document && s.store.library) {
      std::error_code ec;
      const std::filesystem::path folder = *s.store.library;
      if (std::filesystem::is_directory(folder, ec)) library::open_library(s, host, folder);
    }
    if (!start_paths.empty()) library::open_paths(s, host, start_paths);
    // Until the start screen can offer a library, a start that opened none makes the default
    // one, so that the window shows photos (or an empty library) rather than nothing.
    if (last_document && !s.library) library::ensure_library(s, host);
  });
}

gui::Task<void> main_window_start_task(gui::Receiver<std::vector<std::filesystem::path>> requests,
                                       gui::WeakEntity<Editor> editor, gui::AnyWindowHandle window,
                                       gui::App& app) {
  using Paths = std::vector<std::filesystem::path>;
  auto rx = std::make_shared<gui::Receiver<Paths>>(std::move(requests));
  return app.foreground_executor().spawn([rx, editor, window](gui::AsyncApp cx) {
    return notification_task(rx, [editor,
                                  captured = gui::AsyncWindowContext(cx, window)](Paths paths) {
      auto on_sample_library_ready = editor_adapter(
          std::move(paths), [](Editor& e, Paths chosen, gui::Window& w, gui::Context<Editor>& ecx) {
            e.with_library(&w, ecx, [&](library::EditorState& s, library::LibraryHost& h) {
              library::open_paths(s, h, chosen);
            });
          });
      // Fails once the application quits or is gone, the window closed or the Editor went.
      auto done = captured_window_update(captured, [&](gui::Window& w, gui::App& a) {
        return on_sample_library_ready.run_in(w, a, editor).has_value();
      });
      return done.has_value() && *done;
    });
  });
}

void save_before_quit(Editor& editor, gui::Context<Editor>& cx) {
  editor.with_library(nullptr, cx, [](library::EditorState& s, library::LibraryHost& host) {
    if (s.library) library::record_history(s, host);
    library::save_store(s.store, host);
  });
}

void remove_recent_file(Editor& editor, const std::filesystem::path& path,
                        gui::Context<Editor>& cx) {
  editor.with_library(nullptr, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    std::erase(s.recent_libraries, path);
    h.save_recent_files(s.recent_libraries);
  });
  cx.notify();
}

void save_main_editor_before_quit(gui::App& app) {
  std::optional<gui::Entity<Editor>> editor = main_editor(app);
  if (!editor) return;
  editor->update(app, [](Editor& e, gui::Context<Editor>& cx) { save_before_quit(e, cx); });
}

}  // namespace photo_app::editor
