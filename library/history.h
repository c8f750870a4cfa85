// Change groups reach the catalogue's history rows here. Modes, steps, sources, libraries,
// exports and prints flush the open group first, so that history never waits behind them.
#pragma once

#include "library/editor_state.h"
#include "library/host.h"

namespace photo_app::library {

// Writes the open change group's history rows and closes it. Before any change has been made
// there is no open group and nothing to write.
void record_history(EditorState& editor, LibraryHost& host);

}  // namespace photo_app::library
