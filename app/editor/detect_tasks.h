// People and subject masks from the local models: the start (the model run when the model is
// there, else the download question whose end calls the mask's retry), the model run itself,
// and the task that hands the detection to the Editor's window. A detection whose Editor or
// window has gone is dropped: nothing is written. UI thread, except the model run.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>

#include "app/editor/editor.h"
#include "app/editor/tasks.h"
#include "library/masks.h"
#include "render/image.h"
#include "settings/settings.h"
#include "shell/ui/ml/downloads.h"

namespace photo_app::editor {

// The model a detected mask kind needs: "people" or "subject".
std::string_view mask_model_name(settings::DetectedKind kind);
// True when the application's model list holds files of the kind's model, and of the model it
// needs, for this computer; whether they are downloaded does not matter.
bool mask_model_available(settings::DetectedKind kind);

// The masks panel's "Subject" and "People" (through the library's add_mask). A model that this
// computer has no files for shows the no-model toast, also while a detection runs. Otherwise,
// unless a detection or a red-eye search runs: with the model ready and the photo decoded the
// detection starts ("Looking at the photo") and its result reaches apply_detected_mask; with
// the model missing the download is offered in this window, and once it is ready the mask is
// asked for again (still not ready: the no-model toast; declined: nothing).
void start_ai_mask(Editor& editor, settings::DetectedKind kind, gui::Window& window,
                   gui::Context<Editor>& cx);

// Runs `ready` at once with true when the model is ready; otherwise asks in `window` whether
// to download it (one question and one download per model at a time; later asks only wait)
// and runs `ready` when the question is declined or the download ends. A model that is not
// listed for this computer drops `ready` uncalled.
void offer_model_download(std::string_view id, gui::Window& window, gui::App& app,
                          shell::ml::ModelCallback ready);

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
