/*
 * Turns clicks on the title bar and the preferences sheet into Editor updates. The title bar's
 * functions receive a weak handle and pass it to the access helpers, while the Library buttons go
 * through on_main_editor, which looks the Editor up through the App on every click. Library
 * changes run inside with_editor_library or with_library, which supply the state and host that the
 * library calls take; backup and check work on the Editor and its context directly. Closing a
 * sheet touches no Editor.
 */
#include "app/editor/title_listeners.h"

#include <optional>

#include "app/editor/access.h"
#include "app/editor/canvas_input.h"
#include "app/editor/library_checks.h"
#include "gui/widgets/root.h"
#include "gui/window.h"
#include "library/navigation.h"
#include "library/open.h"

namespace photo_app::editor {

namespace {

// Runs `f(Editor&, gui::Window&, gui::Context<Editor>&)` on the main window's Editor with the
// window the button was clicked in; nothing without a main window.
template <class F>
ui::WindowAction on_main_editor(F f) {
  return ui::window_action([f = std::move(f)](gui::Window& window, gui::App& app) {
    std::optional<gui::Entity<Editor>> editor = main_editor(app);
    if (!editor) return;
    // `f` is passed on, not moved, so the same listener still has it for the next click. The
    // strong handle is downgraded so that this route uses the same helper as the title bar's weak
    // handles.
    with_editor_update(editor->downgrade(), app, window, f);
  });
}

}  // namespace

void on_workspace_click(const gui::WeakEntity<Editor>& editor, std::size_t index,
                        gui::Window& window, gui::App& app) {
  // Indices 0 to 3 are cast as they are; 4 and above become 0 first, so the cast sees no code
  // above 3. Index 2 gives mode 2, index 7 gives mode 0.
  const auto mode = static_cast<library::Mode>(index >= 4 ? 0 : index);
  with_editor_library(
      editor, app, window,
      [mode](library::EditorState& s, library::LibraryHost& h) { library::set_mode(s, h, mode); });
}

void on_help_menu_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app) {
  with_editor_update(editor, app, window, &toggle_help);
}

// Differs from on_pref_new_library only in the last argument of choose_library_folder: false asks
// for an existing library, true for a new one.
ui::WindowAction on_pref_open_library() {
  return on_main_editor([](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
    e.with_library(&w, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::choose_library_folder(s, h, false);
    });
  });
}

ui::WindowAction on_pref_new_library() {
  return on_main_editor([](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
    e.with_library(&w, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::choose_library_folder(s, h, true);
    });
  });
}

ui::WindowAction on_pref_backup_library() {
  return on_main_editor(
      [](Editor& e, gui::Window&, gui::Context<Editor>& cx) { back_up_library(e, cx); });
}

ui::WindowAction on_pref_check_library() {
  return on_main_editor(
      [](Editor& e, gui::Window&, gui::Context<Editor>& cx) { check_library(e, cx); });
}

ui::WindowAction close_sheet_listener() {
  return ui::window_action(
      [](gui::Window& window, gui::App& app) { gui::widgets::close_dialog(window, app); });
}

}  // namespace photo_app::editor
