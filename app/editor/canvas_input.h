// The Editor's side of a press, a wheel turn and a pinch on the photo canvas, the main
// window's help button and files dropped on the window. A left press starts what the
// following pointer moves do (library::drag_on_canvas): dragging a crop corner, edge or the
// whole box, a spot or its source, a mask handle, a new brush stroke, or otherwise a pan; the
// release commits it (canvas_commit.h). Each function is an Editor update on the UI thread,
// run through with_editor_update by the listener that received the event.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "app/editor/editor.h"
#include "gui/events.h"
#include "library/editor_state.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// A press adds a spot only below this many, a stroke to a brush mask only below this many:
// the lists the stored settings keep.
inline constexpr std::size_t kMaxCanvasSpots = 256;
inline constexpr std::size_t kMaxBrushStrokes = 512;
// Hit distances in window pixels: crop edges and mask handles, crop corners (1.4 x the edge
// distance), and the least a spot's circle is hit within.
inline constexpr double kCropEdgeReach = 10;
inline constexpr double kCropCornerFactor = 1.4;
inline constexpr double kHandleReach = 10;
inline constexpr double kSpotMinimumReach = 6;
// Wheels that count in lines move this many pixels per line.
inline constexpr double kWheelLinePixels = 20;

// A left-button press on the canvas (the listener checks the button). Focus first; then, with
// a loaded photo, a double click with no tool open toggles fit and 1:1, else the hit tests of
// the open tool decide the drag; a miss pans.
// `position` is relative to the canvas element's origin (window pixels minus the laid-out
// origin).
void on_canvas_press(Editor& editor, gui::Point<float> position, gui::Modifiers modifiers,
                     int click_count, gui::Window& window, gui::Context<Editor>& cx);

// The wheel over the canvas: lines count 20 pixels; with Control, Alt or the platform key it
// zooms about the pointer, otherwise pans (canvas_wheel).
// `position` is the pointer relative to the canvas element's origin.
void canvas_wheel_update(Editor& editor, const gui::ScrollWheelEvent& event,
                         gui::Point<float> position, gui::Window& window, gui::Context<Editor>& cx);

// A pinch over the canvas: zooms by (1 + delta) about the gesture position at once.
void canvas_pinch_update(Editor& editor, float delta, gui::Point<float> position,
                         gui::Window& window, gui::Context<Editor>& cx);

// The main window's "help" element: shows or hides the help panel.
void toggle_help(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// Files dropped on the main window, in their order: a library folder opens it, a single
// sample photo opens as a sample, the rest is imported (library::open_paths).
void open_dropped_paths(Editor& editor, std::vector<std::filesystem::path> paths,
                        gui::Window& window, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
