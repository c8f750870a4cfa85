#include "canvas/tile_element.h"

#include "gui/window.h"

namespace canvas::view {

bool record_bounds(BoundsCell& cell, gui::Bounds<gui::Pixels> bounds) {
  const bool changed = !cell || *cell != bounds;
  cell = bounds;
  return changed;
}

void paint_tiles(gui::Bounds<gui::Pixels> bounds, const std::vector<TileEntry>& tiles,
                 OverlayPainter& overlay, gui::Window& window, gui::App& app) {
  for (const TileEntry& tile : tiles) {
    if (!tile.image) break;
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
  paint_tiles(bounds, tiles_, overlay_, window, app);
}

}  // namespace canvas::view
