#include "app/editor/handlers.h"

#include "app/editor/action_handlers.h"

#include <fmt/format.h>
#include <chrono>
#include <memory>
#include <utility>

#include "app/editor/photo_canvas.h"
#include "app/editor/window_tasks.h"
#include "app/views/library/large_photos.h"
#include "app/views/library/slideshow.h"
#include "base/log.h"
#include "gui/div.h"
#include "gui/uniform_list.h"
#include "gui/window.h"
#include "library/navigation.h"
#include "library/open_paths.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

constexpr std::string_view kTarget = "photo_app::editor";
}  // namespace

void on_workspace_click(const gui::WeakEntity<Editor>& editor, std::size_t index,
                        gui::Window& window, gui::App& app) {
  const auto mode = static_cast<library::Mode>(index >= 4 ? 0 : index);
  auto done = editor.update(app, [&](Editor& e, gui::Context<Editor>& cx) {
    e.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
      library::set_mode(s, h, mode);
    });
  });
  if (!done)
    base::log(base::LogLevel::Error, kTarget,
              fmt::format("workspace switch: {}", gui::message(done.error())));
}

void open_part_help(Editor& editor, std::string key, std::string title, std::string body,
                    gui::Window& window, gui::Context<Editor>& cx) {
  tour_task(window.handle(), editor.tour.downgrade(), std::move(key), std::move(title),
            std::move(body), cx)
      .detach();
}

void open_develop_help(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const auto& texts = ui::texts::texts();
  open_part_help(editor, "develop", std::string(texts.help_develop_title),
                 std::string(texts.help_develop_body), window, cx);
}

void show_library_grid(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  editor.with_library(&window, cx,
                      [&](library::EditorState& s, library::LibraryHost& h) { grid_view(s, h); });
  // Also without a library: the photos area takes the focus back.
  window.focus(editor.photos_focus);
}

gui::AnyElement editor_toolbar_group(Editor& editor, gui::Context<Editor>& cx) {
  const auto& palette = ui::theme::accent_palette(cx);
  return gui::div()
      .id("learn-column")
      .w(gui::px(360))
      .h_full()
      .flex_shrink_0()
      .border_l(1)
      .border_color(palette.border)
      .child(editor.learn_panel);
}

gui::AnyElement library_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const std::size_t count = editor.state.library ? editor.state.library->photos.size() : 0;
  const auto& palette = ui::theme::accent_palette(cx);
  auto rows =
      gui::uniform_list(
          "grid-rows", count,
          [weak = cx.weak_entity()](gui::Range range, gui::Window&, gui::App& app) {
            std::vector<gui::AnyElement> out;
            std::optional<gui::Entity<Editor>> strong = weak.upgrade();
            if (!strong) return out;
            const Editor& e = strong->read(app);
            if (!e.state.library) return out;
            const auto& photos = e.state.library->photos;
            const auto& palette_ = ui::theme::accent_palette(app);
            for (std::size_t i = range.start; i < range.end && i < photos.size(); ++i) {
              out.push_back(gui::div()
                                .id(gui::SharedString(fmt::format("photo-row-{}", photos[i].id)))
                                .px(gui::px(12))
                                .h(gui::px(28))
                                .flex()
                                .items_center()
                                .text_color(palette_.text)
                                .child(gui::SharedString(photos[i].file_name)));
            }
            return out;
          })
          .track_scroll(editor.grid_scroll)
          .size_full();
  if (editor.state.mode == library::Mode::Slideshow) {
    return gui::div()
        .id("library-view")
        .size_full()
        .flex()
        .child(slideshow_view(editor, window, cx));
  }
  // One photo shown large: the photo canvas in place of the rows, in Edit mode (which says so
  // when no photo is current); the loupe, compare and survey show their own views.
  const bool one_photo = editor.state.mode == library::Mode::Edit;
  const bool large = editor.state.mode == library::Mode::Library &&
                     editor.state.view != library::LibraryView::Grid;
  auto photos_area = gui::div()
                         .id("photos-area")
                         .key_context("Photos")
                         .track_focus(editor.photos_focus)
                         .flex_1()
                         .h_full()
                         .min_w(gui::px(0))
                         .flex()
                         .bg(palette.background);
  if (one_photo) {
    photos_area = std::move(photos_area).child(photo_canvas(editor, window, cx));
  } else if (large) {
    photos_area = std::move(photos_area).child(large_photos_view(editor, window, cx));
  } else {
    photos_area = std::move(photos_area).child(std::move(rows));
  }
  auto body =
      gui::div().id("library-view").size_full().flex().flex_row().child(std::move(photos_area));
  if (editor.help_open) body = std::move(body).child(editor_toolbar_group(editor, cx));
  return body;
}

}  // namespace photo_app::editor
