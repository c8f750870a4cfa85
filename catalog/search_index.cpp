#include "catalog/search_index.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

#include <fmt/format.h>

#include "catalog/dynamic_sql.h"
#include "catalog/log.h"
#include "catalog/text.h"

namespace photo_app::catalog {

namespace {

using SqlResult = base::Result<void, sql::SqliteFailure>;

// Why lower() and a case-sensitive tokenizer keep the meaning of the LIKE clauses: SQLite's
// LIKE and its lower() both fold the ASCII letters A to Z and nothing else (no ICU here, which
// check_search_index confirms), so a LIKE '%word%' matches a text exactly when lower(text)
// contains lower(word) character for character. Indexing lower() of the texts, and searching
// for the lower-cased word, finds every photo the LIKE clauses find; the clauses stay in the
// statement, so anything more the index lets through is dropped. The tokenizer and LIKE read
// UTF-8 the same lenient way, so even ill-formed stored bytes split into the same characters
// for both. A NUL ends a text for LIKE but also ends the tokenizer's input, so NULs become
// line breaks: more indexed text can only add candidates.
//
// The texts of one photo are joined by line breaks; a search word never holds one (it is split
// at white space), so no match can reach across two texts.
#define ZV_PHOTO_SEARCH_TEXT                                                                \
  "replace(lower(p.file_name || char(10) || p.camera || char(10) || p.lens || char(10) || " \
  "p.title || char(10) || p.caption || char(10) || coalesce((SELECT group_concat(k.name, "  \
  "char(10)) FROM photo_keywords pk JOIN keywords k ON k.id = pk.keyword WHERE pk.photo = " \
  "p.id), '')), char(0), char(10))"

// The holds of writers that index their own photos (see hold_search_index).
#define ZV_NOT_HELD "NOT EXISTS (SELECT 1 FROM photo_search_hold)"

// Rewrites the index row of one photo from the view, or removes it when the photo is gone.
#define ZV_REFRESH(id)                                                                 \
  "DELETE FROM photo_search WHERE rowid = " id                                         \
  "; INSERT INTO photo_search (rowid, text) SELECT id, text FROM photo_search_source " \
  "WHERE id = " id "; "

struct SchemaObject {
  sql::Sql kind;  // "TABLE", "VIEW" or "TRIGGER", for the DROP that removes it
  sql::Sql name;
  sql::Sql create;  // also the text sqlite_schema keeps for it
};

// Every object of the search index, in the order they are made. The virtual table comes first:
// the view and the triggers name it.
const std::array<SchemaObject, 10> search_objects = {{
    {"TABLE", "photo_search",
     "CREATE VIRTUAL TABLE photo_search USING fts5(text, tokenize = 'trigram case_sensitive 1')"},
    {"TABLE", "photo_search_hold", "CREATE TABLE photo_search_hold (id INTEGER PRIMARY KEY)"},
    {"VIEW", "photo_search_source",
     "CREATE VIEW photo_search_source (id, text) AS SELECT p.id, " ZV_PHOTO_SEARCH_TEXT
     " FROM photos p"},
    {"TRIGGER", "photo_search_photo_insert",
     "CREATE TRIGGER photo_search_photo_insert AFTER INSERT ON photos WHEN " ZV_NOT_HELD
     " BEGIN " ZV_REFRESH("NEW.id") "END"},
    {"TRIGGER", "photo_search_photo_update",
     "CREATE TRIGGER photo_search_photo_update AFTER UPDATE OF id, file_name, camera, lens, "
     "title, caption ON photos WHEN " ZV_NOT_HELD
     " AND (OLD.id IS NOT NEW.id OR OLD.file_name IS NOT NEW.file_name OR OLD.camera IS NOT "
     "NEW.camera OR OLD.lens IS NOT NEW.lens OR OLD.title IS NOT NEW.title OR OLD.caption IS "
     "NOT NEW.caption) BEGIN DELETE FROM photo_search WHERE rowid = OLD.id; " ZV_REFRESH(
         "NEW.id") "END"},
    // Unconditional: a photo that is gone has no row, whoever holds the index.
    {"TRIGGER", "photo_search_photo_delete",
     "CREATE TRIGGER photo_search_photo_delete AFTER DELETE ON photos BEGIN DELETE FROM "
     "photo_search WHERE rowid = OLD.id; END"},
    {"TRIGGER", "photo_search_link_insert",
     "CREATE TRIGGER photo_search_link_insert AFTER INSERT ON photo_keywords WHEN " ZV_NOT_HELD
     " BEGIN " ZV_REFRESH("NEW.photo") "END"},
    {"TRIGGER", "photo_search_link_delete",
     "CREATE TRIGGER photo_search_link_delete AFTER DELETE ON photo_keywords WHEN " ZV_NOT_HELD
     " BEGIN " ZV_REFRESH("OLD.photo") "END"},
    {"TRIGGER", "photo_search_link_update",
     "CREATE TRIGGER photo_search_link_update AFTER UPDATE ON photo_keywords WHEN " ZV_NOT_HELD
     " BEGIN " ZV_REFRESH("OLD.photo") ZV_REFRESH("NEW.photo") "END"},
    // A rename reaches every photo with the keyword. NOCASE would call a change of ASCII case
    // no change; lower() makes it none for the index either, but BINARY says what changed.
    {"TRIGGER", "photo_search_keyword_update",
     "CREATE TRIGGER photo_search_keyword_update AFTER UPDATE OF id, name ON keywords "
     "WHEN " ZV_NOT_HELD
     " AND (OLD.id IS NOT NEW.id OR OLD.name IS NOT NEW.name COLLATE BINARY) BEGIN "
     "DELETE FROM photo_search WHERE rowid IN (SELECT photo FROM photo_keywords WHERE keyword "
     "IN (OLD.id, NEW.id)); INSERT INTO photo_search (rowid, text) SELECT id, text FROM "
     "photo_search_source WHERE id IN (SELECT photo FROM photo_keywords WHERE keyword IN "
     "(OLD.id, NEW.id)); END"},
}};

#undef ZV_REFRESH
#undef ZV_NOT_HELD
#undef ZV_PHOTO_SEARCH_TEXT

// The five tables FTS5 keeps beside a table of this name.
constexpr std::array<sql::Sql, 5> search_shadow_tables = {
    "photo_search_data", "photo_search_idx", "photo_search_content", "photo_search_docsize",
    "photo_search_config"};

base::Result<std::int64_t, sql::SqliteFailure> single_int(sql::Connection& connection,
                                                          sql::Sql query) {
  auto statement = connection.prepare(query);
  if (!statement) return base::fail(std::move(statement.error()));
  auto row = statement->step();
  if (!row) return base::fail(std::move(row.error()));
  if (!*row) return base::fail(sql::SqliteFailure{SQLITE_ERROR, "the query gave no row"});
  auto value = statement->column_optional_int(0);
  if (!value) return base::fail(std::move(value.error()));
  return value->value_or(0);
}

// True when every object is there with exactly the text this program makes it with.
base::Result<bool, sql::SqliteFailure> definitions_match(sql::Connection& connection) {
  auto query = connection.prepare("SELECT sql FROM sqlite_schema WHERE name = ?1");
  if (!query) return base::fail(std::move(query.error()));
  for (const SchemaObject& object : search_objects) {
    sqlite3_reset(query->handle());
    auto row = query->bind(1, object.name.text()).step();
    if (!row) return base::fail(std::move(row.error()));
    if (!*row) return false;
    auto text = query->column_text(0);
    if (!text || *text != object.create.text()) return false;
  }
  return true;
}

// SQLite built with ICU folds more than ASCII in lower() and LIKE: the index could then miss
// what the clauses find.
base::Result<bool, sql::SqliteFailure> folds_ascii_only(sql::Connection& connection) {
  auto answer = single_int(connection,
                           "SELECT lower('AZ\xc3\x89') = 'az\xc3\x89' AND NOT "
                           "('\xc3\xa9' LIKE '\xc3\x89')");
  if (!answer) return base::fail(std::move(answer.error()));
  return *answer == 1;
}

// An object of the search index that DROP cannot remove: a virtual table whose own tables are
// damaged cannot even be opened to be dropped. Its row goes from the schema (a virtual table
// has no pages of its own), and its tables after it.
SqlResult remove_unopenable_table(sql::Connection& connection) {
  if (auto removed = connection.execute_batch(
          "PRAGMA writable_schema = ON; DELETE FROM sqlite_schema WHERE type = 'table' AND name = "
          "'photo_search' AND rootpage = 0; PRAGMA writable_schema = RESET;");
      !removed) {
    (void)connection.execute_batch("PRAGMA writable_schema = RESET;");
    return removed;
  }
  return {};
}

SqlResult drop_search_objects(sql::Connection& connection) {
  // Triggers and the view first: they name the table, which is the first object.
  for (std::size_t i = search_objects.size(); i-- > 0;) {
    const SchemaObject& object = search_objects[i];
    sql::SqlBuilder drop("DROP ");
    drop.append(object.kind).append(" IF EXISTS ").append(object.name);
    auto statement = connection.prepare_uncached(drop);
    auto done = statement ? statement->execute()
                          : base::Result<std::int64_t, sql::SqliteFailure>(
                                std::unexpect, std::move(statement.error()));
    if (!done && i == 0) {
      if (auto removed = remove_unopenable_table(connection); !removed) return removed;
    } else if (!done) {
      return base::fail(std::move(done.error()));
    }
  }
  for (sql::Sql table : search_shadow_tables) {
    sql::SqlBuilder drop("DROP TABLE IF EXISTS ");
    drop.append(table);
    auto statement = connection.prepare_uncached(drop);
    if (!statement) return base::fail(std::move(statement.error()));
    if (auto done = statement->execute(); !done) return base::fail(std::move(done.error()));
  }
  return {};
}

// Fills the empty index from the view in ranges of ids, logging each tenth of a large library.
SqlResult fill_search_index(sql::Connection& connection, const std::filesystem::path& folder) {
  auto total = single_int(connection, "SELECT COUNT(*) FROM photos");
  if (!total) return base::fail(std::move(total.error()));
  auto first = single_int(connection, "SELECT MIN(id) FROM photos");
  if (!first) return base::fail(std::move(first.error()));
  auto last = single_int(connection, "SELECT MAX(id) FROM photos");
  if (!last) return base::fail(std::move(last.error()));
  if (*total == 0) return {};

  const bool logged = *total >= logged_library_photos;
  const auto started = std::chrono::steady_clock::now();
  if (logged) {
    log_info(fmt::format("building the search index of {} ({} photos)", folder.string(), *total));
  }
  // Ten ranges of ids; the id range can be far wider than the count, so the step is taken from
  // the ids, and a range may hold none.
  const std::int64_t span = *last - *first + 1;
  const std::int64_t step = span / 10 + 1;
  std::int64_t done = 0;
  auto insert = connection.prepare(
      "INSERT INTO photo_search (rowid, text) SELECT id, text FROM photo_search_source WHERE id "
      ">= ?1 AND id < ?2");
  if (!insert) return base::fail(std::move(insert.error()));
  for (std::int64_t from = *first; from <= *last; from += step) {
    sqlite3_reset(insert->handle());
    // Whole ranges up to the last id; `to` may pass it but never overflows.
    const std::int64_t to = *last - from < step ? *last + 1 : from + step;
    auto added = insert->bind(1, from).bind(2, to).execute();
    if (!added) return base::fail(std::move(added.error()));
    done += *added;
    if (logged) {
      log_info(fmt::format("search index of {}: {} of {} photos", folder.string(), done, *total));
    }
    if (*last - from < step) break;
  }
  if (logged) {
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    log_info(fmt::format("built the search index of {} in {:.1f} s", folder.string(),
                         static_cast<double>(took.count()) / 1000.0));
  }
  return {};
}

bool is_valid_utf8(std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t at = pos;
    const char32_t c = decode_utf8(text, pos);
    // decode_utf8 gives U+FFFD for a byte that starts no character; the character itself
    // takes three bytes.
    if (c == replacement_character && text.substr(at, pos - at) != "\xef\xbf\xbd") return false;
  }
  return true;
}

void append_lower_ascii(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out.push_back(c == '\0' ? '\n' : c);
  }
}

}  // namespace

base::Result<SearchIndexState, sql::SqliteFailure> check_search_index(sql::Connection& connection) {
  auto defined = definitions_match(connection);
  if (!defined) return base::fail(std::move(defined.error()));
  if (!*defined) return SearchIndexState::Absent;

  auto ascii = folds_ascii_only(connection);
  if (!ascii) return base::fail(std::move(ascii.error()));
  if (!*ascii) return SearchIndexState::Unusable;

  // Failures past this point come from the index's own tables: they say it is damaged.
  auto held = single_int(connection, "SELECT EXISTS (SELECT 1 FROM photo_search_hold)");
  if (!held || *held != 0) return SearchIndexState::Damaged;
  // One row per photo, and the newest photo among them: a row missing cannot be told apart
  // from a photo that matches nothing, so it must be seen here.
  auto rows = single_int(connection,
                         "SELECT (SELECT COUNT(*) FROM photos) = (SELECT COUNT(*) FROM "
                         "photo_search_docsize) AND (SELECT MAX(id) FROM photos) IS (SELECT "
                         "MAX(id) FROM photo_search_docsize)");
  if (!rows || *rows != 1) return SearchIndexState::Damaged;
  // Reads the index's structure and one term of each of its segments.
  auto probe = single_int(connection,
                          "SELECT COUNT(*) FROM (SELECT rowid FROM photo_search WHERE photo_search "
                          "MATCH '\"zvq\"' LIMIT 1)");
  if (!probe) return SearchIndexState::Damaged;
  return SearchIndexState::Ready;
}

base::Result<SearchIndexState, CatalogError> search_index_state(Catalog& catalog) {
  if (catalog.search_index() == SearchIndexState::Unknown) {
    auto state = check_search_index(catalog.connection());
    if (!state) return base::fail(CatalogError(std::move(state.error())));
    catalog.search_index() = *state;
  }
  return catalog.search_index();
}

base::Result<void, CatalogError> rebuild_search_index(Catalog& catalog) {
  sql::Connection& connection = catalog.connection();
  auto rebuilt = sql::with_transaction(connection, [&]() -> SqlResult {
    if (auto dropped = drop_search_objects(connection); !dropped) return dropped;
    for (const SchemaObject& object : search_objects) {
      if (auto made = connection.execute_batch(object.create); !made) return made;
    }
    return fill_search_index(connection, catalog.folder());
  });
  catalog.search_index() = SearchIndexState::Unknown;
  if (!rebuilt) return base::fail(CatalogError(std::move(rebuilt.error())));
  return {};
}

base::Result<void, CatalogError> remove_search_index(Catalog& catalog) {
  auto removed = sql::with_transaction(catalog.connection(), [&]() -> SqlResult {
    return drop_search_objects(catalog.connection());
  });
  catalog.search_index() = SearchIndexState::Unknown;
  if (!removed) return base::fail(CatalogError(std::move(removed.error())));
  return {};
}

std::optional<std::string> search_match_query(std::span<const std::string_view> words) {
  std::string query;
  for (std::string_view word : words) {
    if (word.find('\0') != std::string_view::npos || !is_valid_utf8(word) ||
        count_chars(word) < search_index_min_word_chars) {
      continue;
    }
    if (!query.empty()) query += " AND ";
    query += '"';
    for (char c : word) {
      if (c == '"') query += '"';
      query += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    query += '"';
  }
  if (query.empty()) return std::nullopt;
  return query;
}

std::string photo_search_text(std::string_view file_name, std::string_view camera,
                              std::string_view lens, std::string_view title,
                              std::string_view caption, std::span<const std::string> keywords) {
  std::string out;
  out.reserve(file_name.size() + camera.size() + lens.size() + title.size() + caption.size() + 64);
  for (std::string_view field : {file_name, camera, lens, title, caption}) {
    append_lower_ascii(out, field);
    out += '\n';
  }
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    if (i > 0) out += '\n';
    append_lower_ascii(out, keywords[i]);
  }
  return out;
}

base::Result<std::int64_t, sql::SqliteFailure> hold_search_index(sql::Connection& connection) {
  auto insert = connection.prepare("INSERT INTO photo_search_hold DEFAULT VALUES");
  if (!insert) return base::fail(std::move(insert.error()));
  if (auto done = insert->execute(); !done) return base::fail(std::move(done.error()));
  return connection.last_insert_rowid();
}

base::Result<void, sql::SqliteFailure> release_search_index(sql::Connection& connection,
                                                            std::int64_t hold) {
  auto remove = connection.prepare("DELETE FROM photo_search_hold WHERE id = ?1");
  if (!remove) return base::fail(std::move(remove.error()));
  if (auto done = remove->bind(1, hold).execute(); !done) {
    return base::fail(std::move(done.error()));
  }
  return {};
}

base::Result<std::int64_t, sql::SqliteFailure> last_search_row(sql::Connection& connection) {
  return single_int(connection, "SELECT MAX(id) FROM photo_search_docsize");
}

base::Result<void, sql::SqliteFailure> write_search_rows(sql::Connection& connection,
                                                         std::span<const SearchRow> rows,
                                                         std::int64_t last_row) {
  // The full-text table writes out the rows it holds in memory whenever a later statement of
  // the transaction begins, and before any delete (a replace deletes first): written one
  // statement per photo, an import would make a tiny segment per photo and merge endlessly.
  // So the rows go in statements of many rows each, and rows past the last one are appended
  // without a replace.
  static constexpr auto append_full =
      sql::pair_insert_text("INSERT INTO photo_search (rowid, text) VALUES ");
  static constexpr auto replace_full =
      sql::pair_insert_text("INSERT OR REPLACE INTO photo_search (rowid, text) VALUES ");
  std::vector<const SearchRow*> appended;
  std::vector<const SearchRow*> replaced;
  for (const SearchRow& row : rows) (row.id > last_row ? appended : replaced).push_back(&row);
  const auto write = [&](const std::vector<const SearchRow*>& list, const sql::PairInsert& insert) {
    return sql::insert_pairs(connection, insert, list.size(),
                             [&](sql::Statement& s, int at, std::size_t row) {
                               s.bind(at, list[row]->id).bind(at + 1, list[row]->text);
                             });
  };
  if (auto done =
          write(appended, {"INSERT INTO photo_search (rowid, text) VALUES ", append_full.text});
      !done) {
    return done;
  }
  // Not inside a trigger, so the conflict clause is this statement's own.
  return write(replaced,
               {"INSERT OR REPLACE INTO photo_search (rowid, text) VALUES ", replace_full.text});
}

base::Result<void, sql::SqliteFailure> refresh_search_row(sql::Connection& connection,
                                                          std::int64_t id) {
  auto remove = connection.prepare("DELETE FROM photo_search WHERE rowid = ?1");
  if (!remove) return base::fail(std::move(remove.error()));
  if (auto done = remove->bind(1, id).execute(); !done) return base::fail(std::move(done.error()));
  auto insert = connection.prepare(
      "INSERT INTO photo_search (rowid, text) SELECT id, text FROM photo_search_source WHERE id "
      "= ?1");
  if (!insert) return base::fail(std::move(insert.error()));
  if (auto done = insert->bind(1, id).execute(); !done) return base::fail(std::move(done.error()));
  return {};
}

}  // namespace photo_app::catalog
