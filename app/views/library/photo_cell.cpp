#include "app/views/library/photo_cell.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/editor/access.h"
#include "app/editor/library_listeners.h"
#include "app/editor/listeners.h"
#include "app/editor/photo_canvas.h"
#include "app/editor/preview_job.h"
#include "app/editor/result_tasks.h"
#include "app/editor/thumbnail_tasks.h"
#include "app/views/library/filter_bar.h"
#include "catalog/previews.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/window.h"
#include "library/errors.h"
#include "library/history.h"
#include "library/photo_list.h"
#include "library/thumbnails.h"
#include "render/output_pixels.h"
#include "render/pipeline.h"
#include "ui/components/tooltip.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor {

namespace {

using gui::px;

// The compare zoom shows the photo at this many times the frame's size.
constexpr float kZoomFactor = 3.0f;

// Starts the large preview of `photo` under `key`: marked pending, rendered in the
// background, handed back to cache_preview_picture (dropped when the Editor is gone).
void start_large_preview(Editor& editor, std::int64_t photo, std::string path, std::string key,
                         gui::Context<Editor>& cx) {
  editor.previews_pending.insert(photo);
  settings::Settings settings = library::load_settings_or_default(*editor.state.library, photo);
  library_grid_task(
      cx.weak_entity(), cx, photo,
      [path = std::move(path), settings = std::move(settings), key = std::move(key)]() mutable {
        return KeyedPicture{std::move(key), load_large_preview_task(path, settings)};
      })
      .detach();
}

// The picture the cell shows now: the cached large preview made under the row's thumbnail key
// (which then becomes the most recently shown), else the grid thumbnail, asking for a large
// preview first when one may be rendered.
std::shared_ptr<const gui::RenderImage> cell_picture(Editor& editor, std::int64_t photo,
                                                     bool load_large, gui::Window& window,
                                                     gui::Context<Editor>& cx) {
  if (!editor.state.library) return nullptr;
  const catalog::PhotoRow* row = editor.state.library->find_row(photo);
  const std::string key = row ? row->thumb : std::string();
  if (load_large) {
    const auto cached = editor.preview_cache.find(photo);
    if (cached != editor.preview_cache.end() && cached->second.key == key) {
      std::erase(editor.preview_order, photo);
      editor.preview_order.push_back(photo);
      return cached->second.picture;
    }
    // No preview file behind the key, or no file at all: nothing to render from.
    const bool no_source =
        key.empty() || key == catalog::unreadable_thumb || row == nullptr || row->missing;
    const auto failed = editor.previews_failed.find(photo);
    const bool wait = editor.previews_pending.contains(photo) ||
                      editor.previews_pending.size() >= kLargeRendersInFlight ||
                      (failed != editor.previews_failed.end() && failed->second == key);
    if (!no_source && !wait) start_large_preview(editor, photo, row->path, key, cx);
  }
  std::shared_ptr<const imageio::Rgba8Picture> thumbnail =
      editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
        return library::thumbnail(s, h, photo, key);
      });
  return thumbnail_image(editor, window, thumbnail);
}

// The picture inside the frame: fitted whole, or in the Compare view with the zoom on and the
// frame's size known, three times the frame's size and placed so that the zoom's focus sits at
// the frame's centre while the picture still covers the frame.
gui::AnyElement frame_picture(std::shared_ptr<const gui::RenderImage> picture,
                              const library::CompareZoom& zoom, bool compare,
                              const std::optional<gui::Bounds<gui::Pixels>>& frame) {
  auto box = gui::div().id("picture");
  if (compare && zoom.on && frame) {
    const auto offset = [](float size, float focus) {
      const float big = kZoomFactor * size;
      return std::min(0.0f, std::max(size - big, 0.5f * size - focus * big));
    };
    const float w = frame->size.width;
    const float h = frame->size.height;
    box = std::move(box)
              .absolute()
              .left(px(offset(w, zoom.x)))
              .top(px(offset(h, zoom.y)))
              .w(px(kZoomFactor * w))
              .h(px(kZoomFactor * h));
  } else {
    box = std::move(box).size_full();
  }
  return std::move(box).child(
      gui::img(std::move(picture)).object_fit(gui::ObjectFit::Contain).size_full());
}

}  // namespace

ui::SharedBoundsCell large_cell_bounds(std::int64_t photo) {
  thread_local std::unordered_map<std::int64_t, ui::SharedBoundsCell> cells;
  ui::SharedBoundsCell& cell = cells[photo];
  if (!cell) cell = std::make_shared<ui::BoundsCell>();
  return cell;
}

gui::AnyElement large_photo_cell(Editor& editor, std::int64_t photo,
                                 std::optional<std::string_view> caption, bool removable,
                                 bool load_large, gui::Window& window, gui::Context<Editor>& cx) {
  const auto& palette = ui::theme::accent_palette(cx);
  const bool compare = editor.state.view == library::LibraryView::Compare;
  const bool current = editor.state.library && editor.state.library->current == photo;
  std::shared_ptr<const gui::RenderImage> picture =
      cell_picture(editor, photo, load_large, window, cx);
  const ui::SharedBoundsCell bounds = large_cell_bounds(photo);
  const gui::WeakEntity<Editor> weak = cx.weak_entity();

  auto frame = gui::div()
                   .id("frame")
                   .relative()
                   .flex_1()
                   .min_h(px(0))
                   .rounded(px(6))
                   .overflow_hidden()
                   .border(2)
                   .border_color(current ? palette.accent : gui::transparent_black());
  if (compare) frame = std::move(frame).child(ui::bounds_probe(bounds).absolute().size_full());
  if (picture) {
    frame = std::move(frame).child(
        frame_picture(std::move(picture), editor.state.compare_zoom, compare, bounds->bounds));
  }

  auto cell =
      gui::div()
          .id(gui::SharedString(fmt::format("large-{}", photo)))
          .relative()
          .flex_1()
          .min_w(px(0))
          .min_h(px(0))
          .h_full()
          .flex()
          .flex_col()
          .p(px(8))
          .gap(px(6))
          .cursor(gui::CursorStyle::PointingHand)
          // The bounds only where the frame records them: a survey cell never zooms.
          .on_mouse_down(gui::MouseButton::Left,
                         on_filmstrip_item_click(weak, photo, compare, compare ? bounds : nullptr))
          .child(std::move(frame));
  if (compare) {
    cell = std::move(cell)
               .on_scroll_wheel(
                   [weak, bounds](const gui::ScrollWheelEvent& e, gui::Window& w, gui::App& a) {
                     if (!bounds->bounds) return;
                     const gui::Point<> d = wheel_pixels(e.delta);
                     const gui::Size<> size = bounds->bounds->size;
                     with_editor_library(
                         weak, a, w, [&](library::EditorState& s, library::LibraryHost& h) {
                           library::pan_compare_zoom(s, h, d.x, size.width, d.y, size.height);
                         });
                   })
               .tooltip(ui::components::tooltip::Tip::builder(compare_cell_tooltip()));
  }
  if (caption) {
    cell = std::move(cell).child(gui::div()
                                     .text_size(px(12))
                                     .line_height(px(16))
                                     .text_color(palette.text_muted)
                                     .child(gui::SharedString(std::string(*caption))));
  }
  if (removable) {
    auto remove = ui::widgets::IconButton{
        .icon = gui::widgets::icon(gui::widgets::IconName::X),
        .id = gui::ElementId(gui::SharedString(fmt::format("survey-remove-{}", photo))),
        .tooltip = gui::SharedString(std::string(ui::texts::texts().library.take_out_of_view)),
        .on_click =
            ui::click_handler([weak, photo](const gui::ClickEvent&, gui::Window& w, gui::App& a) {
              with_editor_library(weak, a, w,
                                  [photo](library::EditorState& s, library::LibraryHost& h) {
                                    library::take_out_of_view(s, h, photo);
                                  });
            })};
    // A press on the button is not a press on the photo: it would first make the photo
    // current, and taking it out would then move the current photo as well.
    cell =
        std::move(cell).child(gui::div()
                                  .absolute()
                                  .top(px(14))
                                  .right(px(14))
                                  .on_mouse_down(gui::MouseButton::Left, stop_press_propagation())
                                  .child(std::move(remove).into_element()));
  }
  return cell;
}

std::shared_ptr<const gui::RenderImage> load_large_preview_task(
    const std::filesystem::path& file, const settings::Settings& settings) {
  auto source = library::load_image_file(file, true, kLargeDecodeEdge);
  if (!source) return nullptr;
  const render::RenderRequest request{.preview = true, .long_edge = kLargeRenderEdge};
  auto rendered = render::render_develop(*source, settings, request);
  if (!rendered) return nullptr;
  render::DisplayPixels pixels = render::to_display_pixels(*rendered);
  to_screen_order(pixels, false);
  if (rendered->width > gui::RenderImage::max_side || rendered->height > gui::RenderImage::max_side)
    return nullptr;
  return std::make_shared<const gui::RenderImage>(
      static_cast<int>(rendered->width), static_cast<int>(rendered->height),
      std::vector<std::uint8_t>(pixels.begin(), pixels.end()));
}

}  // namespace photo_app::editor
