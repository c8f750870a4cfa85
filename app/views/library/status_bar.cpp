/*
 * Builds the status bar and the filmstrip as element trees from the editor's state, anew on each
 * call. The bar joins the count text, a text per running job, a stretching gap, the size buttons
 * in the grid view and a hint; a click on a size button changes the stored preference, which the
 * next call reads back. The filmstrip first works out which items lie near the visible part, then
 * gets thumbnails for that range, and last lays out an element for each photo up to its limit.
 */
#include "app/views/library/status_bar.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "app/editor/access.h"
#include "app/editor/library_listeners.h"
#include "app/editor/thumbnail_tasks.h"
#include "app/preference_switch.h"
#include "app/preferences.h"
#include "base/text.h"
#include "gui/div.h"
#include "gui/img.h"
#include "gui/widgets/icon.h"
#include "gui/window.h"
#include "library/thumbnails.h"
#include "ui/fit/fit_label.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"
#include "ui/widgets/icon_button.h"

namespace photo_app::editor {

namespace {

// film_ask_range computes item positions from the same width, gap and padding that filmstrip lays
// out with. A size written straight into the layout would make it ask for the wrong items.
constexpr float kFilmItemWidth = 96;
constexpr float kFilmItemHeight = 72;
constexpr float kFilmGap = 8;
constexpr float kFilmPadding = 12;
// Bounds of the stored thumbnail size. A step past one stops at it, so 310 + 20 gives 320.
constexpr std::uint32_t kThumbSmallest = 120;
constexpr std::uint32_t kThumbLargest = 320;

std::string job_text(const library::RunningJob& job) {
  const library::Texts& t = ui::texts::texts().library;
  // A job that is neither an export nor a print takes the import wording.
  std::string_view form = t.importing;
  if (job.kind == library::JobKind::Export) form = t.exporting;
  if (job.kind == library::JobKind::Print) form = t.preparing_print;
  // A job without a counter shows 0 done. Relaxed order is enough, because the number is just
  // displayed and no other data is read on the strength of it.
  const std::uint32_t done = job.done ? job.done->load(std::memory_order_relaxed) : 0;
  return base::fill_placeholders(
      form, {{"done", std::to_string(done)}, {"total", std::to_string(job.total)}});
}

// Neither shrinks nor wraps, so in a narrow window the count text, whose box may shrink to
// nothing, gives way instead.
gui::AnyElement small_text(std::string text) {
  return gui::div()
      .flex_shrink_0()
      .whitespace_nowrap()
      .text_size(gui::px(12))
      .line_height(gui::px(16))
      .child(gui::SharedString(std::move(text)));
}

gui::AnyElement size_button(std::string_view id, gui::widgets::IconName icon, std::string_view tip,
                            std::int32_t step) {
  return ui::widgets::IconButton{
      .icon = gui::widgets::icon(icon),
      .id = gui::ElementId(gui::SharedString(std::string(id))),
      .tooltip = gui::SharedString(std::string(tip)),
      .on_click = ui::click_handler([step](const gui::ClickEvent&, gui::Window&, gui::App& app) {
        // The handler holds its own copy of the step, as it runs after size_button has returned.
        on_library_view_preference(step, app);
      })}
      .into_element();
}

// The size control of the grid view: smaller, "Size 180 px" (the preference as stored), larger.
gui::AnyElement size_control(std::uint32_t thumb_size) {
  const ui::texts::Texts& t = ui::texts::texts();
  return gui::div()
      .id("thumb-size-control")
      .flex()
      .flex_row()
      .flex_shrink_0()
      .whitespace_nowrap()
      .items_center()
      .gap(gui::px(4))
      .child(size_button("thumbs-smaller", gui::widgets::IconName::Minus, t.thumbs_smaller, -20))
      .child(small_text(fmt::format("{} {} px", t.thumb_size_label, thumb_size)))
      .child(size_button("thumbs-larger", gui::widgets::IconName::Plus, t.thumbs_larger, 20));
}

}  // namespace

// A null note leaves the counts alone; an empty one still adds the four spaces.
std::string status_text(std::size_t photos, std::size_t selected, const std::string* undo_note) {
  std::string text = base::fill_placeholders(
      ui::texts::texts().status_counts,
      {{"n", std::to_string(photos)}, {"selected", std::to_string(selected)}});
  if (undo_note) text += "    " + *undo_note;
  return text;
}

void on_library_view_preference(std::int32_t step, gui::App& app) {
  change_preferences(app, [step](Preferences& p) {
    // The sum is made in signed 64 bits: a stored 10 with a step of -20 becomes -10 and clamps to
    // 120. Unsigned 32-bit arithmetic would wrap to about four billion and clamp to 320.
    const std::int64_t next = std::int64_t{p.thumb_size} + step;
    p.thumb_size =
        static_cast<std::uint32_t>(std::clamp<std::int64_t>(next, kThumbSmallest, kThumbLargest));
  });
}

gui::AnyElement status_bar(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  (void)window;
  // Without an open library there is nothing to count, and an unstyled div with the same id takes
  // the bar's place.
  if (!editor.state.library) return gui::div().id("status-bar");
  const library::Library& library = *editor.state.library;
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  const std::optional<std::string>& note = editor.state.status_message;
  auto bar =
      gui::div()
          .id("status-bar")
          .h(gui::px(28))
          .flex_shrink_0()
          .px(gui::px(12))
          .flex()
          .flex_row()
          .items_center()
          .gap(gui::px(16))
          .border_t(1)
          .border_color(p.border)
          .bg(p.background)
          .text_color(p.text)
          .child(gui::div()
                     .min_w(gui::px(0))
                     .child(ui::fit::FitLabel(
                                "status", gui::SharedString(status_text(library.photos.size(),
                                                                        library.selection.size(),
                                                                        note ? &*note : nullptr)))
                                .text_size(gui::px(12))
                                .line_height(gui::px(16))
                                .font_weight(400)));
  for (const library::RunningJob& job : editor.state.running_jobs)
    bar = std::move(bar).child(small_text(job_text(job)));
  // This empty item takes up the free width and so pushes the size control and the hint to the
  // right end.
  bar = std::move(bar).child(gui::div().flex_1());
  if (editor.state.view == library::LibraryView::Grid)
    bar = std::move(bar).child(size_control(current_preferences(cx).thumb_size));
  return std::move(bar).child(gui::div().flex_shrink_0().child(
      ui::fit::FitLabel("status-hint",
                        gui::SharedString(std::string(ui::texts::texts().status_hint)))
          .text_size(gui::px(12))
          .line_height(gui::px(16))
          .font_weight(400)
          .text_color(p.text_muted)));
}

// Finds the range by arithmetic, without walking the items. With 100 items, offset 5200 and width
// 1000 the span is 4200 to 7200, so first = floor(4092 / 104) + 1 = 40 and end = ceil(7188 / 104)
// = 70. Item 39 ends at 4164, before the span, and item 70 starts at 7292, after it.
FilmRange film_ask_range(std::size_t count, float offset, float width) {
  // The negated test gives the empty range for a NaN width too.
  if (count == 0 || !(width > 0)) return {};
  constexpr float pitch = kFilmItemWidth + kFilmGap;
  // Item i spans [padding + i·pitch, padding + i·pitch + item width] in content pixels.
  const double from = double(offset) - width;
  // One width for the visible part and one more beyond it.
  const double to = double(offset) + 2.0 * width;
  // The first item whose right edge lies past `from`. One that ends exactly there is left out,
  // hence floor plus one and not ceil.
  const double first = std::floor((from - kFilmPadding - kFilmItemWidth) / pitch) + 1;
  const double end = std::ceil((to - kFilmPadding) / pitch);
  // Clamped while still a double, since converting a negative or too large double to size_t is
  // undefined. At offset 0 and width 1000, first comes out as -10 and becomes 0.
  const auto clamp = [count](double v) {
    return static_cast<std::size_t>(std::clamp(v, 0.0, static_cast<double>(count)));
  };
  // The end never falls below first, so the caller can subtract the two for a size without
  // wrapping round.
  return {clamp(first), std::max(clamp(first), clamp(end))};
}

gui::AnyElement filmstrip(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  auto strip = gui::div()
                   .id("filmstrip")
                   .h(gui::px(96))
                   .flex_shrink_0()
                   .px(gui::px(kFilmPadding))
                   .flex()
                   .flex_row()
                   .items_center()
                   .gap(gui::px(kFilmGap))
                   .overflow_x_scroll()
                   .track_scroll(editor.filmstrip_scroll)
                   .bg(p.background)
                   .border_t(1)
                   .border_color(p.border);
  // The empty strip keeps its height and border, so the layout around it does not jump when no
  // library is open.
  if (!editor.state.library) return strip;

  const std::size_t count = std::min(editor.state.library->photos.size(), kFilmstripLimit);
  // Before the strip was laid out once, the window's width stands for its own.
  float width = editor.filmstrip_scroll.bounds().size.width;
  if (!(width > 0)) width = window.viewport_size().width;
  const FilmRange asked = film_ask_range(count, editor.filmstrip_scroll.offset().x, width);

  // Thumbnails are read for the asked items only; their painter's pictures are the ones the
  // grid shows too, and leave the window when the thumbnail cache lets them go.
  std::vector<std::shared_ptr<const imageio::Rgba8Picture>> pictures(asked.end - asked.first);
  // Slot k stands for photo asked.first + k, here and in `images`. The index stays in bounds
  // because the range is clamped to `count`, which is no more than the list's length.
  editor.with_library(&window, cx, [&](library::EditorState& s, library::LibraryHost& h) {
    for (std::size_t i = asked.first; i < asked.end; ++i) {
      const catalog::PhotoRow& row = s.library->photos[i];
      pictures[i - asked.first] = library::thumbnail(s, h, row.id, row.thumb);
    }
  });
  std::vector<std::shared_ptr<const gui::RenderImage>> images(pictures.size());
  for (std::size_t k = 0; k < pictures.size(); ++k)
    images[k] = thumbnail_image(editor, window, pictures[k]);

  // The loop below still relies on the `count` taken before with_library ran, so the callback
  // above must not shorten the list.
  const library::Library& library = *editor.state.library;
  std::vector<gui::AnyElement> items;
  items.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::int64_t id = library.photos[i].id;
    const bool current = library.current == id;
    // The border is two pixels wide on each item and merely transparent on those that are not
    // current, so a picture keeps its place and size when the current photo changes.
    auto item =
        gui::div()
            .id(gui::ElementId(gui::SharedString(fmt::format("film-{}", id))))
            .w(gui::px(kFilmItemWidth))
            .h(gui::px(kFilmItemHeight))
            .flex_shrink_0()
            .rounded(gui::px(6))
            .overflow_hidden()
            .bg(p.well)
            .border(2)
            .border_color(current ? p.accent : gui::Hsla(0, 0, 0, 0))
            .cursor(gui::CursorStyle::PointingHand)
            .on_mouse_down(gui::MouseButton::Left, on_select_photo_click(cx.weak_entity(), id));
    // Items outside the range are still built at full size, which keeps the scroll length and the
    // positions film_ask_range counts on.
    if (i >= asked.first && i < asked.end) {
      if (const std::shared_ptr<const gui::RenderImage>& image = images[i - asked.first]) {
        item = std::move(item).child(gui::img(image).size_full().object_fit(gui::ObjectFit::Cover));
      }
    }
    items.push_back(std::move(item));
  }
  return std::move(strip).children(std::move(items));
}

}  // namespace photo_app::editor
