#include "app/sheets/album_picker.h"

#include <utility>

#include <fmt/format.h>

#include "app/editor/sheet_listeners.h"
#include "app/editor/title_listeners.h"
#include "app/looks.h"
#include "app/sheets/sheets.h"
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

gui::Div album_picker_row(const AlbumChoice& album, const gui::WeakEntity<Editor>& editor,
                          const gui::App& app) {
  const gui::Hsla hover = ui::theme::accent_palette(app).hover_overlay;
  return gui::div()
      .id(gui::ElementId(gui::SharedString(fmt::format("pick-album-{}", album.id))))
      .flex()
      .flex_row()
      .items_center()
      .h(gui::px(34))
      .px(gui::px(10))
      .rounded(gui::px(6))
      .cursor(gui::CursorStyle::PointingHand)
      .hover([hover](gui::StyleRefinement s) { return std::move(s).bg(hover); })
      .on_click(on_album_pick(editor, album.id, album.name))
      .child(gui::div()
                 .text_size(gui::px(13))
                 .line_height(gui::px(18))
                 .font_weight(400)
                 .child(gui::SharedString(album.name)));
}

gui::AnyElement AlbumPicker::render(gui::Window&, gui::Context<AlbumPicker>& cx) {
  const ui::texts::Texts& t = ui::texts::texts();
  namespace button = ui::components::button;
  auto stack = gui::div()
                   .id("album-picker")
                   .flex()
                   .flex_col()
                   .gap(gui::px(8))
                   .child(gui::div()
                              .id("sheet-title")
                              .text_size(gui::px(18))
                              .line_height(gui::px(24))
                              .font_weight(600)
                              .child(text(t.library.add_to_album)));
  for (const AlbumChoice& album : albums)
    std::move(stack).child(album_picker_row(album, editor, cx));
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
    return AlbumPicker{.albums = std::move(albums), .editor = cx.weak_entity()};
  });
  gui::widgets::open_dialog(
      window, cx, [picker = std::move(picker)](gui::widgets::Dialog d, gui::Window&, gui::App&) {
        return std::move(d).width(kSheetWidth).close_button(false).child(picker);
      });
}

void open_album_picker(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                       library::AlbumPickerSheet sheet) {
  if (!editor.state.library) return;
  std::vector<AlbumChoice> albums;
  albums.reserve(sheet.albums.size());
  for (auto& [id, name] : sheet.albums) albums.push_back({.id = id, .name = std::move(name)});
  open_album_picker_sheet(editor, std::move(albums), window, cx);
}

}  // namespace photo_app::editor::sheets
