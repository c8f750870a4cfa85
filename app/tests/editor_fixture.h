// The Editor in a headless window, for the app's tests: a temporary HOME (the Pictures
// folder below it) and data home, the kit's app, the Editor as the root view of a 1200 × 800
// window, and libraries made at test time through the library itself.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "app/editor/startup.h"
#include "base/tests/temp_folder.h"
#include "gui/platform/test/test_app_context.h"
#include "library/navigation.h"
#include "library/panel_edits.h"
#include "library/store.h"
#include "library/testing/fixtures.h"
#include "shell/core/preferences.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/components/toast.h"

namespace photo_app::editor::testing {

namespace fs = std::filesystem;

using EditorWindow = gui::TestWindow<Editor>;

class EditorTest : public shell::testing::ShellApp {
 protected:
  EditorTest() {
    if (const char* h = ::getenv("HOME")) old_home_ = h;
    ::setenv("HOME", home().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home() / "config").c_str(), 1);
  }
  ~EditorTest() override {
    if (old_home_)
      ::setenv("HOME", old_home_->c_str(), 1);
    else
      ::unsetenv("HOME");
    ::unsetenv("XDG_CONFIG_HOME");
  }

  EditorWindow open_editor(std::vector<fs::path> recent = {}, gui::Size<> size = {1200, 800}) {
    EditorWindow w = kit.cx.open_window<Editor>(size, [&](gui::Window& window, gui::App& app) {
      return app.new_entity<Editor>(
          [&](gui::Context<Editor>& cx) { return Editor::create(std::move(recent), window, cx); });
    });
    app().set_global(MainEditor{w.root().downgrade()});
    kit.settle();
    return w;
  }

  // A library folder "<name>.tarnu" with `photos` pictures, made through the library itself
  // and closed again.
  fs::path make_library(const std::string& name, int photos) {
    made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
    auto& fixture = *made_.back();
    fixture.add_photos(photos);
    const fs::path target = fixture.folder.path() / (name + ".tarnu");
    fixture.editor.library.reset();
    fs::rename(fixture.library_folder(), target);
    return target;
  }

  void write_store_library(const fs::path& folder) {
    library::Store store;
    store.library = folder;
    fs::create_directories(data());
    base::testing::write_text(data() / "photo.json", library::store_document(store));
  }

  template <class F>
  void in_editor(EditorWindow& w, F&& f) {
    w.update([&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) { f(e, window, cx); });
    kit.settle();
  }

  // Opens the library photo.json names and its first photo in Edit mode.
  void open_first_in_edit(EditorWindow& w) {
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
      e.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
        s.library->current = s.library->photos.front().id;
        s.library->selection = {s.library->photos.front().id};
        library::set_mode(s, h, library::Mode::Edit);
      });
    });
    ASSERT_EQ(editor(w).state.mode, library::Mode::Edit);
  }

  // An Editor whose photo.json names a new library "<name>.tarnu" of `photos` pictures, the
  // first open in Edit mode.
  EditorWindow open_in_edit(const std::string& name, int photos) {
    write_store_library(make_library(name, photos));
    EditorWindow w = open_editor();
    open_first_in_edit(w);
    return w;
  }

  // The text of the toast shown now, or none.
  std::optional<std::string> toast_text() {
    const auto* s = app().try_global<ui::components::toast::ToastState>();
    if (!s || !s->current) return std::nullopt;
    return std::string(s->current->message.view());
  }

  // One change of the loaded photo's settings, as a slider gives.
  void edit_luminance(EditorWindow& w, float value) {
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        library::set_grading_luminance(s, h, value);
      });
    });
    ASSERT_EQ(editor(w).state.library->undo_stack.size(), 1u);
  }

  const Editor& editor(EditorWindow& w) { return w.root().read(app()); }

  std::optional<std::string> old_home_;
  std::vector<std::unique_ptr<library::testing::LibraryFixture>> made_;
};

}  // namespace photo_app::editor::testing
