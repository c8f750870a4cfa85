/*
 * Routes a library's request for a sheet to the opener for its kind, by visiting the variant once
 * and moving the payload on where the opener takes one.
 */
#include "app/sheets/sheets.h"

#include <utility>
#include <variant>

namespace photo_app::editor::sheets {

void open_library_sheet(Editor& editor, gui::Window& window, gui::Context<Editor>& cx,
                        library::Sheet sheet) {
  // There is no catch-all overload, so a new alternative in library::Sheet needs its own here
  // before std::visit compiles.
  struct Open {
    Editor& editor;
    gui::Window& window;
    gui::Context<Editor>& cx;
    void operator()(library::AlbumNameSheet& s) {
      open_name_sheet(editor, window, cx, std::move(s));
    }
    void operator()(library::ImportSheet& s) {
      open_import_sheet(editor, window, cx, std::move(s));
    }
    void operator()(library::GroupsSheet& s) {
      open_groups_sheet(editor, window, cx, std::move(s));
    }
    void operator()(library::AlbumPickerSheet& s) {
      open_album_picker(editor, window, cx, std::move(s));
    }
    void operator()(library::ExportSheet&) { open_export_sheet(editor, window, cx); }
    void operator()(library::PrintSheet& s) { open_print_sheet(editor, window, cx, std::move(s)); }
    void operator()(library::ShortcutsSheet&) { open_shortcuts_sheet(editor, window, cx); }
  };
  // `sheet` is this function's own value, visited as an lvalue, so the overloads may move out of
  // it.
  std::visit(Open{editor, window, cx}, sheet);
}

}  // namespace photo_app::editor::sheets
