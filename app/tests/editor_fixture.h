// The Editor in a headless window, for the app's tests: a temporary HOME (the Pictures
// folder below it) and data home, the kit's app, the Editor as the root view of a 1200 × 800
// window, and libraries made at test time through the library itself.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "app/editor/startup.h"
#include "app/keymap.h"
#include "base/tests/temp_folder.h"
#include "gui/platform/test/test_app_context.h"
#include "imageio/float_picture.h"
#include "library/navigation.h"
#include "library/panel_edits.h"
#include "library/store.h"
#include "library/testing/fixtures.h"
#include "render/image.h"
#include "shell/core/preferences.h"
#include "shell/ui/tests/shell_ui_fixture.h"
#include "ui/components/toast.h"

namespace photo_app::editor::testing {

namespace fs = std::filesystem;

// A source picture of `w` × `h` pixels standing for a photo of `full_w` × `full_h`, filled
// with a ramp so that renders differ with the settings, or with one grey `level` throughout.
inline render::SourcePixels ramp_source(std::uint32_t w, std::uint32_t h, std::uint32_t full_w,
                                        std::uint32_t full_h,
                                        std::optional<float> level = std::nullopt) {
  imageio::FloatSamples samples(std::size_t{w} * h * 3);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = level ? *level : float(i % 97) / 97.0f;
  auto picture =
      std::make_shared<const imageio::FloatPicture>(imageio::PictureSize{w, h}, std::move(samples));
  return {picture, full_w, full_h};
}

using EditorWindow = gui::TestWindow<Editor>;

// What `jq -c <filter>` prints for the file, or none when jq is missing or fails.
inline std::optional<std::string> jq(const std::string& filter, const fs::path& file) {
  const std::string command = "jq -c '" + filter + "' '" + file.string() + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 256> buffer;
  while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
  if (::pclose(pipe) != 0) return std::nullopt;
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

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
    made_.back()->add_photos(photos);
    return close_library(name);
  }
  // The same with the one photo given; `file` (when set) is written at its path instead.
  fs::path make_library_of(const std::string& name, const library::testing::TestPhoto& photo,
                           std::optional<gui::Size<std::uint32_t>> file = std::nullopt) {
    made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
    auto& fixture = *made_.back();
    library::testing::TestPhoto row = photo;
    row.write_file = photo.write_file && !file;
    fixture.add_photo(row);
    if (file) {
      library::testing::write_picture(fixture.folder.path() / photo.folder / photo.name,
                                      file->width, file->height);
    }
    return close_library(name);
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

  // The main window's Editor in a window of `size` on a library "<name>.tarnu" of `photos`,
  // made through the library and opened in Library mode, with the photo window's keys bound.
  // No frame is drawn yet.
  // A library of `photos`, written where photo.json names it: the next Editor opens it.
  void store_library_of(const std::vector<library::testing::TestPhoto>& photos,
                        const std::string& name) {
    made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
    for (const library::testing::TestPhoto& p : photos) made_.back()->add_photo(p);
    write_store_library(close_library(name));
    app().bind_keys(photo_window_keymap());
  }

  EditorWindow open_library_with(const std::vector<library::testing::TestPhoto>& photos,
                                 const std::string& name, gui::Size<> size) {
    store_library_of(photos, name);
    EditorWindow w = open_editor({}, size);
    in_editor(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    });
    return w;
  }

  // `clicks` presses and releases of `button` at the element's centre with the modifiers `m`,
  // a second after the last input, so that no two presses make a double one unless asked.
  // Nothing is settled or drawn after them.
  template <class W>
  void press_centre(W& w, const std::string& id, gui::MouseButton button = gui::MouseButton::Left,
                    gui::Modifiers m = {}, int clicks = 1) {
    kit.cx.advance_clock(std::chrono::seconds(1));
    auto e = w.find(id);
    ASSERT_TRUE(e) << id;
    const gui::Point<> at = e->bounds.center();
    w.mouse_move(at, m);
    for (int i = 0; i < clicks; ++i) {
      w.mouse_down(at, button, m);
      w.mouse_up(at, button, m);
    }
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

  // The tooltip shown after the pointer rests on the element `id` of `w` (the kit's rich one,
  // or the plain one of an icon button); the pointer then leaves for the window's corner.
  std::string tooltip_of(EditorWindow& w, const std::string& id) {
    auto target = w.find(id);
    EXPECT_TRUE(target) << id;
    if (!target) return "<no " + id + ">";
    w.mouse_move(target->bounds.center());
    kit.settle();
    kit.cx.advance_clock(std::chrono::milliseconds(600));
    kit.settle();
    w.draw();
    auto tip = w.find("tip");
    if (!tip) tip = w.find("tooltip");
    const std::string shown_text = tip ? tip->text : "<no tooltip>";
    w.mouse_move({1, 1});
    kit.settle();
    return shown_text;
  }

  // Closes the last made library and moves its folder to "<name>.tarnu".
  fs::path close_library(const std::string& name) {
    auto& fixture = *made_.back();
    const fs::path target = fixture.folder.path() / (name + ".tarnu");
    fixture.editor.library.reset();
    fs::rename(fixture.library_folder(), target);
    return target;
  }

  std::optional<std::string> old_home_;
  std::vector<std::unique_ptr<library::testing::LibraryFixture>> made_;
};

// What a test reads of the window's last frame: whether the element `id` was drawn, the
// texts painted inside it (a marker naming it when it is missing), and its bounds (a failure
// when it is missing).
inline bool element_shown(EditorWindow& w, const std::string& id) {
  return w.find(id).has_value();
}
inline std::string element_text(EditorWindow& w, const std::string& id) {
  auto found = w.find(id);
  return found ? found->text : "<missing " + id + ">";
}
inline gui::Bounds<> element_bounds(EditorWindow& w, const std::string& id) {
  auto found = w.find(id);
  EXPECT_TRUE(found) << id;
  return found ? found->bounds : gui::Bounds<>{};
}

}  // namespace photo_app::editor::testing
