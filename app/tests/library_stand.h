// A view standing in for the library view in the app's tests: it owns an Editor made in its
// own window and shows what a builder makes from that Editor, as the library view will; the
// builder runs inside an update of the Editor at every render, so its listeners reach the
// Editor as they do in the main window. Libraries are made at test time with the photos given.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/startup.h"
#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "gui/div.h"
#include "shell/ui/preferences.h"

namespace photo_app::editor::testing {

using Part = std::function<gui::AnyElement(Editor&, gui::Window&, gui::Context<Editor>&)>;

struct LibraryStand {
  std::optional<gui::Entity<Editor>> editor;
  Part part;

  gui::AnyElement render(gui::Window& window, gui::Context<LibraryStand>& cx) {
    std::optional<gui::AnyElement> shown;
    editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) { shown = part(e, window, ecx); });
    return gui::div().id("stand").size_full().flex().flex_col().child(std::move(*shown));
  }
};
using StandWindow = gui::TestWindow<LibraryStand>;

class LibraryStandTest : public EditorTest {
 protected:
  // A library "<name>.tarnu" of exactly these photos, named in photo.json.
  void make_library_with(const std::string& name,
                         const std::vector<library::testing::TestPhoto>& photos) {
    made_.emplace_back(std::make_unique<library::testing::LibraryFixture>());
    for (const library::testing::TestPhoto& p : photos) made_.back()->add_photo(p);
    write_store_library(close_library(name));
  }

  // The stand showing `part`, with the library photo.json names open (none when it names none).
  StandWindow open_stand(Part part, gui::Size<> size = {1200, 400}) {
    StandWindow w = kit.cx.open_window<LibraryStand>(size, [&](gui::Window& window, gui::App& a) {
      return a.new_entity<LibraryStand>([&](gui::Context<LibraryStand>& cx) {
        LibraryStand s;
        s.editor = cx.new_entity<Editor>(
            [&](gui::Context<Editor>& ecx) { return Editor::create({}, window, ecx); });
        s.part = std::move(part);
        return s;
      });
    });
    kit.settle();
    stand_editor_ = w.root().read(app()).editor;
    app().set_global(MainEditor{stand_editor_->downgrade()});
    on_stand(w, [&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      on_open_main_window_library(e, window, cx, shell::kOnLaunchLastDocument, {});
    });
    w.draw();
    return w;
  }

  template <class F>
  void on_stand(StandWindow& w, F&& f) {
    (void)w.update([&](LibraryStand& s, gui::Window& window, gui::Context<LibraryStand>& cx) {
      s.editor->update(cx, [&](Editor& e, gui::Context<Editor>& ecx) { f(e, window, ecx); });
    });
    kit.settle();
    w.draw();
  }

  const Editor& stand_editor() { return stand_editor_->read(app()); }
  const library::Library& stand_library() { return *stand_editor().state.library; }

  // The file names of the photo list, in order.
  std::vector<std::string> listed() {
    std::vector<std::string> names;
    for (const catalog::PhotoRow& row : stand_library().photos) names.push_back(row.file_name);
    return names;
  }

  // Clicks the element and lets the window settle and draw.
  void click(StandWindow& w, std::string_view id, gui::Modifiers m = {}) {
    kit.cx.advance_clock(std::chrono::seconds(1));  // never a double click with the last one
    ASSERT_TRUE(w.click(id, m)) << id;
    kit.settle();
    w.draw();
  }

  bool selected(StandWindow& w, std::string_view id) {
    const std::optional<gui::ElementSnapshot> s = w.find(id);
    return s && s->a11y.selected == std::optional<bool>(true);
  }

  // Installs the current preferences with `change` made.
  void set_preferences(const std::function<void(Preferences&)>& change) {
    Preferences p = current_preferences(app());
    change(p);
    shell::install_preferences(app(), std::make_shared<Preferences>(p));
    kit.settle();
  }

  // preferences.json once every pending save is written.
  fs::path saved_preferences() {
    shell::preferences_writer().wait_idle();
    return data() / "preferences.json";
  }

  std::optional<gui::Entity<Editor>> stand_editor_;
};

}  // namespace photo_app::editor::testing
