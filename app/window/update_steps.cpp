/*
 * Applies single changes to an input, the AI session or the editor, all passed in by reference.
 * Steps that produce a result write it into a slot owned by the caller, replacing its old content.
 * The print list takes the most work, joining library rows, catalog records and thumbnails.
 */
#include "app/window/update_steps.h"

#include <fmt/format.h>

#include "ai/session/session.h"
#include "app/editor/editor.h"
#include "base/log.h"
#include "base/utf8.h"
#include "catalog/photos.h"
#include "library/thumbnails.h"

namespace photo_app::window {

void input_show_number(gui::widgets::InputState& input, std::uint32_t value, InputContext& cx) {
  input.set_value(fmt::format("{}", value), cx);
}

void input_set_text(gui::widgets::InputState& input, std::string text, InputContext& cx) {
  input.set_value(std::move(text), cx);
}

void input_clear(gui::widgets::InputState& input, InputContext& cx) {
  input.clear(cx);
}

void session_turn_off(shell::ai::Session& session, gui::Context<shell::ai::Session>& cx) {
  shell::ai::turn_off_bridge(session, cx);
}

void editor_grid_rows(editor::Editor& editor, std::size_t first_row, std::size_t end_row,
                      GridRowBuilder& build, std::vector<gui::AnyElement>& slot,
                      gui::Window& window, EditorContext& cx) {
  // An empty builder must not be called; it clears the slot instead, so rows from an earlier pass
  // do not remain.
  slot = build ? build(editor, first_row, end_row, window, cx) : std::vector<gui::AnyElement>{};
}

void editor_edit_bar(editor::Editor& editor, ToolbarBuilder& build,
                     std::vector<gui::AnyElement>& slot, gui::Window& window, EditorContext& cx) {
  slot = build ? build(editor, window, cx) : std::vector<gui::AnyElement>{};
}

std::vector<PrintItem> print_items(library::EditorState& state, library::LibraryHost& host,
                                   std::span<const std::int64_t> photos) {
  // Sized up front so that items[i] belongs to photos[i]. An id that is not found keeps its place
  // with default values, as does every item when no library is open.
  std::vector<PrintItem> items(photos.size());
  if (!state.library) return items;
  library::Library& lib = *state.library;
  for (std::size_t i = 0; i < photos.size(); ++i) {
    const std::int64_t id = photos[i];
    PrintItem& item = items[i];
    // Stays empty when the library has no row for the id; the thumbnail is still requested with
    // it.
    std::string key;
    if (const catalog::PhotoRow* row = lib.find_row(id)) {
      item.width = row->width;
      item.height = row->height;
      key = row->thumb;
    }
    if (auto photo = catalog::read_photo(lib.catalog, id)) {
      // The title is a view into photo, so the caption copies it before photo goes out of scope. A
      // title of spaces alone falls back to the file name.
      const std::string_view title = base::trim_unicode_white_space(photo->title);
      item.caption = title.empty() ? photo->file_name : std::string(title);
    }
    item.thumbnail = library::thumbnail(state, host, id, key);
  }
  return items;
}

void editor_print_items(editor::Editor& editor, std::span<const std::int64_t> photos,
                        std::vector<PrintItem>& slot, gui::Window& window, EditorContext& cx) {
  slot = editor.with_library(&window, cx,
                             [&](library::EditorState& state, library::LibraryHost& host) {
                               return print_items(state, host, photos);
                             });
}

}  // namespace photo_app::window
