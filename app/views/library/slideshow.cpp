/*
 * Shows the current photo on the photo canvas with its title and caption laid over it and a
 * control bar below. slideshow_view works out the photo's place in the list, reads its texts, has
 * the current photo loaded when the loaded one differs, and only then builds the canvas. Without a
 * library it gives an empty element, and for an empty list a message with a button back to Library
 * mode.
 */
#include "app/views/library/slideshow.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <utility>

#include "app/editor/access.h"
#include "app/editor/photo_canvas.h"
#include "app/editor/view_controls.h"
#include "catalog/photos.h"
#include "gui/div.h"
#include "gui/window.h"
#include "library/navigation.h"
#include "ui/components/empty.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

using gui::px;

// The caption overlay: white text on black at this opacity.
constexpr float kOverlayOpacity = 0.55f;

// The empty state's "Library" button: back to Library mode.
void on_back_to_library_click(const gui::WeakEntity<Editor>& editor, gui::Window& window,
                              gui::App& app) {
  // The click brings a weak handle and the App rather than an Editor, so the mode change goes
  // through with_editor_library, which supplies the state and the host that set_mode needs.
  with_editor_library(editor, app, window, [](library::EditorState& s, library::LibraryHost& h) {
    library::set_mode(s, h, library::Mode::Library);
  });
}

// The button's action captures a weak handle, so the element does not keep the Editor alive.
// Unlike the filled slideshow, this element neither tracks photos_focus nor sets the "Photos" key
// context.
gui::AnyElement empty_slideshow(gui::Context<Editor>& cx) {
  const auto& texts = ui::texts::texts();
  ui::components::empty::EmptyState empty{
      .id = gui::ElementId("empty-slideshow"),
      .icon = gui::widgets::IconName::Images,
      .title = gui::SharedString(std::string(texts.no_photos_to_show)),
      .description = gui::SharedString(std::string(texts.slideshow_empty_hint)),
      .action = ui::components::empty::EmptyAction{
          .label = gui::SharedString(std::string(texts.view_library)),
          .run = ui::window_action([weak = cx.weak_entity()](gui::Window& w, gui::App& a) {
            on_back_to_library_click(weak, w, a);
          })}};
  return gui::div()
      .id("slideshow")
      .size_full()
      .flex()
      .items_center()
      .justify_center()
      .child(std::move(empty).into_element());
}

// The title and the caption of the current photo; both empty without one or when its record
// cannot be read.
std::pair<std::string, std::string> title_and_caption(library::Library& library) {
  if (!library.current) return {};
  auto record = catalog::load_photo(library.catalog, *library.current);
  // An unreadable record looks the same to the caller as a photo without texts, so one test for
  // empty strings covers both. The record is a local, which is why its strings can be moved out
  // below.
  if (!record) return {};
  return {std::move(record->title), std::move(record->caption)};
}

// Expects at least one text that is not empty; with two empty ones a bare padded box would remain.
// It is placed absolutely, 24 pixels from the left and bottom edges of the picture area, which is
// the relative parent.
gui::AnyElement caption_overlay(std::string title, std::string caption) {
  // The third component is the lightness: at 1 the colour is white whatever the hue.
  const gui::Hsla white{0, 0, 1, 1};
  auto overlay = gui::div()
                     .id("slide-overlay")
                     .absolute()
                     .bottom(px(24))
                     .left(px(24))
                     .max_w(px(560))
                     .p(px(12))
                     .rounded(px(8))
                     .bg(gui::Hsla{0, 0, 0, kOverlayOpacity})
                     .text_color(white)
                     .flex()
                     .flex_col();
  // Each text gets a line only when it has content, so a photo with a caption alone shows no blank
  // line above it.
  if (!title.empty()) {
    overlay = std::move(overlay).child(gui::div()
                                           .id("slide-title")
                                           .text_size(px(13))
                                           .line_height(px(18))
                                           .child(gui::SharedString(std::move(title))));
  }
  if (!caption.empty()) {
    overlay = std::move(overlay).child(gui::div()
                                           .id("slide-caption")
                                           .text_size(px(12))
                                           .line_height(px(16))
                                           .child(gui::SharedString(std::move(caption))));
  }
  return overlay;
}

gui::AnyElement control_bar(const Editor& editor, std::size_t position, std::size_t count,
                            gui::Context<Editor>& cx) {
  const auto& palette = ui::theme::accent_palette(cx);
  const gui::WeakEntity<Editor> weak = cx.weak_entity();
  // The fixed height without shrinking keeps the bar whole in a low window, where the picture
  // gives way instead. The empty growing child after the counter pushes the captions pill and the
  // slider to the right edge.
  return gui::div()
      .id("slide-bar")
      .h(px(56))
      .flex_shrink_0()
      .px(px(16))
      .flex()
      .flex_row()
      .items_center()
      .gap(px(12))
      .bg(palette.background)
      .border_t(1)
      .border_color(palette.border)
      .child(slide_step_button(-1, weak))
      .child(slide_play_button(editor, weak))
      .child(slide_step_button(+1, weak))
      .child(gui::div()
                 .id("slide-counter")
                 .text_size(px(12))
                 .line_height(px(16))
                 .text_color(palette.text_muted)
                 .child(gui::SharedString(fmt::format("{} / {}", position, count))))
      .child(gui::div().flex_1())
      .child(slide_captions_pill(editor, weak, cx))
      .child(gui::div().w(px(220)).flex_shrink_0().child(slide_seconds_slider(editor, weak)));
}

}  // namespace

gui::AnyElement slideshow_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  if (!editor.state.library) return gui::div().id("slideshow");
  library::Library& library = *editor.state.library;
  // Handled before the position is worked out: that starts at 1, so an empty list would make the
  // counter read "1 / 0".
  if (library.photos.empty()) return empty_slideshow(cx);

  // The place counted from 1, as the counter prints it: a current photo at index 4 of 12 reads "5
  // / 12". Without a current photo, or with one that is not in the list, it stays 1.
  std::size_t position = 1;
  if (library.current) {
    const std::int64_t current = *library.current;
    const auto at = std::find_if(library.photos.begin(), library.photos.end(),
                                 [current](const catalog::PhotoRow& r) { return r.id == current; });
    if (at != library.photos.end())
      position = static_cast<std::size_t>(at - library.photos.begin()) + 1;
  }
  // The count and the texts are taken as values before the load below, which may change the state;
  // `library` is not used after it.
  const std::size_t count = library.photos.size();
  auto [title, caption] = title_and_caption(library);

  const std::optional<library::LoadedPhoto>& loaded = editor.state.loaded_photo;
  // Both sides are optionals, so that "none" can be compared too: nothing loaded and no current
  // photo are equal and cause no load, while nothing loaded and a current photo differ.
  const std::optional<std::int64_t> loaded_id =
      loaded ? std::optional<std::int64_t>(loaded->photo_id) : std::nullopt;
  // This has to come before photo_canvas, so that the canvas is built from the state after the
  // load. Since the ids are compared at each render, a current photo changed elsewhere is picked
  // up here at the next one.
  if (loaded_id != library.current) {
    editor.with_library(&window, cx, [](library::EditorState& s, library::LibraryHost& h) {
      library::load_current_photo(s, h);
    });
  }

  auto picture = gui::div()
                     .id("slide-picture")
                     .relative()
                     .flex_1()
                     .min_h(px(0))
                     .flex()
                     .child(photo_canvas(editor, window, cx));
  // With captions on, one text is enough for the overlay. The strings are moved out here, so they
  // must not be read afterwards.
  if (editor.state.slideshow_captions && (!title.empty() || !caption.empty())) {
    picture = std::move(picture).child(caption_overlay(std::move(title), std::move(caption)));
  }
  // Carries the same id, key context and focus handle as photos_area in library_view.cpp, because
  // library_view does not wrap the slideshow in that element. Key bindings for the "Photos"
  // context therefore apply here as well.
  return gui::div()
      .id("photos-area")
      .key_context("Photos")
      .track_focus(editor.photos_focus)
      .size_full()
      .flex()
      .flex_col()
      .child(std::move(picture))
      .child(control_bar(editor, position, count, cx));
}

}  // namespace photo_app::editor
