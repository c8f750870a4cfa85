#include "app/editor/detect_tasks.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/panel_inputs.h"
#include "doc/models/files.h"
#include "doc/models/session.h"
#include "render/output_pixels.h"
#include "shell/core/ml/folder.h"
#include "shell/core/ml/models.h"
#include "shell/ui/ml/models.h"

namespace photo_app::editor {

namespace models = doc::models;
namespace fs = std::filesystem;

namespace {

const models::MaskModelSpec& mask_spec(settings::DetectedKind kind) {
  return kind == settings::DetectedKind::People ? models::kPeopleMaskSpec
                                                : models::kSubjectMaskSpec;
}

// The first checked file of `model` whose name ends in `suffix` (".onnx", ".so"), or the
// model's error.
base::Result<fs::path, models::ModelError> model_file(const fs::path& root,
                                                      const models::Model& model,
                                                      std::string_view suffix) {
  auto paths = shell::ml::report_model_failure(models::verified_model_paths(root, model), model,
                                               root, model.id);
  if (!paths) return base::fail(paths.error());
  for (const fs::path& p : *paths) {
    if (p.filename().string().find(suffix) != std::string::npos) return p;
  }
  return base::fail(models::ModelError::not_installed(model.id));
}

// The picture as the models take it: 8-bit sRGB, four bytes a pixel.
render::DisplayPixels mask_pixels(const render::SourcePixels& picture) {
  render::RenderedImage image = render::make_image(picture.image->width(), picture.image->height());
  const std::span<const float> samples = picture.image->samples();
  std::copy(samples.begin(), samples.end(), image.samples.begin());
  return render::to_display_pixels(image);
}

}  // namespace

std::string_view mask_model_name(settings::DetectedKind kind) {
  return kind == settings::DetectedKind::People ? "people" : "subject";
}

library::MaskDetection detect_mask(settings::DetectedKind kind,
                                   const render::SourcePixels& picture) {
  const std::string id(mask_model_name(kind));
  const models::ModelManifest& manifest = *shell::ml::model_source().manifest;
  const models::Model* model = shell::ml::find_model(manifest, id);
  const std::optional<fs::path> root = shell::ml::shared_models_folder();
  if (model == nullptr || !root) return base::fail(models::ModelError::not_installed(id));
  if (!picture.image || picture.image->empty()) {
    return base::fail(models::ModelError::input("the photo is not decoded"));
  }
  auto mask_file = model_file(*root, *model, ".onnx");
  if (!mask_file) return base::fail(mask_file.error());
  std::optional<fs::path> runtime;
  if (model->needs) {
    const models::Model* needed = shell::ml::find_model(manifest, *model->needs);
    if (needed == nullptr) return base::fail(models::ModelError::not_installed(*model->needs));
    auto runtime_file = model_file(*root, *needed, ".so");
    if (!runtime_file) return base::fail(runtime_file.error());
    runtime = std::move(*runtime_file);
  }
  auto session = shell::ml::report_model_failure(
      models::load_model_session(*mask_file, runtime, mask_spec(kind)), *model, *root, id);
  if (!session) return base::fail(session.error());
  const render::DisplayPixels rgba = mask_pixels(picture);
  const models::MaskPicture fed{
      picture.image->width(), picture.image->height(), {rgba.data(), rgba.size()}};
  return shell::ml::report_model_failure(models::run_mask_model(*session, fed), *model, *root, id);
}

void start_ai_mask(Editor& editor, settings::DetectedKind kind, gui::Window& window,
                   gui::Context<Editor>& cx) {
  const std::string id(mask_model_name(kind));
  if (!shell::ml::is_model_ready(id)) {
    const models::ModelManifest& manifest = *shell::ml::model_source().manifest;
    const models::Model* model = shell::ml::find_model(manifest, id);
    if (model == nullptr || !models::model_available_here(*model, manifest.model)) {
      // Nothing to offer: the question would never be asked and its answer never come.
      after_ai_model_download(editor, kind, window, cx);
      return;
    }
    shell::ml::ask_model_download_in(
        id, window, cx, [weak = cx.weak_entity(), kind](bool, gui::Window& w, gui::App& a) {
          with_editor_update(weak, a, w,
                             [kind](Editor& e, gui::Window& ew, gui::Context<Editor>& ecx) {
                               after_ai_model_download(e, kind, ew, ecx);
                             });
        });
    return;
  }
  std::optional<library::LoadedPhoto>& photo = editor.state.loaded_photo;
  if (!editor.library() || !photo || photo->detection_running || !photo->source_image) return;
  photo->detection_running = true;
  editor.with_library(&window, cx, [](library::EditorState&, library::LibraryHost& h) {
    h.show_toast(library::Toast{.message = std::string(h.texts().looking)});
  });
  ai_mask_detect_task(
      cx.weak_entity(), cx, photo->photo_id, kind,
      [kind, picture = *photo->source_image] { return detect_mask(kind, picture); });
  cx.notify();
}

}  // namespace photo_app::editor
