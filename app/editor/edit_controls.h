// The edit panels' tool controls: which mask is selected and shown, how the next brush stroke
// or spot is made, which curve channel, grading range and mixer band is shown, which tab of the
// left column is open; and the two that change photo.json, deleting a user look and saving the
// export presets. Each runs inside an update of the Editor and notifies; the loaded photo's
// fields change only while a photo is loaded. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/editor/editor.h"
#include "settings/documents/looks.h"

namespace photo_app::editor {

// "mask-row-" followed by a number: that mask is selected and the photo rendered again.
void select_mask_row(Editor& editor, std::uint32_t mask, gui::Context<Editor>& cx);
// The switch showing the selected mask's coverage: flipped, and the photo rendered again.
void toggle_mask_overlay(Editor& editor, gui::Context<Editor>& cx);
// "brush-mode" and "spot-mode": choice 1 erases or clones, any other paints or heals.
void choose_brush_mode(Editor& editor, std::size_t index, gui::Context<Editor>& cx);
void choose_spot_mode(Editor& editor, std::size_t index, gui::Context<Editor>& cx);
// The sliders, narrowed to 32-bit floats without clamping: "brush-size" v gives v / 100,
// "brush-feather" v as it is, "spot-size" v gives v / 1000.
void set_brush_size(Editor& editor, double value, gui::Context<Editor>& cx);
void set_brush_feather(Editor& editor, double value, gui::Context<Editor>& cx);
void set_spot_size(Editor& editor, double value, gui::Context<Editor>& cx);
// "curve-channel", "grading-range" and a "band" chip: the index as given.
void choose_curve_channel(Editor& editor, std::uint8_t index, gui::Context<Editor>& cx);
void choose_grading_range(Editor& editor, std::uint8_t index, gui::Context<Editor>& cx);
void choose_hsl_band(Editor& editor, std::uint64_t index, gui::Context<Editor>& cx);
// The band the mixer shows: the chosen one, at most 7; 0 without a loaded photo.
std::uint8_t shown_hsl_band(const Editor& editor);
// "edit-left": tab 0 or 1 for those indices, 2 for any other (also without a loaded photo).
void choose_edit_left_tab(Editor& editor, std::size_t index, gui::Context<Editor>& cx);

// "delete-look-" followed by the index: the library's deletion (an index past the list writes
// nothing); notifies either way.
void delete_user_look(Editor& editor, std::size_t index, gui::Window& window,
                      gui::Context<Editor>& cx);
// The export sheet's whole new preset list. A list longer than settings::max_presets (100) is
// refused (photo.json keeps its list, a toast says the list is full), so no preset is dropped
// unnoticed; otherwise it replaces the stored list and photo.json is written.
void save_export_presets(Editor& editor, std::vector<settings::Preset> presets, gui::Window& window,
                         gui::Context<Editor>& cx);

}  // namespace photo_app::editor
