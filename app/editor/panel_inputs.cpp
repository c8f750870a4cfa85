/*
 * Turns pointer input on the colour wheel and the tone curve into edits of the open photo, and
 * passes the other controls of the grading, develop, crop and mask panels on to the library or the
 * Editor. Both pointer controls follow one cycle: painting stores the control's bounds in a cell
 * kept between frames, a press reads them, marks a drag and asks for a new frame, and that frame
 * adds window-wide listeners that follow the pointer until the release clears the mark. The
 * geometry is kept in plain functions without side effects. The remaining handlers are thin: they
 * reach the Editor through a weak handle and make one call.
 */
#include "app/editor/panel_inputs.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/edit_controls.h"
#include "app/window/painters.h"
#include "gui/canvas.h"
#include "gui/div.h"
#include "gui/scene.h"
#include "gui/window.h"
#include "settings/sanitize.h"
#include "shell/core/ml/models.h"
#include "ui/texts/texts.h"

namespace photo_app::editor {

namespace {

// 180 divided by pi. wheel_value and the picture multiply by it after atan2, and the marker
// divides by it before cos and sin.
constexpr float kDegreesPerRadian = 57.29578f;
// The side of the wheel picture in its own pixels. It does not depend on the size on screen, as
// painting stretches the picture to the control.
constexpr int kWheelSide = 128;
// The level of each channel at the wheel's centre, where no hue shows.
constexpr float kWheelGrey = 0.55f;
// How near a press must come to a curve point to grab it, across and up or down.
constexpr float kGrabX = 0.04f;
constexpr float kGrabY = 0.06f;
// The gap a dragged curve point keeps from its neighbours' input levels.
constexpr float kNeighbourGap = 0.01f;
// The marker's diameter in pixels; half of it serves as corner radius, which makes the square a
// circle.
constexpr float kMarkerSize = 10;

// A cell kept in the window's element state under `id` inside the current id path.
template <class T>
std::shared_ptr<T> keyed_cell(gui::Window& window, std::string id) {
  // The listeners of one frame and the render of the next must see the same values. The state kept
  // under the id is therefore a shared pointer, and whoever asks for the same id in the same id
  // path gets the same cell.
  return window.with_id(gui::ElementId(std::move(id)), [&] {
    return window.with_element_state<std::shared_ptr<T>>(
        [](std::optional<std::shared_ptr<T>> kept, gui::Window&) {
          // The first call makes a value-initialised cell: false for a flag, empty for an
          // optional. The pair hands one pointer back to the window to keep and one to the caller,
          // both to the same cell.
          std::shared_ptr<T> cell = kept ? std::move(*kept) : std::make_shared<T>();
          return std::pair<std::shared_ptr<T>, std::shared_ptr<T>>{cell, cell};
        });
  });
}

// The fully saturated colour of hue `h` (degrees, 0 to below 360) by the six-sector rule.
std::array<float, 3> hue_colour(float h) {
  // Each sector spans 60 degrees; one channel is full, one is zero and x is the one in between.
  // For 90 degrees, sector_f is 1.5, the sector is 1 and x is 1 - |1.5 - 1| = 0.5, which gives
  // (0.5, 1, 0).
  const float sector_f = h / 60.0f;
  // The clamp keeps rounding at the upper end harmless: exactly 360 would give sector 6, is held
  // at 5 and, with x at 0, still yields pure red.
  const int sector = std::clamp(static_cast<int>(std::floor(sector_f)), 0, 5);
  const float x = 1.0f - std::fabs(std::fmod(sector_f, 2.0f) - 1.0f);
  switch (sector) {
    case 0:
      return {1, x, 0};
    case 1:
      return {x, 1, 0};
    case 2:
      return {0, 1, x};
    case 3:
      return {0, x, 1};
    case 4:
      return {x, 0, 1};
    default:
      return {1, 0, x};
  }
}

// Clamped before the cast, because converting a float outside the byte range is undefined. The
// fraction is cut off, not rounded: 0.55 becomes 140.25 and then 140.
std::uint8_t to_byte(float v) {
  return static_cast<std::uint8_t>(std::clamp(v * 255.0f, 0.0f, 255.0f));
}

// A total order on the curve's input levels, so that a NaN cannot break the sort.
bool x_before(const settings::Point& a, const settings::Point& b) {
  return std::strong_order(a.x, b.x) < 0;
}

// The shown channel's points of the loaded photo, or none without one.
const settings::PointList* shown_curve(const Editor& editor) {
  const std::optional<library::LoadedPhoto>& photo = editor.state.loaded_photo;
  if (!photo) return nullptr;
  // The pointer leads into the photo's own settings, so it must be fetched again after a commit
  // instead of being kept across one.
  return &library::curve_of(photo->settings.curve, photo->curve_channel);
}

// Hue and amount travel together in one call, so the library never sees a new hue with an old
// amount.
void commit_wheel(const gui::WeakEntity<Editor>& editor, WheelValue value, gui::Window& window,
                  gui::App& app) {
  with_editor_library(editor, app, window,
                      [value](library::EditorState& s, library::LibraryHost& h) {
                        library::set_grading_wheel(s, h, value.hue, value.amount);
                      });
}

// Meant for callers that are already inside an Editor update and hold the Editor itself.
// commit_wheel, in contrast, starts from the weak handle.
void commit_curve(Editor& e, gui::Window& window, gui::Context<Editor>& cx,
                  const settings::PointList& points) {
  e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_curve_points(s, h, points);
  });
}

// The window-wide move and release listeners of a drag, registered for this frame only.
template <class Move, class Release>
gui::AnyElement drag_catcher(Move move, Release release) {
  // A canvas with nothing to draw, used for its paint step, which is where listeners of the window
  // can be registered. They hear the pointer outside the control as well, so a drag goes on past
  // its edge. The control must add this element again in each frame of the drag.
  return gui::canvas(
             [](gui::Bounds<>, gui::Window&, gui::App&) {},
             [move = std::move(move), release = std::move(release)](gui::Bounds<>, gui::Window& w,
                                                                    gui::App&) mutable {
               w.on_mouse_event<gui::MouseMoveEvent>([move](const gui::MouseMoveEvent& e,
                                                            gui::DispatchPhase phase,
                                                            gui::Window& win, gui::App& a) {
                 // Testing for the capture phase makes each event count once and lets the drag see
                 // it before the elements beneath the pointer. Moves without the left button held
                 // are ignored.
                 if (phase != gui::DispatchPhase::Capture ||
                     e.pressed_button != gui::MouseButton::Left)
                   return;
                 move(e.position, win, a);
               });
               w.on_mouse_event<gui::MouseUpEvent>([release](const gui::MouseUpEvent& e,
                                                             gui::DispatchPhase phase,
                                                             gui::Window& win, gui::App&) {
                 // Letting go of another button does not end the drag.
                 if (phase != gui::DispatchPhase::Capture || e.button != gui::MouseButton::Left)
                   return;
                 release(win);
               });
             })
      .absolute()
      .size_full();
}

}  // namespace

// --- geometry and rules ------------------------------------------------------------------

WheelValue wheel_value(gui::Bounds<> b, gui::Point<> pointer) {
  // The angle runs anticlockwise from the right and the distance is a share of half the width. On
  // a wheel of side 200 at the origin, a pointer at (100, 50) has dx 0 and dy -50, which gives hue
  // 90 and amount 50.
  const float cx = b.origin.x + b.size.width / 2;
  const float cy = b.origin.y + b.size.height / 2;
  const float dx = pointer.x - cx, dy = pointer.y - cy;
  // Screen y grows downwards, so dy is negated to make up positive. atan2 answers from -180 to
  // 180; a pointer straight below gives -90, which the next line lifts to 270.
  float angle = std::fmod(std::atan2(-dy, dx) * kDegreesPerRadian, 360.0f);
  if (angle < 0) angle += 360.0f;
  float hue = std::round(angle);
  if (hue >= 360.0f) hue = 0;  // 359.5 and up round to the same direction as 0
  // Can exceed 1, as a drag may leave the disc. The amount is then held at 100 while the hue keeps
  // following the direction.
  const float r = std::hypot(dx, dy) / (b.size.width / 2);
  // A zero-width wheel gives NaN or infinity: treat any point as outside the disc.
  const float amount = std::isnan(r) ? 100.0f : std::round(std::min(r, 1.0f) * 100.0f);
  return {hue, amount};
}

settings::Point curve_position(gui::Bounds<> b, gui::Point<> pointer) {
  // Turns window pixels into shares of the plot, with y flipped so that up means brighter output.
  // In a plot of 200 by 100 at the origin, the pointer (50, 25) becomes (0.25, 0.75). The lower
  // limit of 1 avoids a division by zero, and the clamp below holds a pointer outside the plot at
  // its edge.
  const float x = (pointer.x - b.origin.x) / std::max(b.size.width, 1.0f);
  const float y = 1.0f - (pointer.y - b.origin.y) / std::max(b.size.height, 1.0f);
  return {std::clamp(x, 0.0f, 1.0f), std::clamp(y, 0.0f, 1.0f)};
}

// Decides what a press means without touching any state. Grabbing a point yields a drag index
// alone, removing one yields a list alone, adding one yields both, and a refused press yields
// neither.
CurvePress curve_press(const settings::PointList& points, settings::Point at, int clicks) {
  // The tolerances are shares of the plot, so the grab area grows with the control. The first
  // match in list order wins: with points at 0.50 and 0.53 on the same height, a press at 0.51
  // takes the one at 0.50.
  const auto grabbed = std::find_if(points.begin(), points.end(), [&](const settings::Point& p) {
    return std::fabs(p.x - at.x) < kGrabX && std::fabs(p.y - at.y) < kGrabY;
  });
  if (grabbed != points.end()) {
    const std::size_t i = static_cast<std::size_t>(grabbed - points.begin());
    // A single press on a point commits nothing; the curve changes when the pointer moves.
    if (clicks < 2) return {.commit = std::nullopt, .drag = i};
    // The end points hold the curve's black and white: a double click never removes them.
    if (i == 0 || i + 1 == points.size()) return {};
    settings::PointList shorter = points;
    shorter.erase(shorter.begin() + static_cast<std::ptrdiff_t>(i));
    return {.commit = std::move(shorter), .drag = std::nullopt};
  }
  // A seventeenth point would be cut off the end when the settings are stored: the last point
  // would vanish and the drag would hold a neighbour.
  if (points.size() >= settings::max_curve_points) return {};
  settings::PointList added = points;
  added.push_back(at);
  // Keeps the list ordered by input level, which curve_point_moved relies on when it reads the
  // neighbours. Being stable, the sort puts the new point after an existing one of the same level.
  std::stable_sort(added.begin(), added.end(), x_before);
  // Sorting has moved the new point, so its index is looked up by value. With points at 0 and 1,
  // one added at 0.5 is found at index 1. A point that does not equal itself, as with NaN, is not
  // found and starts no drag.
  const auto found = std::find(added.begin(), added.end(), at);
  std::optional<std::size_t> drag;
  if (found != added.end()) drag = static_cast<std::size_t>(found - added.begin());
  return {.commit = std::move(added), .drag = drag};
}

std::optional<settings::PointList> curve_point_moved(const settings::PointList& points,
                                                     std::size_t index, settings::Point at) {
  // The index comes from an earlier press and the list may have become shorter since, so it is
  // checked before any access.
  if (index >= points.size()) return std::nullopt;
  // The limits keep the points in order, so the index names the same point throughout the drag.
  // Between neighbours at 0.30 and 0.50 the point may lie from 0.31 to 0.49, and a pointer at 0.60
  // leaves it at 0.49. The first point may go down to 0 and the last up to 1.
  const float lo = index == 0 ? 0.0f : points[index - 1].x + kNeighbourGap;
  const float hi = index + 1 == points.size() ? 1.0f : points[index + 1].x - kNeighbourGap;
  // Neighbours closer than twice the gap leave no room: the point sits at the lower bound.
  const float x = hi < lo ? lo : std::clamp(at.x, lo, hi);
  // Works on a copy, leaving the stored curve alone until the caller commits. The output level is
  // taken as it comes, since curve_position has already held it between 0 and 1.
  settings::PointList moved = points;
  moved[index] = {x, at.y};
  return moved;
}

std::shared_ptr<const gui::RenderImage> grading_wheel_picture() {
  // Computed at the first call and shared from then on. The language makes the initialisation of a
  // local static happen once even when threads meet here.
  static const std::shared_ptr<const gui::RenderImage> picture = [] {
    // Filled with zeros, so the pixels outside the disc, which the loop skips, stay fully
    // transparent.
    std::vector<std::uint8_t> bgra(static_cast<std::size_t>(kWheelSide) * kWheelSide * 4, 0);
    const float half = kWheelSide / 2.0f;
    for (int i = 0; i < kWheelSide; ++i) {
      for (int j = 0; j < kWheelSide; ++j) {
        // Measured from pixel centres, so the disc lies evenly in the picture: columns 0 and 127
        // are at -63.5 and 63.5.
        const float x = static_cast<float>(j) + 0.5f - half;
        const float y = static_cast<float>(i) + 0.5f - half;
        const float r = std::sqrt(x * x + y * y) / half;
        if (r > 1.0f) continue;
        // Uses the same direction rule as wheel_value, so the colour under the pointer is the hue
        // that a press picks. Change both together, and the marker with them.
        float h = std::fmod(std::atan2(-y, x) * kDegreesPerRadian, 360.0f);
        if (h < 0) h += 360.0f;
        const std::array<float, 3> c = hue_colour(h);
        std::uint8_t* px = &bgra[(static_cast<std::size_t>(i) * kWheelSide + j) * 4];
        // The bytes are stored blue first, hence c[2] here and c[0] two lines down. Each channel
        // moves from the grey towards the hue as r grows: a full channel at r = 0.5 is 0.55 + 0.5
        // * 0.45 = 0.775, stored as 197.
        px[0] = to_byte(kWheelGrey + r * (c[2] - kWheelGrey));
        px[1] = to_byte(kWheelGrey + r * (c[1] - kWheelGrey));
        px[2] = to_byte(kWheelGrey + r * (c[0] - kWheelGrey));
        // Fades the edge over the outermost pixel of the radius: half a pixel inside the rim the
        // value is 0.5, stored as 127, and from one pixel inwards it is full. The colour bytes are
        // not multiplied by it.
        px[3] = to_byte(std::clamp((1.0f - r) * half, 0.0f, 1.0f));
      }
    }
    return std::make_shared<const gui::RenderImage>(kWheelSide, kWheelSide, std::move(bgra));
  }();
  return picture;
}

// --- the two pointer controls ------------------------------------------------------------

WheelInputState wheel_input_state(gui::Window& window) {
  // Must be called while rendering, in the same id path each time, or the cells would be new ones.
  // Painting writes the bounds, the press and release write the flag, and the next render reads
  // it.
  return {
      keyed_cell<std::optional<gui::Bounds<>>>(window, std::string(kGradingWheelId) + "-bounds"),
      keyed_cell<bool>(window, std::string(kGradingWheelId) + "-drag")};
}

CurveInputState curve_input_state(gui::Window& window) {
  // Here the drag cell holds the index of the point instead of a flag. Empty means no drag, while
  // index 0 is a drag of the first point.
  return {keyed_cell<std::optional<gui::Bounds<>>>(window, std::string(kToneCurveId) + "-bounds"),
          keyed_cell<std::optional<std::size_t>>(window, std::string(kToneCurveId) + "-drag")};
}

void on_grading_wheel_drag(const gui::WeakEntity<Editor>& editor, const WheelInputState& state,
                           const gui::MouseDownEvent& event, gui::Window& window, gui::App& app) {
  // Keeps the press from also reaching the elements that contain the wheel.
  window.stop_propagation();
  // A double click sets the wheel back to neutral and starts no drag, so a small movement
  // afterwards cannot bring a colour back.
  if (event.click_count >= 2) {
    commit_wheel(editor, {0, 0}, window, app);
    return;
  }
  *state.dragging = true;
  // The move listeners are added by the next render, so without a new frame the drag would not
  // follow the pointer.
  window.refresh();
  // The value is committed on the press itself, so a click without movement counts. The bounds are
  // empty until the wheel has been painted once.
  if (*state.bounds) commit_wheel(editor, wheel_value(**state.bounds, event.position), window, app);
}

void on_grading_wheel_move(const gui::WeakEntity<Editor>& editor, const WheelInputState& state,
                           gui::Point<> pointer, gui::Window& window, gui::App& app) {
  // The listeners of the last painted frame may still hear a move after the release; the flag
  // makes it count for nothing.
  if (!*state.dragging || !*state.bounds) return;
  commit_wheel(editor, wheel_value(**state.bounds, pointer), window, app);
}

void on_grading_wheel_release(const WheelInputState& state, gui::Window& window) {
  // One release can arrive twice, from the wheel's own listener and from the window-wide one. The
  // second finds the flag cleared and does nothing.
  if (!*state.dragging) return;
  *state.dragging = false;
  // The next frame is built without the window-wide listeners.
  window.refresh();
}

void on_tone_curve_drag(const gui::WeakEntity<Editor>& editor, const CurveInputState& state,
                        const gui::MouseDownEvent& event, gui::Window& window, gui::App& app) {
  window.stop_propagation();
  // Without painted bounds the press cannot be placed on the curve.
  if (!*state.bounds) return;
  const settings::Point at = curve_position(**state.bounds, event.position);
  with_editor_update(editor, app, window, [&](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
    const settings::PointList* points = shown_curve(e);
    if (!points) return;
    // Decided on the list as it is now, inside the update, and not on the points the plot was
    // drawn with.
    CurvePress press = curve_press(*points, at, event.click_count);
    *state.dragging = press.drag;
    // Ends here for a grabbed point, whose index is already noted, and for a refused press, which
    // has cleared the cell.
    if (!press.commit) return;
    commit_curve(e, w, cx, *press.commit);
    // Removing a point leaves nothing to drag; the steps below are for a newly added one.
    if (!press.drag) return;
    // The stored list is the sanitised one: a point within a hair of another's input level is
    // dropped there, so the index must name the new point in that list, or nothing.
    const settings::Point added = (*press.commit)[*press.drag];
    // Fetched anew because the commit has replaced the list that points referred to.
    const settings::PointList* stored = shown_curve(e);
    *state.dragging = std::nullopt;
    if (!stored) return;
    const auto found = std::find(stored->begin(), stored->end(), added);
    if (found != stored->end()) *state.dragging = static_cast<std::size_t>(found - stored->begin());
  });
  // Outside the update, so the frame that adds or drops the move listeners follows whatever the
  // press did.
  window.refresh();
}

void on_curve_point_drag(const gui::WeakEntity<Editor>& editor, const CurveInputState& state,
                         gui::Point<> pointer, gui::Window& window, gui::App& app) {
  // The first star reaches the cell, and the test is then whether the optional holds an index, not
  // whether the index is above zero.
  if (!*state.dragging || !*state.bounds) return;
  const std::size_t index = **state.dragging;
  const settings::Point at = curve_position(**state.bounds, pointer);
  with_editor_update(editor, app, window, [&](Editor& e, gui::Window& w, gui::Context<Editor>& cx) {
    // The photo or the channel may have changed since the press, so the list is read again at each
    // move and the index is checked against it.
    const settings::PointList* points = shown_curve(e);
    if (!points) return;
    // A list shortened meanwhile (an undo) no longer has the point.
    std::optional<settings::PointList> moved = curve_point_moved(*points, index, at);
    // Each move commits a whole list, not a difference.
    if (moved) commit_curve(e, w, cx, *moved);
  });
}

void on_curve_point_release(const CurveInputState& state, gui::Window& window) {
  // As on the wheel, the second report of the same release ends here.
  if (!*state.dragging) return;
  *state.dragging = std::nullopt;
  window.refresh();
}

gui::AnyElement grading_wheel_input(gui::WeakEntity<Editor> editor, const WheelValue& shown,
                                    float side, gui::Window& window) {
  // The listeners below copy this pair of pointers, not the values, so they see what later frames
  // and events write.
  const WheelInputState state = wheel_input_state(window);
  auto wheel =
      gui::div()
          .id(gui::ElementId(std::string(kGradingWheelId)))
          .relative()
          .w(gui::px(side))
          .h(gui::px(side))
          .on_mouse_down(
              gui::MouseButton::Left,
              [editor, state](const gui::MouseDownEvent& e, gui::Window& w, gui::App& a) {
                on_grading_wheel_drag(editor, state, e, w, a);
              })
          // A click quicker than a frame releases before the window-wide listener exists.
          .on_mouse_up(gui::MouseButton::Left,
                       [state](const gui::MouseUpEvent&, gui::Window& w, gui::App&) {
                         // When both listeners exist, the release is reported twice, which
                         // on_grading_wheel_release allows for.
                         on_grading_wheel_release(state, w);
                       })
          .child(gui::canvas(
                     [](gui::Bounds<>, gui::Window&, gui::App&) {},
                     [bounds = state.bounds, shown](gui::Bounds<> b, gui::Window& w, gui::App&) {
                       *bounds = b;
                       (void)w.paint_image(b, gui::Corners<gui::Pixels>::all(0),
                                           grading_wheel_picture(), gui::ObjectFit::Fill);
                       // The marker: where the value lies on the disc.
                       const float rad = shown.hue / kDegreesPerRadian;
                       // The reverse of wheel_value: on a side of 200, hue 90 and amount 50 give r
                       // = 50 and a marker 50 pixels above the centre. The sine is subtracted
                       // because screen y grows downwards.
                       const float r = shown.amount / 100.0f * b.size.width / 2;
                       const float mx = b.origin.x + b.size.width / 2 + r * std::cos(rad);
                       const float my = b.origin.y + b.size.height / 2 - r * std::sin(rad);
                       // The quad is placed by its top left corner, so half the marker's size is
                       // taken off to centre it on the value.
                       gui::PaintQuad dot = gui::fill({{mx - kMarkerSize / 2, my - kMarkerSize / 2},
                                                       {kMarkerSize, kMarkerSize}},
                                                      gui::white());
                       dot.corner_radii = gui::Corners<gui::Pixels>::all(kMarkerSize / 2);
                       dot.border_widths = gui::Edges<gui::Pixels>::all(1.5f);
                       dot.border_color = gui::black();
                       w.paint_quad(dot);
                     })
                     .absolute()
                     .size_full());
  // The listeners exist during a drag only, so an idle wheel does not react to pointer movement
  // elsewhere in the window.
  if (*state.dragging) {
    wheel = std::move(wheel).child(drag_catcher(
        [editor, state](gui::Point<> p, gui::Window& w, gui::App& a) {
          on_grading_wheel_move(editor, state, p, w, a);
        },
        [state](gui::Window& w) { on_grading_wheel_release(state, w); }));
  }
  return wheel;
}

gui::AnyElement tone_curve_input(gui::WeakEntity<Editor> editor, settings::PointList points,
                                 float width, float height, gui::Window& window, gui::App& app) {
  // The plain form of the control: it fills in neutral greys and hands over to the overload that
  // takes a complete plot.
  window::ToneCurvePlot plot{.points = std::move(points),
                             .grid_colour = gui::hsla(0, 0, 0.5f, 0.35f),
                             .curve_colour = gui::hsla(0, 0, 0.9f, 1),
                             .point_colour = gui::hsla(0, 0, 0.2f, 1)};
  return tone_curve_input(std::move(editor), std::move(plot), width, height, window, app);
}

gui::AnyElement tone_curve_input(gui::WeakEntity<Editor> editor, window::ToneCurvePlot plot,
                                 float width, float height, gui::Window& window, gui::App&) {
  // Built like the wheel, with the index cell in place of the flag. The plot is moved into the
  // paint callback, so a changed curve shows once the panel renders again.
  const CurveInputState state = curve_input_state(window);
  auto curve = gui::div()
                   .id(gui::ElementId(std::string(kToneCurveId)))
                   .relative()
                   .w(gui::px(width))
                   .h(gui::px(height))
                   .on_mouse_down(
                       gui::MouseButton::Left,
                       [editor, state](const gui::MouseDownEvent& e, gui::Window& w, gui::App& a) {
                         on_tone_curve_drag(editor, state, e, w, a);
                       })
                   .on_mouse_up(gui::MouseButton::Left,
                                [state](const gui::MouseUpEvent&, gui::Window& w, gui::App&) {
                                  on_curve_point_release(state, w);
                                })
                   .child(gui::canvas([](gui::Bounds<>, gui::Window&, gui::App&) {},
                                      [bounds = state.bounds, plot = std::move(plot)](
                                          gui::Bounds<> b, gui::Window& w, gui::App&) {
                                        *bounds = b;
                                        // Painted in the same bounds that were just stored, so a
                                        // press is measured against exactly what is on screen.
                                        window::paint_tone_curve(plot, b, w);
                                      })
                              .absolute()
                              .size_full());
  // True for index 0 as well, since the test asks whether an index is present.
  if (*state.dragging) {
    curve = std::move(curve).child(
        drag_catcher([editor, state](gui::Point<> p, gui::Window& w,
                                     gui::App& a) { on_curve_point_drag(editor, state, p, w, a); },
                     [state](gui::Window& w) { on_curve_point_release(state, w); }));
  }
  return curve;
}

// --- the other listeners of the two panels -----------------------------------------------

void on_grading_luminance_change(const gui::WeakEntity<Editor>& editor, float value,
                                 gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window,
                      [value](library::EditorState& s, library::LibraryHost& h) {
                        library::set_grading_luminance(s, h, value);
                      });
}

void on_develop_slider_change(const gui::WeakEntity<Editor>& editor, std::string_view key,
                              std::string_view label, const library::SliderSetter& setter,
                              float value, gui::Window& window, gui::App& app) {
  // Key, label and setter are captured by reference, so the callback has to run before this
  // function returns.
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    // Must come first: the check below reads the rerender mark as the commit leaves it.
    library::commit_slider(s, h, key, label, setter, value);
    // The step's render starts now, beside the frame that shows the moved slider, rather
    // than after that frame; with a render running it is only marked wanted.
    if (s.loaded_photo && s.loaded_photo->rerender && !s.loaded_photo->render_in_flight)
      h.refresh_preview(s);
  });
}

void on_mixer_slider_change(const gui::WeakEntity<Editor>& editor, std::string_view key,
                            library::MixerBand band, std::uint8_t colour, float value,
                            gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_mixer_value(s, h, key, band, colour, value);
  });
}

void on_remove_fringes_toggle(const gui::WeakEntity<Editor>& editor, bool shown,
                              gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::toggle_remove_fringes(s, h, shown);
  });
}

void on_crop_aspect_choice(const gui::WeakEntity<Editor>& editor, std::optional<float> aspect,
                           gui::Window& window, gui::App& app) {
  // An empty aspect is passed on as empty and not replaced by a number, so the library can tell it
  // from a chosen ratio.
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_crop_aspect(s, h, aspect);
  });
}

void on_straighten_angle_change(const gui::WeakEntity<Editor>& editor, float degrees,
                                std::string_view label, gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::commit_straighten(s, h, degrees, label);
  });
}

void on_quick_edit_preset(const gui::WeakEntity<Editor>& editor, library::QuickEdit kind,
                          gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::quick_edit(s, h, kind);
  });
}

void on_mask_overlay_toggle(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                            gui::App& app) {
  // The overlay is toggled on the Editor and not through a library call, hence the other helper.
  // Without an open library the click does nothing.
  with_editor_update(editor, app, window, [](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
    if (e.library()) toggle_mask_overlay(e, cx);
  });
}

void on_mask_invert(const gui::WeakEntity<Editor>& editor, std::uint32_t mask, gui::Window& window,
                    gui::App& app) {
  // The mask is named by its number and not by a pointer, because the list may have changed
  // between the render and the click. The other mask handlers below do the same.
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::toggle_mask_invert(s, h, mask);
  });
}

void on_mask_duplicate(const gui::WeakEntity<Editor>& editor, std::uint32_t mask,
                       gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::duplicate_mask(s, h, mask);
  });
}

void on_mask_delete(const gui::WeakEntity<Editor>& editor, std::uint32_t mask, gui::Window& window,
                    gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::delete_mask(s, h, mask);
  });
}

void on_mask_feather_slider(const gui::WeakEntity<Editor>& editor, std::uint32_t mask, float value,
                            gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_mask_feather(s, h, mask, value);
  });
}

void on_mask_amount_change(const gui::WeakEntity<Editor>& editor, std::uint32_t mask, float value,
                           gui::Window& window, gui::App& app) {
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_mask_amount(s, h, mask, value);
  });
}

void on_mask_slider_change(const gui::WeakEntity<Editor>& editor, std::uint32_t mask,
                           std::string_view key, float value, gui::Window& window, gui::App& app) {
  // The key is resolved before the Editor is touched, so a key that names no local slider changes
  // nothing.
  const std::optional<library::LocalSlider> slider = library::local_slider(key);
  if (!slider) return;
  with_editor_library(editor, app, window, [&](library::EditorState& s, library::LibraryHost& h) {
    library::set_mask_adjustment(s, h, mask, *slider, value);
  });
}

void after_ai_model_download(Editor& editor, settings::DetectedKind kind, gui::Window& window,
                             gui::Context<Editor>& cx) {
  // Any kind other than People counts as the subject model, so a further kind would need its own
  // case here.
  const std::string_view model = kind == settings::DetectedKind::People ? "people" : "subject";
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    // Asked again here, because being called after a download does not prove that the model is
    // usable. If it is not, the user gets a message and no mask is started.
    if (shell::ml::is_model_ready(model)) {
      h.start_ai_mask(s, kind);
      // Leaves the callback only; the redraw at the end of the function still takes place.
      return;
    }
    h.show_toast(library::Toast{.message = std::string(ui::texts::texts().no_mask_model)});
  });
  cx.notify();
}

void on_add_mask_click(const gui::WeakEntity<Editor>& editor, library::NewMaskKind kind,
                       gui::Window& window, gui::App& app) {
  with_editor_library(
      editor, app, window,
      [kind](library::EditorState& s, library::LibraryHost& h) { library::add_mask(s, h, kind); });
}

void on_mask_row_click(const gui::WeakEntity<Editor>& editor, std::uint32_t mask,
                       gui::Window& window, gui::App& app) {
  // Selecting a row needs the Editor and its context, not the library state, so this goes through
  // with_editor_update.
  with_editor_update(
      editor, app, window,
      [mask](Editor& e, gui::Window&, gui::Context<Editor>& cx) { select_mask_row(e, mask, cx); });
}

void on_mask_visibility_toggle(const gui::WeakEntity<Editor>& editor, std::uint32_t mask,
                               gui::Window& window, gui::App& app) {
  window.stop_propagation();  // the row under the eye keeps its selection
  with_editor_library(editor, app, window,
                      [mask](library::EditorState& s, library::LibraryHost& h) {
                        library::toggle_mask_visible(s, h, mask);
                      });
}

void on_brush_mode_choice(const gui::WeakEntity<Editor>& editor, std::size_t index,
                          gui::Window& window, gui::App& app) {
  // The brush mode, size and softness handlers act on the Editor itself and make no library call,
  // unlike the mask sliders above.
  with_editor_update(editor, app, window,
                     [index](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
                       choose_brush_mode(e, index, cx);
                     });
}

void on_brush_size_slider(const gui::WeakEntity<Editor>& editor, double value, gui::Window& window,
                          gui::App& app) {
  with_editor_update(
      editor, app, window,
      [value](Editor& e, gui::Window&, gui::Context<Editor>& cx) { set_brush_size(e, value, cx); });
}

void on_brush_softness_slider(const gui::WeakEntity<Editor>& editor, double value,
                              gui::Window& window, gui::App& app) {
  with_editor_update(editor, app, window,
                     [value](Editor& e, gui::Window&, gui::Context<Editor>& cx) {
                       set_brush_feather(e, value, cx);
                     });
}

}  // namespace photo_app::editor
