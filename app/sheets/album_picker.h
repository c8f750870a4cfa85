// The album picker: the plain albums as rows, one click files the target photos into that
// album. Shown in the window's dialog layer. UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "app/editor/sheet_listeners.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/shared_string.h"

namespace gui {
class Window;
}

namespace photo_app::editor::sheets {

// One album offered: its row id and its name as the Editor listed it.
struct AlbumChoice {
  std::int64_t id = 0;
  std::string name;
  friend bool operator==(const AlbumChoice&, const AlbumChoice&) = default;
};

// The sheet's entity: a snapshot of the albums, in the Editor's order, taken when it opened.
// `rows` holds what each row shows and its click holds, made once from `albums`
// (make_album_picker), so that a render copies no text.
struct AlbumPicker {
  struct Row {
    gui::ElementId id;  // "pick-album-<id>"
    gui::SharedString name;
    std::shared_ptr<const AlbumPick> pick;
  };
  std::vector<AlbumChoice> albums;
  gui::WeakEntity<Editor> editor;
  std::shared_ptr<const std::vector<Row>> rows;

  gui::AnyElement render(gui::Window& window, gui::Context<AlbumPicker>& cx);
};
AlbumPicker make_album_picker(std::vector<AlbumChoice> albums, gui::WeakEntity<Editor> editor);

// The row of one album: "pick-album-<id>", its name, on_album_pick on click.
gui::Div album_picker_row(const AlbumPicker::Row& row, const gui::App& app);

// The tallest the list of rows grows in a window `window_height` px high before it scrolls: the
// sheet then fits the window with 48 px to spare above and below, and shows at least about three
// rows however small the window is.
inline constexpr float kMinRowsHeight = 118;
// A row's height, and the distance from one row to the next (the row and the gap below it).
inline constexpr float kRowHeight = 34;
inline constexpr float kRowPitch = 42;
float album_rows_max_height(float window_height);

// Shows the picker over `albums`, 400 px wide.
void open_album_picker_sheet(Editor& editor, std::vector<AlbumChoice> albums, gui::Window& window,
                             gui::Context<Editor>& cx);

}  // namespace photo_app::editor::sheets
