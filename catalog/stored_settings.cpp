#include "catalog/stored_settings.h"

#include "settings/compare.h"
#include "settings/load.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace photo_app::catalog {

settings::Settings read_stored_settings(std::string_view text) {
  // Never fails: damaged or foreign text keeps what reads and sets the rest aside, text that
  // is no JSON gives the defaults; the next save writes the text anew.
  return settings::parse_settings(text);
}

namespace {

StoredSettings store(const settings::Settings& s) {
  StoredSettings stored;
  const settings::Settings clean = settings::sanitized_copy(s);
  stored.text = settings::settings_to_json(clean);
  // Judged on the value stored, so that the mark always agrees with the stored text (a NaN
  // that sanitizing turns into its default is no edit).
  stored.edited = settings::is_edited(clean);
  return stored;
}

}  // namespace

StoredSettings stored_settings(const settings::Settings& s) {
  // Imports store the defaults for nearly every new photo; their text is made once.
  static const settings::Settings defaults = settings::default_settings();
  static const StoredSettings default_text = store(defaults);
  if (s == defaults) return default_text;
  return store(s);
}

}  // namespace photo_app::catalog
