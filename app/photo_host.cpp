#include "app/photo_host.h"

#include "app/editor/startup.h"
#include "gui/app.h"

namespace photo_app {

void PhotoHost::quit(gui::App& app) {
  editor::save_main_editor_before_quit(app);
  app.quit();
}

}  // namespace photo_app
