// The settings window as the tests open it: the kit's app with a fresh data home, and the open
// window drawn with recording on.
#pragma once

#include <gtest/gtest.h>

#include "gui/platform/test/test_app_context.h"
#include "shell/ui/settings/settings.h"
#include "shell/ui/tests/shell_ui_fixture.h"

namespace shell::settings::testing {

using SettingsWindow = gui::TestWindow<gui::widgets::Root>;

class SettingsApp : public shell::testing::ShellApp {
 protected:
  // The open settings window, settled and drawn.
  SettingsWindow shown() {
    kit.settle();
    auto handle = settings_window(app());
    EXPECT_TRUE(handle);
    SettingsWindow w(kit.cx, handle ? *handle : gui::WindowHandle<gui::widgets::Root>());
    if (handle) {
      w.window().set_recording(true);
      w.draw();
    }
    return w;
  }
  void redraw(SettingsWindow& w) {
    kit.settle();
    w.draw();
  }
  bool click(SettingsWindow& w, const std::string& id) {
    const bool hit = w.click(id);
    redraw(w);
    return hit;
  }
};

}  // namespace shell::settings::testing
