/*
 * Forwards quit, appearance, folder and menu requests to the AI session, the window, the app and
 * the shell host.
 */
#include "app/editor/callbacks.h"

#include "ai/session/session.h"
#include "app/menus.h"
#include "app/window/update_steps.h"
#include "shell/ui/host.h"

namespace photo_app::editor {

gui::Task<void> session_quit_closure(gui::App& app) {
  // Without a session there is nothing to turn off, and the caller gets the same finished task.
  if (std::optional<gui::Entity<shell::ai::Session>> session = shell::ai::session(app)) {
    session->update(app, [](shell::ai::Session& s, gui::Context<shell::ai::Session>& cx) {
      window::session_turn_off(s, cx);
    });
  }
  return gui::Task<void>::ready();
}

void refresh_window_appearance(gui::AnyWindowHandle window, gui::App& app) {
  (void)window.update(app, [](gui::Window& w, gui::App& a) { w.appearance_changed(a); });
}

void reveal_folder(const std::filesystem::path& path, gui::App& app) {
  app.reveal_path(path);
}

void quit_flush(gui::App& app) {
  shell::host(app)->quit(app);
}

void menu_refresh(gui::Context<Editor>& cx) {
  // Needs the Editor's own context, so it runs inside an Editor update.
  app_menus(cx);
  cx.notify();
}

}  // namespace photo_app::editor
