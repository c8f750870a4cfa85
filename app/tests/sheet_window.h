// The Editor's window as the application opens it: the Editor inside the component library's
// root view, so that its sheets show in the window's dialog layer and are clicked and typed in
// there. The window's root is the Root; the Editor is reached through its own handle.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/editor_fixture.h"
#include "gui/widgets/root.h"

namespace photo_app::editor::testing {

class SheetWindow : public gui::TestWindow<gui::widgets::Root> {
 public:
  SheetWindow(gui::TestWindow<gui::widgets::Root> window, gui::Entity<Editor> editor)
      : gui::TestWindow<gui::widgets::Root>(std::move(window)), editor_(std::move(editor)) {}

  const gui::Entity<Editor>& editor_entity() const { return editor_; }
  // Runs `f(Editor&, gui::Window&, gui::Context<Editor>&)` as an update of the Editor from the
  // window (the Root is not held meanwhile, so the Editor can open sheets).
  template <class F>
  void update_editor(gui::App& app, F&& f) {
    (void)gui::AnyWindowHandle(handle().window_id()).update(app, [&](gui::Window& w, gui::App& a) {
      editor_.update(a, [&](Editor& e, gui::Context<Editor>& cx) { f(e, w, cx); });
    });
  }

 private:
  gui::Entity<Editor> editor_;
};

// The texts painted inside the element `id` (a marker naming it when it is missing), and its
// bounds (a failure when it is missing), for a window of any kind.
template <class W>
std::string text_in(W& w, const std::string& id) {
  auto found = w.find(id);
  return found ? found->text : "<missing " + id + ">";
}
template <class W>
gui::Bounds<> bounds_of(W& w, const std::string& id) {
  auto found = w.find(id);
  EXPECT_TRUE(found) << id;
  return found ? found->bounds : gui::Bounds<>{};
}

class SheetTest : public EditorTest {
 protected:
  using EditorTest::editor;
  using EditorTest::in_editor;

  SheetWindow open_sheet_editor(std::vector<fs::path> recent = {}, gui::Size<> size = {1200, 800}) {
    std::optional<gui::Entity<Editor>> made;
    auto w = kit.cx.open_window<gui::widgets::Root>(size, [&](gui::Window& window, gui::App& app) {
      gui::Entity<Editor> e = app.new_entity<Editor>(
          [&](gui::Context<Editor>& cx) { return Editor::create(std::move(recent), window, cx); });
      made = e;
      return gui::widgets::Root::create(gui::AnyView::from(e), window, app);
    });
    app().set_global(MainEditor{made->downgrade()});
    kit.settle();
    return SheetWindow(std::move(w), std::move(*made));
  }

  template <class F>
  void in_editor(SheetWindow& w, F&& f) {
    w.update_editor(app(), std::forward<F>(f));
    kit.settle();
  }
  const Editor& editor(SheetWindow& w) { return w.editor_entity().read(app()); }

  // The editor window of either kind: the Editor alone, or inside the root view.
  template <class W>
  W open_editor_window(std::vector<fs::path> recent, gui::Size<> size) {
    if constexpr (std::is_same_v<W, SheetWindow>) {
      return open_sheet_editor(std::move(recent), size);
    } else {
      return open_editor(std::move(recent), size);
    }
  }
};

}  // namespace photo_app::editor::testing
