#include "catalog/photos.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <string_view>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <fmt/format.h>

#include "catalog/keyword_links.h"
#include "catalog/previews.h"
#include "catalog/search_index.h"
#include "catalog/stored_settings.h"
#include "catalog/text.h"

namespace photo_app::catalog {

namespace {

using SqlResult = base::Result<void, sql::SqliteFailure>;

CatalogError out_of_range(const sql::Statement& row, int column, std::int64_t value) {
  const char* name = sqlite3_column_name(row.handle(), column);
  return CatalogError(sql::SqliteFailure{
      SQLITE_MISMATCH, fmt::format("column {} ({}) holds {}, outside 0..4294967295", column,
                                   name != nullptr ? name : "?", value)});
}

// Reads columns in order into the fields given, stopping at the first failure; keeps read_photo
// and read_photo_row to one line per field. The values go straight from SQLite into the fields,
// since a photo list maps thousands of rows on the UI thread: no std::string is made per column
// and moved through two wrappers into the field. A column out of range, of another storage
// class, or a text SQLite could not hand over goes to the checked read, which gives the failure.
class Columns {
 public:
  explicit Columns(const sql::Statement& row)
      : row_(row), statement_(row.handle()), count_(row.column_count()) {}

  // Out is a std::string or a std::filesystem::path.
  template <class Out>
  Columns& text(Out& out) {
    const int column = next();
    if (failure_) return *this;
    if (sqlite3_value* value = of_type(column, SQLITE_TEXT)) {
      if (const unsigned char* text = sqlite3_value_text(value)) {
        const auto size = static_cast<std::size_t>(sqlite3_value_bytes(value));
        out.assign(std::string_view(reinterpret_cast<const char*>(text), size));
        return *this;
      }
    }
    // After running out of memory the checked read may yet get the text.
    if (auto v = checked(row_.column_text(column))) out.assign(*v);
    return *this;
  }
  Columns& integer(std::int64_t& out) {
    const int column = next();
    if (failure_) return *this;
    if (sqlite3_value* value = of_type(column, SQLITE_INTEGER)) {
      out = sqlite3_value_int64(value);
    } else if (auto v = checked(row_.column_int(column))) {
      out = *v;
    }
    return *this;
  }
  Columns& optional_integer(std::optional<std::int64_t>& out) {
    if (null_ahead()) return skip_null(out);
    std::int64_t v = 0;
    integer(v);
    out = v;
    return *this;
  }
  Columns& optional_real(std::optional<double>& out) {
    if (null_ahead()) return skip_null(out);
    const int column = next();
    if (failure_) return *this;
    if (is(column, SQLITE_FLOAT) || is(column, SQLITE_INTEGER)) {
      out = sqlite3_column_double(statement_, column);
    } else if (auto v = checked(row_.column_real(column))) {
      out = *v;
    }
    return *this;
  }
  Columns& u32(std::uint32_t& out) {
    std::int64_t v = 0;
    integer(v);
    out = in_u32(v);
    return *this;
  }
  Columns& optional_u32(std::optional<std::uint32_t>& out) {
    if (null_ahead()) return skip_null(out);
    std::int64_t v = 0;
    integer(v);
    out = in_u32(v);
    return *this;
  }
  Columns& size(std::uint64_t& out) {
    std::int64_t v = 0;
    integer(v);
    out = v < 0 ? 0 : static_cast<std::uint64_t>(v);
    return *this;
  }
  Columns& rating(std::uint8_t& out) {
    std::int64_t v = 0;
    integer(v);
    out = rating_from_stored(v);
    return *this;
  }
  Columns& flag(Flag& out) {
    std::int64_t v = 0;
    integer(v);
    out = flag_from_stored(v);
    return *this;
  }
  Columns& label(ColorLabel& out) {
    std::int64_t v = 0;
    integer(v);
    out = label_from_stored(v);
    return *this;
  }
  Columns& truth(bool& out) {
    std::int64_t v = 0;
    integer(v);
    out = v != 0;
    return *this;
  }

  base::Result<void, CatalogError> done() const {
    if (failure_) return base::fail(*failure_);
    return {};
  }

 private:
  int next() { return column_++; }
  bool is(int column, int type) const { return of_type(column, type) != nullptr; }
  // The value of the column when it has that storage class. Read through the value rather than
  // the column functions, each of which also looks the column up and settles the statement's
  // error state: a list row reads twelve columns, thousands of times. SQLite asks of such a
  // value only that no other thread uses the connection meanwhile, which a connection opened
  // without its mutex already rules out.
  sqlite3_value* of_type(int column, int type) const {
    if (column >= count_) return nullptr;
    sqlite3_value* value = sqlite3_column_value(statement_, column);
    return value != nullptr && sqlite3_value_type(value) == type ? value : nullptr;
  }
  bool null_ahead() const { return !failure_ && is(column_, SQLITE_NULL); }
  template <class T>
  Columns& skip_null(std::optional<T>& out) {
    ++column_;
    out.reset();
    return *this;
  }
  // The value of the column just read, which must fit 32 bits.
  std::uint32_t in_u32(std::int64_t value) {
    if (failure_) return 0;
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max()) {
      failure_.emplace(out_of_range(row_, column_ - 1, value));
      return 0;
    }
    return static_cast<std::uint32_t>(value);
  }
  template <class T>
  std::optional<T> checked(base::Result<T, sql::SqliteFailure> value) {
    if (value) return std::move(*value);
    failure_.emplace(CatalogError(std::move(value.error())));
    return std::nullopt;
  }

  const sql::Statement& row_;
  sqlite3_stmt* statement_;
  int count_;
  int column_ = 0;
  std::optional<CatalogError> failure_;
};

// Whether `a` comes before `b` in SQLite's NOCASE order: bytes compared with only A to Z
// folded to a to z, up to the shorter length or a NUL in both, then the shorter first.
bool nocase_before(std::string_view a, std::string_view b) {
  const auto fold = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
  };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = fold(a[i]);
    const unsigned char y = fold(b[i]);
    if (x != y) return x < y;
    if (x == 0) break;
  }
  return a.size() < b.size();
}

// The photo's keyword names in NOCASE order (names are unique in it). The few names are
// sorted here: SQLite's sorter, with a collation call per comparison, cost most of the read.
base::Result<std::vector<std::string>, CatalogError> photo_keywords(sql::Connection& connection,
                                                                    std::int64_t id) {
  auto query = connection.prepare(
      "SELECT k.name FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword "
      "WHERE pk.photo = ?1");
  if (!query) return base::fail(CatalogError(std::move(query.error())));
  query->bind(1, id);
  std::vector<std::string> names;
  for (;;) {
    auto row = query->step();
    if (!row) return base::fail(CatalogError(std::move(row.error())));
    if (!*row) break;
    auto name = query->column_text(0);
    if (!name) return base::fail(CatalogError(std::move(name.error())));
    names.push_back(std::move(*name));
  }
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return nocase_before(a, b); });
  return names;
}

// The row id of the single-column answer of `query` for `text`, if it has one.
base::Result<std::optional<std::int64_t>, sql::SqliteFailure> find_id(sql::Connection& connection,
                                                                      sql::Sql query,
                                                                      std::string_view text) {
  auto statement = connection.prepare(query);
  if (!statement) return base::fail(std::move(statement.error()));
  auto row = statement->bind(1, text).step();
  if (!row) return base::fail(std::move(row.error()));
  if (!*row) return std::optional<std::int64_t>();
  auto id = statement->column_int(0);
  if (!id) return base::fail(std::move(id.error()));
  return std::optional<std::int64_t>(*id);
}

}  // namespace

std::int64_t stored_flag(Flag flag) {
  switch (flag) {
    case Flag::Picked:
      return 1;
    case Flag::Rejected:
      return -1;
    case Flag::None:
      break;
  }
  return 0;
}

Flag flag_from_stored(std::int64_t value) {
  if (value == 1) return Flag::Picked;
  if (value == -1) return Flag::Rejected;
  return Flag::None;
}

std::int64_t stored_rating(std::uint8_t rating) {
  return std::min<std::int64_t>(rating, 5);
}

std::uint8_t rating_from_stored(std::int64_t value) {
  return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, 5));
}

ColorLabel label_from_stored(std::int64_t value) {
  if (value < 0 || value > 5) return ColorLabel::None;
  return static_cast<ColorLabel>(value);
}

namespace {

// The short row's columns in order into `out`: a PhotoRow, or the values of one row of a list
// (ListRow below).
template <class Row>
base::Result<void, CatalogError> read_short_row(const sql::Statement& row, Row& out) {
  Columns columns(row);
  columns.integer(out.id)
      .text(out.path)
      .text(out.file_name)
      .u32(out.width)
      .u32(out.height)
      .rating(out.rating)
      .flag(out.flag)
      .label(out.label)
      .truth(out.edited)
      .text(out.taken)
      .text(out.copy_name)
      .text(out.thumb);
  return columns.done();
}

// A text of a list row, appended to the list's one buffer of texts; it runs from where the
// text before it ended.
struct ListText {
  std::string* texts = nullptr;
  std::size_t end = 0;
  void assign(std::string_view text) {
    texts->append(text);
    end = texts->size();
  }
};

struct ListRow {
  explicit ListRow(std::string& texts)
      : path{&texts}, file_name{&texts}, taken{&texts}, copy_name{&texts}, thumb{&texts} {}
  std::int64_t id = 0;
  ListText path;
  ListText file_name;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t rating = 0;
  Flag flag = Flag::None;
  ColorLabel label = ColorLabel::None;
  bool edited = false;
  ListText taken;
  ListText copy_name;
  ListText thumb;
};

// Rows made at a time by one task: enough to outweigh handing the task out, so that a short
// list is made on the calling thread alone.
constexpr std::size_t photo_rows_grain = 1'024;

}  // namespace

base::Result<PhotoRow, CatalogError> read_photo_row(const sql::Statement& row) {
  PhotoRow r;
  if (auto read = read_short_row(row, r); !read) return base::fail(std::move(read.error()));
  return r;
}

base::Result<std::vector<PhotoRow>, CatalogError> read_photo_rows(sql::Statement& statement) {
  // The statement runs on this thread, its rows read into plain values and one buffer of texts;
  // the rows are then made in parallel: their strings' allocations cost a good part of running
  // a statement of thousands of rows, and a list is read on the UI thread.
  std::string texts;
  std::vector<ListRow> values;
  for (;;) {
    auto step = statement.step();
    if (!step) return base::fail(CatalogError(std::move(step.error())));
    if (!*step) break;
    if (auto read = read_short_row(statement, values.emplace_back(texts)); !read) {
      return base::fail(std::move(read.error()));
    }
  }
  std::vector<PhotoRow> rows(values.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, values.size(), photo_rows_grain),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      std::size_t at = range.begin() == 0 ? 0 : values[range.begin() - 1].thumb.end;
                      auto text = [&](const ListText& t) {
                        const std::string_view view(texts.data() + at, t.end - at);
                        at = t.end;
                        return view;
                      };
                      for (std::size_t i = range.begin(); i != range.end(); ++i) {
                        const ListRow& v = values[i];
                        PhotoRow& r = rows[i];
                        r.id = v.id;
                        r.path = text(v.path);
                        r.file_name = text(v.file_name);
                        r.width = v.width;
                        r.height = v.height;
                        r.rating = v.rating;
                        r.flag = v.flag;
                        r.label = v.label;
                        r.edited = v.edited;
                        r.taken = text(v.taken);
                        r.copy_name = text(v.copy_name);
                        r.thumb = text(v.thumb);
                      }
                    });
  return rows;
}

base::Result<bool, CatalogError> photo_exists(Catalog& catalog, std::int64_t id) {
  auto query = catalog.connection().prepare("SELECT 1 FROM photos WHERE id = ?1");
  if (!query) return base::fail(CatalogError(std::move(query.error())));
  auto row = query->bind(1, id).step();
  if (!row) return base::fail(CatalogError(std::move(row.error())));
  return *row;
}

base::Result<Photo, CatalogError> read_photo(Catalog& catalog, std::int64_t id) {
  return read_photo(catalog, id, KnownSettings{});
}

base::Result<Photo, CatalogError> read_photo(Catalog& catalog, std::int64_t id,
                                             const KnownSettings& known) {
  sql::Connection& connection = catalog.connection();
  Photo p;
  {
    auto query = connection.prepare(
        "SELECT id, folder, path, file_name, size, width, height, format, taken, camera, lens, "
        "iso, aperture, shutter, focal, lat, lon, imported, copy_of, copy_name, edited_at, thumb, "
        "rating, flag, label, title, caption, settings FROM photos WHERE id = ?1");
    if (!query) return base::fail(CatalogError(std::move(query.error())));
    auto row = query->bind(1, id).step();
    if (!row) return base::fail(CatalogError(std::move(row.error())));
    if (!*row) return base::fail(CatalogError::no_such_photo());
    std::string settings_text;
    Columns columns(*query);
    columns.integer(p.id)
        .integer(p.folder)
        .text(p.path)
        .text(p.file_name)
        .size(p.size)
        .u32(p.width)
        .u32(p.height)
        .text(p.format)
        .text(p.taken)
        .text(p.camera)
        .text(p.lens)
        .optional_u32(p.iso)
        .optional_real(p.aperture)
        .text(p.shutter)
        .optional_real(p.focal)
        .optional_real(p.lat)
        .optional_real(p.lon)
        .integer(p.imported)
        .optional_integer(p.copy_of)
        .text(p.copy_name)
        .integer(p.edited_at)
        .text(p.thumb)
        .rating(p.rating)
        .flag(p.flag)
        .label(p.label)
        .text(p.title)
        .text(p.caption)
        .text(settings_text);
    if (auto ok = columns.done(); !ok) return base::fail(std::move(ok.error()));
    // The held value stands for its text only byte for byte: any other text (another writer's,
    // or a save that failed) is read as it stands.
    const bool held = known.value != nullptr && settings_text == known.text;
    if (known.taken != nullptr) *known.taken = held;
    p.settings =
        held ? settings::clone_settings(*known.value) : read_stored_settings(settings_text);
  }
  auto keywords = photo_keywords(connection, id);
  if (!keywords) return base::fail(std::move(keywords.error()));
  p.keywords = std::move(*keywords);
  return p;
}

base::Result<PhotoEdits, CatalogError> load_photo(Catalog& catalog, std::int64_t id) {
  return load_photo(catalog, id, KnownSettings{});
}

base::Result<PhotoEdits, CatalogError> load_photo(Catalog& catalog, std::int64_t id,
                                                  const KnownSettings& known) {
  auto photo = read_photo(catalog, id, known);
  if (!photo) return base::fail(std::move(photo.error()));
  PhotoEdits edits;
  edits.title = std::move(photo->title);
  edits.caption = std::move(photo->caption);
  edits.keywords = std::move(photo->keywords);
  edits.settings = std::move(photo->settings);
  edits.flag = photo->flag;
  edits.label = photo->label;
  edits.rating = photo->rating;
  return edits;
}

base::Result<void, CatalogError> save_photo(Catalog& catalog, std::int64_t id,
                                            const PhotoEdits& edits) {
  auto saved = save_photo_text(catalog, id, edits);
  if (!saved) return base::fail(std::move(saved.error()));
  return {};
}

base::Result<std::string, CatalogError> save_photo_text(Catalog& catalog, std::int64_t id,
                                                        const PhotoEdits& edits) {
  sql::Connection& connection = catalog.connection();
  // Read before the transaction begins, so that its first statement is a write: a deferred
  // transaction that read first could not take the write lock once another connection has
  // committed meanwhile, and would fail at once instead of waiting.
  std::string stored_text;
  std::string old_key;
  {
    auto query = connection.prepare("SELECT settings, thumb FROM photos WHERE id = ?1");
    if (!query) return base::fail(CatalogError(std::move(query.error())));
    auto row = query->bind(1, id).step();
    if (!row) return base::fail(CatalogError(std::move(row.error())));
    if (!*row) return base::fail(CatalogError::no_such_photo());
    auto settings_text = query->column_text(0);
    if (!settings_text) return base::fail(CatalogError(std::move(settings_text.error())));
    stored_text = std::move(*settings_text);
    // A key of another type names no preview file; the settings are still saved.
    if (auto key = query->column_text(1)) old_key = std::move(*key);
  }

  StoredSettings next = stored_settings(edits.settings);
  const bool changed = next.text != stored_text;
  const bool nested = connection.in_transaction();
  auto index = search_index_state(catalog);
  if (!index) return base::fail(std::move(index.error()));
  // The keyword links are all written anew: held, the index row is rewritten once at the end
  // instead of by the triggers for each link removed and added.
  const bool indexed = search_index_present(*index);

  // A ready index row stays as it is when nothing it is made of changes (a develop step, a
  // rating): rewriting it is most of a small save. A damaged one is rewritten on every save.
  const bool ready = *index == SearchIndexState::Ready;
  const std::string title = truncate_chars(edits.title, text_field_limit);
  const std::string caption = truncate_chars(edits.caption, text_field_limit);
  const std::vector<std::string> keywords = stored_keywords(edits.keywords);

  auto saved = sql::with_transaction(connection, [&]() -> base::Result<void, CatalogError> {
    std::int64_t hold = 0;
    bool texts_kept = false;
    if (indexed) {
      auto held = hold_search_index(connection);
      if (!held) return base::fail(CatalogError(std::move(held.error())));
      hold = *held;
      // Read after the hold, a write, and so within this transaction's lock: no other writer
      // can change them before the update below.
      auto query = connection.prepare("SELECT title, caption FROM photos WHERE id = ?1");
      if (!query) return base::fail(CatalogError(std::move(query.error())));
      auto row = query->bind(1, id).step();
      if (!row) return base::fail(CatalogError(std::move(row.error())));
      if (*row) {
        auto old_title = query->column_text(0);
        auto old_caption = query->column_text(1);
        texts_kept = old_title && old_caption && *old_title == title && *old_caption == caption;
      }
    }
    auto update = connection.prepare(
        "UPDATE photos SET rating = ?2, flag = ?3, label = ?4, title = ?5, caption = ?6 "
        "WHERE id = ?1");
    if (!update) return base::fail(CatalogError(std::move(update.error())));
    auto updated = update->bind(1, id)
                       .bind(2, stored_rating(edits.rating))
                       .bind(3, stored_flag(edits.flag))
                       .bind(4, static_cast<std::int64_t>(edits.label))
                       .bind(5, title)
                       .bind(6, caption)
                       .execute();
    if (!updated) return base::fail(CatalogError(std::move(updated.error())));
    // Deleted by another connection since the read above.
    if (*updated == 0) return base::fail(CatalogError::no_such_photo());
    if (changed) {
      auto written =
          update_photo_settings(catalog, id, next.text, next.edited, unix_seconds(catalog.now()));
      if (!written) return written;
    }
    // The links are rewritten only when the names differ from the linked ones: the same names
    // link the same keyword rows again.
    auto linked = photo_keywords(connection, id);
    if (!linked) return base::fail(std::move(linked.error()));
    const bool keywords_kept = *linked == keywords;
    if (!keywords_kept) {
      if (auto done = replace_keyword_links(connection, id, keywords); !done) return done;
    }
    if (indexed) {
      if (!(ready && texts_kept && keywords_kept)) {
        if (auto row = refresh_search_row(connection, id); !row) {
          return base::fail(CatalogError(std::move(row.error())));
        }
      }
      if (auto released = release_search_index(connection, hold); !released) {
        return base::fail(CatalogError(std::move(released.error())));
      }
    }
    return {};
  });
  if (!saved) return base::fail(std::move(saved.error()));

  // The old preview goes only once the cleared `thumb` is committed: a failed save keeps
  // both. remove_preview refuses '' and "unreadable", which name no file.
  if (changed && !nested) (void)remove_preview(catalog.folder(), id, old_key);
  return std::move(next.text);
}

base::Result<std::int64_t, CatalogError> ensure_folder(Catalog& catalog,
                                                       const std::filesystem::path& folder) {
  sql::Connection& connection = catalog.connection();
  const std::string path = path_text(folder);
  // Most imports add to folders that exist: look first, insert only when missing.
  auto found = find_id(connection, "SELECT id FROM folders WHERE path = ?1", path);
  if (!found) return base::fail(CatalogError(std::move(found.error())));
  if (*found) return **found;

  std::string name = path_text(folder.filename());
  if (name.empty()) name = path;
  auto insert = connection.prepare("INSERT OR IGNORE INTO folders (path, name) VALUES (?1, ?2)");
  if (!insert) return base::fail(CatalogError(std::move(insert.error())));
  if (auto done = insert->bind(1, path).bind(2, name).execute(); !done) {
    return base::fail(CatalogError(std::move(done.error())));
  }
  found = find_id(connection, "SELECT id FROM folders WHERE path = ?1", path);
  if (!found) return base::fail(CatalogError(std::move(found.error())));
  if (!*found) {
    return base::fail(CatalogError(sql::SqliteFailure{SQLITE_ERROR, "the folder row is missing"}));
  }
  return **found;
}

base::Result<void, CatalogError> write_keywords(Catalog& catalog, std::int64_t id,
                                                std::span<const std::string> keywords) {
  return replace_keyword_links(catalog.connection(), id, stored_keywords(keywords));
}

base::Result<void, CatalogError> update_photo_settings(Catalog& catalog, std::int64_t id,
                                                       std::string_view settings_json, bool edited,
                                                       std::int64_t edited_at) {
  auto update = catalog.connection().prepare(
      "UPDATE photos SET settings = ?2, edited = ?3, edited_at = ?4, thumb = '' WHERE id = ?1");
  if (!update) return base::fail(CatalogError(std::move(update.error())));
  auto done =
      update->bind(1, id).bind(2, settings_json).bind(3, edited).bind(4, edited_at).execute();
  if (!done) return base::fail(CatalogError(std::move(done.error())));
  return {};
}

base::Result<void, CatalogError> set_removed(Catalog& catalog, std::span<const std::int64_t> ids,
                                             bool removed) {
  for (std::int64_t id : ids) {
    auto update = catalog.connection().prepare("UPDATE photos SET removed = ?2 WHERE id = ?1");
    if (!update) return base::fail(CatalogError(std::move(update.error())));
    if (auto done = update->bind(1, id).bind(2, removed).execute(); !done) {
      return base::fail(CatalogError(std::move(done.error())));
    }
  }
  return {};
}

base::Result<std::optional<std::int64_t>, CatalogError> find_photo_by_hash(Catalog& catalog,
                                                                           std::string_view hash) {
  auto found = find_id(
      catalog.connection(),
      "SELECT id FROM photos WHERE hash = ?1 AND removed = 0 AND copy_of IS NULL LIMIT 1", hash);
  if (!found) return base::fail(CatalogError(std::move(found.error())));
  return *found;
}

base::Result<void, sql::SqliteFailure> execute_with_id(sql::Connection& connection,
                                                       sql::Sql statement, std::int64_t id) {
  auto prepared = connection.prepare(statement);
  if (!prepared) return base::fail(std::move(prepared.error()));
  auto run = prepared->bind(1, id).execute();
  if (!run) return base::fail(std::move(run.error()));
  return {};
}

std::optional<std::string> clean_keyword(std::string_view text) {
  const std::string trimmed = trim_white_space(text);
  std::string kept;
  kept.reserve(trimmed.size());
  for (std::size_t pos = 0; pos < trimmed.size();) {
    const char32_t c = decode_utf8(trimmed, pos);
    if (!is_control_character(c)) append_utf8(kept, c);
  }
  std::string cleaned = trim_white_space(truncate_chars(kept, keyword_length_limit));
  if (cleaned.empty()) return std::nullopt;
  return cleaned;
}

}  // namespace photo_app::catalog
