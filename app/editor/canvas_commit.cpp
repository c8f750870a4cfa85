#include "app/editor/canvas_commit.h"

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "library/edits.h"

namespace photo_app::editor {

namespace {

bool is_crop(const library::CanvasDrag& drag) {
  return std::holds_alternative<library::CropCornerDrag>(drag) ||
         std::holds_alternative<library::CropEdgeDrag>(drag) ||
         std::holds_alternative<library::CropMoveDrag>(drag);
}

std::string_view label_of(const library::CanvasDrag& drag, const library::Texts& texts) {
  if (is_crop(drag)) return texts.crop;
  if (std::holds_alternative<library::SpotDrag>(drag)) return texts.spot_removed;
  if (std::holds_alternative<library::MaskHandleDrag>(drag)) return texts.mask;
  if (std::holds_alternative<library::BrushDrag>(drag)) return texts.brush_stroke;
  return texts.canvas_edit;
}

}  // namespace

void commit_canvas_drag(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  if (!editor.state.loaded_photo) return;
  library::LoadedPhoto& photo = *editor.state.loaded_photo;
  const library::CanvasDrag drag = std::exchange(photo.canvas_drag, std::monostate{});
  const std::optional<settings::Settings> start =
      std::exchange(photo.drag_start_settings, std::nullopt);
  if (!start || photo.settings == *start) return;

  // The edit template saves the drag's settings as one step on the loaded photo. No merge
  // key: two drags one after the other are two steps. A save that fails leaves no step and
  // reloads what is stored, so the canvas stops showing a change that was not kept.
  const settings::Settings after = photo.settings;
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    const library::Edit edit{.label = std::string(label_of(drag, h.texts())),
                             .targets = library::LoadedPhotoOnly{}};
    const bool saved =
        library::edit_photos(s, h, edit, [&](catalog::PhotoEdits& e) { e.settings = after; });
    if (!saved) return;
    if (is_crop(drag)) library::report_step(h, "crop");
    if (std::holds_alternative<library::SpotDrag>(drag)) library::report_step(h, "spots");
  });
}

}  // namespace photo_app::editor
