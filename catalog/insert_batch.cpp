// The photo inserts: one photo, and the import's batch write.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "catalog/keyword_links.h"
#include "catalog/photos.h"
#include "catalog/search_index.h"
#include "catalog/stored_settings.h"
#include "catalog/text.h"

namespace photo_app::catalog {

namespace {

// Inserts one photo row; returns its id.
base::Result<std::int64_t, CatalogError> insert_photo_row(
    sql::Connection& connection, const NewPhoto& photo, std::int64_t folder,
    std::string_view file_name, std::string_view title, std::string_view caption,
    std::int64_t now) {
  // Gives both the settings text and the edited flag, and the flag also decides parameter 28: an
  // edited photo gets `now` as edited_at, an unedited one 0.
  const StoredSettings stored = stored_settings(photo.settings);
  const CaptureInfo& c = photo.capture;
  // The ?n numbers follow the column list, so a column added in the middle shifts every later
  // number here and in the binds below.
  auto insert = connection.prepare(
      "INSERT INTO photos (folder, path, file_name, size, modified, hash, width, height, "
      "format, taken, camera, lens, iso, aperture, shutter, focal, lat, lon, imported, batch, "
      "rating, flag, label, title, caption, settings, edited, edited_at) VALUES (?1, ?2, ?3, "
      "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, ?21, "
      "?22, ?23, ?24, ?25, ?26, ?27, ?28)");
  if (!insert) return base::fail(CatalogError(std::move(insert.error())));
  // Set together or left empty together, so a row never gets a latitude without a longitude;
  // geotag_query lists only rows that have both.
  std::optional<double> lat;
  std::optional<double> lon;
  if (c.position) lat = c.position->first, lon = c.position->second;
  auto done = insert->bind(1, folder)
                  .bind(2, path_text(photo.path))
                  .bind(3, file_name)
                  .bind(4, photo.size)
                  .bind(5, photo.modified)
                  .bind(6, photo.hash)
                  .bind(7, photo.width)
                  .bind(8, photo.height)
                  .bind(9, photo.format)
                  .bind(10, c.taken)
                  .bind(11, c.camera)
                  .bind(12, c.lens)
                  .bind(13, c.iso)
                  .bind(14, c.aperture)
                  .bind(15, c.shutter)
                  .bind(16, c.focal)
                  .bind(17, lat)
                  .bind(18, lon)
                  .bind(19, now)
                  .bind(20, photo.batch)
                  .bind(21, stored_rating(photo.rating))
                  .bind(22, stored_flag(photo.flag))
                  .bind(23, static_cast<std::int64_t>(photo.label))
                  .bind(24, title)
                  .bind(25, caption)
                  .bind(26, stored.text)
                  .bind(27, stored.edited)
                  .bind(28, stored.edited ? now : std::int64_t{0})
                  .execute();
  if (!done) return base::fail(CatalogError(std::move(done.error())));
  // Must be read before the connection inserts another row, which could replace the value.
  return connection.last_insert_rowid();
}

// The folder row of each photo's parent folder ("/" for a path without one), each made by
// itself when missing. A batch spans few folders, so each is looked up once.
base::Result<std::vector<std::int64_t>, CatalogError> photo_folders(
    Catalog& catalog, std::span<const NewPhoto> photos) {
  // Runs parallel to `photos`: folders[i] belongs to photos[i]. Photos in /a, /b and /a cost two
  // ensure_folder calls and give, say, {1, 2, 1}.
  std::vector<std::int64_t> folders;
  folders.reserve(photos.size());
  std::map<std::string, std::int64_t, std::less<>> known;  // by the path's text
  for (const NewPhoto& photo : photos) {
    std::filesystem::path parent = photo.path.parent_path();
    // A bare "x.jpg" has an empty parent and so shares the folder row of "/x.jpg".
    if (parent.empty()) parent = "/";
    auto found = known.find(parent.native());
    if (found == known.end()) {
      auto folder = ensure_folder(catalog, parent);
      if (!folder) return base::fail(std::move(folder.error()));
      found = known.emplace(parent.native(), *folder).first;
    }
    folders.push_back(found->second);
  }
  return folders;
}

}  // namespace

base::Result<std::int64_t, CatalogError> insert_photo(Catalog& catalog, const NewPhoto& photo) {
  auto ids = insert_photo_batch(catalog, std::span<const NewPhoto>(&photo, 1));
  if (!ids) return base::fail(std::move(ids.error()));
  // A batch that succeeds returns one id per photo, so front() exists here.
  return ids->front();
}

// The ids come back in the order of `photos`. The first failure ends the batch with its error and
// no ids, even for photos already inserted.
base::Result<std::vector<std::int64_t>, CatalogError> insert_photo_batch(
    Catalog& catalog, std::span<const NewPhoto> photos) {
  sql::Connection& connection = catalog.connection();
  // Folders are resolved before the transaction below begins, so the lambda only reads the
  // finished list.
  auto folders = photo_folders(catalog, photos);
  if (!folders) return base::fail(std::move(folders.error()));
  auto index = search_index_state(catalog);
  if (!index) return base::fail(std::move(index.error()));
  // With an index this connection keeps, each photo's index row is written once, after its
  // keywords, rather than by the triggers once per keyword link. Without one, the triggers do
  // whatever there is to do.
  const bool indexed = search_index_present(*index);
  // Read once, so all photos of a batch share the same import time.
  const std::int64_t now = unix_seconds(catalog.now());

  std::vector<std::int64_t> ids;
  auto written = sql::with_transaction(connection, [&]() -> base::Result<void, CatalogError> {
    // `ids` lives outside the lambda; clearing it keeps ids[i] matched to photos[i] even if the
    // body is run more than once.
    ids.clear();
    std::int64_t hold = 0;
    std::int64_t last_row = 0;
    // The hold must come before the first photo insert, or the triggers would already act on that
    // row. `last_row` is read before this batch writes index rows and goes to write_search_rows.
    if (indexed) {
      auto held = hold_search_index(connection);
      if (!held) return base::fail(CatalogError(std::move(held.error())));
      hold = *held;
      auto last = last_search_row(connection);
      if (!last) return base::fail(CatalogError(std::move(last.error())));
      last_row = *last;
    }
    std::vector<std::vector<std::string>> names;
    std::vector<SearchRow> search_rows;
    names.reserve(photos.size());
    ids.reserve(photos.size());
    for (std::size_t i = 0; i < photos.size(); ++i) {
      const NewPhoto& photo = photos[i];
      const std::string file_name = path_text(photo.path.filename());
      // Cut once, and the same strings go to the photo row and the index text, so a search matches
      // what is stored.
      const std::string title = truncate_chars(photo.title, text_field_limit);
      const std::string caption = truncate_chars(photo.caption, text_field_limit);
      auto id = insert_photo_row(connection, photo, (*folders)[i], file_name, title, caption, now);
      if (!id) return base::fail(std::move(id.error()));
      ids.push_back(*id);
      // Pushed for a photo without keywords too, because replace_keyword_links pairs names[p] with
      // ids[p]. It must also precede the use of names.back() below.
      names.push_back(stored_keywords(photo.keywords));
      if (indexed) {
        // The texts as stored, and the names as linked: a keyword row that already existed
        // differs from its name here in ASCII case at most, which the index text folds away.
        search_rows.push_back(
            {*id, photo_search_text(file_name, photo.capture.camera, photo.capture.lens, title,
                                    caption, names.back())});
      }
    }
    // Runs after the loop because a link needs its photo's row. For photos with {"Sea", "Sky"} and
    // {"sea"} it handles two distinct keywords and three links.
    if (auto linked = replace_keyword_links(connection, ids, names); !linked) return linked;
    if (indexed) {
      if (auto rows = write_search_rows(connection, search_rows, last_row); !rows) {
        return base::fail(CatalogError(std::move(rows.error())));
      }
      // Released only after the links and index rows are written; an earlier release would let the
      // triggers act on them again.
      if (auto released = release_search_index(connection, hold); !released) {
        return base::fail(CatalogError(std::move(released.error())));
      }
    }
    return {};
  });
  if (!written) return base::fail(std::move(written.error()));
  return ids;
}

}  // namespace photo_app::catalog
