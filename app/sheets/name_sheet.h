// The album name sheet: the name of a new album or smart album, or the new name of an album,
// asked in the window's dialog layer. A new album can take the target photos at once. UI
// thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/widgets/input.h"
#include "library/albums.h"

namespace gui {
class Window;
}

namespace photo_app::editor::sheets {

// What the sheet names; `album` is the renamed album's row id (Rename only).
struct NameSheetKind {
  enum class Code : std::uint8_t { NewAlbum = 0, NewSmartAlbum = 1, Rename = 2 };
  Code code = Code::NewAlbum;
  std::int64_t album = 0;
  friend bool operator==(const NameSheetKind&, const NameSheetKind&) = default;
};

// The request the library's save_album_name takes for `kind`.
library::AlbumNameMode album_name_mode(const NameSheetKind& kind);

// The sheet's entity; the dialog layer holds the only strong handle while it is open.
struct NameSheet {
  NameSheetKind kind;
  gui::WeakEntity<Editor> editor;
  gui::Entity<gui::widgets::InputState> input;
  bool add_selected = false;  // a new album: also put the target photos into it

  gui::AnyElement render(gui::Window& window, gui::Context<NameSheet>& cx);
};

// Shows the name sheet for a new album (the toggle on) or a new smart album (no toggle), 440 px
// wide, its field empty with the kind's placeholder. Nothing without an open library.
void open_album_name_sheet(Editor& editor, NameSheetKind kind, gui::Window& window,
                           gui::Context<Editor>& cx);
// The same sheet in rename mode for `album`, its field holding `name` and no placeholder.
void open_album_rename_sheet(Editor& editor, std::int64_t album, std::string name,
                             gui::Window& window, gui::Context<Editor>& cx);

// "name-ok": the field's text trimmed of white space at both ends; an empty name keeps the
// sheet open and does nothing. Otherwise the top sheet closes, then save_album_name runs on
// the Editor (nothing when it is gone).
void confirm_album_name(const gui::WeakEntity<NameSheet>& sheet, gui::Window& window,
                        gui::App& app);

}  // namespace photo_app::editor::sheets
