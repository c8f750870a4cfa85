/*
 * Starts the detection of people or subject masks and deals with what may stand in its way.
 * start_ai_mask checks in a fixed order: a model for this computer, a running detection, the
 * downloaded model, the decoded photo. A missing model leads through offer_model_download to
 * after_ai_model_download; otherwise the model runs in a background task. The photo's
 * detection_running flag keeps a second run from starting.
 */
#include "app/editor/detect_tasks.h"

#include <optional>
#include <string>
#include <utility>

#include "app/editor/access.h"
#include "app/editor/mask_model_run.h"
#include "app/editor/panel_inputs.h"
#include "doc/models/files.h"
#include "shell/core/ml/folder.h"
#include "shell/core/ml/models.h"
#include "shell/ui/ml/models.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

namespace models = doc::models;

namespace {

void show_no_model(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [](library::EditorState&, library::LibraryHost& h) {
    h.show_toast(library::Toast{.message = std::string(ui::texts::texts().no_mask_model)});
  });
  cx.notify();
}

}  // namespace

std::string_view mask_model_name(settings::DetectedKind kind) {
  return kind == settings::DetectedKind::People ? "people" : "subject";
}

// A model that is not in the manifest yields null and counts as unavailable.
bool mask_model_available(settings::DetectedKind kind) {
  const models::ModelManifest& manifest = *shell::ml::model_source().manifest;
  const models::Model* model = shell::ml::find_model(manifest, mask_model_name(kind));
  return model != nullptr && models::model_available_here(*model, manifest.model);
}

void offer_model_download(std::string_view id, gui::Window& window, gui::App& app,
                          shell::ml::ModelCallback ready) {
  // Here ready runs before this function returns, so a caller must be prepared for its callback to
  // come back synchronously.
  if (shell::ml::is_model_ready(id)) {
    ready(true, window, app);
    return;
  }
  shell::ml::ask_model_download_in(id, window, app, std::move(ready));
}

void start_ai_mask(Editor& editor, settings::DetectedKind kind, gui::Window& window,
                   gui::Context<Editor>& cx) {
  std::optional<library::LoadedPhoto>& photo = editor.state.loaded_photo;
  if (!editor.library() || !photo) return;
  const std::string id(mask_model_name(kind));
  // Before the running detection: a click on a kind this computer cannot run always says so.
  if (!mask_model_available(kind)) {
    show_no_model(editor, window, cx);
    return;
  }
  if (photo->detection_running) return;
  if (!shell::ml::is_model_ready(id)) {
    // The answer can come much later, so the callback holds a weak handle and the kind, not
    // references to the Editor or its photo.
    offer_model_download(
        id, window, cx, [weak = cx.weak_entity(), kind](bool ok, gui::Window& w, gui::App& a) {
          if (!ok) return;  // declined, or the download failed and said so itself
          with_editor_update(weak, a, w,
                             [kind](Editor& e, gui::Window& ew, gui::Context<Editor>& ecx) {
                               after_ai_model_download(e, kind, ew, ecx);
                             });
        });
    return;
  }
  // Returning before the flag is set lets a later click try again once the photo is decoded.
  if (!photo->source_image) return;
  // Set before the task is spawned, so another click stops at the detection_running check above.
  photo->detection_running = true;
  editor.with_library(&window, cx, [](library::EditorState&, library::LibraryHost& h) {
    h.show_toast(library::Toast{.message = std::string(h.texts().looking)});
  });
  const models::ModelManifest* manifest = shell::ml::model_source().manifest;
  const std::optional<std::filesystem::path> folder = shell::ml::shared_models_folder();
  // The work runs off the UI thread, so it gets its own picture, kind and folder and does not read
  // the Editor. The manifest is captured as a plain pointer and must outlive the run.
  ai_mask_detect_task(
      cx.weak_entity(), cx, photo->photo_id, kind,
      [kind, manifest, folder, picture = *photo->source_image]() -> library::MaskDetection {
        const MaskModelPlace place{manifest->model, folder};
        if (std::optional<models::MaskPlane> found = run_mask_model(picture, kind, place)) {
          return std::move(*found);
        }
        // Failures were logged by the run; to the Editor all are "nothing found".
        return base::fail(models::ModelError::model("nothing found"));
      });
  cx.notify();
}

}  // namespace photo_app::editor
