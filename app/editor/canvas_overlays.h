// What the photo canvas draws over the tiles for the active edit tool, in image units: the
// compare split, the crop frame with its dimmed surroundings, thirds and handles, the circles
// of retouch and red-eye spots, and the selected mask's handles and outlines. Built from the
// Editor every frame, painted after the tiles through the canvas's view transform; the same
// paint registers the window-level move and release listeners that carry a canvas drag.
// UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "app/editor/editor.h"
#include "canvas/view.h"
#include "gui/color.h"
#include "gui/geometry.h"
#include "settings/settings.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

using OverlayPoint = gui::Point<double>;
using OverlayPolyline = std::vector<OverlayPoint>;

// One retouch or red-eye spot as drawn.
struct SpotMark {
  std::optional<OverlayPoint> source;  // absent for red-eye spots and unmappable sources
  OverlayPoint centre;
  double radius = 0;  // image units
  bool selected = false;
};

struct OverlaySize {
  double w = 0;
  double h = 0;
};

// The crop rectangle in image units, x0 <= x1 and y0 <= y1.
struct OverlayRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The overlay of one frame, every coordinate in image units.
struct CanvasOverlay {
  std::optional<OverlaySize> image_size;
  std::optional<double> split_x;
  std::optional<OverlayRect> crop;
  std::vector<SpotMark> spots;
  std::vector<OverlayPoint> mask_handles;
  std::vector<OverlayPolyline> mask_outlines;
};

// The accent of the selected spot and of the handle borders, per theme mode.
inline constexpr gui::Hsla OVERLAY_ACCENT_DARK{0.60556f, 1.0f, 0.64706f, 1.0f};       // #4b8dff
inline constexpr gui::Hsla OVERLAY_ACCENT_LIGHT{0.60302f, 0.91705f, 0.57451f, 1.0f};  // #2f7bf6
constexpr gui::Hsla OVERLAY_ACCENT(bool dark) {
  return dark ? OVERLAY_ACCENT_DARK : OVERLAY_ACCENT_LIGHT;
}
inline constexpr gui::Hsla kOverlayFrameWhite{0, 0, 1, 0.9f};
inline constexpr gui::Hsla kOverlayThirdsWhite{0, 0, 1, 0.45f};
inline constexpr gui::Hsla kOverlayHandleWhite{0, 0, 1, 1};
inline constexpr gui::Hsla kOverlayDimBlack{0, 0, 0, 0.5f};
// A handle square's side, in window pixels.
inline constexpr float kOverlayHandleSize = 8;

// A point of the settings (fractions of the full-resolution photo) in image units through
// the shown render's geometry; none when the geometry cannot carry it to finite numbers or no
// photo with a render is loaded.
std::optional<OverlayPoint> map_settings_point(const library::LoadedPhoto& photo, double x,
                                               double y);

// The overlay of the Editor's state now (empty without a current photo or a render).
CanvasOverlay build_canvas_overlay(const Editor& editor);

// The selected mask's handles in image units: a linear area's two ends; a radial area's
// centre, the end of its x radius and the end of its y radius; none for brush and detected
// areas, without a selected mask or when no mask has its id. Unmappable points left out.
std::vector<OverlayPoint> map_overlay_points(const Editor& editor);

// The outlines of `mask` in image units: a radial area's ellipse at the full radius, then
// where the feather begins; a linear area's three lines across the gradient; none else.
std::vector<OverlayPolyline> mask_outline_polylines(const Editor& editor,
                                                    const settings::Mask& mask);

// The 49 points of one ellipse (the last on the first) at scale `scale`, in settings
// fractions: cx + cos a * rx * scale * L / W, cy + sin a * ry * scale * L / H.
class EllipseOutlinePoints {
 public:
  static constexpr int kSteps = 48;
  EllipseOutlinePoints(const settings::Area::Radial& area, double scale, double full_width,
                       double full_height);
  struct Sentinel {};
  class Iterator {
   public:
    OverlayPoint operator*() const;
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    bool operator==(Sentinel) const { return i_ > kSteps; }

   private:
    friend class EllipseOutlinePoints;
    Iterator(const EllipseOutlinePoints* owner, int i) : owner_(owner), i_(i) {}
    const EllipseOutlinePoints* owner_;
    int i_;
  };
  Iterator begin() const { return Iterator(this, 0); }
  Sentinel end() const { return {}; }

 private:
  double cx_, cy_, ax_, ay_;
};
EllipseOutlinePoints ellipse_outline_points(const settings::Area::Radial& area, double scale,
                                            double full_width, double full_height);

// Paints `overlay` over the tiles of the canvas element at `bounds` with the canvas's view
// `transform`, after registering this frame's window-level move and release listeners that
// carry a canvas drag of `editor` (the library's drag_on_canvas, then commit_canvas_drag).
void paint_canvas_overlays(const CanvasOverlay& overlay, const gui::WeakEntity<Editor>& editor,
                           gui::Bounds<gui::Pixels> bounds,
                           const canvas::view::ViewTransform& transform, gui::Window& window,
                           gui::App& app);

// A circle outline of 41 points (the last on the first) around `centre` with radius `radius`,
// moved by `origin`, stroked with `colour` and `width`.
void stroke_circle(gui::Window& window, gui::Point<float> origin, OverlayPoint centre,
                   double radius, gui::Hsla colour, float width);

}  // namespace photo_app::editor
