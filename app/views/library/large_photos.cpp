/*
 * Turns the library view chosen in the Editor into one element: the photo canvas for the loupe,
 * two cells side by side for compare, rows of cells for the survey. large_photos_view picks the
 * builder; compare_view gets its second photo from compared_photo and survey_view its row lengths
 * from survey_rows, both of which depend on their arguments alone. Compare and survey draw their
 * photos through large_photo_cell and fall back to view_hint when there are too few of them.
 */
#include "app/views/library/large_photos.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/editor/photo_canvas.h"
#include "app/views/library/photo_cell.h"
#include "gui/div.h"
#include "gui/window.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

namespace {

using gui::px;

// Survey cells ask for large previews only while the survey shows fewer photos than this.
constexpr std::size_t kSurveyLargeBelow = 5;

// The hint shown when the view lacks its photos: a muted line centred in the area.
gui::AnyElement view_hint(std::string_view id, std::string_view text, bool survey,
                          gui::Context<Editor>& cx) {
  const auto& palette = ui::theme::accent_palette(cx);
  auto line = gui::div()
                  .min_w(px(0))
                  .text_size(px(12))
                  .line_height(px(16))
                  .text_color(palette.text_muted)
                  .child(gui::SharedString(std::string(text)));
  auto box = gui::div()
                 .id(gui::SharedString(std::string(id)))
                 .flex_1()
                 .flex()
                 .flex_row()
                 .items_center()
                 .justify_center();
  // The survey's hint may shrink below its text's width and keeps a side margin, so a long text
  // wraps centred instead of widening the area.
  if (survey) {
    box = std::move(box).min_w(px(0)).px(px(24));
    line = std::move(line).text_center();
  }
  return std::move(box).child(std::move(line));
}

gui::AnyElement compare_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  const std::optional<library::Library>& library = editor.state.library;
  // Without a current photo there is nothing to compare with, so the element stays empty; the hint
  // is for a current photo that has no partner.
  if (!library || !library->current) return gui::div().id("compare-view");
  const std::optional<std::int64_t> other = compared_photo(*library);
  const auto& texts = ui::texts::texts();
  if (!other) return view_hint("compare-hint", texts.compare_hint, false, cx);
  const std::int64_t current = *library->current;
  // The current photo is the first child and so stands on the left. Both cells may ask for a large
  // preview, and neither can be removed.
  return gui::div()
      .id("compare-view")
      .flex_1()
      .size_full()
      .flex()
      .flex_row()
      .child(large_photo_cell(editor, current, texts.compare_selected, false, true, window, cx))
      .child(large_photo_cell(editor, *other, texts.compare_with, false, true, window, cx));
}

gui::AnyElement survey_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  // A copy: removing a photo changes the selection, and cells are built from this one.
  const std::vector<std::int64_t> selection =
      editor.state.library ? editor.state.library->selection : std::vector<std::int64_t>{};
  const std::vector<std::size_t> rows = survey_rows(selection.size());
  if (rows.empty()) return view_hint("survey-hint", ui::texts::texts().survey_hint, true, cx);
  // Up to 4 photos may ask for large previews. From 5 on the cells show grid thumbnails, even
  // where a large preview is already cached.
  const bool load_large = selection.size() < kSurveyLargeBelow;
  auto column = gui::div().id("survey-view").flex_1().size_full().flex().flex_col();
  // Counts across all rows and is not reset per row. The row lengths add up to selection.size(),
  // so selection[next] stays in range: 7 photos give rows of 3, 3 and 1, and next ends at 7.
  std::size_t next = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    auto row =
        gui::div().id(gui::ElementId("survey-row", r)).flex().flex_row().flex_1().min_h(px(0));
    for (std::size_t i = 0; i < rows[r]; ++i, ++next) {
      row = std::move(row).child(
          large_photo_cell(editor, selection[next], std::nullopt, true, load_large, window, cx));
    }
    column = std::move(column).child(std::move(row));
  }
  return column;
}

}  // namespace

std::optional<std::int64_t> compared_photo(const library::Library& library) {
  if (!library.current) return std::nullopt;
  const std::int64_t current = *library.current;
  // The order of the selection decides, not that of the list: with 7 current and 7, 3, 9 selected,
  // the result is 3.
  const auto other = std::find_if(library.selection.begin(), library.selection.end(),
                                  [current](std::int64_t id) { return id != current; });
  if (other != library.selection.end()) return *other;
  const auto& photos = library.photos;
  const auto at = std::find_if(photos.begin(), photos.end(),
                               [current](const catalog::PhotoRow& r) { return r.id == current; });
  // The test for end() has to come first, because at + 1 may only be formed from an iterator that
  // points at a row. A current photo that is not in the list has no neighbour either.
  if (at == photos.end() || at + 1 == photos.end()) return std::nullopt;
  return (at + 1)->id;
}

std::vector<std::size_t> survey_rows(std::size_t count) {
  if (count < 2) return {};
  // In 32-bit floating point, which is exact at every perfect square a survey can hold.
  const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<float>(count))));
  std::vector<std::size_t> rows;
  // Taking the smaller value in the step keeps the unsigned `left` from wrapping past zero on a
  // short last row. For 5 photos the square root is about 2.24, so columns is 3 and the rows are 3
  // and 2.
  for (std::size_t left = count; left > 0; left -= std::min(left, columns))
    rows.push_back(std::min(left, columns));
  return rows;
}

gui::AnyElement large_photos_view(Editor& editor, gui::Window& window, gui::Context<Editor>& cx) {
  switch (editor.state.view) {
    case library::LibraryView::Loupe:
      // The commands that choose the loupe or step the current photo load it.
      return photo_canvas(editor, window, cx);
    case library::LibraryView::Compare:
      return compare_view(editor, window, cx);
    case library::LibraryView::Survey:
      return survey_view(editor, window, cx);
    // The grid has no large photos and ends in the empty element below.
    case library::LibraryView::Grid:
      break;
  }
  return gui::div().id("large-photos");
}

}  // namespace photo_app::editor
