// The listeners of the spots, red-eye and crop panels that no other panel shares: the spot
// mode and size for new spots (view state: no history), the red-eye search, the selected
// spot's sliders and delete button (each given the spot's position as the panel rendered it),
// "Remove all", the quarter turns and the mirror of the selection, and the crop reset. The
// shape chips, the angle slider, "Level it" and "Done" use the develop panel's listeners.
// Each reaches the Editor through its weak handle; a gone Editor is ignored. UI thread only.
#pragma once

#include <cstddef>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/window.h"

namespace photo_app::editor {

// "spot-mode": segment 1 makes new spots copies, any other blends them in.
void on_spot_mode_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                         gui::Window& window, gui::App& app);
// "spot-size": the radius of the spots made next, the value in thousandths of the long side.
void on_spot_size_change(const gui::WeakEntity<Editor>& editor, double value, gui::Window& window,
                         gui::App& app);
// "find-red-eyes": the search in the background, unless one is running.
void on_find_red_eyes_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                            gui::App& app);
// "spot-feather", "spot-opacity" and "delete-spot" on the spot at `spot`; a position the list
// no longer has changes nothing.
void on_spot_feather_change(const gui::WeakEntity<Editor>& editor, std::size_t spot, double value,
                            gui::Window& window, gui::App& app);
void on_spot_opacity_change(const gui::WeakEntity<Editor>& editor, std::size_t spot, double value,
                            gui::Window& window, gui::App& app);
void on_delete_spot_click(const gui::WeakEntity<Editor>& editor, std::size_t spot,
                          gui::Window& window, gui::App& app);
// "remove-spots": every fix of the photo open for editing.
void on_remove_spots_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                           gui::App& app);
// "crop-left", "crop-right", "crop-flip": on every selected photo.
void on_crop_rotate_left_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                               gui::App& app);
void on_crop_rotate_right_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                                gui::App& app);
void on_crop_flip_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app);
// "crop-reset": the whole frame and no angle, on the photo open for editing alone; the shape
// lock stays.
void on_crop_reset_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app);

}  // namespace photo_app::editor
