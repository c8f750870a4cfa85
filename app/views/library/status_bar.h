// The status bar that closes the centre column in Library mode, and the filmstrip that closes
// it in Edit mode.
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "app/editor/editor.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

gui::AnyElement status_bar(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);
gui::AnyElement filmstrip(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// "Photos: {n}, selected: {selected}", and four spaces and the undo note when there is one.
std::string status_text(std::size_t photos, std::size_t selected, const std::string* undo_note);

// The size buttons: the preference `thumb_size` moved by `step`, kept within 120 and 320, saved
// through shell::set_preferences (which redraws the windows).
void on_library_view_preference(std::int32_t step, gui::App& app);

// The filmstrip shows at most this many photos of the list.
inline constexpr std::size_t kFilmstripLimit = 2000;

// The items [first, end) of a strip of `count` items whose thumbnails are asked for: those that
// meet the visible part (the strip `width` wide, scrolled by `offset`) or one strip width on
// either side of it. The others show their shade, so a long strip never makes the thumbnail
// cache evict what is on screen.
struct FilmRange {
  std::size_t first = 0;
  std::size_t end = 0;
};
FilmRange film_ask_range(std::size_t count, float offset, float width);

}  // namespace photo_app::editor
