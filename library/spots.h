// The spot fixes of the loaded photo: the feather and opacity of one spot, deleting one or all,
// and the red-eye search whose findings become red-eye fixes. Spots are addressed by their
// index in the list. Each change is the edit template on the loaded photo alone with its
// history label and merge key; the values are clamped there. UI thread only, inside Editor
// updates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

// The slider's value, stored as a 32-bit float, when the index is within the list.
void set_spot_feather(EditorState& editor, LibraryHost& host, std::size_t spot, double value);
void set_spot_opacity(EditorState& editor, LibraryHost& host, std::size_t spot, double value);
// Removes the spot (later ones move up) and clears the selected spot, even for an index past
// the end.
void delete_spot(EditorState& editor, LibraryHost& host, std::size_t spot);
// Heal, clone and red-eye fixes alike; nothing is recorded when there are none.
void remove_all_spots(EditorState& editor, LibraryHost& host);

// Starts the red-eye search on the loaded photo's decoded picture, on the background
// executor, unless a search or a model detection is running or the picture is not read yet;
// says "Looking at the photo". Its list comes back through apply_found_red_eyes.
void find_red_eyes(EditorState& editor, LibraryHost& host);

// The search's list for `photo`, the photo loaded when it started. A list for another photo
// is dropped and leaves that photo's running detection alone. Otherwise the search ends; an
// empty list says so; else each finding, in order, becomes one red-eye fix while the photo
// holds fewer than 256 spots, and the toast counts every finding.
void apply_found_red_eyes(EditorState& editor, LibraryHost& host, std::int64_t photo,
                          std::vector<RedEyeFinding> findings);

}  // namespace photo_app::library
