/*
 * Offers the albums in a dialog and hands the clicked one to on_album_pick. open_album_picker()
 * turns the library's list into AlbumChoice values, and open_album_picker_sheet() creates the
 * entity that make_album_picker() fills and places it in the dialog. AlbumPicker::render() then
 * draws from the prepared rows, so an album added or renamed while the sheet is open does not show
 * up in it.
 */
#include "app/sheets/album_picker.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "app/editor/sheet_listeners.h"
#include "app/editor/title_listeners.h"
#include "app/looks.h"
#include "app/sheets/sheets.h"
#include "gui/uniform_list.h"
#include "gui/widgets/root.h"
#include "ui/components/button.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::sheets {
namespace {

constexpr float kSheetWidth = 400;

gui::SharedString text(std::string_view s) {
  return gui::SharedString(std::string(s));
}

}  // namespace

float album_rows_max_height(float window_height) {
  // The dialog's padding and border, its header's gap, the title, the two gaps and the buttons
  // (16 * 2 + 2 + 12 + 24 + 8 * 2 + 32), and 48 px of the window above and below.
  constexpr float kAround = 118 + 96;
  // The surroundings take 214 px: a window 800 px high leaves 586 for the rows, while one of 300
  // would leave 86 and gets the minimum of 118. The minimum applies below a window height of 332.
  return std::max(kMinRowsHeight, window_height - kAround);
}

AlbumPicker make_album_picker(std::vector<AlbumChoice> albums, gui::WeakEntity<Editor> editor) {
  // Both arguments are moved into the picker here, so the code below reads picker.albums and
  // picker.editor; the parameters no longer hold the values.
  AlbumPicker picker{.albums = std::move(albums), .editor = std::move(editor), .rows = {}};
  // Filled through a pointer to a mutable vector and then stored as a pointer to a const one, so
  // the rows stay fixed once the picker is returned.
  auto rows = std::make_shared<std::vector<AlbumPicker::Row>>();
  rows->reserve(picker.albums.size());
  for (const AlbumChoice& a : picker.albums) {
    rows->push_back({
        .id = gui::ElementId(gui::SharedString(fmt::format("pick-album-{}", a.id))),
        .name = gui::SharedString(a.name),
        .pick = std::make_shared<const AlbumPick>(
            AlbumPick{.editor = picker.editor, .album = a.id, .name = a.name}),
    });
  }
  picker.rows = std::move(rows);
  return picker;
}

gui::Div album_picker_row(const AlbumPicker::Row& row, const gui::App& app) {
  // Copied into the hover callback by value, so that the callback does not refer to a local of
  // this function.
  const gui::Hsla hover = ui::theme::accent_palette(app).hover_overlay;
  return gui::div()
      .id(row.id)
      .flex()
      .flex_row()
      .items_center()
      .h(gui::px(kRowHeight))
      .px(gui::px(10))
      .rounded(gui::px(6))
      .cursor(gui::CursorStyle::PointingHand)
      .hover([hover](gui::StyleRefinement s) { return std::move(s).bg(hover); })
      .text_size(gui::px(13))
      .line_height(gui::px(18))
      .font_weight(400)
      .on_click(on_album_pick(row.pick))
      .child(row.name);
}

gui::AnyElement AlbumPicker::render(gui::Window& window, gui::Context<AlbumPicker>&) {
  const ui::texts::Texts& t = ui::texts::texts();
  namespace button = ui::components::button;
  auto stack = gui::div()
                   .id("album-picker")
                   .flex()
                   .flex_col()
                   .gap(gui::px(8))
                   .child(sheet_title("sheet-title", text(t.library.add_to_album)));
  // The rows scroll once they would run past the window: a long list would otherwise push the
  // title and most rows out of reach. Only the rows in view are built. Each row carries the
  // gap above it, so the list starts a gap higher.
  const std::size_t count = rows->size();
  // Five albums need 5 * 42 = 210 px and get just that; twenty need 840 and are cut to 586 in a
  // window 800 px high, where they scroll. No albums give a height of 0.
  const float height = std::min(static_cast<float>(count) * kRowPitch,
                                album_rows_max_height(window.viewport_size().height));
  // The callback holds its own shared pointer to the rows, so they stay alive for as long as the
  // list can ask for them, without copying the vector.
  auto list =
      gui::uniform_list("album-list", count,
                        [rows = rows](gui::Range range, gui::Window&, gui::App& app) {
                          std::vector<gui::AnyElement> out;
                          out.reserve(range.size());
                          // The second condition keeps the index inside the vector even if the
                          // requested range reaches past its end.
                          for (std::size_t i = range.start; i < range.end && i < rows->size(); ++i)
                            out.push_back(gui::div()
                                              .pt(gui::px(kRowPitch - kRowHeight))
                                              .child(album_picker_row((*rows)[i], app)));
                          return out;
                        })
          .w_full()
          .h(gui::px(height));
  // The margin is 34 - 42 = -8 px and cancels the padding above the first row, which leaves the
  // stack's own gap of 8 px below the title.
  std::move(stack).child(
      gui::div().id("album-rows").mt(gui::px(kRowHeight - kRowPitch)).child(std::move(list)));
  // There is no confirm button, because the click on a row already makes the choice.
  std::move(stack).child(sheet_buttons_row(
      button::Button{
          .id = gui::ElementId("album-none"),
          .label = text(t.shell.ui.close),
          .variant = button::ButtonVariant::Ghost,
          .on_click = close_sheet_listener(),
      }
          .into_element(),
      text(t.shell.ui.cancel)));
  return stack;
}

void open_album_picker_sheet(Editor&, std::vector<AlbumChoice> albums, gui::Window& window,
                             gui::Context<Editor>& cx) {
  gui::Entity<AlbumPicker> picker = cx.new_entity<AlbumPicker>([&](gui::Context<AlbumPicker>&) {
    // `cx` is the Editor's context, not the picker's unnamed one, so the weak handle refers to the
    // Editor and does not keep it alive.
    return make_album_picker(std::move(albums), cx.weak_entity());
  });
  // The builder owns the entity handle and passes on a copy each time it runs, so every rebuild of
  // the dialog shows the same picker.
  gui::widgets::open_dialog(
      window, cx, [picker = std::move(picker)](gui::widgets::Dialog d, gui::Window&, gui::App&) {
        return std::move(d).width(kSheetWidth).close_button(false).child(picker);
      });
}

void open_album_picker(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                       library::AlbumPickerSheet sheet) {
  // Without a library no sheet opens and the passed list is dropped.
  if (!editor.state.library) return;
  std::vector<AlbumChoice> albums;
  albums.reserve(sheet.albums.size());
  // `sheet` was taken by value, so its names can be moved out instead of copied; the order is
  // kept.
  for (auto& [id, name] : sheet.albums) albums.push_back({.id = id, .name = std::move(name)});
  open_album_picker_sheet(editor, std::move(albums), window, cx);
}

}  // namespace photo_app::editor::sheets
