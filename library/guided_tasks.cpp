#include "library/guided_tasks.h"

#include "library/crop.h"
#include "library/navigation.h"
#include "library/open.h"
#include "library/open_paths.h"

namespace photo_app::library {

void prepare_guided_task(EditorState& editor, LibraryHost& host, TaskTopic topic) {
  if (!ensure_library(editor, host)) return;
  if (!editor.library || topic == TaskTopic::Import || editor.library->photos.empty()) {
    choose_and_import(editor, host);
    return;
  }
  if (topic == TaskTopic::Best) {
    if (editor.mode != Mode::Library) set_mode(editor, host, Mode::Library);
    editor.view = LibraryView::Grid;
    editor.loaded_photo.reset();
    host.focus();
    host.notify();
    return;
  }
  set_mode(editor, host, Mode::Edit);
  // Without a current photo Edit falls back to the browser: nothing was opened, so the step is
  // not ticked and no tool opens over the grid.
  if (editor.mode != Mode::Edit || !editor.loaded_photo) return;
  report_step(host, "open");
  if (topic == TaskTopic::Straighten || topic == TaskTopic::Instagram) {
    set_tool(editor, host, EditTool::Crop);
  }
  if (topic == TaskTopic::Instagram) set_crop_aspect(editor, host, kInstagramCropRatio);
}

}  // namespace photo_app::library
