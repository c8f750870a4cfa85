// The photo window's update steps on its text inputs, the AI Connect session and the Editor:
// each runs inside an update of its entity with the values its caller captured. The callers
// (the sheets, the inspector, the keyword input, the quit handler, the grid, the edit bar and
// the print sheet) capture the values and pass the builders. UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gui/element.h"
#include "gui/entity.h"
#include "gui/function.h"
#include "gui/widgets/input.h"
#include "imageio/decode_image_bytes.h"

namespace gui {
class Window;
}

namespace shell::ai {
struct Session;
}

namespace photo_app::editor {
class Editor;
}

namespace photo_app::library {
struct EditorState;
class LibraryHost;
}  // namespace photo_app::library

namespace photo_app::window {

using InputContext = gui::Context<gui::widgets::InputState>;
using EditorContext = gui::Context<editor::Editor>;

// Show a number: the input's whole text becomes `value` in decimal digits.
void input_show_number(gui::widgets::InputState& input, std::uint32_t value, InputContext& cx);
// Set text: the input's whole text becomes `text`.
void input_set_text(gui::widgets::InputState& input, std::string text, InputContext& cx);
// Clear: text, selection and composition emptied, the caret at 0; notifies.
void input_clear(gui::widgets::InputState& input, InputContext& cx);

// Turn AI Connect off (the quit handler's step): stops the endpoint, forgets the assistants,
// answers what waits and denies the dialog being shown; notifies.
void session_turn_off(shell::ai::Session& session, gui::Context<shell::ai::Session>& cx);

// The grid's row builder: the elements of the photo tiles of rows [first_row, end_row).
using GridRowBuilder = gui::Function<std::vector<gui::AnyElement>(
    editor::Editor&, std::size_t first_row, std::size_t end_row, gui::Window&, EditorContext&)>;
// The edit bar's builder: the photo toolbar's elements.
using ToolbarBuilder =
    gui::Function<std::vector<gui::AnyElement>(editor::Editor&, gui::Window&, EditorContext&)>;

// Grid rows: the tiles of rows [first_row, end_row) built by `build`, replacing `slot`.
void editor_grid_rows(editor::Editor& editor, std::size_t first_row, std::size_t end_row,
                      GridRowBuilder& build, std::vector<gui::AnyElement>& slot,
                      gui::Window& window, EditorContext& cx);
// Edit bar: the photo toolbar built by `build`, replacing `slot`.
void editor_edit_bar(editor::Editor& editor, ToolbarBuilder& build,
                     std::vector<gui::AnyElement>& slot, gui::Window& window, EditorContext& cx);

// One photo of the print sheet: its thumbnail (none while it is being made), its pixel size
// and its caption.
struct PrintItem {
  std::shared_ptr<const imageio::Rgba8Picture> thumbnail;
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  std::string caption;
};

// One item per id of `photos`, in order. The size and the thumbnail key come from the photo
// list (1 x 1 and no key for a photo not listed), the caption from the catalogue (the trimmed
// title, else the file name; empty when the record cannot be read or no library is open).
std::vector<PrintItem> print_items(library::EditorState& state, library::LibraryHost& host,
                                   std::span<const std::int64_t> photos);
// Print items: print_items of the Editor's library, replacing `slot`.
void editor_print_items(editor::Editor& editor, std::span<const std::int64_t> photos,
                        std::vector<PrintItem>& slot, gui::Window& window, EditorContext& cx);

}  // namespace photo_app::window
