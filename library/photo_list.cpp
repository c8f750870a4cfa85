/*
 * Keeps Library's photo rows, selection, current photo and sidebar counts in step with the
 * catalogue. reload_sources rebuilds all of it and is what the filter, label and sort commands end
 * in, after changing their setting. refresh_photo_list is the cheaper path: it compares ids first
 * and reads only rows not yet in memory. Both mark missing files again after replacing the rows,
 * then raise list_revision, which the periodic scan watches, and view_revision.
 */
#include "library/photo_list.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "catalog/dynamic_sql.h"
#include "catalog/photos.h"

namespace photo_app::library {

namespace {

// The row columns of photo lists, in the order read_photo_row maps them.
constexpr catalog::sql::Sql kRowsByIdHead =
    "SELECT p.id, p.path, p.file_name, p.width, p.height, p.rating, p.flag, p.label, p.edited, "
    "p.taken, p.copy_name, p.thumb FROM photos p WHERE p.removed = 0 AND p.id IN (";

// Must run after each replacement of the rows: the set in library.missing outlives them, and the
// marks are only a copy of it.
void mark_missing(Library& library) {
  for (auto& row : library.photos) row.missing = library.missing.contains(row.id);
}

// The selection and the current photo after a full reload.
void repair_selection(Library& library) {
  if (library.photos.empty()) {
    library.selection.clear();
    library.current.reset();
    return;
  }
  std::unordered_set<std::int64_t> ids;
  ids.reserve(library.photos.size());
  for (const auto& row : library.photos) ids.insert(row.id);
  // Drops ids no longer listed and keeps the order of the rest, so the front below is the earliest
  // selected photo that survived.
  std::erase_if(library.selection, [&](std::int64_t id) { return !ids.contains(id); });
  if (library.current && ids.contains(*library.current)) return;
  // The current photo has left the list. With photos 1, 2, 3, selection 5, 3 and current 5, the
  // selection becomes 3 and so does the current photo.
  if (library.current && !library.selection.empty()) {
    library.current = library.selection.front();
    return;
  }
  // Reached when no photo was current or nothing selected is left. A selection that survived is
  // kept; an empty one takes the new current photo.
  library.current = library.photos.front().id;
  if (library.selection.empty()) library.selection = {*library.current};
}

// The error text is added directly after the first part, so that part has to end with its own
// separator.
void log_error(LibraryHost& host, std::string_view what, const catalog::CatalogError& error) {
  std::string message(what);
  message += error.message();
  host.log(LogLevel::Error, kLogTarget, message);
}

// The library is used without a check, so callers test for an open one first.
void redraw_with_reload(EditorState& editor, LibraryHost& host) {
  reload_sources(*editor.library, host);
  host.notify();
}

}  // namespace

// A cast by number: an order added or moved in one enumeration needs the same change in the other.
catalog::PhotoSort photo_sort(SortOrder sort) {
  // Both enumerations list the six orders in the same order.
  return static_cast<catalog::PhotoSort>(static_cast<std::uint8_t>(sort));
}

// The result cannot tell a failure from an empty source. list_albums has to, so it calls
// count_photos itself.
std::uint32_t search_count_query(catalog::Catalog& catalog, const Source& source) {
  auto count = catalog::count_photos(catalog, source);
  return count ? *count : 0;
}

std::vector<catalog::Collection> list_albums(catalog::Catalog& catalog) {
  std::vector<catalog::Collection> albums;
  {
    // The inner block ends this statement before the counting ones are prepared.
    auto statement = catalog.connection().prepare(
        "SELECT id, name, smart, rules FROM collections ORDER BY name COLLATE NOCASE, id");
    if (!statement) return {};
    for (;;) {
      // Two levels to test: a failed result is an error, while a good result holding nothing marks
      // the end of the rows.
      auto row = catalog::next_collection_row(*statement);
      if (!row) return {};
      if (!*row) break;
      albums.push_back(std::move(**row));
    }
  }
  // Plain albums are counted in one grouped pass over the memberships: the same numbers as a
  // count of the album's source each, without a walk over every photo per album.
  std::unordered_map<std::int64_t, std::uint32_t> members;
  // The counting pass is skipped when every album is smart.
  if (std::any_of(albums.begin(), albums.end(), [](const auto& a) { return !a.smart; })) {
    auto statement = catalog.connection().prepare(
        "SELECT cp.collection, COUNT(*) FROM collection_photos cp JOIN photos p ON p.id = "
        "cp.photo WHERE p.removed = 0 GROUP BY cp.collection");
    if (!statement) return {};
    for (;;) {
      auto row = statement->step();
      if (!row) return {};
      if (!*row) break;
      auto id = statement->column_int(0);
      auto count = statement->column_int(1);
      if (!id || !count) return {};
      members[*id] = static_cast<std::uint32_t>(*count);
    }
  }
  for (auto& album : albums) {
    if (!album.smart) {
      const auto at = members.find(album.id);
      // Grouping yields no row for an album without photos, so an absent id means 0. With three
      // photos in album 1 and none in album 2, the map holds only 1 with 3.
      album.count = at == members.end() ? 0 : at->second;
      continue;
    }
    // Membership of a smart album is not counted in the grouped pass, so each one costs a query.
    // One failure drops the whole list rather than showing a wrong number.
    auto count = catalog::count_photos(catalog, catalog::scope::Collection{album.id});
    if (!count) return {};
    album.count = *count;
  }
  return albums;
}

void reload_sources(Library& library, LibraryHost& host) {
  catalog::Catalog& catalog = library.catalog;
  auto rows =
      catalog::query_photos(catalog, library.source, library.filter, photo_sort(library.sort));
  if (rows) {
    library.photos = std::move(*rows);
  } else {
    log_error(host, "could not list photos: ", rows.error());
  }
  mark_missing(library);
  // Raised even when the query failed and the old rows stayed, so a reload always leads to a new
  // missing-file scan.
  ++library.list_revision;
  // A failed read leaves the folders empty, and the keywords below likewise, unlike the photo
  // list, which keeps its old rows.
  auto folders = catalog::folder_counts(catalog);
  library.folders = folders ? std::move(*folders) : std::vector<catalog::FolderCount>{};
  library.albums = list_albums(catalog);
  auto keywords = catalog::keyword_counts(catalog);
  library.keywords = keywords ? std::move(*keywords) : std::vector<catalog::KeywordCount>{};
  library.counts = {
      .all = search_count_query(catalog, catalog::scope::All{}),
      .last_import = search_count_query(catalog, catalog::scope::LastImport{}),
      .picked = search_count_query(catalog, catalog::scope::Picked{}),
      .edited = search_count_query(catalog, catalog::scope::Edited{}),
      .virtual_copies = search_count_query(catalog, catalog::scope::VirtualCopies{}),
  };
  // Has to follow the new rows, since it checks the selection against them.
  repair_selection(library);
  ++library.view_revision;
}

base::Result<std::vector<std::int64_t>, catalog::CatalogError> query_photo_ids(
    catalog::Catalog& catalog, const Source& source, const PhotoFilter& filter, SortOrder sort) {
  auto built = catalog::build_photo_filter(catalog, source, filter, photo_sort(sort));
  if (!built) return base::fail(std::move(built.error()));
  // WHERE is written unconditionally, so the filter must supply at least one clause for the text
  // to be valid SQL.
  catalog::sql::SqlBuilder text("SELECT p.id FROM photos p WHERE ");
  text.append_joined(built->clauses, " AND ").append(" ORDER BY ").append(built->order);
  auto statement = catalog.connection().prepare_uncached(text);
  if (!statement) return base::fail(catalog::CatalogError(std::move(statement.error())));
  // The values are bound apart from the text, in the order the placeholders appear in the clauses.
  if (auto bound = catalog::bind_dynamic_params(*statement, built->params); !bound) {
    return base::fail(catalog::CatalogError(std::move(bound.error())));
  }
  std::vector<std::int64_t> ids;
  for (;;) {
    auto row = statement->step();
    if (!row) return base::fail(catalog::CatalogError(std::move(row.error())));
    if (!*row) break;
    auto id = statement->column_int(0);
    if (!id) return base::fail(catalog::CatalogError(std::move(id.error())));
    ids.push_back(*id);
  }
  return ids;
}

base::Result<std::vector<catalog::PhotoRow>, catalog::CatalogError> read_rows_by_id(
    catalog::Catalog& catalog, std::span<const std::int64_t> ids) {
  std::vector<catalog::PhotoRow> rows;
  std::vector<catalog::SqlValue> params;
  // 1200 ids take three statements of 500, 500 and 200. An empty list runs none, so an empty IN
  // list is never built.
  for (std::size_t first = 0; first < ids.size(); first += kRefreshChunk) {
    const auto chunk = ids.subspan(first, std::min(kRefreshChunk, ids.size() - first));
    catalog::sql::SqlBuilder text(kRowsByIdHead);
    params.clear();
    // Builds one placeholder per id and its value side by side, so their counts always agree:
    // three ids give "?,?,?".
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      text.append(i == 0 ? catalog::sql::Sql("?") : catalog::sql::Sql(",?"));
      params.emplace_back(chunk[i]);
    }
    // The order holds within one chunk only, and an id repeated in a chunk yields a single row.
    // refresh_photo_list relies on neither, as it looks rows up by id.
    text.append(") ORDER BY p.id");
    auto statement = catalog.connection().prepare_uncached(text);
    if (!statement) return base::fail(catalog::CatalogError(std::move(statement.error())));
    if (auto bound = catalog::bind_dynamic_params(*statement, params); !bound) {
      return base::fail(catalog::CatalogError(std::move(bound.error())));
    }
    for (;;) {
      auto row = statement->step();
      if (!row) return base::fail(catalog::CatalogError(std::move(row.error())));
      if (!*row) break;
      auto mapped = catalog::read_photo_row(*statement);
      if (!mapped) return base::fail(std::move(mapped.error()));
      rows.push_back(std::move(*mapped));
    }
  }
  return rows;
}

void refresh_photo_list(EditorState& editor, LibraryHost& host) {
  // Stamped before any return, so a refresh that fails or finds nothing new still waits out the
  // full interval.
  editor.last_list_poll = host.monotonic_now();
  if (!editor.library) return;
  Library& library = *editor.library;
  catalog::Catalog& catalog = library.catalog;
  auto ids = query_photo_ids(catalog, library.source, library.filter, library.sort);
  if (!ids) {
    log_error(host, "could not list photos: ", ids.error());
    return;
  }
  // Same ids in the same order: nothing is replaced and no revision rises. Only ids are compared,
  // so a changed rating or label on a listed photo is not picked up here.
  if (std::equal(ids->begin(), ids->end(), library.photos.begin(), library.photos.end(),
                 [](std::int64_t id, const catalog::PhotoRow& row) { return id == row.id; })) {
    return;
  }

  // The rows are moved out of library.photos, which holds emptied rows until the new list replaces
  // it below. No return may be added in between.
  std::unordered_map<std::int64_t, catalog::PhotoRow> index;
  index.reserve(ids->size());
  for (auto& row : library.photos) {
    const std::int64_t id = row.id;
    index.emplace(id, std::move(row));
  }
  std::vector<std::int64_t> fresh;
  for (std::int64_t id : *ids) {
    if (!index.contains(id)) fresh.push_back(id);
  }
  if (!fresh.empty()) {
    // If this read fails the refresh goes on without the new photos. The list then still differs
    // from the ids, so the next refresh tries them again.
    auto rows = read_rows_by_id(catalog, fresh);
    if (rows) {
      for (auto& row : *rows) {
        const std::int64_t id = row.id;
        index.emplace(id, std::move(row));
      }
    } else {
      log_error(host, "could not read new photos: ", rows.error());
    }
  }
  std::vector<catalog::PhotoRow> photos;
  photos.reserve(ids->size());
  // The query decides order and membership. With rows 1, 2, 3 in memory and ids 3, 1, 4, only 4 is
  // read, the list becomes 3, 1, 4 and row 2 is dropped. An id without a row, such as a photo
  // removed between the two queries, is skipped.
  for (std::int64_t id : *ids) {
    if (auto at = index.find(id); at != index.end()) photos.push_back(std::move(at->second));
  }
  library.photos = std::move(photos);
  mark_missing(library);
  ++library.list_revision;

  // Albums, keywords and the remaining counts keep their values until a full reload.
  auto folders = catalog::folder_counts(catalog);
  library.folders = folders ? std::move(*folders) : std::vector<catalog::FolderCount>{};
  library.counts.all = search_count_query(catalog, catalog::scope::All{});
  library.counts.last_import = search_count_query(catalog, catalog::scope::LastImport{});
  // Only an unset current photo is filled in, as when the first photos arrive in an empty library.
  if (!library.current && !library.photos.empty()) {
    library.current = library.photos.front().id;
    if (library.selection.empty()) library.selection = {*library.current};
  }
  ++library.view_revision;
}

void apply_filter_button(EditorState& editor, LibraryHost& host, FilterButton button) {
  if (!editor.library) return;
  PhotoFilter& filter = editor.library->filter;
  switch (button) {
    case FilterButton::All:
      filter.edited = false;
      filter.flag = FlagFilter::Any;
      // 255 stands for every label, as in toggle_label_filter.
      filter.label = 255;
      filter.min_rating = 0;
      break;
    case FilterButton::Picked:
      // Picked and Rejected share the one flag field, so pressing one replaces the other, and
      // pressing the same one again lifts it. The edited and rating filters combine with either.
      filter.flag = filter.flag == FlagFilter::Picked ? FlagFilter::Any : FlagFilter::Picked;
      break;
    case FilterButton::Three:
      // A minimum of 0 to 2 becomes 3; 3 or more goes back to 0, so a minimum of 4 is switched off
      // rather than lowered.
      filter.min_rating = filter.min_rating < 3 ? 3 : 0;
      break;
    case FilterButton::Edited:
      filter.edited = !filter.edited;
      break;
    case FilterButton::Rejected:
      filter.flag = filter.flag == FlagFilter::Rejected ? FlagFilter::Any : FlagFilter::Rejected;
      break;
  }
  redraw_with_reload(editor, host);
}

void toggle_label_filter(EditorState& editor, LibraryHost& host, std::uint8_t label) {
  if (!editor.library) return;
  PhotoFilter& filter = editor.library->filter;
  // With label 2 shown, chip 2 gives 255 and chip 4 gives 4.
  filter.label = filter.label == label ? 255 : label;
  redraw_with_reload(editor, host);
}

void choose_sort(EditorState& editor, LibraryHost& host, SortOrder sort) {
  if (editor.library) {
    editor.library->sort = sort;
    reload_sources(*editor.library, host);
  }
  // Runs without an open library too. The preferences are copied, changed in one field and set as
  // a whole, so the others keep their values.
  Preferences preferences = host.preferences();
  preferences.sort = sort;
  host.set_preferences(std::move(preferences));
  host.notify();
}

// Only the selection and the current photo change; the row stays in library.photos and the
// catalogue is not touched.
void take_out_of_view(EditorState& editor, LibraryHost& host, std::int64_t photo) {
  if (!editor.library) return;
  Library& library = *editor.library;
  std::erase(library.selection, photo);
  // False when no photo is current. Taking out another tile leaves the current photo alone.
  if (library.current == photo) {
    if (library.selection.empty()) {
      library.current.reset();
    } else {
      library.current = library.selection.front();
    }
  }
  host.notify();
}

void pan_compare_zoom(EditorState& editor, LibraryHost& host, float dx, float width, float dy,
                      float height) {
  CompareZoom& zoom = editor.compare_zoom;
  if (!zoom.on) return;
  // A tile of no size, or a scroll that is not a number, leaves the centre where it is.
  const auto moved = [](float at, float d, float size) {
    // The scroll is divided by three tile sizes: at 0.5, a scroll of 150 over a width of 500 moves
    // the centre by 0.1 to 0.4. A positive scroll moves it towards 0.
    const float v = at - d / (size * 3.0f);
    // The finite test has to come first, because clamp would let a NaN through.
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : at;
  };
  zoom.x = moved(zoom.x, dx, width);
  zoom.y = moved(zoom.y, dy, height);
  host.notify();
}

// Sorts indices, so the caller's folders stay in place. Comparing whole components puts "/a/b"
// directly after "/a" and before "/a b"; plain text order would set "/a b" between them, as a
// space sorts before the slash.
std::vector<std::size_t> folder_order(std::span<const catalog::FolderCount> folders) {
  std::vector<std::size_t> order(folders.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return folders[a].path.compare(folders[b].path) < 0;
  });
  return order;
}

}  // namespace photo_app::library
