// One photo of the compare and survey views, drawn large: the best picture the Editor has for
// it (a cached large preview, else the grid thumbnail), the background render of a large
// preview, and the cell's presses, wheel and remove button. UI thread only, except the
// preview render, which runs on any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "app/editor/editor.h"
#include "gui/element.h"
#include "gui/image.h"
#include "settings/settings.h"
#include "ui/component.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// Long edges of a large preview: the decode's limit and the render's.
inline constexpr std::uint32_t kLargeDecodeEdge = 2560;
inline constexpr std::uint32_t kLargeRenderEdge = 2048;
// At most this many large previews render at a time.
inline constexpr std::size_t kLargeRendersInFlight = 2;

// The cell "large-" + `photo`: a column taking an equal share of its row, with the framed
// picture (an accent border on the current photo) and `caption` below it when given; with
// `removable`, the remove button "survey-remove-" + `photo`; with `load_large`, a large
// preview is asked for when the cache has none for the photo's thumbnail key. In the Compare
// view the frame records its bounds, the picture follows the compare zoom, the wheel pans it
// and the cell has the "Zoom both" tooltip.
gui::AnyElement large_photo_cell(Editor& editor, std::int64_t photo,
                                 std::optional<std::string_view> caption, bool removable,
                                 bool load_large, gui::Window& window, gui::Context<Editor>& cx);

// Where the frame of `photo`'s compare cell was last laid out: one cell per photo id, made on
// first use and kept for the life of the thread.
ui::SharedBoundsCell large_cell_bounds(std::int64_t photo);

// The large preview of the photo in `file` with `settings`: decoded at a long edge of at most
// 2560 pixels, developed at 2048, in the painter's byte order. None when the file cannot be
// decoded or the render gives no image. Any thread.
std::shared_ptr<const gui::RenderImage> load_large_preview_task(const std::filesystem::path& file,
                                                                const settings::Settings& settings);

}  // namespace photo_app::editor
