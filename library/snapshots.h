// Snapshots ("versions") of the loaded photo's develop settings, and clearing a photo's
// history list. None of these changes the photo: no change group, no undo, no sidecar.
// Catalogue failures are dropped; UI thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

// Snapshot names keep this many characters.
inline constexpr std::size_t kSnapshotNameLimit = 200;
// The left edit column's tab that lists the versions.
inline constexpr std::uint8_t kVersionsTab = 2;

// Keeps the loaded photo's working settings as "Version {n}", n = its snapshots + 1, shows the
// versions tab, and says "Kept: {name}" when the row was stored.
void take_snapshot(EditorState& editor, LibraryHost& host);
void delete_snapshot(EditorState& editor, LibraryHost& host, std::int64_t snapshot);
// Empties the loaded photo's history list; the undo and redo stacks stay as they are.
void clear_history(EditorState& editor, LibraryHost& host);

}  // namespace photo_app::library
