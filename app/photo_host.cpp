#include "app/photo_host.h"

#include "app/document_host.h"
#include "app/editor/startup.h"
#include "gui/app.h"

namespace photo_app {

void PhotoHost::quit(gui::App& app) {
  editor::save_main_editor_before_quit(app);
  app.quit();
}

bool PhotoHost::keeps_recent_documents(gui::App&) const {
  return true;
}

bool PhotoHost::has_recent_documents(gui::App& app) const {
  std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app);
  return main && !main->read(app).state.recent_libraries.empty();
}

void PhotoHost::clear_recent_documents(gui::App& app) {
  std::optional<gui::Entity<editor::Editor>> main = editor::main_editor(app);
  if (!main) return;
  (void)main->update(app, [](editor::Editor& e, gui::Context<editor::Editor>& cx) {
    editor::clear_recent_files(e, cx);
  });
}

std::shared_ptr<shell::StartContent> PhotoHost::start_content() const {
  return std::make_shared<DocumentHost>();
}

}  // namespace photo_app
