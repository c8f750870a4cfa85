/*
 * Opens the main window in a fixed sequence: application-wide pieces first (keys, AI session,
 * actions, quit handler, models), then the window with its Editor, then what needs both (globals,
 * menus, the library, later open requests). The Editor is passed on as a weak handle, and the
 * start data is handed over piece by piece, so each moved part must be used up before or at its
 * move.
 */
#include "app/main_window.h"

#include <pthread.h>

#include <thread>
#include <utility>

#include "ai/session/session.h"
#include "app/ai_host.h"
#include "app/editor/callbacks.h"
#include "app/editor/editor.h"
#include "app/editor/startup.h"
#include "app/keymap.h"
#include "app/menus.h"
#include "gui/app.h"
#include "gui/view.h"
#include "imageio/heif_encode.h"
#include "shell/core/app.h"
#include "shell/core/ml/folder.h"
#include "shell/core/ml/models.h"
#include "shell/ui/actions.h"
#include "shell/ui/ml/downloads.h"
#include "shell/ui/settings/settings.h"

namespace photo_app {

gui::WindowOptions main_window_options(gui::App& app) {
  const shell::AppInfo& info = shell::app();
  return gui::WindowOptions{
      .bounds = gui::centered_bounds(kMainWindowSize, app),
      .min_size = kMainWindowMinSize,
      .title = std::string(info.name),
      .titlebar = {.transparent = true, .traffic_light_position = gui::Point<>{18, 13}},
      .app_id = std::string(info.app_id),
  };
}

void register_model_kinds(gui::App& app) {
  shell::ml::register_app_model(app, "subject");
  shell::ml::register_app_model(app, "people");
}

namespace {

// The shared models folder is tidied on the background executor; nothing waits for it.
void tidy_models_folder(gui::App& app) {
  // Without a shared folder there is nothing to tidy. The job owns copies of the folder and the
  // application id, because it is detached and can outlive this call.
  auto folder = shell::ml::shared_models_folder();
  if (!folder) return;
  app.background_executor()
      .spawn([folder = std::move(*folder), id = std::string(shell::app().app_id)] {
        shell::ml::clean_models_folder(folder, id, *shell::ml::model_source().manifest);
      })
      .detach();
}

// The two HEIF answers are worked out once per process; asking them here, on a thread of their
// own, keeps the first HEIC photo or the export sheet from probing on the UI thread.
void start_heif_probe() {
  std::thread probe([] {
    pthread_setname_np(pthread_self(), "heif-probe");
    imageio::warm_up_heif_checks();
  });
  probe.detach();
}

}  // namespace

void open_main_window(MainWindowStart start, gui::App& app) {
  app.bind_keys(photo_window_keymap());                           // 1
  // The session has to exist before app_menus at step 12: the View menu adds its AI Connect
  // submenu only when has_session answers true.
  shell::ai::create_session(app, std::make_shared<AiHost>(app));  // 2
  install_ai_connect_hook(app);
  app.on_action<shell::AiConnectSettings>(  // 3
      [](const shell::AiConnectSettings&, gui::App& a) {
        shell::settings::open_settings_page(shell::settings::kAiConnectPage, a);
      });
  app.on_action<shell::ToggleAiConnect>([](const shell::ToggleAiConnect&, gui::App& a) {
    shell::ai::set_ai_connect(!shell::ai::read_session(a), a);
  });
  app.on_app_quit([](gui::App& a) { return editor::session_quit_closure(a); }).detach();  // 4
  register_model_kinds(app);                                                              // 5
  tidy_models_folder(app);                                                                // 6
  start_heif_probe();                                                                     // 7

  // Filled from inside the window's builder, which is the one place where the Editor entity is at
  // hand. It stays empty if the builder never runs, which step 10 checks.
  std::optional<gui::WeakEntity<editor::Editor>> weak_editor;
  auto opened = app.open_window<gui::widgets::Root>(  // 8, 9
      main_window_options(app), [&](gui::Window& window, gui::App& a) {
        gui::Entity<editor::Editor> ed =
            a.new_entity<editor::Editor>([&](gui::Context<editor::Editor>& cx) {
              return editor::Editor::create(std::move(start.recent_files), window, cx);
            });
        weak_editor = ed.downgrade();
        gui::Entity<gui::widgets::Root> root =
            gui::widgets::Root::create(gui::AnyView::from(ed), window, a);
        // Deferred work gets its own App reference and reaches the window by handle, since the
        // builder's `window` and `a` references must not be kept past the builder.
        a.defer([handle = window.handle()](gui::App& later) {
          editor::refresh_window_appearance(handle, later);
        });
        return root;
      });
  if (!opened || !weak_editor) {  // 10
    app.quit();
    return;
  }
  // Both globals are set after the check above, so neither can hold the handle of a window that
  // failed to open.
  app.set_global(MainWindow{*opened});  // 11
  app.set_global(editor::MainEditor{*weak_editor});
  app_menus(app);  // 12
  // The typed handle's window id is wrapped once in an untyped handle, which serves the library
  // start here and the task for later requests below.
  const gui::AnyWindowHandle handle(opened->window_id());
  (void)handle.update(app, [&](gui::Window& window, gui::App& a) {  // 13
    (void)weak_editor->update(a, [&](editor::Editor& e, gui::Context<editor::Editor>& cx) {
      editor::on_open_main_window_library(e, window, cx, start.preferences.on_launch,
                                          start.start_paths, start.arguments);
    });
  });
  editor::main_window_start_task(std::move(start.open_requests), *weak_editor, handle, app)  // 14
      .detach();
  app.activate();  // 15
}  // 16: the start paths go with `start`

}  // namespace photo_app
