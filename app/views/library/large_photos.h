// The loupe, compare and survey views: the photos area's content for those library views.
// UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/editor/editor.h"
#include "gui/element.h"
#include "library/editor_state.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

gui::AnyElement large_photos_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// The photo compared with the current one: the first selected photo other than it, else the
// photo after it in the list (none at the list's end, or without a current photo).
std::optional<std::int64_t> compared_photo(const library::Library& library);

// The lengths of the survey's rows for `count` photos: rows of ceil(sqrt(count)) photos, the
// last one possibly shorter. Empty below 2 photos, which the survey shows as a hint.
std::vector<std::size_t> survey_rows(std::size_t count);

}  // namespace photo_app::editor
