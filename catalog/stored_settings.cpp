#include "catalog/stored_settings.h"

#include "settings/compare.h"
#include "settings/read_json.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace photo_app::catalog {

settings::Settings read_stored_settings(std::string_view text) {
  // Every text this catalogue writes is the strict reader's own form. A text it cannot read
  // (damaged, or written by something else) stands for the defaults, and the next save
  // writes it anew.
  auto read = settings::deserialize_settings(text);
  if (!read) return settings::default_settings();
  settings::sanitize_settings(*read);
  return std::move(*read);
}

StoredSettings stored_settings(const settings::Settings& s) {
  StoredSettings stored;
  const settings::Settings clean = settings::sanitized_copy(s);
  stored.text = settings::settings_to_json(clean);
  // Judged on the value stored, so that the mark always agrees with the stored text (a NaN
  // that sanitizing turns into its default is no edit).
  stored.edited = settings::is_edited(clean);
  return stored;
}

}  // namespace photo_app::catalog
