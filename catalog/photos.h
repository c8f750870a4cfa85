// Photo records: the row of one photo in `photos` with its keyword links, as the full record
// (`Photo`), the user-editable part (`PhotoEdits`), what an import stores (`NewPhoto`) and the
// short row of photo lists (`PhotoRow`). All operations run on the calling thread's Catalog;
// the records are plain values owned by the caller.
//
// Stored small values: a rating is written as min(rating, 5) and read clamped into 0..5; a
// flag is stored 1 (picked), -1 (rejected) or 0 and anything else reads as none; a colour
// label is written as given and read back as 0 unless it lies in 0..5; titles and captions
// keep their first 10,000 characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "catalog/catalog.h"
#include "catalog/error.h"
#include "catalog/sqlite.h"
#include "settings/settings.h"

namespace photo_app::catalog {

enum class Flag : std::uint8_t { None = 0, Picked = 1, Rejected = 2 };

// 255 is the answer of a name that is no label (color_label_from_name); it is never read from
// a row.
enum class ColorLabel : std::uint8_t {
  None = 0,
  Red = 1,
  Yellow = 2,
  Green = 3,
  Blue = 4,
  Purple = 5,
  Unknown = 255,
};

inline constexpr std::size_t text_field_limit = 10'000;   // title, caption (characters)
inline constexpr std::size_t keyword_length_limit = 100;  // characters
inline constexpr std::size_t keywords_per_photo = 1'000;  // the rest is dropped

std::int64_t stored_flag(Flag flag);
Flag flag_from_stored(std::int64_t value);
std::int64_t stored_rating(std::uint8_t rating);
std::uint8_t rating_from_stored(std::int64_t value);
ColorLabel label_from_stored(std::int64_t value);

// The full record of one photo (keywords ordered by name, letter case ignored). The columns
// modified, hash, batch, edited and removed are not part of it.
struct Photo {
  std::int64_t id = 0;
  std::int64_t folder = 0;
  std::string path;
  std::string file_name;
  std::string format;
  std::string taken;  // "%Y-%m-%dT%H:%M:%S" or ''
  std::string camera;
  std::string lens;
  std::string shutter;
  std::string copy_name;
  std::string thumb;
  std::string title;
  std::string caption;
  std::uint64_t size = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::optional<std::uint32_t> iso;
  std::optional<double> aperture;
  std::optional<double> focal;
  std::optional<double> lat;
  std::optional<double> lon;
  std::int64_t imported = 0;
  std::int64_t edited_at = 0;
  std::optional<std::int64_t> copy_of;
  std::uint8_t rating = 0;
  Flag flag = Flag::None;
  ColorLabel label = ColorLabel::None;
  settings::Settings settings;
  std::vector<std::string> keywords;
};

// What every edit loads, changes and saves; the photo id travels beside it.
struct PhotoEdits {
  std::string title;
  std::string caption;
  std::vector<std::string> keywords;
  settings::Settings settings;
  Flag flag = Flag::None;
  ColorLabel label = ColorLabel::None;
  std::uint8_t rating = 0;
};

struct CaptureInfo {
  std::string taken;
  std::string camera;
  std::string lens;
  std::string shutter;
  std::optional<std::uint32_t> iso;
  std::optional<double> aperture;
  std::optional<double> focal;
  std::optional<std::pair<double, double>> position;  // latitude, longitude
};

// What an import stores for one file.
struct NewPhoto {
  std::filesystem::path path;  // also gives the folder and the file name
  std::int64_t size = 0;
  std::int64_t modified = 0;
  std::string hash;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string format;
  CaptureInfo capture;
  std::int64_t batch = 0;
  std::uint8_t rating = 0;
  Flag flag = Flag::None;
  ColorLabel label = ColorLabel::None;
  std::string title;
  std::string caption;
  std::vector<std::string> keywords;
  settings::Settings settings;
};

// The short row of photo lists.
struct PhotoRow {
  std::int64_t id = 0;
  // The stored text, as the list holds it for thousands of rows; a std::filesystem::path of it
  // (std::filesystem::path(row.path)) splits it into parts, which costs a list of 100,000 rows
  // more than its statement.
  std::string path;
  std::string file_name;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t rating = 0;
  Flag flag = Flag::None;
  ColorLabel label = ColorLabel::None;
  bool edited = false;
  std::string taken;
  std::string copy_name;
  std::string thumb;      // '' (no preview), "unreadable", or the preview key
  bool selected = false;  // never read; the library sets it from its selection
  bool missing = false;   // never read; the library sets it from its missing-file scan
};

// Maps the current row of a statement whose columns are, in this order: p.id, p.path,
// p.file_name, p.width, p.height, p.rating, p.flag, p.label, p.edited, p.taken, p.copy_name,
// p.thumb. Fails with Sqlite for a wrongly typed column or a width or height outside 32 bits.
base::Result<PhotoRow, CatalogError> read_photo_row(const sql::Statement& row);
// Steps `statement` (columns as read_photo_row maps them) to its end and maps every row, in
// order. Fails with the first failure of a step or a row; no partial list is returned.
base::Result<std::vector<PhotoRow>, CatalogError> read_photo_rows(sql::Statement& statement);

// Whether a photo with this id is in the catalogue: one lookup by id that reads no column.
base::Result<bool, CatalogError> photo_exists(Catalog& catalog, std::int64_t id);

// The full record. Fails with NoSuchPhoto, or Sqlite for a column of the wrong storage class
// or a width, height or ISO outside 0..4294967295. Unreadable settings text gives defaults.
base::Result<Photo, CatalogError> read_photo(Catalog& catalog, std::int64_t id);

// A settings value the caller holds beside the stored text it was saved as (save_photo_text's
// answer). `value` must be what that text reads as; none when `value` is null. `taken`, when
// given, learns whether a read took `value` (the row held `text`).
struct KnownSettings {
  std::string_view text;
  const settings::Settings* value = nullptr;
  bool* taken = nullptr;
};

// read_photo that takes the settings from `known` instead of parsing the row's text again
// when the row holds exactly `known.text`: an edit that has just saved a photo with many masks
// reads it back at once, and its settings text runs to hundreds of kilobytes. Any other text
// is read as read_photo reads it.
base::Result<Photo, CatalogError> read_photo(Catalog& catalog, std::int64_t id,
                                             const KnownSettings& known);

// read_photo keeping only the editable fields.
base::Result<PhotoEdits, CatalogError> load_photo(Catalog& catalog, std::int64_t id);
// The same with held settings, as read_photo takes them.
base::Result<PhotoEdits, CatalogError> load_photo(Catalog& catalog, std::int64_t id,
                                                  const KnownSettings& known);

// Writes the edits in one transaction. The settings are stored (sanitized) only when their
// text differs from the stored one; then `edited`, `edited_at` change, `thumb` is cleared and,
// once committed, the superseded preview file is deleted (failures ignored). Inside a
// transaction the caller opened, the save nests as a savepoint and leaves the old file for the
// preview clean-up, since the caller's commit is still to come. Fails with NoSuchPhoto or
// Sqlite and then leaves no change.
base::Result<void, CatalogError> save_photo(Catalog& catalog, std::int64_t id,
                                            const PhotoEdits& edits);

// save_photo that also answers the settings text the row holds once the save is done
// (written now, or already there).
base::Result<std::string, CatalogError> save_photo_text(Catalog& catalog, std::int64_t id,
                                                        const PhotoEdits& edits);

// Stores a new photo with its folder and keywords; `thumb` is '' so that it waits for a
// preview. Returns the new id. Fails with Sqlite, leaving at most the folders row behind.
// Inside a caller's transaction it nests as a savepoint. A batch of one.
base::Result<std::int64_t, CatalogError> insert_photo(Catalog& catalog, const NewPhoto& photo);

// The import's write: the photos' folder rows (each made first, by itself, and kept), then in
// one transaction every photo's row, its keyword links and its search-index row, written once
// after its keywords. Each photo is stored as insert_photo stores it. Returns the new ids in
// the order given. Fails with Sqlite and then stores no photo of the batch; inside a caller's
// transaction it nests as a savepoint.
base::Result<std::vector<std::int64_t>, CatalogError> insert_photo_batch(
    Catalog& catalog, std::span<const NewPhoto> photos);

// The folders row for a folder path (named by its last component, or by the whole text when
// it has none), made when missing. Fails with Sqlite.
base::Result<std::int64_t, CatalogError> ensure_folder(Catalog& catalog,
                                                       const std::filesystem::path& folder);

// Replaces the photo's keyword links: cleaned keywords, the first 1000 (duplicates counted),
// each linked once to the keyword row of that name regardless of letter case (a new row keeps
// the case it is first written in). Meant to run inside the caller's transaction.
base::Result<void, CatalogError> write_keywords(Catalog& catalog, std::int64_t id,
                                                std::span<const std::string> keywords);

// Stores a settings text with its edited mark and time, clearing `thumb`.
base::Result<void, CatalogError> update_photo_settings(Catalog& catalog, std::int64_t id,
                                                       std::string_view settings_json, bool edited,
                                                       std::int64_t edited_at);

// Marks photos removed (or back). Each update commits by itself; the first failure ends the
// loop with earlier ones kept. Ids without a row are no failure.
base::Result<void, CatalogError> set_removed(Catalog& catalog, std::span<const std::int64_t> ids,
                                             bool removed);

// A photo with this content hash that is neither removed nor a virtual copy.
base::Result<std::optional<std::int64_t>, CatalogError> find_photo_by_hash(Catalog& catalog,
                                                                           std::string_view hash);

// Prepares `statement` (from the cache) and runs it with `id` bound to ?1.
base::Result<void, sql::SqliteFailure> execute_with_id(sql::Connection& connection,
                                                       sql::Sql statement, std::int64_t id);

// A keyword as stored: white space trimmed at both ends, control characters dropped wherever
// they stand, the first 100 characters kept, trimmed again; nothing when that leaves nothing.
std::optional<std::string> clean_keyword(std::string_view text);

}  // namespace photo_app::catalog
