/*
 * Setters behind the edit panels: a choice or slider value becomes a field of the loaded photo,
 * and the notification that follows lets the views draw again from it. The photo's setters go
 * through on_loaded_photo, so they are harmless without a photo. Setters whose field alters the
 * rendered picture also set rerender; the rest affect only later strokes or what a panel shows.
 * The look and preset operations go through Editor::with_library instead, because they need the
 * library's host.
 */
#include "app/editor/edit_controls.h"

#include <algorithm>
#include <string>
#include <utility>

#include "library/looks.h"
#include "library/store.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

namespace {

// Runs `f` on the loaded photo when there is one; notifies either way.
template <class F>
void on_loaded_photo(Editor& editor, gui::Context<Editor>& cx, F&& f) {
  if (std::optional<library::LoadedPhoto>& photo = editor.edit_session()) f(*photo);
  cx.notify();
}

}  // namespace

void select_mask_row(Editor& editor, std::uint32_t mask, gui::Context<Editor>& cx) {
  on_loaded_photo(editor, cx, [mask](library::LoadedPhoto& p) {
    p.selected_mask = mask;
    p.rerender = true;
  });
}

void toggle_mask_overlay(Editor& editor, gui::Context<Editor>& cx) {
  on_loaded_photo(editor, cx, [](library::LoadedPhoto& p) {
    p.show_mask = !p.show_mask;
    p.rerender = true;
  });
}

void choose_brush_mode(Editor& editor, std::size_t index, gui::Context<Editor>& cx) {
  on_loaded_photo(editor, cx, [index](library::LoadedPhoto& p) { p.brush_erase = index == 1; });
}

void choose_spot_mode(Editor& editor, std::size_t index, gui::Context<Editor>& cx) {
  on_loaded_photo(editor, cx, [index](library::LoadedPhoto& p) { p.spot_clone = index == 1; });
}

void set_brush_size(Editor& editor, double value, gui::Context<Editor>& cx) {
  on_loaded_photo(editor, cx, [value](library::LoadedPhoto& p) {
    // A slider at 25 stores 0.25.
    p.brush_size = static_cast<float>(value / 100);
  });
}

void set_brush_feather(Editor& editor, double value, gui::Context<Editor>& cx) {
  on_loaded_photo(editor, cx, [value](library::LoadedPhoto& p) {
    p.brush_feather = static_cast<float>(value);
  });
}

void set_spot_size(Editor& editor, double value, gui::Context<Editor>& cx) {
  on_loaded_photo(editor, cx, [value](library::LoadedPhoto& p) {
    // The divisor is ten times the brush's: a slider at 25 stores 0.025.
    p.spot_size = static_cast<float>(value / 1000);
  });
}

void choose_curve_channel(Editor& editor, std::uint8_t index, gui::Context<Editor>& cx) {
  on_loaded_photo(editor, cx, [index](library::LoadedPhoto& p) { p.curve_channel = index; });
}

void choose_grading_range(Editor& editor, std::uint8_t index, gui::Context<Editor>& cx) {
  on_loaded_photo(editor, cx, [index](library::LoadedPhoto& p) { p.grading_wheel = index; });
}

void choose_hsl_band(Editor& editor, std::uint64_t index, gui::Context<Editor>& cx) {
  // Stored unchecked; shown_hsl_band applies the limit when the band is read.
  on_loaded_photo(editor, cx, [index](library::LoadedPhoto& p) { p.hsl_band = index; });
}

std::uint8_t shown_hsl_band(const Editor& editor) {
  const std::optional<library::LoadedPhoto>& photo = editor.state.loaded_photo;
  if (!photo) return 0;
  // The limit is applied in 64 bits, before narrowing: 256 gives 7, where narrowing first would
  // wrap it to 0.
  return static_cast<std::uint8_t>(std::min<std::uint64_t>(photo->hsl_band, 7));
}

void choose_edit_left_tab(Editor& editor, std::size_t index, gui::Context<Editor>& cx) {
  // Compared before narrowing, so 256 becomes tab 2 and does not wrap to 0. The tab belongs to the
  // Editor's state, not to the photo.
  editor.left_panel_tab() = index < 2 ? static_cast<std::uint8_t>(index) : 2;
  cx.notify();
}

void delete_user_look(Editor& editor, std::size_t index, gui::Window& window,
                      gui::Context<Editor>& cx) {
  editor.with_library(&window, cx, [index](library::EditorState& s, library::LibraryHost& h) {
    library::delete_user_look(s, h, index);
  });
  cx.notify();
}

void save_export_presets(Editor& editor, std::vector<settings::Preset> presets, gui::Window& window,
                         gui::Context<Editor>& cx) {
  // Capturing by reference is sound because with_library runs the lambda before it returns.
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    // Checked before the move, so a refused list leaves the store untouched: 100 presets pass, 101
    // do not.
    if (presets.size() > settings::max_presets) {
      h.show_toast(
          library::Toast{.message = std::string(ui::texts::texts().too_many_export_presets)});
      return;
    }
    // The store must hold the new list before save_store, which is handed the whole store.
    s.store.export_presets = std::move(presets);
    library::save_store(s.store, h);
  });
}

}  // namespace photo_app::editor
