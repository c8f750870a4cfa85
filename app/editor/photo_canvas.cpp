/*
 * Builds the editor's photo area each frame: a tile canvas with overlays painted by a callback, a
 * hint bubble when there is something to say, and a thumbnail navigator when part of the photo is
 * out of view. A frame runs in order: preview refresh, tile preparation, seeding the photo's
 * bounds cell, scheduling the fit, then assembling the elements. Pointer, wheel and pinch
 * listeners reach the Editor through a weak handle after making positions relative to the canvas.
 * Shared bounds cells, written during layout, carry the last known position to the listeners and
 * to the next frame.
 */
#include "app/editor/photo_canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/canvas_input.h"
#include "app/editor/canvas_overlays.h"
#include "app/editor/thumbnail_tasks.h"
#include "app/editor/view_controls.h"
#include "app/window/canvas_steps.h"
#include "canvas/tile_element.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/window.h"
#include "library/canvas.h"
#include "library/thumbnails.h"
#include "ui/components/tour.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

using gui::px;

// The navigator's visible-region border: white at 95 %.
constexpr gui::Hsla kRegionBorder{0, 0, 1, 0.95f};

// The colours of the photo area, by their roles, from the palette of the theme mode.
struct CanvasColours {
  gui::Hsla canvas_background;
  gui::Hsla hint_background;
  gui::Hsla hint_text;
  gui::Hsla navigator_border;
  bool dark = false;
};

// The values are matched to the fields by position, and the first four share one type, so
// reordering the fields without reordering this list would swap colours and still compile.
CanvasColours canvas_colours(const ui::theme::AccentPalette& p) {
  return {p.canvas, p.toast_background, p.toast_text, p.border_strong, p.dark};
}

// The guard for this whole unit: library, current and loaded_photo are dereferenced without
// further checks once it holds. It says nothing about the preview, which can still be null and is
// tested separately.
bool has_current_photo(const Editor& editor) {
  return editor.state.library && editor.state.library->current && editor.state.loaded_photo;
}

// Each mode pairs an offset shadow with a centred one. The centred one is white in dark mode,
// where black would hardly show against the background.
std::vector<gui::BoxShadow> navigator_shadows(bool dark) {
  if (dark)
    return {{gui::Hsla(0, 0, 0, 0.5f), {0, 6}, 20, 0}, {gui::Hsla(0, 0, 1, 0.08f), {0, 0}, 0, 1}};
  return {{gui::Hsla(0, 0, 0, 0.1f), {0, 4}, 16, 0}, {gui::Hsla(0, 0, 0, 0.06f), {0, 0}, 0, 1}};
}

// The navigator, or none when the view shows the whole photo or there is no thumbnail.
std::optional<gui::AnyElement> navigator(Editor& editor, const canvas::view::TileCanvas& canvas,
                                         const CanvasColours& colours, gui::Window& window,
                                         gui::Context<Editor>& cx) {
  // The caller must already know that a photo is current and its preview is not null; neither is
  // checked here.
  const library::LoadedPhoto& photo = *editor.state.loaded_photo;
  const double w = photo.preview->width;
  const double h = photo.preview->height;
  // Both sizes are divisors further down, so an empty preview has to leave here.
  if (!(w > 0) || !(h > 0)) return std::nullopt;
  const VisibleRegion r = visible_region(canvas.view);
  // One preview pixel of slack on each side keeps rounding in the view transform from bringing the
  // navigator up. With a 6000 × 4000 preview, a region from 0.4 to 5999.5 across and 0 to 4000
  // down still counts as the whole photo; a left edge at 1.2 does not.
  if (!(r.x0 > 1 || r.y0 > 1 || r.x1 < w - 1 || r.y1 < h - 1)) return std::nullopt;

  const std::int64_t id = *editor.state.library->current;
  std::string key;
  if (const catalog::PhotoRow* row = editor.state.library->find_row(id)) key = row->thumb;
  std::shared_ptr<const imageio::Rgba8Picture> picture =
      editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& host) {
        return library::thumbnail(s, host, id, key);
      });
  if (!picture) return std::nullopt;
  std::shared_ptr<const gui::RenderImage> image = thumbnail_image(editor, window, picture);
  if (!image) return std::nullopt;

  // The height follows the preview's proportions: 6000 × 4000 gives two thirds of the width. The
  // press listener captures this same number, so a jump is worked out with the size that was laid
  // out.
  const auto nh = static_cast<float>(kNavigatorWidth * h / w);
  // The visible region is not limited to the picture, so a left edge of -300 becomes 0 and a right
  // edge beyond the width becomes 1. The finite test comes first because clamp would pass a NaN
  // straight through.
  const auto clamp01 = [](double v) { return std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0); };
  const double fx0 = clamp01(r.x0 / w), fy0 = clamp01(r.y0 / h);
  const double fx1 = clamp01(r.x1 / w), fy1 = clamp01(r.y1 / h);
  const auto left = static_cast<float>(fx0 * kNavigatorWidth);
  const auto top = static_cast<float>(fy0 * nh);
  // Fractions 0.25 and 0.75 give a box starting at a quarter of the width and half of it wide.
  // Deep zoom would shrink the box to almost nothing, hence the minimum; near the right or bottom
  // edge that minimum can reach past the navigator, whose hidden overflow cuts it off.
  const float box_w =
      std::max(static_cast<float>(fx1 * kNavigatorWidth) - left, kNavigatorMinimumBox);
  const float box_h = std::max(static_cast<float>(fy1 * nh) - top, kNavigatorMinimumBox);

  return gui::AnyElement(
      gui::div()
          .id("navigator")
          .absolute()
          .right(px(kNavigatorMargin))
          .bottom(px(kNavigatorMargin))
          .w(px(kNavigatorWidth))
          .h(px(nh))
          .rounded(px(6))
          .overflow_hidden()
          .border(1)
          .border_color(colours.navigator_border)
          .shadow(navigator_shadows(colours.dark))
          .cursor(gui::CursorStyle::PointingHand)
          // The jump step places the navigator from the area's corner: it takes the area's
          // bounds, and only once the navigator has been laid out in them.
          .on_layout([cell = canvas.navigator_bounds, area = canvas.element_bounds](
                         gui::Bounds<gui::Pixels>, gui::Window&, gui::App&) {
            if (area && *area) *cell = **area;
          })
          .on_mouse_down(
              gui::MouseButton::Left,
              [weak = cx.weak_entity(), nh](const gui::MouseDownEvent& e, gui::Window& w,
                                            gui::App& app) {
                // The press is the navigator's, not a pan of the canvas beneath.
                w.stop_propagation();
                with_editor_update(
                    weak, app, w, [&](Editor& ed, gui::Window& win, gui::Context<Editor>& ecx) {
                      // The position goes on in window coordinates, unlike in the canvas
                      // listeners, which subtract the canvas origin first.
                      navigate_from_navigator(ed, e.position, kNavigatorWidth, nh, win, ecx);
                    });
              })
          .child(gui::img(std::move(image)).size_full())
          .child(gui::div()
                     .id("navigator-region")
                     .absolute()
                     .left(px(left))
                     .top(px(top))
                     .w(px(box_w))
                     .h(px(box_h))
                     .border(2)
                     .border_color(kRegionBorder)));
}

// The position of a pointer event relative to the canvas element's laid-out origin.
gui::Point<float> relative_to(const canvas::view::SharedBounds& cell, gui::Point<> position) {
  // Until the first layout fills the cell, the position is returned unchanged. Afterwards, with an
  // origin of (240, 48), a pointer at (300, 100) becomes (60, 52).
  if (!cell || !*cell) return position;
  return {position.x - (*cell)->origin.x, position.y - (*cell)->origin.y};
}

}  // namespace

// Maps the four viewport corners into image coordinates and takes their bounding box. Using all
// four keeps the result right when the view is turned or mirrored, where the screen's top left
// need not be the image's smallest x and y. The result may extend beyond the picture.
VisibleRegion visible_region(const canvas::view::ViewState& view) {
  const double vw = view.viewport.width;
  const double vh = view.viewport.height;
  // Starting from inverted infinities lets the first corner set all four sides.
  VisibleRegion r{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity(),
                  -std::numeric_limits<double>::infinity()};
  // The first pair is spelled out because it fixes the element type of the list; the bare braces
  // after it are converted to that type.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {vw, 0.0}, {0.0, vh}, {vw, vh}}) {
    const canvas::view::ViewPoint p = canvas::view::screen_to_image(view, x, y);
    r.x0 = std::min(r.x0, p.x);
    r.y0 = std::min(r.y0, p.y);
    r.x1 = std::max(r.x1, p.x);
    r.y1 = std::max(r.y1, p.y);
  }
  return r;
}

// The load error is tested before the missing preview, so a photo that failed without one does not
// keep saying it is being opened. The error text is a view into the loaded photo, valid only while
// that photo keeps it; photo_canvas copies it into the element.
std::optional<std::string_view> canvas_hint(const Editor& editor) {
  const auto& texts = ui::texts::texts();
  if (!has_current_photo(editor)) return texts.no_photo_selected;
  const library::LoadedPhoto& photo = *editor.state.loaded_photo;
  if (photo.load_error) return std::string_view(*photo.load_error);
  if (!photo.preview) return texts.opening_the_photo;
  return std::nullopt;
}

// A running pan wins over the tool, so the hand stays closed even in Edit mode with a tool chosen.
// The crosshair needs both the mode and a tool; a tool still set in another mode gives the open
// hand.
gui::CursorStyle canvas_cursor(const Editor& editor) {
  if (!has_current_photo(editor)) return gui::CursorStyle::Arrow;
  if (std::holds_alternative<library::PanDrag>(editor.state.loaded_photo->canvas_drag))
    return gui::CursorStyle::ClosedHand;
  if (editor.state.mode == library::Mode::Edit && editor.state.tool != library::EditTool::None)
    return gui::CursorStyle::Crosshair;
  return gui::CursorStyle::OpenHand;
}

gui::AnyElement photo_canvas(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const CanvasColours colours = canvas_colours(ui::theme::accent_palette(cx));
  const bool current = has_current_photo(editor);

  // Deferred refresh: edits that only mark a preview wanted get it after this frame.
  if (current) {
    editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::schedule_preview_refresh(s, h);
    });
  }

  // Frame preparation: the canvas's per-frame tile pass.
  canvas::view::TilePaint paint;
  // Fills paint, whose tiles are moved into the tile element when the area is assembled below.
  editor.canvas.update(cx, [&](canvas::view::TileCanvas& c, window::CanvasContext& ccx) {
    window::canvas_prepare_frame(c, paint, window, ccx);
  });
  // Read after the update, so the view and bounds used from here on include what the preparation
  // changed.
  const canvas::view::TileCanvas& canvas = editor.canvas.read(cx);

  // Deferred fit, once the canvas knows where it is on screen. A new photo's cell starts
  // empty; the canvas's own cell already holds the bounds of the last layout.
  if (current) {
    auto& cell = *editor.state.loaded_photo->canvas_bounds;
    // Only an empty cell is seeded; later layouts overwrite it through the area's layout callback.
    // Without this, the scheduling call below would find no bounds for a new photo until another
    // layout had run. The order is x, y, width, height.
    if (!cell && *canvas.element_bounds) {
      const gui::Bounds<gui::Pixels> b = **canvas.element_bounds;
      cell = std::array<float, 4>{b.origin.x, b.origin.y, b.size.width, b.size.height};
    }
    editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::schedule_show_on_canvas(s, h);
    });
  }

  const std::optional<std::string_view> hint = canvas_hint(editor);
  CanvasOverlay overlay = build_canvas_overlay(editor);
  const gui::WeakEntity<Editor> self = cx.weak_entity();
  const gui::WeakEntity<canvas::view::TileCanvas> canvas_handle = editor.canvas.downgrade();
  const canvas::view::SharedBounds element_bounds = canvas.element_bounds;

  // The painter runs after this function has returned, so it owns the overlay and holds weak
  // handles. The overlay is a snapshot from this render, while the transform is read at paint
  // time; if the canvas is gone, nothing is painted.
  canvas::view::OverlayPainter painter = [overlay = std::move(overlay), self, canvas_handle](
                                             gui::Bounds<gui::Pixels> bounds, gui::Window& w,
                                             gui::App& app) {
    const std::optional<gui::Entity<canvas::view::TileCanvas>> c = canvas_handle.upgrade();
    if (!c) return;
    paint_canvas_overlays(overlay, self, bounds, c->read(app).view.transform, w, app);
  };

  // Sharing the cell itself ties the layout callback to the photo rendered here, even if the
  // Editor has since loaded another. Null means there is no photo to record for.
  std::shared_ptr<std::optional<std::array<float, 4>>> photo_bounds =
      current ? editor.state.loaded_photo->canvas_bounds : nullptr;

  // The zero minimum sizes let this flex item shrink below its content, and the relative position
  // anchors the absolutely placed hint, tour layer and navigator. Children added later lie above
  // earlier ones.
  auto area =
      gui::div()
          .id("photo-canvas")
          .flex_1()
          .min_w(px(0))
          .min_h(px(0))
          .relative()
          .overflow_hidden()
          .bg(colours.canvas_background)
          .cursor(canvas_cursor(editor))
          .on_layout([photo_bounds](gui::Bounds<gui::Pixels> b, gui::Window&, gui::App&) {
            if (photo_bounds)
              *photo_bounds =
                  std::array<float, 4>{b.origin.x, b.origin.y, b.size.width, b.size.height};
          })
          .on_mouse_down(
              gui::MouseButton::Left,
              [self, element_bounds](const gui::MouseDownEvent& e, gui::Window& w, gui::App& app) {
                // The cell is read when the event arrives, not when the listener is made, so the
                // latest layout counts.
                const gui::Point<float> at = relative_to(element_bounds, e.position);
                with_editor_update(self, app, w,
                                   [&](Editor& ed, gui::Window& win, gui::Context<Editor>& ecx) {
                                     on_canvas_press(ed, at, e.modifiers, e.click_count, win, ecx);
                                   });
              })
          .on_scroll_wheel([self, element_bounds](const gui::ScrollWheelEvent& e, gui::Window& w,
                                                  gui::App& app) {
            const gui::Point<float> at = relative_to(element_bounds, e.position);
            with_editor_update(self, app, w,
                               [&](Editor& ed, gui::Window& win, gui::Context<Editor>& ecx) {
                                 canvas_wheel_update(ed, e, at, win, ecx);
                               });
          })
          .on_pinch(
              [self, element_bounds](const gui::PinchEvent& e, gui::Window& w, gui::App& app) {
                const gui::Point<float> at = relative_to(element_bounds, e.position);
                with_editor_update(self, app, w,
                                   [&](Editor& ed, gui::Window& win, gui::Context<Editor>& ecx) {
                                     canvas_pinch_update(ed, e.delta, at, win, ecx);
                                   });
              })
          .child(canvas::view::TileCanvasElement(paint.element_bounds, std::move(paint.tiles),
                                                 std::move(painter), paint.laid_out)
                     .size_full());

  if (hint) {
    area = std::move(area).child(gui::div()
                                     .id("photo-canvas-hint")
                                     .absolute()
                                     .inset_0()
                                     .flex()
                                     .items_center()
                                     .justify_center()
                                     .child(gui::div()
                                                .id("photo-canvas-hint-bubble")
                                                .px(px(16))
                                                .py(px(10))
                                                .rounded(px(8))
                                                .bg(colours.hint_background)
                                                .text_color(colours.hint_text)
                                                .child(gui::SharedString(std::string(*hint)))));
  }

  // This layer draws nothing; it spans the area so that its layout reports the area's bounds as
  // the tour's photo target.
  area = std::move(area).child(gui::div().absolute().inset_0().size_full().on_layout(
      [](gui::Bounds<gui::Pixels> b, gui::Window& w, gui::App& app) {
        ui::components::tour::record_tour_target(app, w, "photo", b);
      }));

  // The preview test is what allows navigator to dereference the preview. Coming last puts the
  // navigator on top, where it takes presses before the canvas does.
  if (current && editor.state.loaded_photo->preview) {
    if (std::optional<gui::AnyElement> nav = navigator(editor, canvas, colours, window, cx))
      area = std::move(area).child(std::move(*nav));
  }
  return gui::AnyElement(std::move(area));
}

}  // namespace photo_app::editor
