// People and subject masks from the local models: the start (the model run when the model is
// there, else the download question whose end calls the mask's retry), the model run itself,
// and the task that hands the detection to the Editor's window. A detection whose Editor or
// window has gone is dropped: nothing is written. UI thread, except detect_mask.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "app/editor/editor.h"
#include "app/editor/tasks.h"
#include "library/masks.h"
#include "render/image.h"
#include "settings/settings.h"

namespace photo_app::editor {

// The model a detected mask kind needs: "people" or "subject".
std::string_view mask_model_name(settings::DetectedKind kind);

// The kind's model run on `picture` (any thread): the installed, checked model files, the
// runtime it needs, one run. Fails with the model's error (not installed, damaged, could not
// run, ...); a damaged file is reported so that the next ask downloads it again.
library::MaskDetection detect_mask(settings::DetectedKind kind,
                                   const render::SourcePixels& picture);

// The add-mask menu's "People" or "Subject". With the model ready and a decoded photo loaded
// (and no detection running): the detection starts ("Looking at the photo") and its result
// reaches apply_detected_mask. Without the model: the download question is asked in this
// window (or, while it is open or the model downloads, this Editor only waits for it); its end,
// whatever the answer, runs after_ai_model_download on this Editor in this window. A model
// that cannot be offered here goes straight to after_ai_model_download.
void start_ai_mask(Editor& editor, settings::DetectedKind kind, gui::Window& window,
                   gui::Context<Editor>& cx);

// Awaits `work()` (a library::MaskDetection) on the background executor and runs
// apply_detected_mask for `photo` on the Editor in its window; with the Editor or the window
// gone the detection is dropped.
template <class Work>
void ai_mask_detect_task(const gui::WeakEntity<Editor>& editor, gui::App& app, std::int64_t photo,
                         settings::DetectedKind kind, Work work);

// --- templates ---------------------------------------------------------------------------

template <class Work>
void ai_mask_detect_task(const gui::WeakEntity<Editor>& editor, gui::App& app, std::int64_t photo,
                         settings::DetectedKind kind, Work work) {
  app.spawn([editor, photo, kind,
             work = std::move(work)](gui::AsyncApp cx) mutable -> gui::Task<void> {
       library::MaskDetection found = co_await cx.background_executor().spawn(std::move(work));
       auto done = editor_adapter(
           std::move(found), [photo, kind](Editor& e, library::MaskDetection value, gui::Window& w,
                                           gui::Context<Editor>& ecx) {
             e.with_library(&w, ecx, [&](library::EditorState& s, library::LibraryHost& h) {
               library::apply_detected_mask(s, h, photo, kind, std::move(value));
             });
           });
       (void)hand_to_editor(editor, cx, done);  // a gone receiver drops the detection
     })
      .detach();
}

}  // namespace photo_app::editor
