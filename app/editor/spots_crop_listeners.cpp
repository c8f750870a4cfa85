/*
 * Forwards each event of the spots, red-eye and crop panels to one editor or library call, made
 * inside an update of the Editor. The mode and size of new spots go through with_editor_update,
 * which hands over the Editor and its context; everything else goes through with_editor_library,
 * which hands over the library state and its host. No value is checked or converted on the way.
 */
#include "app/editor/spots_crop_listeners.h"

#include "app/editor/access.h"
#include "app/editor/edit_controls.h"
#include "library/commands.h"
#include "library/crop.h"
#include "library/spots.h"

namespace photo_app::editor {

void on_spot_mode_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                         gui::Window& window, gui::App& app) {
  with_editor_update(editor, app, window, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // The segment index is passed on as it came; its meaning is settled in choose_spot_mode alone.
    choose_spot_mode(e, index, cx);
  });
}

void on_spot_size_change(const gui::WeakEntity<Editor>& editor, double value, gui::Window& window,
                         gui::App& app) {
  with_editor_update(editor, app, window, [&](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    // `value` is still in the slider's own unit here, so a size of 5 arrives as 5 and any scaling
    // belongs to set_spot_size.
    set_spot_size(e, value, cx);
  });
}

void on_find_red_eyes_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                            gui::App& app) {
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    library::find_red_eyes(s, h);
  });
}

void on_spot_feather_change(const gui::WeakEntity<Editor>& editor, std::size_t spot, double value,
                            gui::Window& window, gui::App& app) {
  // `spot` and `value` are captured by reference, which holds only while this function runs: the
  // lambda must not be stored for later.
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_spot_feather(s, h, spot, value);
  });
}

void on_spot_opacity_change(const gui::WeakEntity<Editor>& editor, std::size_t spot, double value,
                            gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_spot_opacity(s, h, spot, value);
  });
}

void on_delete_spot_click(const gui::WeakEntity<Editor>& editor, std::size_t spot,
                          gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    // Deleting can shift the positions of later spots, so an index rendered before it must not be
    // reused after it.
    library::delete_spot(s, h, spot);
  });
}

void on_remove_spots_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                           gui::App& app) {
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    // Takes no spot position, so it does not depend on what the panel last rendered.
    library::remove_all_spots(s, h);
  });
}

void on_crop_rotate_left_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                               gui::App& app) {
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    // The turns and the flip come from library::commands, and take no photo: what they apply to is
    // read from the state when the click arrives, not when the panel rendered.
    library::commands::rotate_left(s, h);
  });
}

void on_crop_rotate_right_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                                gui::App& app) {
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    library::commands::rotate_right(s, h);
  });
}

void on_crop_flip_click(const gui::WeakEntity<Editor>& editor, gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    library::commands::flip(s, h);
  });
}

void on_crop_reset_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                         gui::App& app) {
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    // Unlike the turns above, this is a plain library function, not one of the commands.
    library::reset_crop(s, h);
  });
}

}  // namespace photo_app::editor
