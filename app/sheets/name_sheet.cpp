/*
 * Opens one dialog in three variants, new album, new smart album and rename, and passes the typed
 * name to the library. The open functions check for a library and choose the starting text, then
 * `show` creates the input field and the sheet entity and puts them into the dialog layer.
 * Rendering picks the texts and the toggle by `kind`. The confirm button leads to
 * confirm_album_name, which copies what it needs out of the sheet, closes the dialog and only then
 * saves through the Editor.
 */
#include "app/sheets/name_sheet.h"

#include <utility>

#include "app/editor/access.h"
#include "app/editor/menus_chips.h"
#include "app/editor/sheet_listeners.h"
#include "app/looks.h"
#include "app/sheets/album_sheet_texts.h"
#include "app/sheets/sheets.h"
#include "catalog/text.h"
#include "gui/div.h"
#include "gui/widgets/root.h"
#include "ui/components/button.h"
#include "ui/texts/texts.h"
#include "ui/theme/palette.h"

namespace photo_app::editor::sheets {
namespace {

constexpr float kSheetWidth = 440;

// Copies the view into a string of its own, so the element does not depend on the storage behind
// the view.
gui::SharedString text(std::string_view s) {
  return gui::SharedString(std::string(s));
}

void show(NameSheetKind kind, std::string start, std::string placeholder, gui::Window& window,
          gui::Context<Editor>& cx) {
  gui::Entity<gui::widgets::InputState> input = gui::widgets::InputState::create(window, cx);
  input.update(cx, [&](gui::widgets::InputState& s, gui::Context<gui::widgets::InputState>& icx) {
    s.placeholder(std::move(placeholder));
    // An empty start leaves the new field untouched, which is the case for both kinds of new
    // album.
    if (!start.empty()) s.set_value(std::move(start), icx);
  });
  gui::Entity<NameSheet> sheet = cx.new_entity<NameSheet>([&](gui::Context<NameSheet>&) {
    // `cx` is the Editor's context, as the inner one is unnamed. The toggle starts on for a new
    // album and off for the other kinds, which do not show it.
    return NameSheet{
        .kind = kind,
        .editor = cx.weak_entity(),
        .input = std::move(input),
        .add_selected = kind.code == NameSheetKind::Code::NewAlbum,
    };
  });
  gui::widgets::open_dialog(
      window, cx, [sheet = std::move(sheet)](gui::widgets::Dialog d, gui::Window&, gui::App&) {
        return std::move(d).width(kSheetWidth).close_button(false).child(sheet);
      });
}

}  // namespace

library::AlbumNameMode album_name_mode(const NameSheetKind& kind) {
  switch (kind.code) {
    case NameSheetKind::Code::NewAlbum:
      return library::AlbumNameSheet::NewAlbum{};
    case NameSheetKind::Code::NewSmartAlbum:
      return library::AlbumNameSheet::NewSmartAlbum{};
    case NameSheetKind::Code::Rename:
      break;
  }
  // Only Rename gets here. `name` stays empty because confirm_album_name passes the typed name to
  // save_album_name as an argument of its own.
  return library::AlbumNameSheet::Rename{.collection = kind.album, .name = {}};
}

gui::AnyElement NameSheet::render(gui::Window& window, gui::Context<NameSheet>& cx) {
  const ui::texts::Texts& t = ui::texts::texts();
  const AlbumSheetTexts& st = album_sheet_texts();
  const ui::theme::AccentPalette& p = ui::theme::accent_palette(cx);
  namespace button = ui::components::button;

  // These are the new album's texts, and the branches replace them for the other kinds. Rename
  // empties `about`, which drops the description line below.
  std::string_view title = t.new_album, about = st.album_about;
  if (kind.code == NameSheetKind::Code::NewSmartAlbum) {
    title = t.new_smart_album;
    about = st.smart_album_about;
  } else if (kind.code == NameSheetKind::Code::Rename) {
    title = st.rename_album;
    about = {};
  }

  auto stack = gui::div()
                   .id("name-sheet")
                   .flex()
                   .flex_col()
                   .gap(gui::px(12))
                   .child(sheet_title("sheet-title", text(title)));
  if (!about.empty()) {
    std::move(stack).child(gui::div()
                               .id("sheet-about")
                               .text_size(gui::px(12))
                               .line_height(gui::px(16))
                               .font_weight(400)
                               .text_color(p.text_muted)
                               .child(text(about)));
  }
  std::move(stack).child(
      gui::div().id("name-field").child(gui::widgets::text_input(input, window, cx)));
  if (kind.code == NameSheetKind::Code::NewAlbum) {
    std::move(stack).child(
        choice_chip(gui::ElementId("with-selected"), t.library.add_selected, add_selected, cx)
            .self_start()
            .on_click([toggle = on_add_selected_toggle(cx.weak_entity())](
                          const gui::ClickEvent&, gui::Window& w, gui::App& app) mutable {
              toggle(true, w, app);
            }));
  }
  const bool rename = kind.code == NameSheetKind::Code::Rename;
  // The button stays enabled for an empty field. The name is checked in confirm_album_name, which
  // reads the field at the click and not at this render.
  std::move(stack).child(sheet_buttons_row(
      button::Button{
          .id = gui::ElementId("name-ok"),
          .label = text(rename ? t.sources_rename : t.library.create),
          .variant = button::ButtonVariant::Primary,
          .on_click = ui::window_action([sheet = cx.weak_entity()](gui::Window& w, gui::App& app) {
            confirm_album_name(sheet, w, app);
          }),
      }
          .into_element(),
      text(t.shell.ui.cancel)));
  return stack;
}

void confirm_album_name(const gui::WeakEntity<NameSheet>& sheet, gui::Window& window,
                        gui::App& app) {
  std::optional<gui::Entity<NameSheet>> open = sheet.upgrade(app);
  if (!open) return;
  // `s` refers into the entity, so the name, mode, toggle and Editor handle are all copied out
  // before the sheet can go away.
  const NameSheet& s = open->read(app);
  const std::string name = catalog::trim_white_space(s.input.read(app).value());
  if (name.empty()) return;  // the sheet stays as it is
  const library::AlbumNameMode mode = album_name_mode(s.kind);
  const bool add_selected = s.add_selected;
  const gui::WeakEntity<Editor> editor = s.editor;
  // Gives up the strong handle taken above, so that closing the dialog can drop the sheet. `s`
  // must not be used from here on.
  open.reset();
  gui::widgets::close_dialog(window, app);
  with_editor_library(editor, app, window, [&](library::EditorState& st, library::LibraryHost& h) {
    library::save_album_name(st, h, mode, add_selected, name);
  });
}

void open_album_name_sheet(Editor& editor, NameSheetKind kind, gui::Window& window,
                           gui::Context<Editor>& cx) {
  if (!editor.state.library) return;
  const AlbumSheetTexts& st = album_sheet_texts();
  // A rename needs the album's present name, which this signature does not carry;
  // open_album_rename_sheet takes it.
  if (kind.code == NameSheetKind::Code::Rename) return;  // renaming starts from the album's name
  show(kind, {},
       std::string(kind.code == NameSheetKind::Code::NewAlbum ? st.album_placeholder
                                                              : st.smart_placeholder),
       window, cx);
}

void open_album_rename_sheet(Editor& editor, std::int64_t album, std::string name,
                             gui::Window& window, gui::Context<Editor>& cx) {
  if (!editor.state.library) return;
  show({.code = NameSheetKind::Code::Rename, .album = album}, std::move(name), {}, window, cx);
}

void open_name_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                     library::AlbumNameSheet sheet) {
  // The pointer form of get_if gives access to the alternative in place, so its name can be moved
  // out instead of copied.
  if (auto* rename = std::get_if<library::AlbumNameSheet::Rename>(&sheet.mode)) {
    open_album_rename_sheet(editor, rename->collection, std::move(rename->name), window, cx);
    return;
  }
  // Rename has already returned, so whatever is not a smart album opens as a plain new album.
  const bool smart = std::holds_alternative<library::AlbumNameSheet::NewSmartAlbum>(sheet.mode);
  open_album_name_sheet(
      editor, {.code = smart ? NameSheetKind::Code::NewSmartAlbum : NameSheetKind::Code::NewAlbum},
      window, cx);
}

}  // namespace photo_app::editor::sheets
