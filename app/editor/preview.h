// The preview of the loaded photo on the canvas: how many pixels the render's long edge needs,
// starting the render (and, when the source is too small, the full-resolution decode) with at
// most one render running, handing the render to the tile canvas with the compare layout, and
// the switch between the fitted view and one image unit per device pixel. Editor updates on
// the UI thread; the render and the decode run on the background executor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "app/editor/editor.h"
#include "app/editor/preview_job.h"
#include "gui/channel.h"

namespace photo_app::editor {

// The long edge a render of `photo` needs now: 1600 (at most the output's) until the canvas
// has been laid out and fitted, then the device pixels the output's long edge covers at the
// canvas's zoom, rounded up to a multiple of 512 and at most the output's. `crop_display`
// leaves the crop out of the output.
std::uint32_t preview_long_edge(const library::LoadedPhoto& photo,
                                const gui::Entity<canvas::view::TileCanvas>& canvas,
                                bool crop_display, const gui::App& app);

// The job a render of the loaded photo would take from `source` now (the Editor's flags, the
// wanted long edge), with the counter's next number; for the benchmark and tests, which run
// it without the Editor's bookkeeping.
PreviewRenderJob preview_job_for(const Editor& editor, const render::SourcePixels& source,
                                 std::uint32_t wanted, std::uint64_t number);

// The two background tasks of the preview, through the host's background-to-Editor form:
// the render, whose result goes to the library's apply_preview_render, and the decode of the
// photo's file at full size, whose result goes to install_full_resolution.
void canvas_render_task(library::LibraryHost& host, PreviewRenderJob job, std::int64_t photo);
void full_resolution_task(library::LibraryHost& host, std::filesystem::path path,
                          std::int64_t photo);

// Renders the loaded photo unless a render runs (then only marks one wanted): picks the source,
// starting the full-resolution decode when it is really too small, and hands the result back
// to the library's apply_preview_render.
void refresh_preview(Editor& editor, gui::Context<Editor>& cx);

// Installs the last render in the canvas as a PhotoTileSource under a new tile generation,
// fitting the view when it has not been fitted for this photo or the crop display changed.
void show_on_canvas(Editor& editor, gui::Context<Editor>& cx);

// Work that gives way to the photo's own render: while a render of the loaded photo runs or
// is wanted, a receiver answered (true) after the frame that shows the render, when no other
// is wanted; none when the work can start now. The answer is dropped with the Editor.
std::optional<gui::OneshotReceiver<bool>> wait_for_render(Editor& editor);

// Work that gives way to the drawing of the photo's tiles: when tiles have come in that the
// window has yet to draw, a receiver answered (true) after the frame that draws them (dropped
// with the window); none when no such frame is due.
std::optional<gui::OneshotReceiver<bool>> wait_for_tile_frame(const Editor& editor,
                                                              gui::Window& window,
                                                              const gui::App& app);

// Fitted view and one image unit per device pixel, by turns; then a render at the new size.
void toggle_actual_size(Editor& editor, gui::Context<Editor>& cx);

}  // namespace photo_app::editor
