// photo.json at start: the one read of the Store, when the main window's Editor is built. It
// never fails: a missing or unreadable document gives the default Store, and what it accepts
// is brought into range (looks and presets cut, looks' settings clamped, export options
// cleaned, print settings in range) so a file edited by hand cannot hand the rest of the
// program out-of-range values.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "library/store.h"

namespace photo_app {

// The document read strictly, nothing clamped: an object of the seven keys (unknown ones
// skipped, one given twice refused) or the array of the fields in order; any error refuses the
// whole document.
std::optional<library::Store> read_store(std::string_view text);

// The limits of the start read, in their order: the first 200 looks and 100 presets, each
// look's settings sanitized, the export options cleaned, the print margin and photos per page
// in range. Preset options and copied settings stay as read.
void apply_start_limits(library::Store& store);

// photo.json of the data folder (shell::data_dir), read, limited. A file that is there but
// cannot be read as a Store is set aside as "photo.broken-<stamp>.json" before the defaults
// apply, so that the next save does not erase the user's looks and presets.
library::Store load_store_at_start();
library::Store load_store_at_start(const std::optional<std::filesystem::path>& data_folder);

}  // namespace photo_app
