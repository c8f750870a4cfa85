#include "app/photo_host.h"

#include "app/document_host.h"
#include "app/editor/startup.h"
#include "gui/app.h"

namespace photo_app {

void PhotoHost::quit(gui::App& app) {
  editor::save_main_editor_before_quit(app);
  app.quit();
}

std::shared_ptr<shell::StartContent> PhotoHost::start_content() const {
  return std::make_shared<DocumentHost>();
}

}  // namespace photo_app
