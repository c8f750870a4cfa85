/*
 * Turns the map camera into a picture of the world outline. On the UI thread request_base_map
 * derives a request and a key from the camera, and starts a drawing when the key differs from that
 * of the held picture and no drawing is pending. The task then builds a vector scene of the lines
 * near the view, rasterises it over water and converts the pixels for display. It works on copies
 * of the camera and reads the constant outline, which is decoded once and shared.
 */
#include "app/views/map/base_map.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "app/editor/result_tasks.h"
#include "document/document.h"
#include "document/renderer/render_state.h"
#include "gui/window.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

// Boxes closer than this to the view rectangle still count as meeting it.
constexpr double kCullTolerance = 1e-6;

// Converting a NaN or out-of-range double to an integer is undefined, so those cases are settled
// first. As `top` is really 2^63, one above the largest int64, the test has to be >= and not >.
std::int64_t saturating_i64(double v) {
  if (std::isnan(v)) return 0;
  constexpr double top = 9223372036854775807.0;  // rounds to 2^63
  if (v >= top) return std::numeric_limits<std::int64_t>::max();
  if (v <= -top) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}

// The negated test sends NaN to 0 along with zero and negatives. Fractions are cut off, so a
// caller that wants the nearest integer rounds first.
std::uint32_t saturating_u32(double v) {
  if (!(v > 0)) return 0;
  if (v >= 4294967295.0) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(v);
}

document::Color opaque(const Rgb& c) {
  return {c[0], c[1], c[2], 1.0f};
}

// Compares bounding boxes, so a line may pass although none of it lies in the view; that costs
// some drawing and nothing else.
bool meets(const geometry::Rect& box, const BaseMapRequest& r) {
  return box.x1 + kCullTolerance >= r.x0 && box.x0 - kCullTolerance <= r.x1 &&
         box.y0 - kCullTolerance <= r.y1 && box.y1 + kCullTolerance >= r.y0;
}

// One path of every line of `layer` that meets the view; empty when none does.
geometry::Path visible_lines(const std::vector<OutlinePath>& layer, const BaseMapRequest& r) {
  // Lines are taken whole, not cut at the view's edge, so filled outlines keep their shape.
  geometry::Path all;
  for (const OutlinePath& line : layer) {
    if (meets(line.box, r)) all.append(line.path);
  }
  return all;
}

void add_path(document::Document& d, geometry::Path path, document::Style style) {
  // An empty path adds no node and uses up no id.
  if (path.empty()) return;
  document::Node node;
  node.id = d.next_id++;
  node.kind =
      document::NodeKind::Path{std::move(path), {std::move(style)}, document::FillRule::NonZero};
  document::add_node(d, std::move(node));
}

}  // namespace

// Packs the fields one after another: 16 + 8 + 8 + 36 = 68 bytes. Copying the struct itself could
// bring in padding bytes with arbitrary values, and equal keys would then differ. A new field
// needs both a `put` and its size in the string's length, or the writes run past the end.
std::string BaseMapKey::bytes() const {
  std::string out(sizeof(std::int64_t) * 2 + sizeof(double) + sizeof(std::uint32_t) * 2 +
                      sizeof(float) * colours.size(),
                  '\0');
  char* at = out.data();
  auto put = [&](const auto& v) {
    std::memcpy(at, &v, sizeof v);
    at += sizeof v;
  };
  put(centre_x);
  put(centre_y);
  put(std::bit_cast<std::uint64_t>(scale));
  put(width);
  put(height);
  for (float c : colours) put(std::bit_cast<std::uint32_t>(c));
  return out;
}

Rgb hsl_to_rgb(const gui::Hsla& colour) {
  const gui::Rgba c = gui::Hsla{colour.h, colour.s, colour.l, 1}.to_rgba();
  return {std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f), std::clamp(c.b, 0.0f, 1.0f)};
}

BaseMapColours base_map_colours(const ui::theme::AccentPalette& palette) {
  return {hsl_to_rgb(palette.shadow), hsl_to_rgb(palette.surface),
          hsl_to_rgb(palette.border_strong)};
}

BaseMapAsk base_map_ask(std::array<double, 2> centre, double scale, std::array<float, 2> view,
                        float scale_factor, const BaseMapColours& colours) {
  // Example: an 800 x 600 view at scale 100 and scale factor 2 gives 1600 x 1200 pixels, half_w =
  // 1600 / 200 / 2 = 4 and half_h = 3, so the request reaches 4 world units to either side of the
  // centre and 3 above and below.
  BaseMapAsk ask;
  BaseMapRequest& r = ask.request;
  // std::round takes halves away from zero.
  r.width = std::max<std::uint32_t>(saturating_u32(std::round(double(view[0]) * scale_factor)), 1);
  r.height = std::max<std::uint32_t>(saturating_u32(std::round(double(view[1]) * scale_factor)), 1);
  // Taken from the rounded pixel size and not from the view, so a pixel covers the same world
  // length in both directions.
  const double half_w = r.width / (double(scale_factor) * scale) / 2;
  const double half_h = r.height / (double(scale_factor) * scale) / 2;
  r.x0 = centre[0] - half_w, r.x1 = centre[0] + half_w;
  r.y0 = centre[1] - half_h, r.y1 = centre[1] + half_h;
  r.colours = colours;
  BaseMapKey& k = ask.key;
  k.centre_x = saturating_i64(centre[0] * 1e9);
  k.centre_y = saturating_i64(centre[1] * 1e9);
  k.scale = scale;
  k.width = r.width;
  k.height = r.height;
  // Water goes to places 0 to 2, land to 3 to 5 and borders to 6 to 8, so swapping two colours
  // changes the key.
  for (std::size_t i = 0; i < 3; ++i) {
    k.colours[i] = colours.water[i];
    k.colours[3 + i] = colours.land[i];
    k.colours[6 + i] = colours.border[i];
  }
  return ask;
}

namespace {

struct PictureSize {
  double g = 0;  // device pixels per world unit
  double u = 0, v = 0;
};

std::optional<PictureSize> picture_size(const BaseMapRequest& r) {
  // The negated comparison rejects a NaN extent as well as an empty or reversed one.
  if (r.width == 0 || r.height == 0 || !(r.x1 - r.x0 > 0)) return std::nullopt;
  // The width alone sets the scale, which then serves for the height too. In the example of
  // base_map_ask it is 1600 / 8 = 200.
  const double g = r.width / (r.x1 - r.x0);
  // The same sum the drawing's transform makes, so the picture covers what it maps.
  const double u = std::ceil(((r.width / g) + r.x0 - r.x0) * g);
  // Rounding errors in the sum can push a side just past a whole number, and ceil then gives one
  // pixel more than requested. The scene therefore carries its own size.
  const double v = std::ceil(((r.height / g) + r.y0 - r.y0) * g);
  // A NaN side fails this test as well. The limit also keeps both sides within the 16-bit fields
  // of BaseMapScene.
  if (!(u >= 1 && v >= 1 && u <= kMaxBaseMapSide && v <= kMaxBaseMapSide)) return std::nullopt;
  return PictureSize{g, u, v};
}

}  // namespace

// Asks the same function as base_map_scene, so the two cannot disagree about a request.
bool base_map_drawable(const BaseMapRequest& request) {
  return picture_size(request).has_value();
}

std::optional<BaseMapScene> base_map_scene(const BaseMapRequest& r, const WorldOutline& outline) {
  const std::optional<PictureSize> size = picture_size(r);
  if (!size) return std::nullopt;
  const double g = size->g, u = size->u, v = size->v;

  BaseMapScene scene;
  document::Document& d = scene.document;
  d = document::default_document();
  // The order of the three layers matters: lakes are filled in the water colour on top of the
  // land, and borders go over both.
  document::FillStyle land;
  land.paint = document::Paint::Solid{opaque(r.colours.land)};
  add_path(d, visible_lines(outline.land, r), land);
  document::FillStyle lakes;
  lakes.paint = document::Paint::Solid{opaque(r.colours.water)};
  add_path(d, visible_lines(outline.lakes, r), lakes);
  document::StrokeStyle borders;
  borders.paint = document::Paint::Solid{opaque(r.colours.border)};
  // The stroke is measured in world units and scaled with the path: at g = 200 it is 0.005 wide,
  // which maps to 1.
  borders.width = 1.0 / g;  // one device pixel
  borders.miter_limit = 10.0;
  borders.join = document::LineJoin::Round;
  add_path(d, visible_lines(outline.borders, r), borders);
  scene.width = static_cast<std::uint16_t>(u);
  scene.height = static_cast<std::uint16_t>(v);
  // Moves the corner (x0, y0) to pixel (0, 0). With x0 = -4 and g = 200, x = -4 gives 0 and x = 4
  // gives 1600.
  scene.to_pixels = geometry::Affine{g, 0, 0, g, -g * r.x0, -g * r.y0};
  return scene;
}

document::Pixmap render_base_map_scene(const BaseMapScene& scene, const Rgb& water) {
  document::RenderOptions options;
  options.background = opaque(water);
  document::RenderState state =
      document::render_context(scene.document, options, scene.width, scene.height, scene.to_pixels);
  // The rectangle below is in pixels, so the world transform must be off while the water is
  // filled. Each layer is handed that transform again as an argument.
  state.raster.set_transform(geometry::Affine::identity());
  state.raster.set_solid(opaque(water));
  state.raster.fill_rect(geometry::Rect{0, 0, double(scene.width), double(scene.height)});
  for (const document::NodeRef& layer : scene.document.layers) {
    document::render_node(state, *layer, scene.to_pixels, 0);
  }
  return document::finish_render(std::move(state));
}

std::shared_ptr<const gui::RenderImage> draw_base_map(const BaseMapRequest& r,
                                                      const WorldOutline& outline) {
  const std::optional<BaseMapScene> scene = base_map_scene(r, outline);
  if (!scene) return nullptr;
  document::Pixmap pixels = render_base_map_scene(*scene, r.colours.water);
  // Converted in place (each pixel is read whole before it is written), in bands of rows side
  // by side: a second buffer of up to 1 GiB would cost as much again in allocation.
  std::vector<std::uint8_t>& bgra = pixels.pixels;
  const std::size_t row = std::size_t{scene->width} * 4;
  // Bands begin and end at whole rows, so no two of them share a byte. The call returns after the
  // last band is done, and the buffer can then be moved into the image.
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, scene->height, 64),
                    [&](const tbb::blocked_range<std::size_t>& rows) {
                      const std::span<std::uint8_t> band = std::span<std::uint8_t>(bgra).subspan(
                          rows.begin() * row, rows.size() * row);
                      document::to_straight_bgra(band, band);
                    });
  return std::make_shared<const gui::RenderImage>(scene->width, scene->height, std::move(bgra));
}

std::shared_ptr<const gui::RenderImage> draw_base_map(const BaseMapRequest& request) {
  return draw_base_map(request, world_outline());
}

void request_base_map(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const library::EditorState& s = editor.state;
  if (!s.map_positioned || !s.map_laid_out) return;
  const BaseMapAsk ask = base_map_ask(s.map_center, s.map_scale, s.map_size, window.scale_factor(),
                                      base_map_colours(ui::theme::accent_palette(cx)));
  std::string key = ask.key.bytes();
  if (editor.map_picture && editor.map_picture->view == key) return;
  // A camera that moves during a drawing is not queued; a later call, once the flag is down, asks
  // for the view as it is then.
  if (editor.map_render_pending) return;
  // A request that can give no picture is not started: its empty result would be asked for
  // again at the next render, a drawing and a frame after another for as long as the view
  // stays that large.
  if (!base_map_drawable(ask.request)) return;
  // Raised after the last early return, so it is not left set without a task to follow.
  editor.map_render_pending = true;
  // The task gets copies, as the editor's state may change while it draws. Centre and scale come
  // back with the picture, because the view must know which camera it was drawn for to move and
  // scale it.
  map_positions_task(cx.weak_entity(), cx,
                     [request = ask.request, key = std::move(key), centre = s.map_center,
                      scale = s.map_scale]() mutable {
                       std::shared_ptr<const gui::RenderImage> picture = draw_base_map(request);
                       // The key is moved out of the closure, hence `mutable`, so the closure is
                       // good for one run. Width and height stay 0 when there is no picture.
                       MapPicture made{std::move(key), 0, 0, scale, std::move(picture), centre};
                       if (made.picture) {
                         made.width = static_cast<std::uint32_t>(made.picture->width);
                         made.height = static_cast<std::uint32_t>(made.picture->height);
                       }
                       return made;
                     })
      .detach();
}

// request_base_map gets here through its drawing task, which keeps the decoding off the UI thread.
// Should the decoding throw, the static stays unset and the next call tries again.
const WorldOutline& world_outline() {
  // A function-local static: its one initialisation is guarded, later callers share it.
  static const WorldOutline outline = decode_world_outline_block(world_outline_data());
  return outline;
}

}  // namespace photo_app::editor
