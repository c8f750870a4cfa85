// The develop and masks panels' listeners. Two controls read the pointer themselves: the
// colour-grading wheel ("grading-wheel": press, drag, double-click to reset) and the tone-curve
// editor ("tone-curve": add, drag and remove points). Each keeps, in the window's element
// state under its id followed by "-bounds" and "-drag", where it was last painted and what is
// being dragged; while a drag lasts it registers window-wide move and release listeners at
// paint time, so a release anywhere ends the drag. Every other listener hands its value to the
// library's settings edit of that control. All reach the Editor through its weak handle (a
// gone Editor is ignored); UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "app/editor/editor.h"
#include "app/window/painters.h"
#include "gui/element.h"
#include "gui/events.h"
#include "gui/geometry.h"
#include "gui/image.h"
#include "library/crop.h"
#include "library/masks.h"
#include "library/panel_edits.h"
#include "library/quick_fixes.h"
#include "settings/settings.h"

namespace photo_app::editor {

inline constexpr std::string_view kGradingWheelId = "grading-wheel";
inline constexpr std::string_view kToneCurveId = "tone-curve";

// --- geometry and rules ------------------------------------------------------------------

// Hue in whole degrees (0 at the right-hand side, growing counter-clockwise, below 360) and
// amount in whole percent (100 anywhere outside the disc).
struct WheelValue {
  float hue = 0;
  float amount = 0;
  friend bool operator==(const WheelValue&, const WheelValue&) = default;
};
// The value under `pointer` of the wheel painted in `bounds` (window pixels, y downwards).
WheelValue wheel_value(gui::Bounds<> bounds, gui::Point<> pointer);

// The curve coordinates of `pointer` over the curve area `bounds`: x the input level, y the
// output level (up), each clamped to 0..1.
settings::Point curve_position(gui::Bounds<> bounds, gui::Point<> pointer);

// What a press on the curve area does: the list to commit (none: nothing to commit) and the
// point being dragged afterwards (none: no drag).
struct CurvePress {
  std::optional<settings::PointList> commit;
  std::optional<std::size_t> drag;
};
// A press at `at` with `clicks`: a point within 0.04 across and 0.06 up or down is grabbed
// (one click) or removed unless it is an end (a double click); elsewhere a new point is added
// in x order and grabbed, unless the list is full (the settings' max_curve_points), when
// nothing happens.
CurvePress curve_press(const settings::PointList& points, settings::Point at, int clicks);
// Point `index` moved to `at`: it keeps 0.01 from its neighbours' x (the ends reach 0 and 1).
// None when the index is not in the list.
std::optional<settings::PointList> curve_point_moved(const settings::PointList& points,
                                                     std::size_t index, settings::Point at);

// The wheel picture: 128 × 128 straight-alpha BGRA, hue round the disc from grey 0.55 at the
// centre to full colour at the rim, a soft outermost pixel, transparent outside. Built on
// first use and shared for the life of the process.
std::shared_ptr<const gui::RenderImage> grading_wheel_picture();

// --- the two pointer controls ------------------------------------------------------------

// What the two controls keep across frames (shared by the element, its listeners and the
// window-wide drag listeners).
struct WheelInputState {
  std::shared_ptr<std::optional<gui::Bounds<>>> bounds;
  std::shared_ptr<bool> dragging;
};
struct CurveInputState {
  std::shared_ptr<std::optional<gui::Bounds<>>> bounds;
  std::shared_ptr<std::optional<std::size_t>> dragging;
};
// The states under "grading-wheel-bounds"/"-drag" and "tone-curve-bounds"/"-drag" inside the
// window's current id path, made empty on first use. Render time only.
WheelInputState wheel_input_state(gui::Window& window);
CurveInputState curve_input_state(gui::Window& window);

// The wheel element: the wheel picture filling `side` × `side` pixels with a marker at the
// selected range's hue and amount. Render time only.
gui::AnyElement grading_wheel_input(gui::WeakEntity<Editor> editor, const WheelValue& shown,
                                    float side, gui::Window& window);
// The curve element: the curve plot of `points` in `width` × `height` pixels, in greys or in
// the colours of `plot` (whose points are the ones shown and edited).
gui::AnyElement tone_curve_input(gui::WeakEntity<Editor> editor, settings::PointList points,
                                 float width, float height, gui::Window& window, gui::App& app);
gui::AnyElement tone_curve_input(gui::WeakEntity<Editor> editor, window::ToneCurvePlot plot,
                                 float width, float height, gui::Window& window, gui::App& app);

// The wheel's listeners. A press: one click starts a drag and commits the value under the
// pointer, a double click commits hue 0 and amount 0 without a drag. Each move while dragging
// commits again; the release ends the drag.
void on_grading_wheel_drag(const gui::WeakEntity<Editor>& editor, const WheelInputState& state,
                           const gui::MouseDownEvent& event, gui::Window& window, gui::App& app);
void on_grading_wheel_move(const gui::WeakEntity<Editor>& editor, const WheelInputState& state,
                           gui::Point<> pointer, gui::Window& window, gui::App& app);
void on_grading_wheel_release(const WheelInputState& state, gui::Window& window);

// The curve's listeners (curve_press and curve_point_moved over the loaded photo's shown
// channel, committed with set_curve_points); the release ends the drag.
void on_tone_curve_drag(const gui::WeakEntity<Editor>& editor, const CurveInputState& state,
                        const gui::MouseDownEvent& event, gui::Window& window, gui::App& app);
void on_curve_point_drag(const gui::WeakEntity<Editor>& editor, const CurveInputState& state,
                         gui::Point<> pointer, gui::Window& window, gui::App& app);
void on_curve_point_release(const CurveInputState& state, gui::Window& window);

// --- the other listeners of the two panels -----------------------------------------------

void on_grading_luminance_change(const gui::WeakEntity<Editor>& editor, float value,
                                 gui::Window& window, gui::App& app);
void on_develop_slider_change(const gui::WeakEntity<Editor>& editor, std::string_view key,
                              std::string_view label, const library::SliderSetter& setter,
                              float value, gui::Window& window, gui::App& app);
void on_mixer_slider_change(const gui::WeakEntity<Editor>& editor, std::string_view key,
                            library::MixerBand band, std::uint8_t colour, float value,
                            gui::Window& window, gui::App& app);
// `shown`: whether the switch showed the fringes removed.
void on_remove_fringes_toggle(const gui::WeakEntity<Editor>& editor, bool shown,
                              gui::Window& window, gui::App& app);
void on_crop_aspect_choice(const gui::WeakEntity<Editor>& editor, std::optional<float> aspect,
                           gui::Window& window, gui::App& app);
void on_straighten_angle_change(const gui::WeakEntity<Editor>& editor, float degrees,
                                std::string_view label, gui::Window& window, gui::App& app);
void on_quick_edit_preset(const gui::WeakEntity<Editor>& editor, library::QuickEdit kind,
                          gui::Window& window, gui::App& app);
// With a library open: the selected mask's overlay is shown or hidden and the photo rendered.
void on_mask_overlay_toggle(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                            gui::App& app);
void on_mask_invert(const gui::WeakEntity<Editor>& editor, std::uint32_t mask, gui::Window& window,
                    gui::App& app);
void on_mask_duplicate(const gui::WeakEntity<Editor>& editor, std::uint32_t mask,
                       gui::Window& window, gui::App& app);
void on_mask_delete(const gui::WeakEntity<Editor>& editor, std::uint32_t mask, gui::Window& window,
                    gui::App& app);
void on_mask_feather_slider(const gui::WeakEntity<Editor>& editor, std::uint32_t mask, float value,
                            gui::Window& window, gui::App& app);
void on_mask_amount_change(const gui::WeakEntity<Editor>& editor, std::uint32_t mask, float value,
                           gui::Window& window, gui::App& app);
// `key` is one of library::kLocalSliders' ids; another key changes nothing.
void on_mask_slider_change(const gui::WeakEntity<Editor>& editor, std::uint32_t mask,
                           std::string_view key, float value, gui::Window& window, gui::App& app);

// The end of a successful wait for a missing people or subject model: with the model ready the
// mask is asked for again; otherwise (a file still missing or of the wrong size) a toast says
// the model could not be installed and the Editor re-renders.
void after_ai_model_download(Editor& editor, settings::DetectedKind kind, gui::Window& window,
                             gui::Context<Editor>& cx);

// The masks panel's list and brush. "add-mask-<kind>": the library's add_mask of that kind
// (subject and people go on to start_ai_mask). "mask-row-<id>": that mask selected, no history.
// "mask-eye-<id>": the mask shown or hidden ("Mask"); the click stops at the eye, so the
// selection stays. "brush-mode", "brush-size", "brush-feather": how the next stroke is painted.
void on_add_mask_click(const gui::WeakEntity<Editor>& editor, library::NewMaskKind kind,
                       gui::Window& window, gui::App& app);
void on_mask_row_click(const gui::WeakEntity<Editor>& editor, std::uint32_t mask,
                       gui::Window& window, gui::App& app);
void on_mask_visibility_toggle(const gui::WeakEntity<Editor>& editor, std::uint32_t mask,
                               gui::Window& window, gui::App& app);
void on_brush_mode_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                          gui::Window& window, gui::App& app);
void on_brush_size_slider(const gui::WeakEntity<Editor>& editor, double value, gui::Window& window,
                          gui::App& app);
void on_brush_softness_slider(const gui::WeakEntity<Editor>& editor, double value,
                              gui::Window& window, gui::App& app);

}  // namespace photo_app::editor
