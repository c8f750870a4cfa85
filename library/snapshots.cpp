/*
 * Adds and removes rows of the snapshots and history tables straight through the catalogue's
 * connection. take_snapshot needs a library and a loaded photo and otherwise returns without a
 * notification; the two deleting functions notify the host in any case.
 */
#include "library/snapshots.h"

#include <string>

#include <fmt/format.h>

#include "base/text.h"
#include "catalog/lists.h"
#include "catalog/photos.h"
#include "catalog/text.h"
#include "settings/sanitize.h"
#include "settings/write_json.h"

namespace photo_app::library {

void take_snapshot(EditorState& editor, LibraryHost& host) {
  if (!editor.library || !editor.loaded_photo) return;
  catalog::Catalog& catalog = editor.library->catalog;
  const LoadedPhoto& loaded = *editor.loaded_photo;
  // Numbered by the count, not by the names: after a deletion a name can repeat.
  auto snapshots = catalog::list_snapshots(catalog, loaded.photo_id);
  // A list that cannot be read counts as empty, so the name then gets number 1; with three
  // snapshots it gets 4.
  const std::size_t count = snapshots ? snapshots->size() : 0;
  const Texts& texts = host.texts();
  // The cut comes after the number is filled in, so the limit holds for the finished name.
  const std::string name = catalog::truncate_chars(
      base::fill_placeholders(texts.version_n, {{"n", fmt::format("{}", count + 1)}}),
      kSnapshotNameLimit);
  // The settings on screen, which may be newer than the catalogue row.
  const std::string settings =
      settings::settings_to_json(settings::sanitized_copy(loaded.settings));
  const std::int64_t at = catalog::unix_seconds(host.wall_now());
  bool stored = false;
  // The values are bound rather than put into the SQL text, so quotes in a name or in the JSON do
  // no harm. A failed prepare leaves stored false, just like a failed execute.
  if (auto insert = catalog.connection().prepare(
          "INSERT INTO snapshots (photo, name, settings, at) VALUES (?1, ?2, ?3, ?4)")) {
    stored = insert->bind(1, loaded.photo_id)
                 .bind(2, name)
                 .bind(3, settings)
                 .bind(4, at)
                 .execute()
                 .has_value();
  }
  // The tab changes even when the row was not stored; only the toast depends on that.
  editor.edit_left_tab = kVersionsTab;
  if (stored) {
    host.show_toast(Toast{.message = base::fill_placeholders(texts.kept, {{"name", name}})});
  }
  host.notify();
}

void delete_snapshot(EditorState& editor, LibraryHost& host, std::int64_t snapshot) {
  // An id that matches no row deletes nothing.
  if (editor.library) {
    (void)catalog::execute_with_id(editor.library->catalog.connection(),
                                   "DELETE FROM snapshots WHERE id = ?1", snapshot);
  }
  host.notify();
}

void clear_history(EditorState& editor, LibraryHost& host) {
  if (editor.library && editor.loaded_photo) {
    (void)catalog::execute_with_id(editor.library->catalog.connection(),
                                   "DELETE FROM history WHERE photo = ?1",
                                   editor.loaded_photo->photo_id);
  }
  host.notify();
}

}  // namespace photo_app::library
