// The Editor updates of the library browser and of the assistant's selection: folding a
// folder of the sources sidebar, a press on a photo of the library's photo views (a double
// press in the Compare view zooms the compared photos), the map area's laid-out bounds, and a
// selection given as photo ids. Each runs inside an update of the Editor (UI thread) and
// notifies only when it may have changed what is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "app/editor/editor.h"
#include "gui/geometry.h"

namespace photo_app::editor {

// "fold-" followed by the folder id: the folder is folded when it was open, opened when it
// was folded.
void toggle_folder_fold(Editor& editor, std::int64_t folder, gui::Context<Editor>& cx);

// Where a press landed on a photo element that has been laid out: the element's size and the
// press relative to its top-left corner, in window pixels.
struct PressPlace {
  gui::Size<> element;
  gui::Point<> at;
};

// A left-button press on a photo of the library's views: the photo becomes the current one
// (with a library open). With `compare` (the view was Compare when the element was built), a
// double press on a laid-out element sets the compare zoom to the pressed point as fractions
// of the element (each clamped to 0..1, a value that is no number taken as 0), or clears a
// zoom that is set.
void press_library_photo(Editor& editor, std::int64_t photo, bool compare, std::uint32_t clicks,
                         std::optional<PressPlace> place, gui::Context<Editor>& cx);

// Each layout of the element "map-area": its bounds are kept and the Editor re-renders only
// when they differ from the ones kept (exact comparison; a value that is no number always
// differs), so an unchanged layout causes no further frame.
void store_map_area(Editor& editor, gui::Bounds<> bounds, gui::Context<Editor>& cx);

// The assistant's selection: with a library open, the selection becomes the given ids that
// are in the photo list, in the given order, each once; the first of them is the current
// photo, and there is none when none is kept. Ids the user cannot see are dropped, so a later
// removal or export acts only on listed photos.
void select_photos_by_id(Editor& editor, std::span<const std::int64_t> ids,
                         gui::Context<Editor>& cx);

}  // namespace photo_app::editor
