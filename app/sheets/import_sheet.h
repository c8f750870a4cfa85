// The import sheet: between choosing what to import and the import itself. It shows how many
// photos were found, lets the user add them where they lie or copy them into a folder, and
// hands the choice to the Editor's import. It writes nothing while it is open. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/editor.h"
#include "gui/element.h"
#include "gui/entity.h"

namespace gui {
class Window;
}

namespace photo_app::editor::sheets {

inline constexpr float kImportSheetWidth = 520.0f;

struct ImportSheet {
  std::vector<std::filesystem::path> sources;   // as chosen; folders are not expanded here
  std::optional<std::filesystem::path> folder;  // the copy destination; none chosen yet
  gui::WeakEntity<Editor> editor;
  std::uint64_t found = 0;        // importable photo files in `sources`
  std::uint64_t raw_skipped = 0;  // camera raw files in `sources`, not imported
  bool copy = false;              // copy into `folder` rather than add in place

  gui::AnyElement render(gui::Window& window, gui::Context<ImportSheet>& cx);
};

// "Photos found: {n}", followed by one space and the raw files skipped when there are any.
std::string import_count_line(std::uint64_t found, std::uint64_t raw_skipped);

}  // namespace photo_app::editor::sheets
