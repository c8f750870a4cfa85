/*
 * Keeps the canvas supplied with a render of the loaded photo that is sharp enough for the current
 * zoom. refresh_preview takes the size from preview_long_edge, picks a source, builds a job and
 * hands it to canvas_render_task; the result comes back as an Editor update through the library,
 * and show_on_canvas turns the stored preview into a tile source. The steps are tied together by
 * flags on the loaded photo: render_in_flight and rerender hold back a second render, and fitted,
 * set by show_on_canvas, moves the size from a fixed first value to one that follows the zoom.
 * Work queued by wait_for_render is answered once show_on_canvas finds no render running or
 * wanted.
 */
#include "app/editor/preview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <tbb/task_arena.h>

#include "app/editor/access.h"
#include "app/editor/photo_tile_source.h"
#include "app/window/canvas_steps.h"
#include "library/canvas.h"
#include "library/errors.h"
#include "library/masks.h"
#include "library/navigation.h"
#include "settings/copy_groups.h"
#include "settings/geometry.h"

namespace photo_app::editor {

namespace {

// Before the canvas has been laid out and fitted a render is made at this long edge.
constexpr std::uint32_t kFirstLongEdge = 1600;
// Rendered long edges are whole multiples of this, so that small zoom steps reuse a render.
constexpr double kLongEdgeStep = 512;
// The fit zoom of the actual-size switch leaves this much of the viewport free, both sides.
constexpr double kFitMargins = 64;

// True leaves the crop out of the output; the wanted size and the job must both use this answer,
// or they measure different frames.
bool crop_display(const Editor& editor) {
  return editor.state.mode == library::Mode::Edit && editor.state.tool == library::EditTool::Crop;
}

// The output's long edge at full size: round(max(crop box sides)), at least 1.
std::uint32_t output_long_edge(const library::LoadedPhoto& photo, bool whole_frame) {
  // With no rotation or warp, a 6000 × 4000 photo cropped to 3000 × 2000 gives 3000, or 6000 for
  // the whole frame.
  const settings::Geometry g = settings::transform_geometry(
      photo.settings, photo.image_size.width, photo.image_size.height,
      whole_frame ? settings::CropFrame::Full : settings::CropFrame::Settings);
  return settings::geometry_long_edge(g);
}

// 0 stands for no image, which no wanted size of 1 or more can accept.
std::uint32_t long_edge_of(const render::SourcePixels& source) {
  return source.image ? std::max(source.image->width(), source.image->height()) : 0;
}

// Runs `f(LibraryHost&)` in a host scope of this update, keeping the window of an outer one.
template <class F>
void with_host(Editor& editor, gui::Context<Editor>& cx, F&& f) {
  // The callers' lambdas capture locals by reference, so `f` has to run before this call returns.
  editor.with_library(editor.host->window(), cx,
                      [&](library::EditorState&, library::LibraryHost& host) { f(host); });
}

void start_full_decode(Editor& editor, gui::Context<Editor>& cx) {
  library::LoadedPhoto& photo = *editor.state.loaded_photo;
  // Set before the task is queued: refresh_preview tests it, so later refreshes do not start a
  // second decode of the same file.
  photo.full_load_requested = true;
  with_host(editor, cx, [&](library::LibraryHost& host) {
    full_resolution_task(host, photo.path, photo.photo_id);
  });
}

}  // namespace

void canvas_render_task(library::LibraryHost& host, PreviewRenderJob job, std::int64_t photo) {
  // The job is moved into the task, which therefore reads nothing of the Editor while it runs;
  // only the returned update touches the state.
  host.run_in_background([job = std::move(job), photo]() -> library::EditorUpdate {
    std::optional<library::PreviewRender> result;
    const int processors = tbb::this_task_arena::max_concurrency();
    // While a full decode runs, the render leaves one thread free for it: 7 of 8, say. With one or
    // two processors it keeps them all.
    if (job.beside_decode && processors > 2) {
      tbb::task_arena fewer(processors - 1);
      fewer.execute([&] { result = render_preview_job(job); });
    } else {
      result = render_preview_job(job);
    }
    // A superseded or failed render arrives here as an empty result and is handed on too, with the
    // id of the photo it was made for.
    return [photo, result = std::move(result)](library::EditorState& state,
                                               library::LibraryHost& host) mutable {
      library::apply_preview_render(state, host, photo, std::move(result));
    };
  });
}

void full_resolution_task(library::LibraryHost& host, std::filesystem::path path,
                          std::int64_t photo) {
  // The task owns its copy of the path, so the photo may be replaced while the file is being read.
  host.run_in_background([path = std::move(path), photo]() -> library::EditorUpdate {
    auto result = library::load_image_file(path, false, 0);
    return [photo, result = std::move(result)](library::EditorState& state,
                                               library::LibraryHost& host) mutable {
      library::install_full_resolution(state, host, photo, std::move(result));
    };
  });
}

std::uint32_t preview_long_edge(const library::LoadedPhoto& photo,
                                const gui::Entity<canvas::view::TileCanvas>& canvas,
                                bool crop_display, const gui::App& app) {
  const std::uint32_t l = output_long_edge(photo, crop_display);
  const canvas::view::TileCanvas& c = canvas.read(app);
  // Two tests: the bounds holder must exist, and a layout must have filled it.
  const bool laid_out = c.element_bounds && c.element_bounds->has_value();
  if (laid_out && photo.fitted) {
    // Device pixels under the long edge. With l = 6000, zoom 0.2 and scale 2 that is 2400, rounded
    // up to 5 × 512 = 2560; at zoom 0.5 it is 6000, rounded to 6144 and cut back to 6000 below.
    const double covered = double(l) * c.view.transform.zoom * c.view.scale_factor;
    double wanted = std::ceil(covered / kLongEdgeStep) * kLongEdgeStep;
    if (!(wanted >= kLongEdgeStep)) wanted = kLongEdgeStep;  // NaN as well
    // The cast is reached only with a value below l, so it cannot overflow, even for an infinite
    // zoom.
    return wanted >= l ? l : static_cast<std::uint32_t>(wanted);
  }
  return std::min(l, kFirstLongEdge);
}

PreviewRenderJob preview_job_for(const Editor& editor, const render::SourcePixels& source,
                                 std::uint32_t wanted, std::uint64_t number) {
  const library::LoadedPhoto& photo = *editor.state.loaded_photo;
  const bool whole = crop_display(editor);
  PreviewRenderJob job;
  job.settings = photo.settings;
  if (photo.show_mask) {
    if (const settings::Mask* shown = library::selected_mask(photo)) job.mask_overlay = *shown;
  }
  // The before picture has default settings but the photo's own crop. Both pictures are laid out
  // with one width and height, so a differing crop would stretch it.
  if (photo.before_after || photo.split || photo.side_by_side) {
    const settings::SettingsGroup crop[] = {settings::SettingsGroup::Crop};
    job.before_settings =
        settings::copy_settings_groups(photo.settings, settings::default_settings(), crop);
  }
  // The counter is shared, not copied: the running render compares it with its number to notice
  // that it was superseded. Without a counter render_preview_job returns nothing.
  job.generation = photo.render_generation;
  job.number = number;
  job.source = source;
  job.full_width = photo.image_size.width;
  job.full_height = photo.image_size.height;
  // Never above the output's own size, and never 0.
  job.long_edge = std::max<std::uint32_t>(std::min(wanted, output_long_edge(photo, whole)), 1);
  job.crop_display = whole;
  job.clipping = photo.show_clipping;
  return job;
}

void refresh_preview(Editor& editor, gui::Context<Editor>& cx) {
  if (!editor.state.loaded_photo) return;
  library::LoadedPhoto& photo = *editor.state.loaded_photo;
  // Only the wish is recorded, so many changes during one render lead to a single further one.
  if (photo.render_in_flight) {
    photo.rerender = true;
    return;
  }
  const bool whole = crop_display(editor);
  const std::uint32_t wanted = preview_long_edge(photo, editor.canvas, whole, cx);
  const std::uint32_t m = photo.source_image ? long_edge_of(*photo.source_image) : 0;
  const std::uint32_t full = std::max(photo.image_size.width, photo.image_size.height);

  const render::SourcePixels* source = nullptr;
  // A source up to 5% too small still serves: 2500 pixels are enough for a wanted 2560, as 2500 +
  // 125 = 2625. One already at the photo's full size serves whatever is wanted, since a decode
  // could add nothing.
  if (wanted <= m + m / 20 || m >= full) {
    if (!photo.source_image) return;
    source = &*photo.source_image;
  } else if (photo.full_image) {
    source = &*photo.full_image;
  } else {
    // The smaller source is rendered in the meantime, so the canvas need not wait for the decode.
    if (photo.source_image) source = &*photo.source_image;
    // Neither while the source is still being decoded (its arrival refreshes again and decides
    // then) nor after it failed: the same file would only fail again, on every redraw.
    if (!photo.full_load_requested && !photo.loading && !photo.load_error) {
      start_full_decode(editor, cx);
    }
  }
  // Left before the flags change, so a render already marked as wanted stays wanted.
  if (!source) return;

  photo.render_in_flight = true;
  photo.rerender = false;
  // Counter and number are now equal, say both 8 after 7; the next increment makes this render
  // superseded.
  const std::uint64_t number = photo.render_generation->fetch_add(1) + 1;
  PreviewRenderJob job = preview_job_for(editor, *source, wanted, number);
  // Also true when the decode was started just above.
  job.beside_decode = photo.full_load_requested && !photo.full_image;
  with_host(editor, cx, [&](library::LibraryHost& host) {
    canvas_render_task(host, std::move(job), photo.photo_id);
  });
}

namespace {

// The work that waited for the render may start.
void answer_render_waiters(Editor& editor) {
  // The list is emptied before the first answer, so each waiter is answered once.
  for (gui::OneshotSender<bool>& waiting : std::exchange(editor.waiting_for_render, {}))
    waiting.send(true);
}

}  // namespace

std::optional<gui::OneshotReceiver<bool>> wait_for_render(Editor& editor) {
  if (!editor.state.loaded_photo) return std::nullopt;
  const library::LoadedPhoto& photo = *editor.state.loaded_photo;
  // A wanted render starts after the next frame, and only from a source.
  if (!photo.render_in_flight && !(photo.rerender && photo.source_image)) return std::nullopt;
  auto [answer, receiver] = gui::oneshot<bool>();
  editor.waiting_for_render.push_back(std::move(answer));
  // A structured binding is not moved implicitly on return, so the move is spelled out.
  return std::move(receiver);
}

std::optional<gui::OneshotReceiver<bool>> wait_for_tile_frame(const Editor& editor,
                                                              gui::Window& window,
                                                              const gui::App& app) {
  if (!editor.canvas.read(app).redraw_pending) return std::nullopt;
  auto [answer, receiver] = gui::oneshot<bool>();
  window.on_next_frame(
      [answer = std::move(answer)](gui::Window&, gui::App&) mutable { answer.send(true); });
  return std::move(receiver);
}

void show_on_canvas(Editor& editor, gui::Context<Editor>& cx) {
  if (!editor.state.loaded_photo || !editor.state.loaded_photo->preview) return;
  library::LoadedPhoto& photo = *editor.state.loaded_photo;
  const library::Preview& preview = *photo.preview;
  const double w = preview.width;
  const double h = preview.height;

  auto source = std::make_shared<PhotoTileSource>();
  // Before/after alone puts the before picture in the primary's place, or the edited one while the
  // preview has no before picture. Split takes precedence over it.
  if (photo.before_after && !photo.split) {
    source->primary = preview.unedited ? preview.unedited : preview.picture;
  } else {
    source->primary = preview.picture;
    source->second = preview.unedited;
  }
  source->split = photo.split;
  source->split_x = 0.5 * w;
  source->side_by_side = photo.side_by_side;
  // Leaves a gap of 4% of the width: at w = 6000 the before picture lies over [-6240, -240) and
  // the edited one starts at 0.
  source->before_offset = 1.04 * w;
  source->width = w;
  source->height = h;
  editor.canvas_source->backdrop_color = backdrop_color(cx);
  source->background = editor.canvas_source->backdrop_color;

  // Side by side, the content starts at the before picture's left edge, so fitting takes in both
  // pictures.
  const canvas::view::ImageRect content{photo.side_by_side ? -1.04 * w : 0.0, 0.0, w, h};
  // Must be worked out before the next line overwrites the value it compares with.
  const bool refit = !photo.fitted || preview.whole_frame != photo.last_render_uncropped;
  photo.last_render_uncropped = preview.whole_frame;
  bool laid_out = false;
  editor.canvas.update(cx, [&](canvas::view::TileCanvas& canvas, window::CanvasContext& ccx) {
    laid_out = canvas.element_bounds && canvas.element_bounds->has_value();
    window::canvas_show_image(canvas,
                              window::ShowImage{.rect = content,
                                                .slack = w,
                                                .slack_other = h,
                                                .source = std::move(source),
                                                .refit = refit,
                                                .bounds_known = laid_out},
                              ccx);
  });
  // Without known bounds the photo stays unfitted, so the next call fits again and
  // preview_long_edge keeps to the first size.
  if (refit && laid_out) photo.fitted = true;
  // The render is in (a further one wanted starts right after this and keeps the waiters).
  // They are answered after the frame that shows it, which asks for its tiles: the work
  // that waited then finds them being rendered.
  if (!photo.render_in_flight && !photo.rerender && !editor.waiting_for_render.empty()) {
    // The weak handle does not keep the Editor alive until the frame.
    auto answer = [self = cx.weak_entity()](gui::Window& window, gui::App& app) {
      with_editor_update(self, app, window, [](Editor& e, gui::Window&, gui::Context<Editor>&) {
        // The state is read afresh, as a render may have started since. If no photo is loaded any
        // more, the waiters are answered all the same.
        const std::optional<library::LoadedPhoto>& now = e.state.loaded_photo;
        if (now && (now->render_in_flight || now->rerender)) return;  // a newer render's turn
        answer_render_waiters(e);
      });
    };
    if (gui::Window* window = editor.host->window()) {
      window->on_next_frame(std::move(answer));
    } else {
      // Without a window there is no frame to wait for, so the answer goes out at once.
      answer_render_waiters(editor);
    }
  }
  cx.notify();
}

void toggle_actual_size(Editor& editor, gui::Context<Editor>& cx) {
  if (!editor.state.loaded_photo || !editor.state.loaded_photo->preview) return;
  library::LoadedPhoto& photo = *editor.state.loaded_photo;
  const double w = photo.preview->width;
  const double h = photo.preview->height;
  std::optional<gui::Instant> start;
  // Stays empty when the system has animations turned off.
  if (static_cast<const gui::App&>(cx).system_animations_enabled()) start = cx.now();
  editor.canvas.update(cx, [&](canvas::view::TileCanvas& canvas, window::CanvasContext& ccx) {
    const canvas::view::Viewport& port = canvas.view.viewport;
    // The tighter side decides: a 1264 × 1064 viewport and a 6000 × 4000 image give min(1200 /
    // 6000, 1000 / 4000) = 0.2.
    const double fit = std::min((port.width - kFitMargins) / w, (port.height - kFitMargins) / h);
    window::canvas_toggle_actual_size(
        canvas,
        window::ActualSize{.fit_zoom = fit, .image_width = w, .image_height = h, .start = start},
        ccx);
  });
  // If refresh_preview finds no source yet, this mark remains; a render that starts clears it.
  photo.rerender = true;
  refresh_preview(editor, cx);
}

}  // namespace photo_app::editor
