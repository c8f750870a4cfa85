// The develop panel's listeners other than its sliders and pointer inputs (those are in
// panel_inputs.h): the "auto" and "reset" buttons on the selected photos, the treatment and
// light-source choices and the levelling on the photo open for editing, the curve channel, the
// grading range and the mixer band (view choices: no photo changes, no history), the band
// swatches' tooltips, and the "Done" button of the tool panels. Each reaches the Editor through
// its weak handle; a gone Editor is ignored. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/window.h"

namespace photo_app::editor {

// "auto": the automatic tone of the selection set, measured in the background ("Auto").
void on_auto_tone_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app);
// "reset": the selection set back to the default settings ("Back to the original").
void on_reset_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app);
// "treatment": black and white for segment 1, colour otherwise, on the photo open for editing.
void on_treatment_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                         gui::Window& window, gui::App& app);
// "curve-channel", "grading-range" and a "band" swatch: the view choice of the open photo.
void on_curve_channel_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                             gui::Window& window, gui::App& app);
void on_grading_range_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                             gui::Window& window, gui::App& app);
void on_hsl_band_click(const gui::WeakEntity<Editor>& editor, std::uint8_t band,
                       gui::Window& window, gui::App& app);
// The tooltip of a band swatch: the band's name alone.
gui::AnyView hsl_band_tooltip(std::uint8_t band, gui::App& app);
// "auto-level" (and the crop panel's "crop-level"): the photo levelled ("Levelled"), or the
// notice that nothing straight was found.
void on_auto_level_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app);
// "Done" of a tool panel: the tool closes (back to Edit mode, the crop frame and the mask
// overlay give way to the photo, the preview refreshed) and the keyboard goes back to the
// photos area.
void on_tool_done_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app);

}  // namespace photo_app::editor
