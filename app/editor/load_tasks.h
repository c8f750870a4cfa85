// The Editor's own tasks: the periodic update and the hand-back of library work (background
// values, job results, prompt answers) through the forms of app/editor/tasks.h. Each carries
// its result to the Editor through a weak handle; a result for an Editor that has gone is
// dropped. UI thread only.
#pragma once

#include <chrono>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/executor.h"

namespace photo_app::editor {

// The period of the Editor's periodic update.
inline constexpr std::chrono::milliseconds kEditorTickPeriod{500};

// The Editor's periodic update, `editor_tick`: one pass of the library's reload_photos with the
// Editor's host, in the Editor's window.
void editor_tick(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// Every 500 ms (the first 500 ms after the start) runs editor_tick by the Editor window
// update form; ends for good the first time that fails (Editor released, no current window).
gui::Task<void> editor_tick_task(gui::WeakEntity<Editor> editor, gui::AsyncApp app);

}  // namespace photo_app::editor
