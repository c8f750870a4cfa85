// The local-adjustment masks of the loaded photo: adding a gradient, circle or brush mask (and
// handing subject and people masks to the local models), showing, inverting, duplicating and
// deleting a mask, a circle's feather, a mask's strength, and the mask a model run found. Each
// change is the edit template on the loaded photo alone with its history label and merge key;
// the values are clamped there. UI thread only, inside Editor updates; none shows a message
// except the detected mask's toasts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/result.h"
#include "doc/models/mask.h"
#include "doc/models/model_error.h"
#include "library/editor_state.h"
#include "library/host.h"
#include "library/texts.h"
#include "settings/settings.h"

namespace photo_app::library {

// The add-mask menu's entries, in its order.
enum class NewMaskKind : std::uint8_t {
  Gradient = 0,
  Circle = 1,
  Brush = 2,
  Subject = 3,
  People = 4
};

// One model run: a coverage bitmap of the picture as the model saw it (one byte a pixel, rows
// from the top), or the run's failure (it could not run, or found nothing).
using MaskDetection = base::Result<doc::models::MaskPlane, doc::models::ModelError>;

// The loaded photo's mask whose id is its selected mask, or null when none is selected or the
// id names no mask.
const settings::Mask* selected_mask(const LoadedPhoto& photo);
settings::Mask* selected_mask(LoadedPhoto& photo);

// One more than the largest id of `settings`' masks, 1 without masks. When the largest id is
// the top of the range the next one would wrap to 0, beside ids taken from stored settings,
// sidecars and assistants; then it is the smallest id from 1 that no mask uses.
std::uint32_t next_mask_id(const settings::Settings& settings);

// The kind's label in the current language: "Gradient".
std::string_view mask_kind_label(const Texts& texts, NewMaskKind kind);
// The kind's label in the current language, a space and the id: "Gradient 3".
std::string new_mask_name(const Texts& texts, NewMaskKind kind, std::uint32_t id);

// Appends a new gradient, circle or brush mask and selects it (also when nothing could be
// saved); subject and people go to the host's start_ai_mask. Nothing while the working
// settings hold 32 masks.
void add_mask(EditorState& editor, LibraryHost& host, NewMaskKind kind);
// The first mask with the id only.
void toggle_mask_visible(EditorState& editor, LibraryHost& host, std::uint32_t mask);
void toggle_mask_invert(EditorState& editor, LibraryHost& host, std::uint32_t mask);
// Appends a deep copy of the first mask with the id, name kept, under next_mask_id, and selects
// the copy. At 32 masks or with no mask of that id nothing changes, the selection included.
void duplicate_mask(EditorState& editor, LibraryHost& host, std::uint32_t mask);
// Removes every mask with the id and clears the selection.
void delete_mask(EditorState& editor, LibraryHost& host, std::uint32_t mask);
// Only a circle's area has a feather of its own; other masks stay as they are.
void set_mask_feather(EditorState& editor, LibraryHost& host, std::uint32_t mask, float feather);
void set_mask_amount(EditorState& editor, LibraryHost& host, std::uint32_t mask, float amount);

// A model run's result for `photo`, the photo loaded when the run started. A result for
// another photo is dropped and leaves that photo's running detection alone. Otherwise the
// detection ends; a failure shows the kind's "nothing found" toast unless the host has just
// reported the model as damaged; a bitmap becomes a "detected" mask ("People 5"), selected,
// with a toast saying it was found automatically (dropped silently at 32 masks).
void apply_detected_mask(EditorState& editor, LibraryHost& host, std::int64_t photo,
                         settings::DetectedKind kind, MaskDetection detection);

}  // namespace photo_app::library
