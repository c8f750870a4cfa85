// The element that shows a canvas's tiles: its bounds recorder fills the shared bounds cell
// when it is laid out, its tile painter draws the tile list and then the overlays, clipped
// to the element. Holds no state between frames; UI thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "gui/element.h"
#include "gui/function.h"
#include "gui/image.h"
#include "gui/styled.h"

namespace canvas::view {

// The element's last laid-out bounds in window pixels, shared between the canvas and the
// element; empty before the first layout.
using BoundsCell = std::optional<gui::Bounds<gui::Pixels>>;
using SharedBounds = std::shared_ptr<BoundsCell>;

// One tile to draw: its rectangle relative to the element's origin and its image.
struct TileEntry {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  std::shared_ptr<const gui::RenderImage> image;
  // Wherever it shows inside the element it lies under opaque tiles later in the list (as the
  // frame pass found them for the element's laid-out size), so drawing it changes no pixel.
  bool hidden = false;
};

// Draws the overlays over the tiles, given the element's bounds; called once.
using OverlayPainter = gui::Function<void(gui::Bounds<gui::Pixels>, gui::Window&, gui::App&)>;

// Stores `bounds` in `cell`; true when they differ from what it held (or it held nothing),
// so the caller asks for another frame.
bool record_bounds(BoundsCell& cell, gui::Bounds<gui::Pixels> bounds);

// Draws `tiles` in order at `origin` (stopping at the first without an image), then runs
// `overlay` with `bounds`, clipped to them. Tiles marked hidden for an element of size
// `hidden_for` are left out where the tiles over them cover whole device pixels opaquely: the
// element has that size and lies on whole device pixels, it is drawn at full opacity, and
// nothing outside it shows.
void paint_tiles(gui::Bounds<gui::Pixels> bounds, const std::vector<TileEntry>& tiles,
                 OverlayPainter& overlay, gui::Window& window, gui::App& app,
                 std::optional<gui::Size<gui::Pixels>> hidden_for = std::nullopt);

class TileCanvasElement final : public gui::Element, public gui::Styled<TileCanvasElement> {
 public:
  // `hidden_for`: the laid-out size the tiles' hidden marks were found for (see paint_tiles).
  TileCanvasElement(SharedBounds bounds, std::vector<TileEntry> tiles, OverlayPainter overlay,
                    std::optional<gui::Size<gui::Pixels>> hidden_for = std::nullopt)
      : bounds_(std::move(bounds)),
        tiles_(std::move(tiles)),
        overlay_(std::move(overlay)),
        hidden_for_(hidden_for) {}
  gui::Style& style() { return style_; }

  gui::LayoutId request_layout(gui::Window& window, gui::App& app) override;
  void prepaint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override;
  void paint(gui::Bounds<gui::Pixels> bounds, gui::Window& window, gui::App& app) override;

 private:
  gui::Style style_;
  SharedBounds bounds_;
  std::vector<TileEntry> tiles_;
  OverlayPainter overlay_;
  std::optional<gui::Size<gui::Pixels>> hidden_for_;
};

}  // namespace canvas::view
