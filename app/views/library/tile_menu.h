// The grid tile's context menu: the commands on the photos being worked on, grouped by
// dividers, with "Remove from this album" on top while a plain album is shown. Each entry
// dispatches its photo action; the menu itself changes nothing. UI thread only.
#pragma once

#include "gui/widgets/menu.h"

namespace photo_app::editor {

gui::widgets::PopupMenu tile_context_menu(bool in_plain_album, gui::widgets::PopupMenu menu,
                                          gui::Window& window, gui::App& app);

}  // namespace photo_app::editor
