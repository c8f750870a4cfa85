// The grid tile's context menu: the commands on the photos being worked on, grouped by
// dividers, with "Remove from this album" on top while a plain album is shown. Each entry
// dispatches its photo action; the menu itself changes nothing. UI thread only.
//
// The grid keeps one menu state for all its tiles (a tile's menu is built when a right press
// opens it), so a tile costs a frame no state of its own.
#pragma once

#include <cstdint>
#include "app/views/list_menu.h"
#include "gui/div.h"
#include "gui/entity.h"
#include "gui/widgets/menu.h"

namespace photo_app::editor {

gui::widgets::PopupMenu tile_context_menu(bool in_plain_album, gui::widgets::PopupMenu menu,
                                          gui::Window& window, gui::App& app);

// The open tile menu of a grid: the photo whose tile opened it and where.
using TileMenuState = ListMenuState<std::int64_t>;

// The grid's menu state, kept while the grid renders.
gui::Entity<TileMenuState> use_tile_menu(gui::Window& window, gui::App& app);

// The tile "photo-<photo>" with its menu, for the caller to style and fill: a right press on it
// runs `first` (the tile's own right press) and opens the tile menu at the pointer after it,
// and after the press listeners the caller adds, which run first; the menu shows over
// everything while it is open.
gui::Div tile_with_menu(gui::Entity<TileMenuState> state, std::int64_t photo, bool in_plain_album,
                        gui::App& app, gui::Div::MouseDownFn first = {});

}  // namespace photo_app::editor
