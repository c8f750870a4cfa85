// The sources sidebar: the left column of Library mode. It lists the library-wide entries,
// the folder tree, the albums, the smart albums and the keywords with their counts, highlights
// the current source and holds the import and album buttons. Built from the Editor's state at
// every render; it keeps nothing and changes nothing while it renders. UI thread only.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_set>
#include <vector>

#include "app/editor/editor.h"
#include "catalog/lists.h"
#include "gui/element.h"

namespace gui {
class Window;
}

namespace photo_app::editor {

// Keywords beyond this many (in list order) are not listed.
inline constexpr std::size_t kSidebarKeywordLimit = 200;

gui::AnyElement sources_sidebar(Editor& editor, gui::Window& window, gui::Context<Editor>& cx);

// A folder of the tree as the sidebar shows it.
struct TreeFolder {
  const catalog::FolderCount* folder = nullptr;
  std::uint32_t depth = 0;
  bool has_sub_folders = false;
};

// The folders in tree order (paths compared component by component, byte by byte; stable),
// each under the nearest listed folder above it, without those inside a folded folder.
std::vector<TreeFolder> folder_tree(std::span<const catalog::FolderCount> folders,
                                    const std::unordered_set<std::int64_t>& folded);

}  // namespace photo_app::editor
