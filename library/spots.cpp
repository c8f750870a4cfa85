/*
 * Changes the loaded photo's spot list through edit_loaded_photo, and runs the red-eye search
 * around it. find_red_eyes marks the photo as busy and sends the search to the background; the
 * search returns an update that calls apply_found_red_eyes with the findings. That function clears
 * the mark and appends the fixes, so detection_running spans the whole trip.
 */
#include "library/spots.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "base/text.h"
#include "library/edits.h"
#include "settings/sanitize.h"

namespace photo_app::library {

namespace {

bool photo_loaded(const EditorState& editor) {
  return editor.library && editor.loaded_photo;
}

template <class Change>
void edit_spot(EditorState& editor, LibraryHost& host, std::size_t index, std::string_view key,
               Change change) {
  // The index is tested inside the change, against the very list being edited. An index past the
  // end leaves the settings untouched.
  edit_loaded_photo(editor, host, std::string(host.texts().spot_changed), key,
                    [index, &change](catalog::PhotoEdits& e) {
                      if (index < e.settings.spots.size()) change(e.settings.spots[index]);
                    });
}

// A double beyond the float range has no float value (the conversion is undefined), so it is
// brought to the range's end first; NaN stays NaN for the clamp's fallback.
float to_float(double value) {
  // A double holds the largest float exactly, so 1e300 becomes that float and the cast stays
  // defined.
  constexpr double top = std::numeric_limits<float>::max();
  return static_cast<float>(std::isnan(value) ? value : std::clamp(value, -top, top));
}

}  // namespace

void set_spot_feather(EditorState& editor, LibraryHost& host, std::size_t spot, double value) {
  edit_spot(editor, host, spot, "spot-feather",
            [value](settings::Spot& s) { s.feather = to_float(value); });
}

void set_spot_opacity(EditorState& editor, LibraryHost& host, std::size_t spot, double value) {
  edit_spot(editor, host, spot, "spot-opacity",
            [value](settings::Spot& s) { s.opacity = to_float(value); });
}

void delete_spot(EditorState& editor, LibraryHost& host, std::size_t spot) {
  if (!photo_loaded(editor)) return;
  edit_loaded_photo(editor, host, std::string(host.texts().spot_deleted), "spot-delete",
                    [spot](catalog::PhotoEdits& e) {
                      auto& spots = e.settings.spots;
                      // erase needs an iterator to an existing element, so an index equal to the
                      // size must be kept out as well.
                      if (spot < spots.size())
                        spots.erase(spots.begin() + static_cast<std::ptrdiff_t>(spot));
                    });
  // The selection is an index, and indexes shift: after spot 1 of four is deleted, the former spot
  // 2 is spot 1, and a kept selection could mean another spot. The photo is tested again because
  // the edit call had the whole editor in hand.
  if (editor.loaded_photo) editor.loaded_photo->selected_spot.reset();
}

void remove_all_spots(EditorState& editor, LibraryHost& host) {
  edit_loaded_photo(editor, host, std::string(host.texts().spots_removed), "spots-clear",
                    [](catalog::PhotoEdits& e) { e.settings.spots.clear(); });
}

void find_red_eyes(EditorState& editor, LibraryHost& host) {
  if (!photo_loaded(editor)) return;
  LoadedPhoto& loaded = *editor.loaded_photo;
  // Both tests come before the flag is set, so a refused call leaves no flag behind that nothing
  // would clear.
  if (loaded.detection_running || !loaded.source_image) return;
  // Set before the work is handed over, so a second call made while the search runs stops at the
  // test above.
  loaded.detection_running = true;
  host.show_toast(Toast{.message = std::string(host.texts().looking)});
  // The search holds its own reference to the picture; the host outlives the work it runs.
  host.run_in_background([picture = *loaded.source_image, photo = loaded.photo_id,
                          search = &host]() -> EditorUpdate {
    std::vector<RedEyeFinding> findings = search->find_red_eyes_task(picture);
    return [photo, findings = std::move(findings)](EditorState& editor, LibraryHost& host) mutable {
      apply_found_red_eyes(editor, host, photo, std::move(findings));
    };
  });
}

void apply_found_red_eyes(EditorState& editor, LibraryHost& host, std::int64_t photo,
                          std::vector<RedEyeFinding> findings) {
  if (!photo_loaded(editor)) return;
  // A late list for another photo must not end the search running for this one, or a second
  // one could start beside it.
  if (editor.loaded_photo->photo_id != photo) return;
  // Cleared before the findings are looked at, so an empty list ends the search too.
  editor.loaded_photo->detection_running = false;
  const Texts& texts = host.texts();
  if (findings.empty()) {
    host.show_toast(Toast{.message = std::string(texts.no_red_eyes)});
    return;
  }
  edit_loaded_photo(editor, host, std::string(texts.red_eyes_fixed), "red-eyes",
                    [&findings](catalog::PhotoEdits& e) {
                      auto& spots = e.settings.spots;
                      for (const RedEyeFinding& f : findings) {
                        // Spots already there count towards the limit: with 250 held and a limit
                        // of 256, ten findings add the first six.
                        if (spots.size() >= settings::max_spots) break;
                        // The source is the fix's own centre, so it refers to no other place in
                        // the photo.
                        spots.push_back(settings::Spot{.x = f.x,
                                                       .y = f.y,
                                                       .radius = f.radius,
                                                       .source_x = f.x,
                                                       .source_y = f.y,
                                                       .mode = settings::SpotMode::RedEye,
                                                       .feather = 50,
                                                       .opacity = 100});
                      }
                    });
  host.show_toast(Toast{.message = base::fill_placeholders(
                            texts.red_eyes_fixed_n, {{"n", fmt::format("{}", findings.size())}})});
}

}  // namespace photo_app::library
