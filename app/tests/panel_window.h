// The Editor's window driven as a person drives the edit panels: clicks, drags, typed slider
// values and hovers with the virtual clock, each followed by a frame; and what the window, the
// loaded photo and the undo list show afterwards.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/preferences.h"
#include "app/tests/editor_fixture.h"
#include "library/quick_fixes.h"
#include "shell/ui/preferences.h"

namespace photo_app::editor::testing {

class PanelWindowTest : public EditorTest {
 protected:
  // The two preferences the panels read, saved as the settings window saves them.
  void set_preferences(bool advanced, bool pro_names) {
    auto next = std::make_shared<Preferences>(current_preferences(app()));
    next->advanced = advanced;
    next->pro_names = pro_names;
    shell::set_preferences(shell::preferences(app()), std::move(next), app());
    kit.settle();
    if (w_) w().draw();
  }

  template <class F>
  void update(F&& f) {
    in_editor(w(), std::forward<F>(f));
    w().draw();
  }
  // A library operation on the Editor's state, as one update.
  template <class F>
  void with_library(F&& f) {
    update([&](Editor& e, gui::Window& window, gui::Context<Editor>& cx) {
      e.with_library(&window, cx, std::forward<F>(f));
    });
  }
  // The open photo's settings changed as if written elsewhere, as one edit.
  void store_settings(const std::function<void(settings::Settings&)>& change) {
    with_library([&](library::EditorState& s, library::LibraryHost& h) {
      library::commit_slider(
          s, h, "test", "Test", [&](settings::Settings& st, float) { change(st); }, 0);
    });
  }

  EditorWindow& w() { return *w_; }
  // A frame of the window as it stands (no change in between).
  void redraw() {
    w().update([](Editor&, gui::Window& window, gui::Context<Editor>&) { window.refresh(); });
    w().draw();
  }
  const Editor& ed() { return editor(w()); }
  const settings::Settings& settings() { return ed().state.loaded_photo->settings; }
  std::size_t steps() { return ed().state.library->undo_stack.size(); }
  std::string top_label() { return ed().state.library->undo_stack.back().label; }
  bool shown(const std::string& id) { return w().find(id).has_value(); }
  std::string text(const std::string& id) {
    auto found = w().find(id);
    return found ? found->text : "<missing " + id + ">";
  }
  gui::Bounds<> bounds(const std::string& id) {
    auto found = w().find(id);
    EXPECT_TRUE(found) << id;
    return found ? found->bounds : gui::Bounds<>{};
  }

  // Presses and releases at `p`, far enough in time from the last press that it is no double
  // click; each followed by a frame.
  void click_at(gui::Point<> p) {
    kit.cx.advance_clock(std::chrono::seconds(1));
    press(p);
    release(p);
  }
  void click(const std::string& id) { click_at(bounds(id).center()); }
  void press(gui::Point<> p) {
    w().mouse_move(p);
    w().mouse_down(p);
    kit.settle();
    w().draw();
  }
  void release(gui::Point<> p) {
    w().mouse_up(p);
    kit.settle();
    w().draw();
  }
  void held_move(gui::Point<> p) {
    kit.cx.dispatch(w().handle().window_id(), gui::MouseMoveEvent{p, gui::MouseButton::Left, {}});
    kit.settle();
    w().draw();
  }
  // Types `value` into the slider `id`'s value field and presses Return.
  void type_value(const std::string& id, const std::string& value) {
    click(id + "/value");
    ASSERT_TRUE(w().keystrokes("ctrl-a"));
    w().type_text(value);
    ASSERT_TRUE(w().keystrokes("enter"));
    kit.settle();
    w().draw();
  }
  // The tooltip shown after the pointer rests on `id`.
  std::string tooltip_of(const std::string& id) { return EditorTest::tooltip_of(w(), id); }

  std::optional<EditorWindow> w_;
};

}  // namespace photo_app::editor::testing
