#include "catalog/previews.h"

#include <cerrno>
#include <optional>

#include <fmt/format.h>

#include "base/atomic_file.h"
#include "base/file_ops.h"
#include "catalog/search_index.h"
#include "catalog/stored_settings.h"

namespace photo_app::catalog {

namespace {

constexpr std::size_t preview_key_length = 12;

}  // namespace

bool is_preview_key(std::string_view key) {
  if (key.size() != preview_key_length) return false;
  for (char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::filesystem::path preview_path(const std::filesystem::path& folder, std::int64_t id,
                                   std::string_view key) {
  std::int64_t bucket = id % 100;
  if (bucket < 0) bucket += 100;
  return folder / previews_folder_name / fmt::format("{:02}", bucket) /
         fmt::format("{}-{}.jpg", id, key);
}

base::Result<std::filesystem::path, CatalogError> write_preview(
    const std::filesystem::path& folder, std::int64_t id, std::string_view key,
    std::span<const std::uint8_t> bytes) {
  if (!is_preview_key(key)) return base::fail(CatalogError::from_io(base::IoError::system(EINVAL)));
  std::filesystem::path path = preview_path(folder, id, key);
  if (auto made = base::create_folders(path.parent_path()); !made) {
    return base::fail(CatalogError::from_io(made.error()));
  }
  if (auto written = base::write_file_atomically(path, bytes); !written) {
    return base::fail(CatalogError::from_io(written.error()));
  }
  return path;
}

bool remove_preview(const std::filesystem::path& folder, std::int64_t id, std::string_view key) {
  // The key comes from the database, which another program may have written: only a key of
  // the expected form may become a file name, so that nothing outside "previews" is touched.
  if (!is_preview_key(key)) return false;
  return base::file_ops().unlink(preview_path(folder, id, key).c_str()).has_value();
}

base::Result<void, CatalogError> purge_removed_photos(Catalog& catalog) {
  sql::Connection& connection = catalog.connection();
  struct Removed {
    std::int64_t id;
    std::string key;
  };
  std::vector<Removed> removed;
  {
    // Collect everything before deleting anything: a failed read leaves every file in place.
    auto query = connection.prepare("SELECT id, thumb FROM photos WHERE removed = 1");
    if (!query) return base::fail(CatalogError(std::move(query.error())));
    for (;;) {
      auto row = query->step();
      if (!row) return base::fail(CatalogError(std::move(row.error())));
      if (!*row) break;
      auto id = query->column_int(0);
      if (!id) return base::fail(CatalogError(std::move(id.error())));
      // A key stored with another type cannot name a preview file; the row is purged all
      // the same.
      auto key = query->column_text(1);
      removed.push_back({*id, key ? std::move(*key) : std::string()});
    }
  }
  for (const Removed& r : removed) (void)remove_preview(catalog.folder(), r.id, r.key);

  // Each statement commits by itself; what is left after a failure is redone at the next open.
  // The copies are cleared and the rows deleted only when the query above found removed
  // photos: both statements would read every row to change none.
  if (!removed.empty()) {
    if (auto cleared = connection.execute_batch(
            "UPDATE photos SET copy_of = NULL WHERE copy_of IN (SELECT id FROM photos WHERE "
            "removed = 1);");
        !cleared) {
      return base::fail(CatalogError(std::move(cleared.error())));
    }
    // Held, the search index loses the deleted photos' rows (in id order, as the delete goes)
    // without rewriting them once for every keyword link the deletion takes with it.
    auto index = search_index_state(catalog);
    if (!index) return base::fail(std::move(index.error()));
    auto purged = sql::with_transaction(connection, [&]() -> base::Result<void, CatalogError> {
      std::optional<std::int64_t> hold;
      if (search_index_present(*index)) {
        auto held = hold_search_index(connection);
        if (!held) return base::fail(CatalogError(std::move(held.error())));
        hold = *held;
      }
      if (auto done = connection.execute_batch("DELETE FROM photos WHERE removed = 1;"); !done) {
        return base::fail(CatalogError(std::move(done.error())));
      }
      if (hold) {
        if (auto released = release_search_index(connection, *hold); !released) {
          return base::fail(CatalogError(std::move(released.error())));
        }
      }
      return {};
    });
    if (!purged) return base::fail(std::move(purged.error()));
  }
  // Keywords can lose their last photo without a purge (an edit), so this runs every time;
  // it probes the keyword index once per keyword.
  if (auto unused = connection.execute_batch(
          "DELETE FROM keywords WHERE id NOT IN (SELECT keyword FROM photo_keywords);");
      !unused) {
    return base::fail(CatalogError(std::move(unused.error())));
  }
  return {};
}

base::Result<void, CatalogError> reset_unreadable_thumbs(Catalog& catalog) {
  sql::Connection& connection = catalog.connection();
  // The update reads every row; the probe reads the small index of the unreadable ones.
  {
    auto probe = connection.prepare("SELECT 1 FROM photos WHERE thumb = 'unreadable' LIMIT 1");
    if (!probe) return base::fail(CatalogError(std::move(probe.error())));
    auto row = probe->step();
    if (!row) return base::fail(CatalogError(std::move(row.error())));
    if (!*row) return {};
  }
  auto reset = execute_with_text(connection, "UPDATE photos SET thumb = '' WHERE thumb = ?1",
                                 unreadable_thumb);
  if (!reset) return base::fail(CatalogError(std::move(reset.error())));
  return {};
}

base::Result<PendingThumb, CatalogError> next_pending_thumb_row(const sql::Statement& row) {
  PendingThumb pending;
  auto id = row.column_int(0);
  if (!id) return base::fail(CatalogError(std::move(id.error())));
  auto path = row.column_text(1);
  if (!path) return base::fail(CatalogError(std::move(path.error())));
  auto settings = row.column_text(2);
  if (!settings) return base::fail(CatalogError(std::move(settings.error())));
  pending.id = *id;
  pending.path = std::move(*path);
  pending.settings = read_stored_settings(*settings);
  pending.settings_json = std::move(*settings);
  return pending;
}

base::Result<std::vector<PendingThumb>, CatalogError> pending_thumbs(Catalog& catalog,
                                                                     std::int64_t limit) {
  auto query = catalog.connection().prepare(pending_thumbs_query);
  if (!query) return base::fail(CatalogError(std::move(query.error())));
  query->bind(1, limit);
  std::vector<PendingThumb> rows;
  for (;;) {
    auto row = query->step();
    if (!row) return base::fail(CatalogError(std::move(row.error())));
    if (!*row) break;
    auto pending = next_pending_thumb_row(*query);
    if (!pending) return base::fail(std::move(pending.error()));
    rows.push_back(std::move(*pending));
  }
  return rows;
}

base::Result<bool, CatalogError> set_thumb_if_unchanged(Catalog& catalog, std::int64_t id,
                                                        std::string_view key,
                                                        std::string_view settings_json) {
  auto update =
      catalog.connection().prepare("UPDATE photos SET thumb = ?2 WHERE id = ?1 AND settings = ?3");
  if (!update) return base::fail(CatalogError(std::move(update.error())));
  auto changed = update->bind(1, id).bind(2, key).bind(3, settings_json).execute();
  if (!changed) return base::fail(CatalogError(std::move(changed.error())));
  return *changed > 0;
}

}  // namespace photo_app::catalog
