// The album picker: the plain albums as rows, one click files the target photos into that
// album. Shown in the window's dialog layer. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "gui/app.h"
#include "gui/div.h"
#include "gui/element.h"
#include "gui/entity.h"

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
struct AlbumPicker {
  std::vector<AlbumChoice> albums;
  gui::WeakEntity<Editor> editor;

  gui::AnyElement render(gui::Window& window, gui::Context<AlbumPicker>& cx);
};

// The row of `album`: "pick-album-<id>", its name, on_album_pick on click.
gui::Div album_picker_row(const AlbumChoice& album, const gui::WeakEntity<Editor>& editor,
                          const gui::App& app);

// Shows the picker over `albums`, 400 px wide.
void open_album_picker_sheet(Editor& editor, std::vector<AlbumChoice> albums, gui::Window& window,
                             gui::Context<Editor>& cx);

}  // namespace photo_app::editor::sheets
