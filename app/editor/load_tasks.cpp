/*
 * Repeats the library's photo reload on a timer, handing each tick to the Editor from outside its
 * updates.
 */
#include "app/editor/load_tasks.h"

#include "app/editor/access.h"
#include "app/editor/tasks.h"
#include "library/periodic.h"

namespace photo_app::editor {

void editor_tick(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
    library::reload_photos(s, h);
  });
}

gui::Task<void> editor_tick_task(gui::WeakEntity<Editor> editor, gui::AsyncApp app) {
  // Empty, because a tick carries no data but the adapter takes a value.
  struct Tick {};
  return periodic_task(app, kEditorTickPeriod, [editor, app] {
    auto on_editor_tick = editor_adapter(
        Tick{},
        [](Editor& e, Tick, gui::Window& w, gui::Context<Editor>& cx) { editor_tick(e, w, cx); });
    // No value means the hand-over failed, and the false ends the periodic task.
    return hand_to_editor(editor, app, on_editor_tick).has_value();
  });
}

}  // namespace photo_app::editor
