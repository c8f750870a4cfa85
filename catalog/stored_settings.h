// Develop settings as the catalogue stores them: the compact JSON text of the sanitized value,
// read back without ever failing. Shared by photo rows, pending previews, history and
// snapshot rows.
#pragma once

#include <string>
#include <string_view>

#include "settings/settings.h"

namespace photo_app::catalog {

// The settings of a stored text, sanitized: a damaged text keeps what reads (the rest takes
// its default and is set aside), text that is no JSON gives the defaults.
settings::Settings read_stored_settings(std::string_view text);

// The text to store for `s`: its sanitized copy written compactly. Equal values give equal
// bytes, which is how a save tells whether the settings changed.
struct StoredSettings {
  std::string text;
  bool edited = false;  // the sanitized value differs from the defaults
};
StoredSettings stored_settings(const settings::Settings& s);

}  // namespace photo_app::catalog
