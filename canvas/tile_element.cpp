#include "canvas/tile_element.h"

#include <cmath>

#include "gui/window.h"

namespace canvas::view {

namespace {

// Whether the tiles over a hidden one cover every device pixel it would draw: at full opacity,
// on whole device pixels (the painter puts pictures on whole device pixels, and the pass's tile
// corners are whole device pixels from the element's origin), with only the element's own area
// showing, at the size the pass found them for.
bool hidden_stay_hidden(gui::Bounds<gui::Pixels> bounds,
                        const std::optional<gui::Size<gui::Pixels>>& hidden_for,
                        const gui::Window& window) {
  if (!hidden_for || bounds.size != *hidden_for || window.element_opacity() < 1) return false;
  const gui::Bounds<gui::Pixels> mask = window.content_mask();
  if (mask.intersect(bounds) != mask) return false;
  const double scale = window.scale_factor();
  const auto whole = [scale](gui::Pixels v) {
    const double device = static_cast<double>(v) * scale;
    return std::fabs(device - std::round(device)) < 1e-3;
  };
  return whole(bounds.origin.x) && whole(bounds.origin.y);
}

}  // namespace

bool record_bounds(BoundsCell& cell, gui::Bounds<gui::Pixels> bounds) {
  const bool changed = !cell || *cell != bounds;
  cell = bounds;
  return changed;
}

void paint_tiles(gui::Bounds<gui::Pixels> bounds, const std::vector<TileEntry>& tiles,
                 OverlayPainter& overlay, gui::Window& window, gui::App& app,
                 std::optional<gui::Size<gui::Pixels>> hidden_for) {
  const bool leave_hidden = hidden_stay_hidden(bounds, hidden_for, window);
  for (const TileEntry& tile : tiles) {
    if (!tile.image) break;
    if (tile.hidden && leave_hidden) continue;
    const gui::Bounds<gui::Pixels> rect{
        {bounds.origin.x + static_cast<float>(tile.x0),
         bounds.origin.y + static_cast<float>(tile.y0)},
        {static_cast<float>(tile.x1 - tile.x0), static_cast<float>(tile.y1 - tile.y0)}};
    // A tile the painter refuses is left out; the others still draw.
    (void)window.paint_image(rect, {}, tile.image, gui::ObjectFit::Fill);
  }
  if (!overlay) return;
  window.with_content_mask(bounds, [&] { overlay(bounds, window, app); });
}

gui::LayoutId TileCanvasElement::request_layout(gui::Window& window, gui::App&) {
  return window.request_layout(style_, {});
}

void TileCanvasElement::prepaint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App&) {
  // Equal bounds ask for nothing, so a steady layout does not redraw in a loop.
  if (bounds_ && record_bounds(*bounds_, bounds)) window.refresh();
}

void TileCanvasElement::paint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) {
  paint_tiles(bounds, tiles_, overlay_, window, app, hidden_for_);
}

}  // namespace canvas::view
