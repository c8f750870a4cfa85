// The picture under the map's pins: water, land, lakes and country borders of the built-in
// world outline, drawn off the UI thread with the document renderer for exactly the part of the
// world the map area shows, at the area's size in device pixels. The view keeps the last
// picture and shows it moved and scaled to the current camera until a new one arrives.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/editor/editor.h"
#include "app/views/map/world_outline.h"
#include "document/document.h"
#include "document/renderer/pixmap.h"
#include "geometry/affine.h"
#include "gui/color.h"
#include "gui/image.h"

namespace gui {
class Window;
}
namespace ui::theme {
struct AccentPalette;
}

namespace photo_app::editor {

// The largest picture side drawn, in device pixels.
inline constexpr std::uint32_t kMaxBaseMapSide = 16384;

using Rgb = std::array<float, 3>;

struct BaseMapColours {
  Rgb water{};
  Rgb land{};
  Rgb border{};
};

// What one drawing owns: the world rectangle shown, the picture size, the colours.
struct BaseMapRequest {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  BaseMapColours colours;
};

// What makes two pictures the same: the centre to 1e-9 world units (saturated, a NaN as 0),
// the scale bit for bit, the size, the colours byte for byte.
struct BaseMapKey {
  std::int64_t centre_x = 0;
  std::int64_t centre_y = 0;
  double scale = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::array<float, 9> colours{};

  // The key as bytes; equal bytes are equal keys.
  std::string bytes() const;
};

// A colour's red, green and blue from its hue, saturation and lightness, each within 0..1; the
// alpha is not used.
Rgb hsl_to_rgb(const gui::Hsla& colour);

// Water, land and borders from the palette: `shadow`, `surface` and `border_strong`.
BaseMapColours base_map_colours(const ui::theme::AccentPalette& palette);

// The request and key for a camera over a laid-out view of `view` logical pixels at
// `scale_factor` device pixels each.
struct BaseMapAsk {
  BaseMapRequest request;
  BaseMapKey key;
};
BaseMapAsk base_map_ask(std::array<double, 2> centre, double scale, std::array<float, 2> view,
                        float scale_factor, const BaseMapColours& colours);

// What draw_base_map renders: the document of the layers' lines meeting the view (land
// filled, lakes filled in the water colour, borders stroked one device pixel wide), the
// picture's size and the transform from world units to its pixels.
struct BaseMapScene {
  document::Document document;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  geometry::Affine to_pixels;
};
// Whether `request` gives a picture: a target that is not empty nor beyond kMaxBaseMapSide a
// side.
bool base_map_drawable(const BaseMapRequest& request);
// None for an empty target or one beyond kMaxBaseMapSide a side.
std::optional<BaseMapScene> base_map_scene(const BaseMapRequest& request,
                                           const WorldOutline& outline);
// The scene's pixels (premultiplied RGBA) over the water colour.
document::Pixmap render_base_map_scene(const BaseMapScene& scene, const Rgb& water);

// The picture of `request` drawn from `outline` (straight-alpha BGRA), or none for an empty
// target or one beyond kMaxBaseMapSide a side.
std::shared_ptr<const gui::RenderImage> draw_base_map(const BaseMapRequest& request,
                                                      const WorldOutline& outline);
// The same from the program's world outline.
std::shared_ptr<const gui::RenderImage> draw_base_map(const BaseMapRequest& request);

// Asks for the picture of the current camera (a camera and a laid-out area needed): nothing
// when the held picture has this key or a drawing is under way; otherwise one drawing starts
// on the background executor and its result is handed to store_map_picture.
void request_base_map(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// The program's world outline: decoded from the carried block on first use (concurrent first
// callers wait for the one decoding), then shared for the life of the process.
const WorldOutline& world_outline();

}  // namespace photo_app::editor
