// The rows of the sources sidebar: the source row (library-wide entries, folders, keywords),
// the collection row (albums and smart albums) and the decorations of a folder row (its
// indentation, fold button, path tooltip and menu). Built anew at every render; UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/editor/editor.h"
#include "app/views/list_menu.h"
#include "catalog/collections.h"
#include "catalog/lists.h"
#include "gui/div.h"
#include "gui/element.h"
#include "gui/entity.h"
#include "gui/shared_string.h"
#include "gui/widgets/menu.h"
#include "library/editor_state.h"
#include "ui/theme/palette.h"

namespace photo_app::editor {

// Whether two sources are the same: the same kind with the same id or, byte for byte, the
// same keyword name.
bool same_source(const library::Source& a, const library::Source& b);

// One row: the icon, the label taking the free width and the count; the accent tint when
// `highlighted`, the hover fill (over the tint) under the pointer; a click shows `source`.
gui::Div source_row(gui::WeakEntity<Editor> editor, const ui::theme::AccentPalette& palette,
                    gui::SharedString id, std::string_view icon, std::string_view label,
                    std::uint32_t count, library::Source source, bool highlighted);

// The open menu of the sidebar's rows: the row (by element id) whose right press opened it,
// and where; one for all its rows.
using RowMenuState = ListMenuState<std::string>;

// The sidebar's row menu state, kept while the sidebar renders.
gui::Entity<RowMenuState> use_row_menu(gui::Window& window, gui::App& app);

// "album-" + the collection id, with the album menu on a right press.
gui::AnyElement collection_row(gui::WeakEntity<Editor> editor,
                               const ui::theme::AccentPalette& palette,
                               const catalog::Collection& collection, bool highlighted,
                               const gui::Entity<RowMenuState>& menus, gui::App& app);

// Where a folder stands in the tree and whether its fold button shows, and how.
struct FolderPlace {
  std::uint32_t depth = 0;
  bool has_sub_folders = false;
  bool folded = false;  // its id is among the Editor's folded folders
};

// A folder's source row made into a tree row: its left padding 12 + 16 × depth, the fold
// button after the count when it has sub-folders, the path tooltip and the folder menu.
gui::AnyElement decorate_folder_row(gui::Div row, gui::WeakEntity<Editor> editor,
                                    const catalog::FolderCount& folder, FolderPlace place,
                                    const gui::Entity<RowMenuState>& menus, gui::App& app);

}  // namespace photo_app::editor
