/*
 * Adds, changes, copies and removes masks of the loaded photo, each time by giving
 * edit_loaded_photo a callback that alters a PhotoEdits record. Ids and names for new masks are
 * worked out from the loaded settings before the edit and captured by value, so the mask that is
 * stored and the one selected afterwards share an id. Changes to an existing mask look it up by id
 * inside the callback, in the record being edited. Drawn kinds are appended at once, while
 * detected ones are appended by apply_detected_mask when a result is handed in.
 */
#include "library/masks.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "library/edits.h"
#include "settings/coverage.h"
#include "settings/sanitize.h"

namespace photo_app::library {

namespace {

bool photo_loaded(const EditorState& editor) {
  return editor.library && editor.loaded_photo;
}

// Tested with `>=`, so settings that already hold more masks than the limit take no further one
// either.
bool at_mask_limit(const settings::Settings& s) {
  return s.masks.size() >= settings::max_masks;
}

// The pointer leads into the vector and is good only until masks are added or removed.
settings::Mask* first_mask(settings::Settings& s, std::uint32_t id) {
  const auto found = std::find_if(s.masks.begin(), s.masks.end(),
                                  [id](const settings::Mask& m) { return m.id == id; });
  return found == s.masks.end() ? nullptr : &*found;
}

// Changes the first mask with the id; a missing id leaves the record equal, so nothing is
// recorded.
template <class Change>
void edit_first_mask(EditorState& editor, LibraryHost& host, std::uint32_t id,
                     std::string_view label, std::string_view key, Change change) {
  if (!photo_loaded(editor)) return;
  // `change` is captured by reference, which relies on the callback running before
  // edit_loaded_photo returns. The id is captured by value.
  edit_loaded_photo(editor, host, std::string(label), key, [id, &change](catalog::PhotoEdits& e) {
    if (settings::Mask* mask = first_mask(e.settings, id)) change(*mask);
  });
}

// Subject and People never get here from add_mask, so the default branch serves Brush alone. Only
// the gradient is given an adjustment, an exposure of -0.5; the other two kinds keep what a new
// Mask starts with.
settings::Mask drawn_mask(const Texts& texts, NewMaskKind kind, std::uint32_t id) {
  settings::Mask mask;
  mask.id = id;
  mask.name = new_mask_name(texts, kind, id);
  switch (kind) {
    case NewMaskKind::Gradient:
      mask.area.shape = settings::Area::Linear{0.5f, 0.0f, 0.5f, 0.45f};
      mask.adjust.exposure = -0.5f;
      break;
    case NewMaskKind::Circle:
      mask.area.shape = settings::Area::Radial{0.5f, 0.5f, 0.2f, 0.2f, 50.0f};
      break;
    default:
      mask.area.shape = settings::Area::Brush{};
      break;
  }
  mask.invert = false;
  mask.visible = true;
  mask.amount = 100;
  return mask;
}

}  // namespace

const settings::Mask* selected_mask(const LoadedPhoto& photo) {
  if (!photo.selected_mask) return nullptr;
  const auto& masks = photo.settings.masks;
  const auto at = std::find_if(masks.begin(), masks.end(), [&](const settings::Mask& m) {
    return m.id == *photo.selected_mask;
  });
  return at == masks.end() ? nullptr : &*at;
}

// Shares the lookup of the const overload. std::as_const is what selects that overload; without it
// the function would call itself without end. Casting const away is allowed because the photo came
// in as non-const.
settings::Mask* selected_mask(LoadedPhoto& photo) {
  return const_cast<settings::Mask*>(selected_mask(std::as_const(photo)));
}

// Ids 1 and 4 give 5, so the gap at 2 and 3 is not filled. Gaps are searched only once the largest
// possible id is in use.
std::uint32_t next_mask_id(const settings::Settings& settings) {
  std::uint32_t largest = 0;
  for (const settings::Mask& m : settings.masks) largest = std::max(largest, m.id);
  if (settings.masks.empty()) return 1;
  if (largest < std::numeric_limits<std::uint32_t>::max()) return largest + 1;
  std::vector<std::uint32_t> used;
  used.reserve(settings.masks.size());
  for (const settings::Mask& m : settings.masks) used.push_back(m.id);
  // Only the copied ids are sorted; the masks keep their own order.
  std::sort(used.begin(), used.end());
  // Fewer masks than ids, so a gap exists among the first masks.size() + 1 ids from 1.
  std::uint32_t candidate = 1;
  // Walks the sorted ids and stops at the first one beyond the candidate. With 1, 1, 2, 4 and the
  // top id, the candidate goes from 1 to 2, ignores the second 1, goes to 3 and stops at 4, so the
  // answer is 3. An id of 0 is passed over in the same way.
  for (const std::uint32_t id : used) {
    if (id > candidate) break;
    if (id == candidate) ++candidate;
  }
  return candidate;
}

std::string_view mask_kind_label(const Texts& texts, NewMaskKind kind) {
  switch (kind) {
    case NewMaskKind::Gradient:
      return texts.mask_gradient;
    case NewMaskKind::Circle:
      return texts.mask_circle;
    case NewMaskKind::Brush:
      return texts.mask_brush;
    case NewMaskKind::Subject:
      return texts.mask_subject;
    case NewMaskKind::People:
      return texts.mask_people;
  }
  // Reached only by a value outside the enumeration, as each named kind returns above.
  return texts.mask_brush;
}

std::string new_mask_name(const Texts& texts, NewMaskKind kind, std::uint32_t id) {
  return fmt::format("{} {}", mask_kind_label(texts, kind), id);
}

void add_mask(EditorState& editor, LibraryHost& host, NewMaskKind kind) {
  // The limit is tested before the hand-over to the host, so a full list starts no detection.
  if (!photo_loaded(editor) || at_mask_limit(editor.loaded_photo->settings)) return;
  if (kind == NewMaskKind::Subject || kind == NewMaskKind::People) {
    host.start_ai_mask(editor, kind == NewMaskKind::People ? settings::DetectedKind::People
                                                           : settings::DetectedKind::Subject);
    return;
  }
  const Texts& texts = host.texts();
  // Fixed before the edit, because the name, the stored mask and the selection must all use the
  // same id.
  const std::uint32_t id = next_mask_id(editor.loaded_photo->settings);
  edit_loaded_photo(editor, host, std::string(texts.mask_added), "mask-add",
                    [mask = drawn_mask(texts, kind, id)](catalog::PhotoEdits& e) {
                      e.settings.masks.push_back(mask);
                    });
  // The edit was given the whole editor, so the loaded photo is tested again before it is used.
  if (editor.loaded_photo) editor.loaded_photo->selected_mask = id;
}

void toggle_mask_visible(EditorState& editor, LibraryHost& host, std::uint32_t mask) {
  // The flip happens inside the callback and so starts from the value in the record being edited,
  // not from one read earlier.
  edit_first_mask(editor, host, mask, host.texts().mask, "mask-visible",
                  [](settings::Mask& m) { m.visible = !m.visible; });
}

void toggle_mask_invert(EditorState& editor, LibraryHost& host, std::uint32_t mask) {
  edit_first_mask(editor, host, mask, host.texts().mask, "mask-invert",
                  [](settings::Mask& m) { m.invert = !m.invert; });
}

void duplicate_mask(EditorState& editor, LibraryHost& host, std::uint32_t mask) {
  if (!photo_loaded(editor)) return;
  // A copy that cannot be made changes nothing, the selection included: the id it would have
  // had names no mask, so selecting it would only hide the controls of the mask shown.
  settings::Settings& current = editor.loaded_photo->settings;
  if (at_mask_limit(current) || first_mask(current, mask) == nullptr) return;
  const std::uint32_t id = next_mask_id(editor.loaded_photo->settings);
  edit_loaded_photo(editor, host, std::string(host.texts().mask_duplicated), "mask-dup",
                    [mask, id](catalog::PhotoEdits& e) {
                      // The tests above looked at the loaded settings, while the callback works on
                      // the record it is handed, so both are repeated here.
                      settings::Settings& s = e.settings;
                      const settings::Mask* source = first_mask(s, mask);
                      if (source == nullptr || at_mask_limit(s)) return;
                      // Mask is a plain value: strokes and coverage text are copied with it.
                      settings::Mask copy = *source;
                      // The copy is complete before push_back, which may move the vector's storage
                      // and leave `source` dangling.
                      copy.id = id;
                      s.masks.push_back(std::move(copy));
                    });
  if (editor.loaded_photo) editor.loaded_photo->selected_mask = id;
}

// Unlike the setters, which stop at the first match, this takes out each mask with the id. The
// selection is cleared whichever mask it named.
void delete_mask(EditorState& editor, LibraryHost& host, std::uint32_t mask) {
  if (!photo_loaded(editor)) return;
  edit_loaded_photo(editor, host, std::string(host.texts().mask_deleted), "mask-delete",
                    [mask](catalog::PhotoEdits& e) {
                      std::erase_if(e.settings.masks,
                                    [mask](const settings::Mask& m) { return m.id == mask; });
                    });
  if (editor.loaded_photo) editor.loaded_photo->selected_mask.reset();
}

void set_mask_feather(EditorState& editor, LibraryHost& host, std::uint32_t mask, float feather) {
  edit_first_mask(editor, host, mask, host.texts().mask, "mask-feather",
                  [feather](settings::Mask& m) {
                    // std::get_if gives null for another shape, so the record stays equal to what
                    // it was.
                    if (auto* radial = std::get_if<settings::Area::Radial>(&m.area.shape)) {
                      radial->feather = feather;
                    }
                  });
}

void set_mask_amount(EditorState& editor, LibraryHost& host, std::uint32_t mask, float amount) {
  edit_first_mask(editor, host, mask, host.texts().mask, "mask-amount",
                  [amount](settings::Mask& m) { m.amount = amount; });
}

void apply_detected_mask(EditorState& editor, LibraryHost& host, std::int64_t photo,
                         settings::DetectedKind kind, MaskDetection detection) {
  if (!photo_loaded(editor)) return;
  // A late result for another photo must not end the detection running for this one, or a
  // second one could start beside it.
  if (editor.loaded_photo->photo_id != photo) return;
  // Cleared before the outcome is looked at, so a failure and a full mask list end the detection
  // as well.
  editor.loaded_photo->detection_running = false;
  const bool people = kind == settings::DetectedKind::People;
  const Texts& texts = host.texts();
  if (!detection) {
    // Asked only after a failure. When it answers true the function ends here, so a model that
    // could not run is not also reported as having found nothing.
    if (host.take_damaged_model_notice(people ? "people" : "subject")) return;
    host.show_toast(Toast{.message = std::string(people ? texts.no_people : texts.no_subject)});
    return;
  }
  // add_mask tested the limit before the detection started, but the list may have filled up in the
  // meantime.
  if (at_mask_limit(editor.loaded_photo->settings)) return;

  const std::uint32_t id = next_mask_id(editor.loaded_photo->settings);
  settings::Mask mask;
  mask.id = id;
  mask.name = new_mask_name(texts, people ? NewMaskKind::People : NewMaskKind::Subject, id);
  // Width and height are stored beside the encoded coverage, since the coverage alone does not
  // tell where a row ends.
  mask.area.shape = settings::Area::Detected{kind, detection->width, detection->height,
                                             settings::encode_mask_bitmap(detection->coverage)};
  mask.invert = false;
  mask.visible = true;
  mask.amount = 100;
  // The lambda is not mutable, so its captured mask is const and push_back copies it. Running the
  // callback again would append an equal mask rather than an emptied one.
  edit_loaded_photo(
      editor, host, std::string(texts.mask_added), "mask-add",
      [mask = std::move(mask)](catalog::PhotoEdits& e) { e.settings.masks.push_back(mask); });
  if (editor.loaded_photo) editor.loaded_photo->selected_mask = id;
  host.show_toast(Toast{.message = std::string(texts.found_automatically)});
}

}  // namespace photo_app::library
