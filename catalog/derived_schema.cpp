#include "catalog/derived_schema.h"

#include <sqlite3.h>

#include <array>
#include <optional>

#include <fmt/format.h>

#include "catalog/log.h"
#include "catalog/search_index.h"

namespace photo_app::catalog {

namespace {

struct DerivedIndex {
  sql::Sql name;
  sql::Sql drop;
  sql::Sql create;  // also the text sqlite_schema keeps for it
};

const std::array<DerivedIndex, 5> derived_indexes = {{
    // Keyword tests and counts go from keywords to photos; the primary key goes the other way.
    // Deleting a keyword also finds its links through it.
    {"photo_keywords_keyword", "DROP INDEX photo_keywords_keyword",
     "CREATE INDEX photo_keywords_keyword ON photo_keywords(keyword, photo)"},
    // The folder counts in one pass over an index, never over the rows.
    {"photos_removed_folder", "DROP INDEX photos_removed_folder",
     "CREATE INDEX photos_removed_folder ON photos(removed, folder)"},
    // The photo list's default order (newest first) read straight off an index, with the small
    // columns the smart-album rules test and the rest of what a list row shows, so that the id
    // list needs no sort and no row, and a list in this order (a smart album's, a search's
    // candidates) is read from the index alone: the rows themselves are about 2 KB each, most
    // of it the settings text, two to a page, and each one read costs a page. `id` is a column
    // of its own: after it the order is settled, and the other columns may follow without
    // changing it.
    {"photos_order", "DROP INDEX photos_order",
     "CREATE INDEX photos_order ON photos(removed, taken DESC, file_name COLLATE NOCASE, id, "
     "rating, flag, label, edited, camera, path, width, height, copy_name, thumb)"},
    // Whether any preview is marked unreadable, without reading the rows.
    {"photos_unreadable", "DROP INDEX photos_unreadable",
     "CREATE INDEX photos_unreadable ON photos(thumb) WHERE thumb = 'unreadable'"},
    // The virtual copies of a photo: deleting a photo clears their copy_of, which without it
    // reads every row once per deleted photo.
    {"photos_copy_of", "DROP INDEX photos_copy_of",
     "CREATE INDEX photos_copy_of ON photos(copy_of) WHERE copy_of IS NOT NULL"},
}};

base::Result<void, sql::SqliteFailure> prepare_indexes(Catalog& catalog) {
  sql::Connection& connection = catalog.connection();
  std::optional<bool> logged;  // counted only when an index is made
  for (const DerivedIndex& index : derived_indexes) {
    bool same = false;
    bool found = false;
    {
      auto query =
          connection.prepare("SELECT sql FROM sqlite_schema WHERE type = 'index' AND name = ?1");
      if (!query) return base::fail(std::move(query.error()));
      auto row = query->bind(1, index.name.text()).step();
      if (!row) return base::fail(std::move(row.error()));
      if (*row) {
        found = true;
        auto text = query->column_text(0);
        same = text && *text == index.create.text();
      }
    }
    if (same) continue;
    if (found) {
      if (auto dropped = connection.execute_batch(index.drop); !dropped) return dropped;
    }
    if (!logged) {
      auto count = connection.prepare("SELECT COUNT(*) FROM photos");
      if (!count) return base::fail(std::move(count.error()));
      auto row = count->step();
      if (!row) return base::fail(std::move(row.error()));
      auto photos = *row ? count->column_int(0) : base::Result<std::int64_t, sql::SqliteFailure>(0);
      logged = photos && *photos >= logged_library_photos;
    }
    if (*logged) {
      log_info(
          fmt::format("adding the index {} to {}", index.name.text(), catalog.folder().string()));
    }
    if (auto made = connection.execute_batch(index.create); !made) return made;
  }
  return {};
}

}  // namespace

base::Result<void, CatalogError> prepare_derived_schema(Catalog& catalog) {
  if (auto indexed = prepare_indexes(catalog); !indexed) {
    return base::fail(CatalogError(std::move(indexed.error())));
  }

  auto state = check_search_index(catalog.connection());
  if (!state) return base::fail(CatalogError(std::move(state.error())));
  if (*state == SearchIndexState::Absent || *state == SearchIndexState::Damaged) {
    if (auto rebuilt = rebuild_search_index(catalog); !rebuilt) {
      // Searches stay exact without the index; writes must not run into triggers that name a
      // table too damaged to open.
      log_warning(fmt::format("the search index of {} could not be rebuilt: {}",
                              catalog.folder().string(), rebuilt.error().message()));
      if (auto removed = remove_search_index(catalog); !removed) return removed;
    }
    state = check_search_index(catalog.connection());
    if (!state) return base::fail(CatalogError(std::move(state.error())));
  }
  catalog.search_index() = *state;
  return {};
}

}  // namespace photo_app::catalog
