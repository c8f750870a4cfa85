// A view that renders whatever tree a test hands it, and a temporary folder per test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "gui/platform/test/test_app_context.h"

namespace gui_test {

struct TreeView {
  gui::Function<gui::AnyElement(gui::Window&, gui::App&)> build;
  gui::AnyElement render(gui::Window& window, gui::Context<TreeView>& cx) {
    return build(window, cx);
  }
};

template <class F>
gui::TestWindow<TreeView> open_tree(gui::TestAppContext& cx, gui::Size<> size, F build,
                                    float scale = 1) {
  return cx.open_window<TreeView>(
      size,
      [build = std::move(build)](gui::Window&, gui::App& app) mutable {
        return app.new_entity<TreeView>([&](gui::Context<TreeView>&) {
          return TreeView{
              [b = std::move(build)](gui::Window& w, gui::App& a) mutable -> gui::AnyElement {
                return b(w, a);
              }};
        });
      },
      scale);
}

inline std::filesystem::path temp_folder() {
  const auto* info = testing::UnitTest::GetInstance()->current_test_info();
  auto dir = std::filesystem::path(testing::TempDir()) /
             (std::string("gui-") + info->test_suite_name() + "-" + info->name() + "-" +
              std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // Each test runs in a process of its own: its folders go when the process ends.
  struct Made {
    std::vector<std::filesystem::path> folders;
    ~Made() {
      std::error_code ec;
      for (const auto& f : folders) std::filesystem::remove_all(f, ec);
    }
  };
  static Made made;
  made.folders.push_back(dir);
  return dir;
}

}  // namespace gui_test
