/*
 * Applies the browser's clicks, layout results and id lists to the Editor's state, then asks for a
 * redraw. Folding and the compare zoom work without an open library, while the current photo and
 * the selection live in the library and are left alone when there is none.
 */
#include "app/editor/browser_controls.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

namespace photo_app::editor {

namespace {

// A press position as a fraction of the element's side; a zero or unknown side gives NaN,
// which the caller turns into 0.
float fraction(float at, float side) {
  const float f = at / side;
  // This has to come before the clamp, which would return a NaN unchanged.
  if (std::isnan(f)) return 0.0f;
  // A press at 30 on a side of 120 gives 0.25; one at 150 gives 1.25 and is cut to 1.
  return std::clamp(f, 0.0f, 1.0f);
}

}  // namespace

void toggle_folder_fold(Editor& editor, std::int64_t folder, gui::Context<Editor>& cx) {
  if (!editor.folded_folders.erase(folder)) editor.folded_folders.insert(folder);
  cx.notify();
}

void press_library_photo(Editor& editor, std::int64_t photo, bool compare, std::uint32_t clicks,
                         std::optional<PressPlace> place, gui::Context<Editor>& cx) {
  if (editor.library()) editor.library()->current = photo;
  library::CompareZoom& zoom = editor.state.compare_zoom;
  // Exactly two clicks, so the third press of a triple click does not switch the zoom back.
  if (compare && clicks == 2 && place) {
    if (zoom.on) {
      zoom.on = false;
    } else {
      zoom = {.on = true,
              .x = fraction(place->at.x, place->element.width),
              .y = fraction(place->at.y, place->element.height)};
    }
  }
  cx.notify();
}

void store_map_area(Editor& editor, gui::Bounds<> bounds, gui::Context<Editor>& cx) {
  library::EditorState& s = editor.state;
  // `==` on floats: a NaN never equals anything, itself included, so it always counts as a
  // change.
  const bool same = s.map_laid_out && s.map_origin[0] == bounds.origin.x &&
                    s.map_origin[1] == bounds.origin.y && s.map_size[0] == bounds.size.width &&
                    s.map_size[1] == bounds.size.height;
  // The first layout always gets past this, even with bounds equal to the stored values, because
  // map_laid_out is still false.
  if (same) return;
  s.map_laid_out = true;
  s.map_origin = {bounds.origin.x, bounds.origin.y};
  s.map_size = {bounds.size.width, bounds.size.height};
  cx.notify();
}

void select_photos_by_id(Editor& editor, std::span<const std::int64_t> ids,
                         gui::Context<Editor>& cx) {
  if (std::optional<library::Library>& lib = editor.library()) {
    std::vector<std::int64_t> kept;
    std::unordered_set<std::int64_t> seen;
    for (const std::int64_t id : ids) {
      // With 9 not listed, the ids 7, 3, 7, 9 leave 7, 3 and make 7 current.
      if (!lib->find_row(id) || !seen.insert(id).second) continue;
      kept.push_back(id);
    }
    // Must read kept before the next line moves it away.
    lib->current = kept.empty() ? std::nullopt : std::optional<std::int64_t>(kept.front());
    lib->selection = std::move(kept);
  }
  cx.notify();
}

}  // namespace photo_app::editor
