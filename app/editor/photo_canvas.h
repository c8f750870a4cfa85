// The photo area: the large view of the current photo. Rebuilt every time the Editor renders
// and keeping nothing of its own: it runs the tile canvas's frame pass, puts the tile canvas
// element with the tool's overlays into the tree, shows a hint bubble while there is no
// picture, the navigator while the view does not show the whole photo, wires the area's
// pointer input to the Editor's canvas handlers, and defers the preview's refresh and first
// fit to Editor updates after the frame. UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "app/editor/editor.h"
#include "canvas/view.h"
#include "gui/element.h"
#include "gui/image.h"
#include "gui/style.h"
#include "imageio/decode_image_bytes.h"
#include "ui/display_image.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// The navigator's fixed width and its distance from the area's right and bottom edges.
inline constexpr float kNavigatorWidth = 180;
inline constexpr float kNavigatorMargin = 16;
// The marked region never gets smaller than this on either side, in pixels.
inline constexpr float kNavigatorMinimumBox = 4;

// The image units the viewport shows: the bounding box of its four corners mapped back
// through the view (the identity for a singular view).
struct VisibleRegion {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
VisibleRegion visible_region(const canvas::view::ViewState& view);

// The hint the area shows now, or none once a picture is there: "No photo selected" without a
// current photo, the photo's load error, "Opening the photo…" until the first render.
std::optional<std::string_view> canvas_hint(const Editor& editor);

// The area's cursor: an arrow without a current photo, a closed hand while panning, a
// crosshair in Edit mode with a tool, an open hand otherwise.
gui::CursorStyle canvas_cursor(const Editor& editor);

// A picture in the painter's byte order (the kit's card-picture conversion).
using ui::to_render_image;

// The element of the photo area ("photo-canvas").
gui::AnyElement photo_canvas(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
